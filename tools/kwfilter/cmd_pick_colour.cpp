// kwfilter pick-colour [--palette N]: the colour dialog on the desktop; prints the colour chosen.
#include "cli.h"
#include "desktop_window.h"
#include "kwfilter.h"
#include "ui/color_dlg.h"
#include "ui/resources.h"

#include <cstdio>
#include <cstring>

namespace {

int Run(int argc, char** argv);
const cli::Command kPickColour{"pick-colour", "pick-colour [--palette N]",
                               "open the colour dialog in a window (palette 0 Default ... 4 Pfaff) and print the "
                               "master index and name of the colour chosen",
                               &Run};
cli::Register reg(kPickColour);

int Run(int argc, char** argv)
{
    // -1 when --palette is not given, and set on the dialog as it is.
    int palette = -1;
    for (int i = 1; i < argc; ++i) {
        // The value must follow as a separate argument; "--palette=2", a trailing --palette or any
        // other argument falls to the usage error.
        if (!std::strcmp(argv[i], "--palette") && i + 1 < argc) {
            const char* v = argv[++i];
            if (std::strlen(v) != 1 || v[0] < '0' || v[0] > '4') return cli::UsageError(kPickColour, "N is 0 to 4");
            palette = v[0] - '0';
        } else {
            return cli::UsageError(kPickColour);
        }
    }
    if (!desktopwin::OpenDesktop("pick-colour")) return 1;
    CWinApp app("kwfilter");
    CColorDlg dlg;
    dlg.m_nPaletteType = palette;
    if (dlg.DoModal() != IDOK) {
        std::fprintf(stderr, "kwfilter pick-colour: cancelled\n");
        return 1;
    }
    // The colour comes from the global iLastColorButtonClicked counted from IDC_COLOR_FIRST; a
    // value outside the button range exits 1 with nothing printed.
    int k = iLastColorButtonClicked - IDC_COLOR_FIRST;
    if (k < 0 || k >= CColorDlg::kButtons) return 1;
    std::printf("%d %s\n", dlg.m_Buttons[k].m_nMasterIndex, dlg.m_Buttons[k].m_szName);
    return 0;
}

} // namespace
