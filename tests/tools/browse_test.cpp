// kwfilter browse: the design browser's list of a folder or archive as a web gallery.
#include "archive/zip_builder.h"
#include "core/sample_design.h"
#include "test_util.h"
#include "ui/emb_button.h"
#include "ui/icon_view.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testutil;

namespace {

// Runs the kwfilter command line with XDG_CONFIG_HOME set to the test's own folder, so any
// settings it reads or writes are in that folder. Standard error is merged into standard output,
// so the messages the tests look for are in r.out.
CommandResult RunCli(const TempDir& home, const std::string& args)
{
    return RunShell("XDG_CONFIG_HOME='" + home.Path() + "' " + KW_CLI + " " + args + " 2>&1");
}

// Copies every byte of the file into a string unchanged, so NULs and UTF-8 such as "×" survive.
std::string ReadText(const std::string& path)
{
    std::vector<unsigned char> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Encodes the list in the format chosen by the extension of name, into a memory file that starts
// at 64 KiB, with hoop width and height both 130. A failed export is only recorded by EXPECT_EQ,
// so the caller still gets whatever bytes were written.
std::vector<unsigned char> DesignBytes(const std::string& name, StitchList l)
{
    auto filter = CreateFilterFor(name.c_str());
    CMemFile mem(1 << 16);
    filter->m_pFile = &mem;
    filter->m_nHoopWidth = filter->m_nHoopHeight = 130;
    EXPECT_EQ(1, Export(*filter, name, l)) << name;
    return std::vector<unsigned char>(mem.Data(), mem.Data() + mem.GetLength());
}

StitchList Sample()
{
    StitchList l;
    MakeSampleDesign(l);
    return l;
}

// A small design of its own per name, so that no two pictures are alike.
StitchList Small(int seed)
{
    std::vector<tagPOINT> pts;
    // Sixty points in six rows of ten. The x step grows with seed and odd points sit 120 higher,
    // so each seed draws a different zigzag. For example, with seed 1 and i = 13: x = 3 × 190 =
    // 570 and y = 300 + 120 = 420.
    for (int i = 0; i < 60; ++i) pts.push_back({(i % 10) * (150 + seed * 40), (i / 10) * 300 + (i % 2) * 120});
    return MakeList(pts, {0, 20, 40});
}

std::vector<unsigned char> Junk()
{
    std::vector<unsigned char> junk(700);
    // A fixed pattern of 700 bytes (i*37+11, kept to a byte; i = 7 gives 270, stored as 14). It is
    // used as a file that no filter can read.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = (unsigned char)(i * 37 + 11);
    return junk;
}

// The names of the cards, in the page's order (as escaped in it).
std::vector<std::string> CardNames(const std::string& page)
{
    std::vector<std::string> names;
    const std::string head = "<h2 class=\"name\">";
    // After each match, at moves past the heading, so the next search starts beyond it. The loop
    // ends when no heading is left.
    for (size_t at = page.find(head); at != std::string::npos; at = page.find(head, at)) {
        at += head.size();
        // A name that links to its file sits inside an anchor, so skip to the end of the anchor's
        // opening tag. A name without a link starts right after the heading.
        if (page.compare(at, 9, "<a href=\"") == 0) at = page.find("\">", at) + 2;
        // The name runs up to the next tag. It is kept escaped, so callers compare it with escaped
        // text.
        names.push_back(page.substr(at, page.find('<', at) - at));
    }
    return names;
}

// The card of one design: from its opening tag to the next card or the end of the list.
std::string Card(const std::string& page, const std::string& escapedName)
{
    // Matches the name only as the whole text of an element, between ">" and "<". An unknown name
    // gives an empty card, and every later search in it fails.
    size_t at = page.find(">" + escapedName + "<");
    if (at == std::string::npos) return "";
    size_t start = page.rfind("<li class=\"card", at);
    // The card ends at the next card or at the end of the list, whichever comes first. npos is the
    // largest size_t, so std::min drops a marker that was not found.
    size_t end = std::min(page.find("<li class=\"card", at), page.find("</ul>", at));
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// What the browser dialog lists for the path, in its order.
std::vector<std::string> BrowserList(const std::string& path, int sort, const std::string* key = nullptr)
{
    std::vector<std::string> names;
    // The callback receives the running dialog. It copies the item names in the order shown, then
    // ends the dialog with IDCANCEL so that DoModal returns.
    Driver driver([&](CDialog& dlg) {
        for (const DesignListItem& item : static_cast<CIconView&>(dlg).GetItems()) names.push_back(item.strName);
        dlg.EndDialog(IDCANCEL);
    });
    CIconView view;
    view.m_strPath = path;
    view.m_nSort = sort;
    // The key is handed over as raw bytes with their length, and only when one is given.
    if (key) view.SetKey((const unsigned char*)key->data(), (int)key->size());
    view.DoModal();
    return names;
}


// A folder the way the browser sees it: designs of several formats (one name in capitals),
// the pieces of a split design, a damaged design, and files and a folder that are no designs.
void MakeFolder(const TempDir& dir)
{
    // Each design is encoded under its own file name, so the extension picks the format. Later
    // cards report this format.
    WriteBytes(dir.File("sample.dst"), DesignBytes("sample.dst", Sample()));
    WriteBytes(dir.File("b.exp"), DesignBytes("b.exp", Small(1)));
    WriteBytes(dir.File("A2.DST"), DesignBytes("A2.DST", Small(2)));
    WriteBytes(dir.File("c.pes"), DesignBytes("c.pes", Small(3)));
    // rose_a.pes and rose_b.pes form a split design. The expected lists show only the "_a" piece.
    WriteBytes(dir.File("rose_a.pes"), DesignBytes("rose_a.pes", Small(4)));
    WriteBytes(dir.File("rose_b.pes"), DesignBytes("rose_b.pes", Small(5)));
    // Listed but unreadable: it gets a failed card and no picture.
    WriteBytes(dir.File("damaged.pes"), Junk());
    // Neither notes.txt nor the folder named folder.dst shows up in the listings.
    WriteBytes(dir.File("notes.txt"), {'h', 'i'});
    mkdir(dir.File("folder.dst").c_str(), 0777);
}

} // namespace

TEST(Browse, ListsWhatTheBrowserListsInEitherOrder)
{
    TempDir home, in, out;
    MessageCapture quiet;
    MakeFolder(in);
    // 0 sorts by name and 1 by extension, both in the dialog's m_nSort and in the command's --sort
    // option. The same output folder is used for both runs, and index.html is read right after
    // each run.
    for (int sort : {0, 1}) {
        CommandResult r = RunCli(home, "browse " + in.Path() + " --out " + out.Path() + " --jobs 2 --sort " +
                                           (sort ? "ext" : "name"));
        ASSERT_EQ(0, r.status) << r.out;
        std::vector<std::string> shown = CardNames(ReadText(out.File("index.html")));
        // The gallery must list exactly what the design browser dialog lists, in the same order.
        EXPECT_EQ(BrowserList(in.Path(), sort), shown) << "sort " << sort;
        // Without regard to case; by extension first, then by name.
        std::vector<std::string> expected =
            sort ? std::vector<std::string>{"A2.DST", "sample.dst", "b.exp", "c.pes", "damaged.pes", "rose_a.pes"}
                 : std::vector<std::string>{"A2.DST", "b.exp", "c.pes", "damaged.pes", "rose_a.pes", "sample.dst"};
        // rose_b.pes, notes.txt and folder.dst are missing from both orders, leaving six cards.
        EXPECT_EQ(expected, shown) << "sort " << sort;
    }
}

TEST(Browse, ArchiveMembersAreListedAndDrawnFromMemory)
{
    TempDir home, dir, out, outKeyed;
    MessageCapture quiet;
    ziptest::Archive plain, keyed;
    std::string key = "shop key";
    const char* names[] = {"z.dst", "designs/y.exp", "x_b.pes", "x_a.pes", "readme.txt", "W.PES"};
    for (int i = 0; i < 6; ++i) {
        // Every member except readme.txt is a design. Each gets its own picture from Small(i).
        bool design = std::string(names[i]).find(".txt") == std::string::npos;
        ziptest::Bytes bytes = design ? DesignBytes(names[i], Small(i)) : ziptest::ToBytes("text");
        plain.members.emplace_back(names[i], bytes);
        keyed.members.emplace_back(names[i], bytes);
        // The keyed archive holds the same bytes, but every member carries the key.
        keyed.members.back().key = ziptest::ToBytes(key);
    }
    WriteBytes(dir.File("set.zip"), ziptest::Build(plain));
    WriteBytes(dir.File("set.gzp"), ziptest::Build(keyed));

    CommandResult r = RunCli(home, "browse " + dir.File("set.zip") + " --out " + out.Path() + " --sort ext");
    ASSERT_EQ(0, r.status) << r.out;
    std::vector<std::string> shown = CardNames(ReadText(out.File("index.html")));
    EXPECT_EQ(BrowserList(dir.File("set.zip"), 1), shown);
    // Sorted by extension: x_b.pes is a later split piece and readme.txt is no design, so both are
    // dropped. W.PES sorts before x_a.pes because case is ignored.
    EXPECT_EQ((std::vector<std::string>{"z.dst", "designs/y.exp", "W.PES", "x_a.pes"}), shown);
    EXPECT_NE(std::string::npos, r.out.find("4 designs, 4 drawn, 0 could not be read")) << r.out;
    // Pictures are named by the card's position, counted from 1 with four digits. A thumbnail and
    // a "-full" picture are written for the first and last of the four cards.
    for (const char* png : {"0001.png", "0001-full.png", "0004.png", "0004-full.png"})
        EXPECT_TRUE(out.List().count(png)) << png;

    // The key is quoted for the shell because it contains a space. With no --sort, the keyed run
    // lists by name.
    CommandResult k = RunCli(home, "browse " + dir.File("set.gzp") + " --out " + outKeyed.Path() + " --key '" + key + "'");
    ASSERT_EQ(0, k.status) << k.out;
    std::vector<std::string> keyedShown = CardNames(ReadText(outKeyed.File("index.html")));
    EXPECT_EQ(BrowserList(dir.File("set.gzp"), 0, &key), keyedShown);
    // Sorted by name, the keyed list is designs/y.exp, W.PES, x_a.pes, z.dst. So z.dst is picture
    // 0004 here, while it was 0001 in the run sorted by extension.
    EXPECT_EQ(4u, keyedShown.size());
    // Pictures of the same members, deciphered, are the same pictures.
    EXPECT_EQ(ReadBytes(out.File("0001.png")), ReadBytes(outKeyed.File("0004.png"))) << "z.dst";
}

TEST(Browse, DesignThatCannotBeReadShowsItsMessageAndTheRestGoOn)
{
    TempDir home, in, out;
    MessageCapture quiet;
    MakeFolder(in);
    CommandResult r = RunCli(home, "browse " + in.Path() + " --out " + out.Path());
    ASSERT_EQ(0, r.status) << r.out;
    // MakeFolder lists six designs. Only damaged.pes fails, so five are drawn, and the same count
    // appears on the page.
    EXPECT_NE(std::string::npos, r.out.find("6 designs, 5 drawn, 1 could not be read")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("not read: damaged.pes: ")) << r.out;
    std::string page = ReadText(out.File("index.html"));
    EXPECT_NE(std::string::npos, page.find("1 could not be read"));

    std::string damaged = Card(page, "damaged.pes");
    // The failed card is marked by a "failed" class, the read error's text and its negative code,
    // and it has no picture.
    EXPECT_NE(std::string::npos, damaged.find("card failed")) << damaged;
    EXPECT_NE(std::string::npos, damaged.find("Invalid file data")) << damaged;
    EXPECT_NE(std::string::npos, damaged.find("(error -")) << damaged;
    EXPECT_EQ(std::string::npos, damaged.find("<img")) << damaged;

    // The facts of a design that was read are those of the design.
    CExpObject sample;
    // Reads the same file in this process, so the card's stitch count, colour count, size and
    // swatches can be checked against the design itself.
    ASSERT_EQ(1, sample.ReadObject(in.File("sample.dst").c_str(), 1, nullptr));
    std::string card = Card(page, "sample.dst");
    EXPECT_NE(std::string::npos, card.find("Tajima DST")) << card;
    EXPECT_NE(std::string::npos, card.find(std::to_string(sample.GetNoStitches()) + " stitches")) << card;
    EXPECT_NE(std::string::npos, card.find(std::to_string(sample.GetNoColors()) + " colours")) << card;
    CRect b = sample.m_rcBounds;
    b.NormalizeRect();
    char size[64];
    // Bounds are divided by 100 and printed with two decimals. A width of 4000 prints as "40.00".
    std::snprintf(size, sizeof size, "%.2f × %.2f mm", b.Width() / 100.0, b.Height() / 100.0);
    EXPECT_NE(std::string::npos, card.find(size)) << card;
    size_t at = 0;
    for (int k = 0; k < sample.GetNoColors(); ++k) {
        int thread = sample.GetColorData()[k].nColor;
        char swatch[96];
        COLORREF c = GetThreadColor(thread);
        std::snprintf(swatch, sizeof swatch, "background:#%02x%02x%02x\"></span>%s</li>", GetRValue(c), GetGValue(c),
                      GetBValue(c), GetThreadName(thread));
        // Each swatch is searched from the previous match, so the colour blocks must appear in the
        // design's order. Once one is missing, at is npos and the searches after it fail too.
        at = card.find(swatch, at);
        EXPECT_NE(std::string::npos, at) << "colour block " << k << ": " << card;
    }

    // The thumbnail is the design buttons' drawing at twice their resolution, and links to
    // the larger picture.
    int index = 0;
    std::vector<std::string> names = CardNames(page);
    while (index < (int)names.size() && names[index] != "sample.dst") ++index;
    char thumb[32], full[32];
    // The picture number is the card's position counted from 1. Sorted by name, sample.dst is the
    // sixth card, so its files are 0006.png and 0006-full.png.
    std::snprintf(thumb, sizeof thumb, "%04d.png", index + 1);
    std::snprintf(full, sizeof full, "%04d-full.png", index + 1);
    EXPECT_NE(std::string::npos, card.find(std::string("<a class=\"picture\" href=\"") + full + "\"><img src=\"" + thumb))
        << card;
    CRasterDC dc(202, 202, 192);
    dc.Clear(RGB(255, 255, 255));
    // Draws the design onto a white 202 × 202 canvas with the same call the design buttons use.
    // The PNG must match it byte for byte.
    DrawEmbThumbnail(sample, &dc, 2200000, EmbThumbnailExtent(sample), 1325);
    int w = 0, h = 0;
    std::vector<uint8_t> drawn = ReadPngRgb(out.File(thumb), w, h);
    ASSERT_EQ(202, w);
    ASSERT_EQ(202, h);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), dc.Bits())) << "the thumbnail differs from the buttons' drawing";
    std::vector<uint8_t> large = ReadPngRgb(out.File(full), w, h);
    EXPECT_GT(w, 202);
    EXPECT_EQ(w, h);
    // The large picture must be square and larger than the thumbnail. It must also hold more than
    // 1000 dark channel values, so the stitches really were drawn.
    EXPECT_GT(std::count_if(large.begin(), large.end(), [](uint8_t v) { return v < 128; }), 1000);
}

TEST(Browse, NamesAreEscapedInTextAndLinks)
{
    TempDir home, in;
    MessageCapture quiet;
    // The name holds a tag, an ampersand, both kinds of quote, a literal "%20" and "#". Each must
    // be escaped in text and encoded in links.
    const std::string hostile = "x<img src=y onerror=alert(1)>&\"q'%20#.dst";
    // The bytes are encoded as DST, so the file is readable under its .dst name.
    WriteBytes(in.File(hostile), DesignBytes("h.dst", Small(1)));
    // A failed design's name must be escaped as well.
    WriteBytes(in.File("<b>.pes"), Junk());
    // The page goes into a folder inside the input folder whose name contains a space, so the path
    // is quoted for the shell.
    std::string out = in.File("web page");
    CommandResult r = RunCli(home, "browse " + in.Path() + " --out '" + out + "'");
    ASSERT_EQ(0, r.status) << r.out;
    std::string page = ReadText(out + "/index.html");
    EXPECT_EQ(std::string::npos, page.find("<img src=y")) << page;
    EXPECT_EQ(std::string::npos, page.find("<b>")) << page;
    // In text and attributes, <, >, &, " and ' become entities, and "%20" stays as written.
    EXPECT_NE(std::string::npos, page.find(">x&lt;img src=y onerror=alert(1)&gt;&amp;&quot;q&#39;%20#.dst</a></h2>"))
        << page;
    EXPECT_NE(std::string::npos, page.find("alt=\"x&lt;img src=y onerror=alert(1)&gt;&amp;&quot;q&#39;%20#.dst\""));
    EXPECT_NE(std::string::npos, page.find(">&lt;b&gt;.pes</a></h2>")) << page;
    // Links to the design files are relative to the page and percent-encoded.
    EXPECT_NE(std::string::npos,
              page.find("<a href=\"../x%3Cimg%20src%3Dy%20onerror%3Dalert%281%29%3E%26%22q%27%2520%23.dst\">"))
        << page;
    // < and > become %3C and %3E. In the longer link, % itself is encoded, so the literal "%20"
    // becomes "%2520", and # becomes %23. "../" reaches the designs from the page's folder.
    EXPECT_NE(std::string::npos, page.find("<a href=\"../%3Cb%3E.pes\">")) << page;
}

TEST(Browse, UsageAndPathsThatCannotBeListed)
{
    TempDir home, dir;
    WriteBytes(dir.File("bad.zip"), Junk());
    WriteBytes(dir.File("a.dst"), DesignBytes("a.dst", Small(1)));
    // Each case holds the arguments, the exit status expected (2 for misuse, 1 for a path that
    // cannot be listed or written, 0 for help) and text the output must contain.
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"browse", 2, "needs a folder or archive"},
        {"browse a b", 2, "takes one folder or archive"},
        {"browse " + dir.Path() + " --sort size", 2, "--sort takes name or ext"},
        {"browse " + dir.Path() + " --jobs 0", 2, "--jobs needs a number"},
        {"browse " + dir.Path() + " --fast", 2, "unknown option --fast"},
        {"browse " + dir.File("bad.zip") + ":a.dst", 2, "not a member"},
        {"browse " + dir.File("missing"), 1, "cannot read the folder: No such file or directory"},
        {"browse " + dir.File("a.dst"), 1, "cannot read the folder: Not a directory"},
        {"browse " + dir.File("bad.zip") + " --out " + dir.File("g"), 1, "bad.zip: "},
        {"browse " + dir.File("missing.zip") + " --out " + dir.File("g"), 1, "missing.zip: "},
        {"browse " + dir.Path() + " --out " + dir.File("a.dst") + "/g", 1, "cannot create"},
        {"browse " + dir.Path() + " --window --sort ext", 2, "--window takes only the path and --key"},
        {"browse --help", 0, "usage: kwfilter browse PATH"},
    };
    for (const auto& c : cases) {
        CommandResult r = RunCli(home, c.args);
        EXPECT_EQ(c.status, r.status) << c.args << ": " << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.says)) << c.args << ": " << r.out;
    }
    // None of the failing runs given "--out g" may leave that folder behind.
    EXPECT_FALSE(dir.List().count("g")) << "a failed listing still made the gallery's folder";
}

namespace {

const char kChromium[] = "/usr/bin/chromium";

// Headless Chromium with a profile of its own; what it prints on standard output.
CommandResult RunChromium(const TempDir& profile, const std::string& args)
{
    // timeout stops a browser that hangs after 90 seconds. Each call runs with the given profile
    // folder, and standard error is dropped so the output holds only what Chromium prints, such as
    // the DOM dump.
    return RunShell(std::string("timeout 90 ") + kChromium +
                    " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                    " --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars"
                    " --user-data-dir='" + profile.Path() + "' " + args + " 2>/dev/null");
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Counts matches that do not overlap, resuming after each match. Count("aaaa", "aa") is 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace

TEST(Browse, PageLoadsInAWebBrowserWithEveryCardAndPicture)
{
    TempDir home, in, out, profile;
    if (access(kChromium, X_OK) != 0) GTEST_SKIP() << kChromium << " is not installed (scripts/install-deps installs it)";
    // A data: URL checks that Chromium can start and dump a page before the real checks run.
    CommandResult probe = RunChromium(profile, "--dump-dom 'data:text/html,<p>up</p>'");
    if (probe.out.find("<p>up</p>") == std::string::npos)
        GTEST_SKIP() << "headless Chromium cannot start here: " << probe.out;

    MessageCapture quiet;
    MakeFolder(in);
    WriteBytes(in.File("x<img src=y>&.dst"), DesignBytes("h.dst", Small(6)));
    CommandResult r = RunCli(home, "browse " + in.Path() + " --out " + out.Path());
    ASSERT_EQ(0, r.status) << r.out;
    // Seven cards: six from MakeFolder plus the hostile name. All of them except damaged.pes are
    // drawn.
    const size_t cards = 7, drawn = 6;
    std::string url = "file://" + out.File("index.html");

    // The page as the browser built it: every card, one picture per readable design, nothing
    // made of a name.
    CommandResult dom = RunChromium(profile, "--dump-dom '" + url + "'");
    ASSERT_NE(std::string::npos, dom.out.find("</html>")) << dom.out;
    EXPECT_EQ(cards, Count(dom.out, "<li class=\"card"));
    EXPECT_EQ(drawn, Count(dom.out, "<img "));
    // A name turned into markup would show up here as a real element.
    EXPECT_EQ(0u, Count(dom.out, "<img src=\"y\"")) << dom.out;
    EXPECT_EQ(0u, Count(dom.out, "<script"));

    // Every picture loads: a copy of the page with a script that records each picture's width
    // once everything has loaded (the page itself has no script). The window is tall enough
    // for every picture to be on screen, as lazy pictures load only there.
    std::string page = ReadText(out.File("index.html"));
    // The script goes just before </body>, so it is in the copy only. Once every picture has
    // loaded, it writes each picture's natural width into the DOM dump.
    page.insert(page.find("</body>"), "<script>addEventListener('load',()=>{for(const i of document.images)"
                                      "i.setAttribute('data-width',i.naturalWidth)})</script>\n");
    WriteBytes(out.File("probe.html"), std::vector<unsigned char>(page.begin(), page.end()));
    CommandResult loaded = RunChromium(profile, "--window-size=1200,4000 --virtual-time-budget=10000 --dump-dom 'file://" +
                                                    out.File("probe.html") + "'");
    // Every thumbnail must have loaded at its full 202-pixel width.
    EXPECT_EQ(drawn, Count(loaded.out, "data-width=\"202\"")) << loaded.out;

    // Screenshots on a desktop and on a phone: the pictures and swatches give them colour.
    for (const char* size : {"1200,900", "390,844"}) {
        std::string shot = out.File(std::string("shot-") + size + ".png");
        // The result is not checked here; reading the screenshot below shows whether one was made.
        RunChromium(profile, "--window-size=" + std::string(size) + " --screenshot='" + shot + "' '" + url + "'");
        int w = 0, h = 0;
        std::vector<uint8_t> rgb = ReadPngRgb(shot, w, h);
        ASSERT_FALSE(rgb.empty()) << "no screenshot at " << size;
        EXPECT_EQ(std::string(size), std::to_string(w) + "," + std::to_string(h));
        size_t coloured = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            int hi = std::max({rgb[i], rgb[i + 1], rgb[i + 2]}), lo = std::min({rgb[i], rgb[i + 1], rgb[i + 2]});
            // A pixel counts as coloured when its channels differ by more than 80, so greys and
            // white do not count.
            if (hi - lo > 80) ++coloured;
        }
        // More than one pixel in 400 must be coloured, which is 2700 pixels at 1200 × 900.
        EXPECT_GT(coloured, (size_t)w * h / 400) << "the screenshot at " << size << " has almost no colour";
    }
}
