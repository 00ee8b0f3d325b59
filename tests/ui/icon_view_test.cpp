// The design browser and the archive member chooser played as a user plays them, on folders
// and archives built for each test.
#include "test_util.h"

#include "archive/zip_builder.h"
#include "archive/pk_archive.h"
#include "core/sample_design.h"
#include "core/settings.h"
#include "design/exp_object.h"
#include "formats/format_table.h"
#include "ui/design_list.h"
#include "ui/emb_button.h"
#include "ui/icon_view.h"
#include "ui/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unistd.h>

using namespace testutil;

namespace {

// The sample design written in the format of the path's extension (under another name
// first: a name ending in "_a" would be taken for a part set).
void WriteDesign(const std::string& path)
{
    StitchList l;
    MakeSampleDesign(l);
    std::unique_ptr<CFilter> f = CreateFilterFor(path.c_str());
    ASSERT_TRUE(f) << path;
    // For example, "rose_a.pes" is first written as "rose_a.pes-new.pes" and then renamed into
    // place.
    std::string plain = path + "-new" + path.substr(path.rfind('.'));
    ASSERT_EQ(1, Export(*f, plain, l)) << path;
    // An ASSERT in this helper returns only from the helper, and the calling test goes on.
    ASSERT_EQ(0, std::rename(plain.c_str(), path.c_str()));
}

std::vector<unsigned char> DesignBytes(const char* ext)
{
    TempDir t;
    // The file is named "d" plus the extension, so the extension chooses the format whose bytes
    // are returned.
    std::string p = t.File(std::string("d") + ext);
    WriteDesign(p);
    return ReadBytes(p);
}

void Touch(const std::string& path, const std::string& text = "not a design")
{
    WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string Title(CDialog& dlg) { return dlg.GetWindowText(); }
// Label controls are numbered one per slot, counting up from IDC_EMB_LABEL_FIRST.
std::string Label(CDialog& dlg, int slot) { return dlg.GetDlgItem(IDC_EMB_LABEL_FIRST + slot)->GetWindowText(); }
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

std::vector<std::string> Names(const DesignList& list)
{
    std::vector<std::string> v;
    for (const auto& i : list) v.push_back(i.strName);
    return v;
}

// Runs the browser on a path with a driver; returns what DoModal returned.
INT_PTR Browse(CIconView& view, const std::function<void(CIconView&)>& play)
{
    // The callback receives the running dialog as the browser, so tests can read it and click it.
    Driver d([&](CDialog& dlg) { play(static_cast<CIconView&>(dlg)); });
    return view.DoModal();
}

// Keeps the process's current directory, which choosing a folder changes.
class KeepDirectory {
public:
    // getcwd with a null buffer allocates the path, which the destructor frees. If the call fails,
    // nothing is restored.
    KeepDirectory() { m_saved = getcwd(nullptr, 0); }
    ~KeepDirectory()
    {
        if (m_saved && chdir(m_saved) != 0) std::perror("chdir");
        std::free(m_saved);
    }

private:
    char* m_saved;
};

} // namespace

TEST(DesignList, FormatCodesSplitPiecesAndJoining)
{
    struct Case {
        const char* name;
        int code;
        bool laterPiece;
    };
    // Each case gives the format code DesignFormatCode returns and whether the name counts as a
    // later piece of a split design. Unknown or missing extensions give code 0.
    const Case cases[] = {
        {"rose_a.pes", 5, false}, {"rose_b.pes", 5, true},  {"ROSE_B.PES", 5, true},  {"rose_A.pec", 5, false},
        {"rose_b.dst", 4, false}, {"rose_b.exp", 3, false}, {"rose_c.hus", 8, true},  {"rose_b.xxx", 11, true},
        {"b.pes", 5, false},      {"_b.pes", 5, true},      {"rose_bb.pes", 5, false}, {"rose.kwc", 2, false},
        {"rose_b.cnd", 2, false}, {"rose.dem", 2, false},   {"rose.pcs", 6, false},  {"notes.txt", 0, false},
        {"noext", 0, false},      {"rose.10o", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, DesignFormatCode(c.name));
        // The piece test takes the code, so the same "_b" stem is a later piece under codes 5, 8
        // and 11 but not under 4, 3 or 2. "_a" pieces and "_bb" never are.
        EXPECT_EQ(c.laterPiece, IsLaterSplitPiece(c.name, c.code));
    }
    EXPECT_EQ("/rose.pes", JoinDesignPath("/", "rose.pes"));
    EXPECT_EQ("/home/d/rose.pes", JoinDesignPath("/home/d", "rose.pes"));
    EXPECT_EQ("d/rose.pes", JoinDesignPath("d", "rose.pes")) << "a short relative folder keeps its separator";
    // An empty folder leaves the bare name.
    EXPECT_EQ("rose.pes", JoinDesignPath("", "rose.pes"));
    EXPECT_TRUE(IsDesignArchive("a.ZIP"));
    EXPECT_TRUE(IsDesignArchive("/x/a.gzp"));
    // A bare ".zip" has no name before its extension and is not an archive. Neither is ".zipx".
    EXPECT_FALSE(IsDesignArchive(".zip"));
    EXPECT_FALSE(IsDesignArchive("a.zipx"));
}

TEST(DesignList, SortsByNameOrExtensionWhateverTheSize)
{
    // A fixed seed keeps the random names the same on every run.
    std::mt19937 rng(7);
    const char* exts[] = {".pes", ".DST", ".exp", ".Pec", ".kwc"};
    for (int sort : {kSortByName, kSortByExtension}) {
        // Sizes range from empty up to 200 items.
        for (size_t n : {0, 1, 2, 8, 9, 10, 31, 200}) {
            DesignList list;
            for (size_t i = 0; i < n; ++i) {
                std::string stem;
                // Stems are 1 to 6 letters from a–d in mixed case. The index is appended so that
                // no two names are equal.
                for (int k = 0; k < 1 + (int)(rng() % 6); ++k) stem += (char)((rng() % 2 ? 'a' : 'A') + rng() % 4);
                list.push_back({stem + std::to_string(i) + exts[rng() % 5], nullptr});
            }
            DesignList sorted;
            for (auto& i : list) sorted.push_back({i.strName, nullptr});
            SortDesignList(sorted, sort);
            // Each neighbour must not compare above the next under the order used, and the sorted
            // list must hold the same names as the original.
            for (size_t i = 1; i < sorted.size(); ++i)
                EXPECT_LE(CompareDesignNames(sorted[i - 1].strName, sorted[i].strName, sort), 0)
                    << "sort " << sort << ", " << n << " items, at " << i;
            auto a = Names(list), b = Names(sorted);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << "the same items";
        }
    }
    // Equal extensions fall back to the names, without regard to case.
    EXPECT_LT(CompareDesignNames("Apple.pes", "banana.PES", kSortByExtension), 0);
    // Sorted by extension, .dst comes before .pes whatever the names.
    EXPECT_LT(CompareDesignNames("zebra.dst", "apple.pes", kSortByExtension), 0);
    EXPECT_EQ(0, CompareDesignNames("ROSE.pes", "rose.PES", kSortByName));
}

TEST(IconView, ListsAFolderWithoutLaterSplitPieces)
{
    TempDir t;
    // rose_b.pes is a later piece of rose_a.pes and is left out. rose_b.dst is kept because its
    // code does not take pieces.
    for (const char* n : {"rose_a.pes", "rose_b.pes", "rose_b.dst", "lily.exp"}) WriteDesign(t.File(n));
    Touch(t.File("notes.txt"));
    // sub.pes is a folder and old.zip holds no designs. Neither is listed as a design, yet both
    // appear in the folder box.
    ASSERT_EQ(0, mkdir(t.File("sub.pes").c_str(), 0755)) << "a folder named like a design is not one";
    Touch(t.File("old.zip"));

    for (int sort : {0, 1}) {
        CIconView view;
        view.m_strPath = t.Path();
        view.m_nSort = sort;
        ASSERT_EQ(IDCANCEL, Browse(view, [&](CIconView& v) {
            std::vector<std::string> expected = sort == 0 ? std::vector<std::string>{"lily.exp", "rose_a.pes", "rose_b.dst"}
                                                          : std::vector<std::string>{"rose_b.dst", "lily.exp", "rose_a.pes"};
            EXPECT_EQ(expected, Names(v.GetItems()));
            EXPECT_EQ("Select by icons, 1 thru 3 of 3", Title(v));
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(expected[(size_t)i], Label(v, i));
                EXPECT_EQ(t.File(expected[(size_t)i]), v.GetSlotPath(i));
                EXPECT_TRUE(Enabled(v, IDC_EMB_FIRST + i));
                // Designs in a folder are read from disk, so no memory file is attached to their
                // slots.
                EXPECT_EQ(nullptr, v.GetSlotFile(i));
            }
            // Slots beyond the three designs are disabled.
            EXPECT_FALSE(Enabled(v, IDC_EMB_FIRST + 3));
            // The folder box: the folder, the folders above it and the root, then its subfolders
            // and archives.
            std::vector<std::string> entries;
            for (int i = 0; i < v.m_cbFolder.GetCount(); ++i) {
                std::string s;
                v.m_cbFolder.GetLBText(i, s);
                entries.push_back(s);
            }
            EXPECT_EQ(t.Path(), entries.front());
            EXPECT_EQ(1, std::count(entries.begin(), entries.end(), "/"));
            EXPECT_EQ(1, std::count(entries.begin(), entries.end(), t.File("sub.pes")));
            EXPECT_EQ(1, std::count(entries.begin(), entries.end(), t.File("old.zip")));
            // The box selects the folder being shown, which is its first entry.
            EXPECT_EQ(0, v.m_cbFolder.GetCurSel());
        }));
    }
}

TEST(IconView, PagesThroughFourteenDesigns)
{
    TempDir t;
    for (int i = 0; i < 14; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%02d.dst", i);
        WriteDesign(t.File(name));
    }
    CIconView view;
    // The slot paths checked below must still read folder/name.
    view.m_strPath = t.Path() + "/"; // a trailing separator joins without a second one
    Browse(view, [&](CIconView& v) {
        struct Step {
            int button;
            const char* title;
            const char* firstLabel;
        };
        // A page holds 13 designs. Next page from the start shows only 14, and pressing it again
        // stays there. Next item stops at 2 thru 14, once the last design is on screen. Last page
        // shows the final full page, 2 thru 14.
        const Step steps[] = {
            {0, "Select by icons, 1 thru 13 of 14", "d00.dst"},
            {IDC_NEXT_PAGE, "Select by icons, 14 thru 14 of 14", "d13.dst"},
            {IDC_NEXT_PAGE, "Select by icons, 14 thru 14 of 14", "d13.dst"},
            {IDC_PREVIOUS_ITEM, "Select by icons, 13 thru 14 of 14", "d12.dst"},
            {IDC_FIRST_PAGE, "Select by icons, 1 thru 13 of 14", "d00.dst"},
            {IDC_NEXT_ITEM, "Select by icons, 2 thru 14 of 14", "d01.dst"},
            {IDC_NEXT_ITEM, "Select by icons, 2 thru 14 of 14", "d01.dst"},
            {IDC_PREVIOUS_PAGE, "Select by icons, 1 thru 13 of 14", "d00.dst"},
            {IDC_PREVIOUS_ITEM, "Select by icons, 1 thru 13 of 14", "d00.dst"},
            {IDC_LAST_PAGE, "Select by icons, 2 thru 14 of 14", "d01.dst"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.button);
            // A step with button 0 checks the state before any click.
            if (s.button) {
                ASSERT_TRUE(UserClick(&v, s.button));
            }
            EXPECT_EQ(s.title, Title(v));
            EXPECT_EQ(s.firstLabel, Label(v, 0));
            EXPECT_EQ(t.File(s.firstLabel), v.GetSlotPath(0));
        }
        ASSERT_TRUE(UserClick(&v, IDC_FIRST_PAGE));
        ASSERT_TRUE(UserClick(&v, IDC_NEXT_PAGE));
        EXPECT_EQ("d13.dst", Label(v, 0));
        // On the page holding only d13.dst, every other slot has no label, no path and a disabled
        // button.
        for (int i = 1; i < CIconView::kSlots; ++i) {
            EXPECT_EQ("", Label(v, i));
            EXPECT_EQ("", v.GetSlotPath(i));
            EXPECT_FALSE(Enabled(v, IDC_EMB_FIRST + i));
        }
        // Sorting shows the sorted list from its start, and the title follows.
        ASSERT_TRUE(UserClick(&v, IDC_SORT_EXTENSION));
        EXPECT_EQ(1, v.m_nSort);
        EXPECT_EQ("Select by icons, 1 thru 13 of 14", Title(v));
        EXPECT_EQ("d00.dst", Label(v, 0));
    });
}

TEST(IconView, EmptyFolderClearsEverySlot)
{
    TempDir t;
    CIconView view;
    view.m_strPath = t.Path();
    Browse(view, [&](CIconView& v) {
        EXPECT_EQ("Select by icons, 1 thru 0 of 0", Title(v));
        for (int i = 0; i < CIconView::kSlots; ++i) {
            EXPECT_EQ("", Label(v, i));
            EXPECT_FALSE(Enabled(v, IDC_EMB_FIRST + i));
            // Cleared buttons still hold a picture, while their labels are empty and the buttons
            // disabled.
            EXPECT_TRUE(v.m_Buttons[i].HasPicture());
        }
        EXPECT_FALSE(UserClick(&v, IDC_EMB_FIRST)) << "a cleared button cannot be chosen";
        EXPECT_FALSE(Enabled(v, IDOK));
        // Paging an empty list is accepted and leaves the title as it was.
        ASSERT_TRUE(UserClick(&v, IDC_NEXT_PAGE));
        EXPECT_EQ("Select by icons, 1 thru 0 of 0", Title(v));
    });
}

TEST(IconView, ChoosingReturnsThePathOnOkOrDoubleClick)
{
    TempDir t;
    WriteDesign(t.File("a.dst"));
    WriteDesign(t.File("b.pes"));
    Touch(t.File("broken.dst"));
    MessageCapture boxes;
    {
        CIconView view;
        view.m_strPath = t.Path();
        EXPECT_EQ(IDOK, Browse(view, [&](CIconView& v) {
            EXPECT_TRUE(Enabled(v, IDC_EMB_FIRST + 0));
            EXPECT_TRUE(Enabled(v, IDC_EMB_FIRST + 1));
            // A design that cannot be read keeps its label, but its button is disabled.
            EXPECT_FALSE(Enabled(v, IDC_EMB_FIRST + 2)) << "broken.dst cannot be read";
            EXPECT_EQ("broken.dst", Label(v, 2));
            // OK stays disabled until a design is clicked.
            EXPECT_FALSE(Enabled(v, IDOK));
            ASSERT_TRUE(UserClick(&v, IDC_EMB_FIRST + 1));
            // The click is recorded both in CEmbButton::idClicked and in iLastEmbButtonClicked.
            EXPECT_EQ(IDC_EMB_FIRST + 1, CEmbButton::idClicked);
            EXPECT_EQ(IDC_EMB_FIRST + 1, iLastEmbButtonClicked);
            EXPECT_TRUE(Enabled(v, IDOK));
            ASSERT_TRUE(UserClick(&v, IDOK));
        }));
        EXPECT_EQ(t.File("b.pes"), view.m_strChosen);
        EXPECT_EQ(nullptr, view.m_pChosenFile);
        // The failed read raised exactly one message box, captured here.
        EXPECT_EQ(std::vector<std::string>{"Cannot read design " + t.File("broken.dst") +
                                           ". Invalid file data or file not found."},
                  boxes.Texts())
            << "the failed read is reported as any read is";
    }
    CIconView view;
    view.m_strPath = t.Path();
    // A double click chooses the design without OK.
    EXPECT_EQ(IDOK, Browse(view, [&](CIconView& v) { ASSERT_TRUE(UserDoubleClick(&v, IDC_EMB_FIRST)); }));
    EXPECT_EQ(t.File("a.dst"), view.m_strChosen);
    CIconView cancelled;
    cancelled.m_strPath = t.Path();
    EXPECT_EQ(IDCANCEL, Browse(cancelled, [&](CIconView& v) {
        ASSERT_TRUE(UserClick(&v, IDC_EMB_FIRST));
        ASSERT_TRUE(UserClick(&v, IDCANCEL));
    }));
}

TEST(IconView, ArchivesWithAndWithoutTheirKey)
{
    TempDir t;
    const auto dst = DesignBytes(".dst"), pes = DesignBytes(".pes"), exp = DesignBytes(".exp");
    const ziptest::Bytes key = ziptest::ToBytes("shop key");
    ziptest::Archive a;
    ziptest::Member secret("secret.pes", pes);
    secret.key = key;
    ziptest::Member huge("huge.dst", dst);
    // The member declares one byte more than ALPkArchive::kMemoryLimit, so it is never listed.
    huge.uncompressedSize = (uint32_t)ALPkArchive::kMemoryLimit + 1; // beyond what memory may take
    a.members = {secret, {"b.dst", dst}, {"rose_b.pes", pes}, {"readme.txt", ziptest::ToBytes("hello")}, huge,
                 {"sub/c.EXP", exp, 0}};
    std::string path = t.File("designs.gzp");
    WriteBytes(path, ziptest::Build(a));

    struct Case {
        const char* key;
        std::vector<std::string> names;
    };
    // Only the right key shows secret.pes. rose_b.pes, readme.txt and huge.dst never appear, and
    // the list is sorted by name.
    const Case cases[] = {
        {"shop key", {"b.dst", "secret.pes", "sub/c.EXP"}},
        {"wrong", {"b.dst", "sub/c.EXP"}},
        {nullptr, {"b.dst", "sub/c.EXP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "no key");
        CIconView view;
        view.m_strPath = path;
        if (c.key) view.SetKey((const unsigned char*)c.key, (int)std::strlen(c.key));
        EXPECT_EQ(IDOK, Browse(view, [&](CIconView& v) {
            EXPECT_EQ(c.names, Names(v.GetItems()));
            // The folder box's selected entry must be the archive's path.
            EXPECT_EQ(path, v.m_cbFolder.GetCurSel() >= 0 ? [&] {
                std::string s;
                v.m_cbFolder.GetLBText(v.m_cbFolder.GetCurSel(), s);
                return s;
            }() : std::string());
            for (size_t i = 0; i < c.names.size(); ++i) {
                EXPECT_TRUE(Enabled(v, IDC_EMB_FIRST + (int)i)) << c.names[i];
                EXPECT_EQ(path + "/" + c.names[i], v.GetSlotPath((int)i));
                // Archive members are read into memory, so each slot has a memory file.
                EXPECT_NE(nullptr, v.GetSlotFile((int)i));
            }
            // Double-clicks the last slot, which is sub/c.EXP in every case.
            ASSERT_TRUE(UserDoubleClick(&v, IDC_EMB_FIRST + (int)c.names.size() - 1));
        }));
        ASSERT_NE(nullptr, view.m_pChosenFile);
        // The chosen memory file belongs to the caller, so the test deletes it.
        std::unique_ptr<CMemFile> chosen(view.m_pChosenFile);
        EXPECT_EQ(path + "/sub/c.EXP", view.m_strChosen);
        std::vector<unsigned char> bytes((size_t)chosen->GetLength());
        chosen->SeekToBegin();
        chosen->Read(bytes.data(), (UINT)bytes.size());
        // The handed-over file holds the member's original bytes.
        EXPECT_EQ(exp, bytes);
    }
}

TEST(IconView, TheFolderBoxMovesToAFolderOrArchive)
{
    // Choosing a folder changes the process's directory, so the directory is restored when the
    // test ends.
    KeepDirectory keep;
    TempDir t;
    ASSERT_EQ(0, mkdir(t.File("inner").c_str(), 0755));
    WriteDesign(t.File("inner/x.dst"));
    ziptest::Archive a;
    a.members = {{"z.dst", DesignBytes(".dst")}, {"y.pes", DesignBytes(".pes")}};
    WriteBytes(t.File("set.zip"), ziptest::Build(a));

    CIconView view;
    view.m_strPath = t.Path();
    Browse(view, [&](CIconView& v) {
        // The top folder holds only a folder and an archive, so no design is listed.
        EXPECT_EQ(0, v.GetTotal());
        ASSERT_TRUE(UserSelect(&v, IDC_FOLDER, v.m_cbFolder.FindStringExact(-1, t.File("inner").c_str())));
        EXPECT_EQ(t.File("inner"), v.m_strPath);
        EXPECT_EQ(std::vector<std::string>{"x.dst"}, Names(v.GetItems()));
        char* cwd = getcwd(nullptr, 0);
        // Choosing a folder also makes it the current directory.
        EXPECT_EQ(t.File("inner"), cwd);
        std::free(cwd);
        // Back up one folder, then into the archive beside it.
        ASSERT_TRUE(UserSelect(&v, IDC_FOLDER, v.m_cbFolder.FindStringExact(-1, t.Path().c_str())));
        ASSERT_TRUE(UserSelect(&v, IDC_FOLDER, v.m_cbFolder.FindStringExact(-1, t.File("set.zip").c_str())));
        // Sorted by name, y.pes comes before z.dst.
        EXPECT_EQ((std::vector<std::string>{"y.pes", "z.dst"}), Names(v.GetItems()));
        EXPECT_EQ("Select by icons, 1 thru 2 of 2", Title(v));
        EXPECT_GE(v.m_cbFolder.FindStringExact(-1, t.Path().c_str()), 0) << "the way back stays in the box";
    });
}

TEST(EmbButton, ThumbnailIsCentredAndScaledToTheButton)
{
    // A square design 40 mm across whose bounds are off the origin.
    StitchList l = MakeList({{10000, 10000}, {14000, 10000}, {14000, 14000}, {10000, 14000}, {10000, 10000}});
    TempDir t;
    CDst f;
    ASSERT_EQ(1, Export(f, t.File("sq.dst"), l));

    CIconView view;
    view.m_strPath = t.Path();
    // Stitch points are switched on to show the thumbnail leaves them out.
    GetSetup()->m_bStitchPoints = 1;
    Browse(view, [&](CIconView& v) {
        const CBitmap& pic = v.m_Buttons[0].GetPicture();
        ASSERT_TRUE(v.m_Buttons[0].HasPicture());
        EXPECT_EQ(102, pic.Width());
        EXPECT_EQ(102, pic.Height());
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        long drawn = 0;
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x)
                if (pic.GetPixel(x, y) != face) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                    ++drawn;
                }
        // 22 mm across at 0.26 mm a pixel, around (1325, -1325) = pixel (50, 50).
        EXPECT_NEAR(8, minX, 1);
        EXPECT_NEAR(92, maxX, 1);
        EXPECT_NEAR(8, minY, 1);
        EXPECT_NEAR(92, maxY, 1);
        // Fewer than 4 × 86 pixels leaves room for the square's outline only, with no marks at the
        // stitches.
        EXPECT_LT(drawn, 4 * 86) << "only the outline: no stitch point marks";
    });
    EXPECT_EQ(1, GetSetup()->m_bStitchPoints) << "the preference comes back";
    // The global setting is reset for the tests that follow.
    GetSetup()->m_bStitchPoints = 0;

    // A design the host holds is drawn from a copy; twice the size for RendorEmbPattern.
    CExpObject held;
    ASSERT_EQ(1, held.ReadObject(t.File("sq.dst").c_str(), 0, nullptr));
    CRect before = held.m_rcBounds;
    CIconView view2;
    view2.m_strPath = t.Path();
    Browse(view2, [&](CIconView& v) {
        CEmbButton& b = v.m_Buttons[1];
        // Loading a design object held by the caller enables the button and draws it.
        EXPECT_EQ(1, b.LoadEmbPattern(&held));
        EXPECT_TRUE(b.IsWindowEnabled());
        // (8, 50) lies on the left edge of the outline, at the level of the centre.
        EXPECT_NE(GetSysColor(COLOR_BTNFACE), b.GetPicture().GetPixel(8, 50));
        // A pixel as far out as (17, 101) is drawn only when the picture is large enough to reach
        // it.
        EXPECT_EQ(1, b.RendorEmbPattern(&held, CRect(0, 0, 4000, 4000)));
        EXPECT_NE(GetSysColor(COLOR_BTNFACE), b.GetPicture().GetPixel(17, 101));
        // With no design there is nothing to render, and it returns 0.
        EXPECT_EQ(0, b.RendorEmbPattern(nullptr, CRect(0, 0, 1, 1)));
        b.ClearEmbPattern();
        EXPECT_FALSE(b.IsWindowEnabled());
        // Both a cleared button and a failed load leave the button disabled.
        EXPECT_EQ(0, b.LoadEmbPattern("a.d", nullptr)) << "too short a path";
        EXPECT_FALSE(b.IsWindowEnabled());
    });
    // Drawing left the caller's object unchanged.
    EXPECT_EQ(before, held.m_rcBounds) << "the host's design is left as it was";
}

TEST(ZipChooser, ListsTheDesignMembersAndHandsOverTheChosenOne)
{
    TempDir t;
    const auto dst = DesignBytes(".dst"), pes = DesignBytes(".pes");
    ziptest::Archive a;
    a.members = {{"Zed.pes", pes}, {"alpha.dst", dst}, {"beta.pcs", DesignBytes(".pcs")},
                 {"notes.txt", ziptest::ToBytes("x")}, {"mid.DST", dst, 0}, {"logo.cnd", ziptest::ToBytes("cnd")}};
    std::string path = t.File("a.zip");
    WriteBytes(path, ziptest::Build(a));

    CZip zip;
    zip.m_strArchive = path;
    EXPECT_EQ(IDOK, [&] {
        Driver d([&](CDialog& dlg) {
            auto& z = static_cast<CZip&>(dlg);
            std::vector<std::string> names;
            for (int i = 0; i < z.m_lbEntries.GetCount(); ++i) {
                std::string s;
                z.m_lbEntries.GetText(i, s);
                names.push_back(s);
            }
            // Only these three are listed, in name order without regard to case. beta.pcs,
            // notes.txt and logo.cnd are not listed.
            EXPECT_EQ((std::vector<std::string>{"alpha.dst", "mid.DST", "Zed.pes"}), names);
            ASSERT_TRUE(UserClick(&z, IDOK));
            // OK with nothing selected leaves the dialog open.
            EXPECT_FALSE(z.IsEnded()) << "nothing chosen yet";
            // Row 2 is Zed.pes.
            ASSERT_TRUE(UserSelect(&z, IDC_ZIP_LIST, 2));
            ASSERT_TRUE(UserClick(&z, IDOK));
        });
        return zip.DoModal();
    }());
    ASSERT_NE(nullptr, zip.m_pFile);
    // The caller owns the chosen file.
    std::unique_ptr<CMemFile> file(zip.m_pFile);
    EXPECT_EQ("Zed.pes", zip.m_strEntry);
    std::vector<unsigned char> bytes((size_t)file->GetLength());
    // The file is read without seeking first, so it must be handed over at its start.
    file->Read(bytes.data(), (UINT)bytes.size());
    EXPECT_EQ(pes, bytes);

    CZip again;
    again.m_strArchive = path;
    // The driver is set up before DoModal and plays the dialog once it runs.
    Driver d([&](CDialog& dlg) {
        auto& z = static_cast<CZip&>(dlg);
        ASSERT_TRUE(UserSelect(&z, IDC_ZIP_LIST, 1));
        // A double click on the list chooses the selected row, mid.DST, without OK.
        ASSERT_TRUE(UserDoubleClick(&z, IDC_ZIP_LIST));
    });
    EXPECT_EQ(IDOK, again.DoModal());
    std::unique_ptr<CMemFile> second(again.m_pFile);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("mid.DST", again.m_strEntry);
    // The memory file's length equals the bytes stored for mid.DST.
    EXPECT_EQ((uint64_t)dst.size(), second->GetLength());
}
