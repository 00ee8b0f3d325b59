#include "desktop_window.h"

#if KW_DESKTOP
#include "desktop/desktop.h"
#endif

#include <cstdio>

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

} // namespace desktopwin
