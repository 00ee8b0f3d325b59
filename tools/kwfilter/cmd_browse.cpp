// kwfilter browse PATH --window [--key KEY]: the design browser on the desktop; prints the
// path of the design chosen. (The browser without --window is the web gallery's.)
#include "cli.h"
#include "desktop_window.h"
#include "kwfilter.h"
#include "ui/icon_view.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Run(int argc, char** argv);
const cli::Command kBrowse{"browse", "browse PATH --window [--key KEY]",
                           "open the design browser on a folder or archive in a window and print the path of the "
                           "design chosen",
                           &Run};
cli::Register reg(kBrowse);

int Run(int argc, char** argv)
{
    std::string path, key;
    bool window = false, hasKey = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window")) {
            window = true;
        } else if (!std::strcmp(argv[i], "--key") && i + 1 < argc) {
            key = argv[++i];
            hasKey = true;
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return cli::UsageError(kBrowse);
        }
    }
    if (path.empty()) return cli::UsageError(kBrowse);
    if (!window) return cli::UsageError(kBrowse, "this build shows the browser with --window only");
    return desktopwin::BrowseWindow(path.c_str(), hasKey ? key.c_str() : nullptr);
}

} // namespace
