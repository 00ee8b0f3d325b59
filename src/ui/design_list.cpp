/*
 * Decides which names are designs, lists them from a folder or from a ZIP archive, and sorts the
 * list by name or by extension. DesignFormatCode is the gate for both listers and feeds
 * IsLaterSplitPiece, so a folder and an archive show the same kinds of file. Archive members are
 * extracted into memory files owned by their items, while folder items carry no data. Sorting is a
 * separate step that callers run after listing, through a quicksort whose order comes from
 * CompareDesignNames.
 */
#include "ui/design_list.h"

#include "archive/crypto.h"
#include "archive/pk_archive.h"
#include "design/emb_object.h"
#include "design/open_design.h"
#include "formats/extensions.h"

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>

namespace {

const char* ExtensionOf(const char* pszName)
{
    const char* dot = std::strrchr(pszName, '.');
    // The last dot and what follows it, so "rose.b.pes" gives ".pes"; a name with no dot gives the
    // empty string, which matches no extension.
    return dot ? dot : "";
}

int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values.
        int ca = std::tolower((unsigned char)*a), cb = std::tolower((unsigned char)*b);
        // Stops at the first difference or at the shared terminator; a prefix sorts first because
        // its 0 is below the other name's next character.
        if (ca != cb || !ca) return ca - cb;
    }
}

bool EndsWithNoCase(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    // The size check keeps the tail pointer inside the string.
    return s.size() >= n && CompareNoCase(s.c_str() + s.size() - n, suffix) == 0;
}

// Ranges of this many items or fewer are finished by moving the largest item to the end.
constexpr size_t kShortRange = 8;

template <class Less>
void ShortSort(DesignList& v, size_t lo, size_t hi, const Less& greater)
{
    while (hi > lo) {
        // Each pass finds the greatest item in lo..hi, swaps it to hi and shrinks the range; for
        // c, a, b the first pass puts c last and the second puts b before it.
        size_t max = lo;
        for (size_t p = lo + 1; p <= hi; ++p)
            if (greater(v[p], v[max])) max = p;
        std::swap(v[max], v[hi]);
        --hi;
    }
}

} // namespace

int DesignFormatCode(const char* pszName)
{
    if (!pszName) return 0;
    const char* ext = ExtensionOf(pszName);
    int code = MatchOpenExtensions(ext);
    // Every condensed source is shown through a condensed design, as ".kwc" is.
    if (!code && IsCondensedSource(CEmbObject::GetEmbSource(pszName))) code = MatchOpenExtensions(".kwc");
    return code;
}

bool IsLaterSplitPiece(const char* pszName, int nFormatCode)
{
    // Codes below 5 never have split pieces, and a null name is not one.
    if (nFormatCode < 5 || !pszName) return false;
    const char* dot = std::strrchr(pszName, '.');
    // Two characters are needed before the dot so dot[-2] stays inside the name; "a.pes" has only
    // one and is kept.
    if (!dot || dot - pszName < 2) return false;
    char letter = dot[-1];
    // "rose_b.pes" is hidden, "rose_a.pes" stays as the first piece, and "rose_1.pes" is also
    // hidden because only 'a' and 'A' are exempt.
    return dot[-2] == '_' && letter != 'a' && letter != 'A';
}

bool IsDesignArchive(const std::string& path)
{
    // The length test rejects a bare ".zip".
    return path.size() > 4 && (EndsWithNoCase(path, ".zip") || EndsWithNoCase(path, ".gzp"));
}

std::string JoinDesignPath(const std::string& folder, const std::string& name)
{
    // The empty folder is the current one; a relative folder still gets its separator.
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool ListFolderDesigns(const std::string& folder, DesignList& list)
{
    // The empty folder is opened as ".", matching JoinDesignPath's use of the bare name.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    while (const dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        int code = DesignFormatCode(name);
        if (!code || IsLaterSplitPiece(name, code)) continue;
        struct stat st;
        // Names that stat cannot reach are skipped, and so are folders whose names look like
        // designs; stat follows links, so a link to a design is listed.
        if (::stat(JoinDesignPath(folder, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        list.push_back({name, nullptr});
    }
    ::closedir(dir);
    return true;
}

int ListArchiveDesigns(const std::string& archivePath, const unsigned char* pKey, int nKeyLength, DesignList& list)
{
    ALPkArchive archive(archivePath.c_str());
    // With a key, the decompression tools are built with an ALXorCrypto over it; with none, plain
    // tools are used.
    ALEntryList entries(nullptr, pKey ? PkDecompressTools(ALXorCrypto(pKey, nKeyLength)) : PkDecompressTools());
    // A directory that cannot be read returns the archive's status and adds nothing to the list.
    if (archive.ReadDirectory(entries) < 0) return archive.mStatus;
    entries.SetMarkState(nullptr, 1);
    entries.UnmarkDuplicates(entries);
    entries.DeleteUnmarked();
    // Non-design members are unmarked and deleted below; each design member gets an ALMemory
    // storage, so extraction writes into memory.
    for (ALEntry* e = entries.GetFirstEntry(); e; e = e->GetNextEntry()) {
        if (!DesignFormatCode(e->GetName()))
            e->ClearMark();
        else
            e->SetStorage(new ALMemory(e->GetName()));
    }
    entries.DeleteUnmarked();
    // Failures of single members show up in each memory's mStatus, which is checked below, rather
    // than ending the listing.
    ALExtractEachMarked(archive, entries);
    for (ALEntry* e = entries.GetFirstEntry(); e; e = e->GetNextEntry()) {
        auto* memory = dynamic_cast<ALMemory*>(e->GetStorage());
        if (!memory || memory->mStatus < 0) continue;
        const char* name = e->GetName();
        // Split pieces are filtered only after extraction, by the same rule the folder lister
        // uses.
        if (IsLaterSplitPiece(name, DesignFormatCode(name))) continue;
        auto file = std::make_unique<CMemFile>(1024);
        if (memory->GetSize() > 0) file->Write(memory->GetBuffer(), (UINT)memory->GetSize());
        // Rewound so the design reader starts at the first byte.
        file->SeekToBegin();
        list.push_back({name, std::move(file)});
    }
    return 0;
}

int CompareDesignNames(const std::string& a, const std::string& b, int nSort)
{
    if (nSort == kSortByExtension) {
        // Extensions first; when they are equal, including both empty, the full names decide.
        int c = CompareNoCase(ExtensionOf(a.c_str()), ExtensionOf(b.c_str()));
        if (c) return c;
    }
    return CompareNoCase(a.c_str(), b.c_str());
}

void SortDesignList(DesignList& v, int nSort)
{
    // Lists of 0 or 1 item return before hi = size - 1 could wrap around.
    if (v.size() < 2) return;
    auto greater = [nSort](const DesignListItem& x, const DesignListItem& y) {
        return CompareDesignNames(x.strName, y.strName, nSort) > 0;
    };
    auto cmp = [nSort](const DesignListItem& x, const DesignListItem& y) {
        return CompareDesignNames(x.strName, y.strName, nSort);
    };
    // A quicksort with its pending ranges on a stack of its own: the middle item is the
    // pivot, the smaller side is sorted first, so the stack stays shallow.
    std::vector<std::pair<size_t, size_t>> pending;
    size_t lo = 0, hi = v.size() - 1;
    for (;;) {
        size_t size = hi - lo + 1;
        if (size <= kShortRange) {
            ShortSort(v, lo, hi, greater);
        } else {
            std::swap(v[lo + size / 2], v[lo]);
            size_t loguy = lo, higuy = hi + 1;
            for (;;) {
                // loguy skips items not above the pivot and higuy skips items not below it; the
                // bounds checks stop both at the range's ends.
                do ++loguy; while (loguy <= hi && cmp(v[loguy], v[lo]) <= 0);
                do --higuy; while (higuy > lo && cmp(v[higuy], v[lo]) >= 0);
                if (higuy < loguy) break;
                std::swap(v[loguy], v[higuy]);
            }
            // The pivot moves to higuy, its final place.
            std::swap(v[lo], v[higuy]);
            // Left part lo..higuy-1, right part loguy..hi: the larger waits on the stack.
            bool leftLarger = higuy - lo >= hi - loguy + 1;
            // A side of one item is already in place and is never pushed.
            bool hasLeft = lo + 1 < higuy, hasRight = loguy < hi;
            if (leftLarger) {
                if (hasLeft) pending.push_back({lo, higuy - 1});
                if (hasRight) {
                    lo = loguy;
                    continue;
                }
            } else {
                if (hasRight) pending.push_back({loguy, hi});
                if (hasLeft) {
                    hi = higuy - 1;
                    continue;
                }
            }
        }
        // Once both sides are handled, the most recently pushed range resumes; an empty stack
        // means the whole list is sorted.
        if (pending.empty()) return;
        std::tie(lo, hi) = pending.back();
        pending.pop_back();
    }
}
