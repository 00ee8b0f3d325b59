// kwfilter preferences --window: the preferences dialog on the desktop, saving to the profile.
#include "cli.h"
#include "desktop_window.h"
#include "kwfilter.h"
#include "ui/preferences.h"

#include <cstdio>
#include <cstring>

namespace {

int Run(int argc, char** argv);
const cli::Command kPreferences{"preferences", "preferences --window",
                                "open the preferences dialog in a window; OK saves to the profile as the dialog "
                                "does (kwfilter prefs prints them)",
                                &Run};
cli::Register reg(kPreferences);

int Run(int argc, char** argv)
{
    // Exactly one argument, --window, is accepted.
    if (argc != 2 || std::strcmp(argv[1], "--window")) return cli::UsageError(kPreferences);
    if (!desktopwin::OpenDesktop("preferences")) return 1;
    // The application object is created before the dialog, and its GetProfileFile names the file
    // that is reported after OK.
    CWinApp app("kwfilter");
    CPreferences dlg;
    // Both offer flags are set to 1 before DoModal.
    dlg.m_bOfferSaveFormat = 1;
    dlg.m_bOfferSystemOptions = 1;
    // Cancel exits 1 and prints that nothing was saved.
    if (dlg.DoModal() != IDOK) {
        std::fprintf(stderr, "kwfilter preferences: cancelled, nothing saved\n");
        return 1;
    }
    std::printf("preferences saved to %s\n", app.GetProfileFile().c_str());
    return 0;
}

} // namespace
