// The gallery: the parent lists the designs (an archive's members land in memory files, which
// the workers inherit), each worker reads one design and draws its two pictures, and the parent
// writes the page from what the workers sent back.
#include "gallery.h"

#include "design/open_design.h"
#include "design/render.h"
#include "platform/png.h"
#include "ui/emb_button.h"
#include "worker_pool.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The design buttons' drawing: a design 22 mm across around a point 13.25 mm in. At 192 dpi
// (13 units of 0.01 mm to a pixel) that is a 202-pixel square, twice the button's.
constexpr long kThumbnailScale = 2200000;
constexpr int kThumbnailCentre = 1325;
constexpr int kThumbnailDpi = 192;
constexpr int kThumbnailSide = 2 * (kThumbnailCentre / (2540 / kThumbnailDpi));
constexpr int kFullSize = 512;

struct DesignFacts {
    bool bDrawn = false;
    std::string strMessage; // why it is not drawn
    std::string strFormat;
    int64_t nWidth = 0, nHeight = 0; // 0.01 mm
    long nStitches = 0;
    std::vector<int> threads; // each colour block's master index
};

std::string PictureName(size_t index, bool full)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, full ? "%04zu-full.png" : "%04zu.png", index + 1);
    return buf;
}

// ---- the worker

std::string* g_pMessages = nullptr;

void CollectMessage(const char* text, const char*)
{
    if (!g_pMessages || !text || !*text) return;
    if (!g_pMessages->empty()) *g_pMessages += "; ";
    *g_pMessages += text;
}

std::string Failure(const std::string& messages, const char* what)
{
    std::string text = messages.empty() ? what : messages;
    text += " (error " + std::to_string(GetSetup()->m_nLastError) + ")";
    return text;
}

// Reads and draws one design; the facts go back to the parent as fields ended by NULs: "D",
// format, width, height, stitches, then one field per colour block; or "F" and the message.
std::string DrawOne(const std::string& path, CMemFile* pData, const std::string& outDir, size_t index)
{
    std::string messages;
    g_pMessages = &messages;
    SetMessageBoxHandler(&CollectMessage);
    CKwFilter* setup = GetSetup();
    setup->m_bShowMessages = 1;
    setup->m_bMessageThread = 0;
    setup->m_bStitchPoints = 0;
    SetMessageBoxesSynchronous(true);
    std::string reply;
    auto field = [&](const std::string& f) {
        reply += f;
        reply += '\0';
    };

    std::unique_ptr<CEmbObject> design(NewDesignObjectFor(path.c_str()));
    if (pData) pData->SeekToBegin();
    // A condensed design reports a file it could not read through the last error only.
    setup->m_nLastError = 0;
    int ok = design->ReadObject(path.c_str(), 1, pData);
    if (!ok || setup->m_nLastError < 0) {
        field("F");
        field(Failure(messages, "the design could not be read"));
        return reply;
    }
    if (design->GetNoStitches() <= 0) {
        field("F");
        field(Failure(messages, "the design holds no stitches"));
        return reply;
    }
    const FormatInfo* format = FindFormat(path.c_str());
    CRect b = design->m_rcBounds;
    b.NormalizeRect();
    field("D");
    field(format ? format->pszName : "?");
    field(std::to_string((int64_t)b.right - b.left));
    field(std::to_string((int64_t)b.bottom - b.top));
    field(std::to_string(design->GetNoStitches()));
    int colors = std::max(design->GetNoColors(), 0);
    COLORCHG* records = design->GetColorData();
    for (int k = 0; records && k < colors; ++k) field(std::to_string(records[k].nColor));

    // The full picture first: the thumbnail scales and moves the design.
    std::string full = JoinDesignPath(outDir, PictureName(index, true));
    CRasterDC large(kFullSize, kFullSize);
    RenderDesign(*design, large);
    if (!WritePngRgbFast(full.c_str(), large.Width(), large.Height(), large.Bits())) {
        reply = std::string("F") + '\0' + "cannot write " + full + ": " + std::strerror(errno);
        return reply;
    }
    CRasterDC dc(kThumbnailSide, kThumbnailSide, kThumbnailDpi); // white
    DrawEmbThumbnail(*design, &dc, kThumbnailScale, EmbThumbnailExtent(*design), kThumbnailCentre);
    std::string thumb = JoinDesignPath(outDir, PictureName(index, false));
    if (!WritePngRgbFast(thumb.c_str(), dc.Width(), dc.Height(), dc.Bits())) {
        reply = std::string("F") + '\0' + "cannot write " + thumb + ": " + std::strerror(errno);
        return reply;
    }
    return reply;
}

DesignFacts ReadReply(const WorkerReply& r)
{
    DesignFacts facts;
    std::vector<std::string> fields;
    for (size_t at = 0; at < r.strText.size();) {
        size_t end = r.strText.find('\0', at);
        if (end == std::string::npos) end = r.strText.size();
        fields.push_back(r.strText.substr(at, end - at));
        at = end + 1;
    }
    if (!r.bReplied || fields.empty()) {
        facts.strMessage = r.bReplied ? "the drawing ended without a result" : r.strText;
    } else if (fields[0] == "D" && fields.size() >= 5) {
        facts.bDrawn = true;
        facts.strFormat = fields[1];
        facts.nWidth = std::atoll(fields[2].c_str());
        facts.nHeight = std::atoll(fields[3].c_str());
        facts.nStitches = std::atol(fields[4].c_str());
        for (size_t k = 5; k < fields.size(); ++k) facts.threads.push_back(std::atoi(fields[k].c_str()));
    } else {
        facts.strMessage = fields.size() > 1 ? fields[1] : "the drawing ended without a result";
    }
    return facts;
}

// Runs of consecutive designs for the drawing processes: condensed designs alone, expanded
// ones up to 16 at a time, and enough runs that every job stays busy to the end.
std::vector<std::vector<size_t>> PlanRuns(const DesignList& list, long nJobs)
{
    const size_t most = std::clamp<size_t>(list.size() / ((size_t)std::max(nJobs, 1L) * 8), 1, 16);
    std::vector<std::vector<size_t>> runs;
    for (size_t i = 0; i < list.size(); ++i) {
        bool alone = IsCondensedSource(CEmbObject::GetEmbSource(list[i].strName.c_str()));
        if (alone || runs.empty() || runs.back().size() >= most ||
            IsCondensedSource(CEmbObject::GetEmbSource(list[runs.back().back()].strName.c_str())))
            runs.emplace_back();
        runs.back().push_back(i);
    }
    return runs;
}

// The replies of a run, each as "length:" and its text; as many as arrived whole.
std::vector<std::string> SplitReplies(const WorkerReply& reply, size_t nMost)
{
    std::vector<std::string> parts;
    if (!reply.bReplied) return parts;
    const std::string& t = reply.strText;
    for (size_t at = 0; at < t.size() && parts.size() < nMost;) {
        size_t colon = t.find(':', at);
        if (colon == std::string::npos) break;
        size_t n = (size_t)std::strtoull(t.c_str() + at, nullptr, 10);
        if (n > t.size() - colon - 1) break;
        parts.push_back(t.substr(colon + 1, n));
        at = colon + 1 + n;
    }
    return parts;
}

// The archive members' bytes in one shared mapping. A fork copies no page tables for it, where
// a thousand blocks on the heap cost every worker's fork and exit a walk over all of their
// pages.
class SharedMembers {
public:
    SharedMembers() = default;
    SharedMembers(const SharedMembers&) = delete;
    SharedMembers& operator=(const SharedMembers&) = delete;
    ~SharedMembers()
    {
        if (m_pBase) munmap(m_pBase, m_nSize);
    }

    // Moves the bytes of every memory file of the list into the mapping; the files read them
    // from there, and the heap gives back what they held. Left as they are when no mapping
    // can be had.
    void Take(DesignList& list)
    {
        size_t total = 0;
        for (const DesignListItem& item : list)
            if (item.pData) total += (size_t)item.pData->GetLength();
        if (total == 0) return;
        void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) return;
        m_pBase = base;
        m_nSize = total;
        BYTE* at = (BYTE*)base;
        for (DesignListItem& item : list) {
            if (!item.pData) continue;
            UINT size = (UINT)item.pData->GetLength();
            if (size) std::memcpy(at, item.pData->Data(), size);
            item.pData->Attach(at, size, 0);
            at += size;
        }
        malloc_trim(0);
    }

private:
    void* m_pBase = nullptr;
    size_t m_nSize = 0;
};

// ---- the page

bool MakeFolders(const std::string& path, std::string& why)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            why = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = path + " is not a folder";
        return false;
    }
    return true;
}

std::string Canonical(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The link from the page's folder to a file, relative so the gallery can move with the designs.
std::string RelativeLink(const std::string& fromDir, const std::string& toFile)
{
    std::vector<std::string> from = Components(fromDir), to = Components(toFile);
    size_t common = 0;
    while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
    std::string link;
    for (size_t k = common; k < from.size(); ++k) link += "../";
    for (size_t k = common; k < to.size(); ++k) link += (k > common ? "/" : "") + to[k];
    return PercentEncodePath(link);
}

std::string ColorHex(COLORREF c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string BaseName(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

const char kStyle[] = R"(
:root{color-scheme:light}
*{box-sizing:border-box}
body{margin:0;padding:16px;font:15px/1.4 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;background:#f3f2ef;color:#222}
header{margin:0 0 16px}
h1{font-size:1.35rem;margin:0 0 4px;overflow-wrap:anywhere}
.summary{margin:0;color:#555;overflow-wrap:anywhere}
.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(170px,1fr));gap:14px;list-style:none;margin:0;padding:0}
.card{background:#fff;border-radius:10px;box-shadow:0 1px 3px rgba(0,0,0,.14);padding:10px;overflow-wrap:anywhere;min-width:0}
.picture{display:block;border-radius:6px;background:#fff;border:1px solid #e4e2dc}
.picture img{display:block;width:100%;height:auto;aspect-ratio:1}
.unread{display:flex;align-items:center;justify-content:center;aspect-ratio:1;border-radius:6px;background:#fbeaea;color:#8a1c1c;padding:10px;text-align:center;font-size:.85rem}
h2{font-size:1rem;margin:8px 0 2px}
h2 a{color:inherit}
.facts{margin:0;color:#555;font-size:.85rem}
.threads{list-style:none;margin:6px 0 0;padding:0;font-size:.8rem;color:#333}
.threads li{display:flex;align-items:center;gap:6px;margin:2px 0}
.swatch{flex:none;width:14px;height:14px;border-radius:3px;border:1px solid rgba(0,0,0,.25)}
)";

std::string CardHtml(size_t index, const DesignListItem& item, const DesignFacts& facts, const std::string& link)
{
    std::string name = HtmlEscape(item.strName);
    std::string h = "<li class=\"card";
    h += facts.bDrawn ? "\"" : " failed\"";
    h += " id=\"d" + std::to_string(index + 1) + "\">\n";
    if (facts.bDrawn) {
        h += "<a class=\"picture\" href=\"" + PictureName(index, true) + "\"><img src=\"" + PictureName(index, false) +
             "\" width=\"" + std::to_string(kThumbnailSide) + "\" height=\"" + std::to_string(kThumbnailSide) +
             "\" alt=\"" + name + "\" loading=\"lazy\"></a>\n";
    } else {
        h += "<div class=\"unread\"><p>Cannot be shown: " + HtmlEscape(facts.strMessage) + "</p></div>\n";
    }
    h += "<h2 class=\"name\">";
    h += link.empty() ? name : "<a href=\"" + link + "\">" + name + "</a>";
    h += "</h2>\n";
    if (!facts.bDrawn) return h + "</li>\n";
    char line[160];
    size_t colors = facts.threads.size();
    std::snprintf(line, sizeof line, "<br>%.2f × %.2f mm<br>%ld stitches · %zu colour%s", facts.nWidth / 100.0,
                  facts.nHeight / 100.0, facts.nStitches, colors, colors == 1 ? "" : "s");
    h += "<p class=\"facts\">" + HtmlEscape(facts.strFormat) + line + "</p>\n<ol class=\"threads\">\n";
    for (int t : facts.threads)
        h += "<li><span class=\"swatch\" style=\"background:" + ColorHex(GetThreadColor(t)) + "\"></span>" +
             HtmlEscape(GetThreadName(t)) + "</li>\n";
    return h + "</ol>\n</li>\n";
}

bool WritePage(const std::string& path, const std::string& page, std::string& why)
{
    std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    why = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
}

} // namespace

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string PercentEncodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool ListBrowsedDesigns(const BrowseOptions& options, DesignList& list, std::string& why)
{
    const std::string& path = options.strPath;
    if (IsDesignArchive(path)) {
        const DesignReadOptions& r = options.read;
        int status = ListArchiveDesigns(path, r.bHasKey ? (const unsigned char*)r.key.data() : nullptr,
                                        (int)r.key.size(), list);
        if (status < 0) {
            // The list keeps the code only; the directory is read again for the detail.
            ALPkArchive archive(path.c_str());
            ALEntryList entries;
            archive.ReadDirectory(entries);
            const ALStatus& s = archive.mStatus;
            why = s < 0 ? std::string(s.GetStatusDetail()) + " (" + s.GetStatusString() + ")" : ALStatusName(status);
            return false;
        }
    } else if (!ListFolderDesigns(path, list)) {
        why = std::string("cannot read the folder: ") + std::strerror(errno);
        return false;
    }
    SortDesignList(list, options.nSort);
    return true;
}

int WriteGallery(const BrowseOptions& options)
{
    SharedMembers shared; // outlives the list, whose memory files read from it
    DesignList list;
    std::string why;
    if (!ListBrowsedDesigns(options, list, why)) {
        std::fprintf(stderr, "kwfilter browse: %s: %s\n", options.strPath.c_str(), why.c_str());
        return 1;
    }
    const std::string& outDir = options.strOutDir;
    if (!MakeFolders(outDir, why)) {
        std::fprintf(stderr, "kwfilter browse: %s\n", why.c_str());
        return 1;
    }
    const bool archive = IsDesignArchive(options.strPath);
    shared.Take(list);

    std::vector<DesignFacts> facts(list.size());
    size_t done = 0, failed = 0;
    ProgressLine line("drawing", list.size());
    auto record = [&](size_t i, const WorkerReply& reply) {
        facts[i] = ReadReply(reply);
        ++done;
        if (!facts[i].bDrawn) ++failed;
        if (line.OnTerminal())
            line.Update(done, failed);
        else if (facts[i].bDrawn)
            std::printf("drawn     %s\n", list[i].strName.c_str());
        else
            std::printf("not read  %s: %s\n", list[i].strName.c_str(), facts[i].strMessage.c_str());
    };
    // A process draws a run of expanded designs, whose drawing leaves nothing behind in it;
    // a condensed design, which the process-wide stagger counters would make depend on what
    // was drawn before it, gets a process of its own. The designs of a run whose process died
    // are drawn again each in a process of its own, so one bad file costs no other its picture.
    std::vector<std::vector<size_t>> runs = PlanRuns(list, options.nJobs);
    std::vector<size_t> again;
    auto draw = [&](const std::vector<std::vector<size_t>>& plan, bool retry) {
        WorkerTasks tasks;
        tasks.nCount = plan.size();
        tasks.nJobs = options.nJobs;
        tasks.pszWorker = "drawing process";
        tasks.run = [&](size_t r) {
            std::string replies;
            for (size_t i : plan[r]) {
                std::string one =
                    DrawOne(JoinDesignPath(options.strPath, list[i].strName), list[i].pData.get(), outDir, i);
                replies += std::to_string(one.size()) + ':' + one;
            }
            return replies;
        };
        tasks.done = [&](size_t r, const WorkerReply& reply) {
            std::vector<std::string> parts = SplitReplies(reply, plan[r].size());
            for (size_t k = 0; k < plan[r].size(); ++k) {
                if (k < parts.size())
                    record(plan[r][k], WorkerReply{true, parts[k]});
                else if (!retry && plan[r].size() > 1)
                    again.push_back(plan[r][k]);
                else
                    record(plan[r][k], reply.bReplied ? WorkerReply{true, ""} : reply);
            }
        };
        RunWorkerTasks(tasks);
    };
    draw(runs, false);
    if (!again.empty()) {
        std::vector<std::vector<size_t>> singles;
        for (size_t i : again) singles.push_back({i});
        draw(singles, true);
    }
    line.Finish();

    // Folder designs link to their files, relative to the page.
    std::string pageDir = Canonical(outDir), designDir = archive ? std::string() : Canonical(options.strPath);
    std::string title = BaseName(options.strPath);
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    page += HtmlEscape(title) + " – designs</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<header>\n<h1>";
    page += HtmlEscape(title) + "</h1>\n<p class=\"summary\">";
    char summary[160];
    std::snprintf(summary, sizeof summary, "%zu design%s, sorted by %s", list.size(), list.size() == 1 ? "" : "s",
                  options.nSort == kSortByExtension ? "extension" : "name");
    page += summary;
    if (failed) page += ", " + std::to_string(failed) + " could not be read";
    page += " · " + HtmlEscape(options.strPath) + "</p>\n</header>\n<ul class=\"grid\">\n";
    for (size_t i = 0; i < list.size(); ++i) {
        std::string link;
        if (!pageDir.empty() && !designDir.empty())
            link = RelativeLink(pageDir, JoinDesignPath(designDir, list[i].strName));
        page += CardHtml(i, list[i], facts[i], link);
    }
    page += "</ul>\n</body>\n</html>\n";
    std::string index = JoinDesignPath(outDir, "index.html");
    if (!WritePage(index, page, why)) {
        std::fprintf(stderr, "kwfilter browse: %s\n", why.c_str());
        return 1;
    }
    std::printf("gallery %s: %zu designs, %zu drawn, %zu could not be read\n", index.c_str(), list.size(),
                list.size() - failed, failed);
    for (size_t i = 0; i < list.size(); ++i)
        if (!facts[i].bDrawn) std::printf("  not read: %s: %s\n", list[i].strName.c_str(), facts[i].strMessage.c_str());
    return 0;
}
