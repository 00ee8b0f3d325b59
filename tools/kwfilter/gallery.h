// kwfilter browse: the designs of a folder or archive as the design browser lists them,
// written as one web page with a thumbnail, a full-size picture and the facts of each.
#pragma once

#include "design_io.h"
#include "ui/design_list.h"

#include <string>

struct BrowseOptions {
    std::string strPath;             // a folder, or a .zip / .gzp archive
    DesignReadOptions read;          // the archive's key
    int nSort = kSortByName;
    std::string strOutDir = "gallery";
    long nJobs = 1;
};

// The designs of the path in the browser's order; false with the reason when the path cannot
// be listed.
bool ListBrowsedDesigns(const BrowseOptions& options, DesignList& list, std::string& why);

// Writes strOutDir/index.html and the pictures beside it; the exit status (0 written, also
// when some designs could not be read; 1 when the path cannot be listed or the page cannot
// be written).
int WriteGallery(const BrowseOptions& options);

// Text for HTML, every character that could end a text or an attribute escaped.
std::string HtmlEscape(const std::string& text);
// A path for a URL: every byte but the unreserved ones and '/' as %XX.
std::string PercentEncodePath(const std::string& path);
