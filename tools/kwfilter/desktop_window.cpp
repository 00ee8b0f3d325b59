/*
 * Opens the desktop front for the commands that show windows, and runs the design browser as a
 * modal dialog that prints the path a person chooses. OpenDesktop must succeed before any dialog
 * is built, so BrowseWindow calls it first and returns 1 without building the dialog. Without the
 * desktop build, OpenDesktop always fails and says so on standard error.
 */
#include "desktop_window.h"

#if KW_DESKTOP
#include "desktop/desktop.h"
#endif

#include "kwfilter.h"
#include "ui/icon_view.h"

#include <cstdio>
#include <cstring>

namespace desktopwin {

bool OpenDesktop(const char* command)
{
#if KW_DESKTOP
    if (kwfilter::UseDesktopDialogs()) return true;
    std::fprintf(stderr, "kwfilter %s: no display could be opened for the window (is DISPLAY set?)\n", command);
#else
    std::fprintf(stderr, "kwfilter %s: this kwfilter was built without the desktop front (wxWidgets), so it shows no "
                         "windows\n", command);
#endif
    return false;
}

int BrowseWindow(const char* path, const char* key)
{
    if (!OpenDesktop("browse")) return 1;
    CWinApp app("kwfilter");
    CIconView dlg;
    dlg.m_strPath = path;
    // The key goes over as its bytes without the closing NUL; with a null key none is set.
    if (key) dlg.SetKey(reinterpret_cast<const unsigned char*>(key), (int)std::strlen(key));
    INT_PTR result = dlg.DoModal();
    // The bytes of an archive member are the host's; this one only names it.
    delete dlg.m_pChosenFile;
    // Any result but IDOK counts as cancelled and gives exit status 1.
    if (result != IDOK) {
        std::fprintf(stderr, "kwfilter browse: cancelled\n");
        return 1;
    }
    std::printf("%s\n", dlg.m_strChosen.c_str());
    return 0;
}

} // namespace desktopwin
