// kwfilter browse PATH: the design browser's view of a folder or archive, as a web gallery.
// The options are read here once; each way of showing the designs is a function of its own
// that takes them.
#include "cli.h"
#include "desktop_window.h"
#include "gallery.h"
#include "worker_pool.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Declared first so kBrowse can point to it before its definition.
int Run(int argc, char** argv);
const cli::Command kBrowse{"browse",
                           "browse PATH [--key KEY] [--sort name|ext] [--out DIR] [--jobs N]\n"
                           "       browse PATH --window [--key KEY]",
                           "the designs of a folder or ZIP archive as the design browser lists them, written as a "
                           "web gallery DIR/index.html (default gallery/) with a thumbnail, a full-size picture, "
                           "size, stitches and threads of each; with --window, the design browser opened on the "
                           "desktop, printing the path of the design chosen",
                           &Run};
// Constructing this object adds browse to the table returned by Commands() during static
// initialisation.
cli::Register reg(kBrowse);

// The key is passed only when one was given (bHasKey); otherwise nullptr.
int ShowInWindow(const BrowseOptions& options)
{
    return desktopwin::BrowseWindow(options.strPath.c_str(), options.read.bHasKey ? options.read.key.c_str() : nullptr);
}

int Run(int argc, char** argv)
{
    BrowseOptions options;
    options.nJobs = DefaultWorkerJobs();
    std::string why;
    // TakeDesignOptions looks at the whole argv before the loop below, and on failure why holds
    // the reason it reports.
    if (!TakeDesignOptions(argc, argv, options.read, why)) return cli::UsageError(kBrowse, why.c_str());
    bool window = false, hasPath = false, galleryOption = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* opt) { return cli::OptionValue(argc, argv, i, opt); };
        auto is = [&](const char* opt) { return cli::IsOption(argv[i], opt); };
        // galleryOption records the gallery-only options, so that combining them with --window can
        // be rejected once the loop ends.
        if (is("--sort") || is("--out") || is("--jobs")) galleryOption = true;
        if (is("--sort")) {
            const char* v = value("--sort");
            if (v && !std::strcmp(v, "name"))
                options.nSort = kSortByName;
            else if (v && !std::strcmp(v, "ext"))
                options.nSort = kSortByExtension;
            else
                return cli::UsageError(kBrowse, "--sort takes name or ext");
        } else if (is("--out")) {
            const char* v = value("--out");
            if (!v || !*v) return cli::UsageError(kBrowse, "--out needs a folder");
            options.strOutDir = v;
        } else if (is("--jobs")) {
            if (!ParseWorkerJobs(value("--jobs"), options.nJobs))
                return cli::UsageError(kBrowse, "--jobs needs a number from 1 to 256");
        } else if (a == "--window") {
            window = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return cli::UsageError(kBrowse, ("unknown option " + a).c_str());
        } else if (!hasPath) {
            options.strPath = a;
            hasPath = true;
        } else {
            return cli::UsageError(kBrowse, "takes one folder or archive");
        }
    }
    if (!hasPath || options.strPath.empty()) return cli::UsageError(kBrowse, "needs a folder or archive");
    std::string archive, member;
    // A path that names a member inside an archive is rejected, since only the archive itself is
    // taken.
    if (SplitArchivePath(options.strPath.c_str(), archive, member))
        return cli::UsageError(kBrowse, "takes the archive itself, not a member of it");
    if (window && galleryOption)
        return cli::UsageError(kBrowse, "--window takes only the path and --key");
    return window ? ShowInWindow(options) : WriteGallery(options);
}

} // namespace
