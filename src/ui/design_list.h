// The designs of a folder or of a ZIP archive as the design browser lists them: which files
// are designs, which pieces of a split design stay hidden, the two sort orders and how a
// folder and a name join into a path. The browser dialog and the command-line gallery list
// through these, so both show the same designs in the same order.
#pragma once

#include "platform/file.h"

#include <memory>
#include <string>
#include <vector>

// One listed design: its file or member name, and for an archive member the memory file
// that holds its bytes.
struct DesignListItem {
    std::string strName;
    std::unique_ptr<CMemFile> pData;
};

typedef std::vector<DesignListItem> DesignList;

enum DesignSort { kSortByName = 0, kSortByExtension = 1 };

// The browser's format code of a name's extension (from its last dot): the open dialog's type
// number; the condensed variants without one of their own count as ".kwc". 0: not a design.
int DesignFormatCode(const char* pszName);
// True for the second and later pieces of a split design ("rose_b.pes"): '_' two characters
// before the dot and a letter other than 'a' just before it, for format codes of 5 and above.
bool IsLaterSplitPiece(const char* pszName, int nFormatCode);
// A name that ends in ".zip" or ".gzp" (any case) and is longer than 4 characters.
bool IsDesignArchive(const std::string& path);
// folder + "/" + name; no second separator when the folder already ends with one (the root
// "/"), and the name alone for the empty folder (the current one).
std::string JoinDesignPath(const std::string& folder, const std::string& name);

// The design files of a folder (not its subfolders), split pieces left out; unsorted.
// False when the folder cannot be read.
bool ListFolderDesigns(const std::string& folder, DesignList& list);
// The design members of a ZIP archive, each read into a memory file, deciphering members with
// the key when one is given (pKey null for none). Members that fail to extract (a wrong key,
// a CRC error, beyond the reader's bounds) are left out. Unsorted. Returns the archive's
// status: 0, or negative when its directory cannot be read.
int ListArchiveDesigns(const std::string& archive, const unsigned char* pKey, int nKeyLength, DesignList& list);
// Sorts in place by name or by extension (then name), without regard to case.
void SortDesignList(DesignList& list, int nSort);
// Compares two names as the sort does: < 0, 0 or > 0.
int CompareDesignNames(const std::string& a, const std::string& b, int nSort);
