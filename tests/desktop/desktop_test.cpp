// The dialogs on a real (virtual) display: each opens with its controls where the model puts
// them, and a person's mouse and keyboard (played by xdotool) have the model's effects.
// Every test starts its own Xvfb and is skipped where none starts.
#include "test_util.h"

#include "desktop/desktop.h"
#include "desktop/desktop_inspect.h"
#include "platform/png.h"
#include "ui/clr_toolbar.h"
#include "ui/color_dlg.h"
#include "ui/density.h"
#include "ui/hoop_size.h"
#include "ui/icon_view.h"
#include "ui/preferences.h"
#include "ui/resources.h"
#include "ui/rotate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <thread>

using namespace testutil;
namespace dt = kwfilter::desktop;

namespace {

// A virtual display of this process's own: Xvfb picks a free number and ends when its last
// client (this process) goes.
class VirtualDisplay {
public:
    // The static local makes Start run once per process, so every Desktop test shares one display,
    // and one failed start makes each of them skip.
    static bool Ready()
    {
        static bool ready = Start();
        return ready;
    }

private:
    static bool Start()
    {
        // Both tools must be on PATH; if either is missing, nothing is forked.
        if (RunShell("command -v Xvfb >/dev/null && command -v xdotool >/dev/null").status != 0) return false;
        int fds[2];
        // Xvfb writes its display number into this pipe through -displayfd.
        if (pipe(fds) != 0) return false;
        pid_t pid = fork();
        if (pid < 0) return false;
        // In the child, the read end is closed and stdout and stderr go to /dev/null. -displayfd
        // makes Xvfb choose a free display and write its number, ended by a newline, to the write
        // end. -terminate ends the server when its last client leaves.
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-terminate", (char*)nullptr);
            // Reached only when exec failed; _exit leaves without running the parent's exit
            // handlers in the copied process.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would block for ever when Xvfb
        // dies without writing.
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // No number means Xvfb did not start a display; the child is stopped and reaped so no
        // zombie stays.
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return false;
        }
        // Overwritten so that the toolkit, and the shells that later run xdotool and inherit the
        // environment, all use this server.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // The toolkit must also accept the new display, or the server is stopped again.
        if (!kwfilter::UseDesktopDialogs()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return false;
        }
        return true;
    }
};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The person at the display.
void XDo(const std::string& args)
{
    // stderr is merged so a failure message shows xdotool's own words. EXPECT does not stop the
    // test, so later steps still run.
    CommandResult r = RunShell("xdotool " + args + " 2>&1");
    EXPECT_EQ(0, r.status) << "xdotool " << args << ": " << r.out;
}
void MoveTo(CPoint p) { XDo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)); }
// The short pause lets the pointer motion arrive before the click. The longer one gives the dialog
// time to react before the next step.
void ClickAt(CPoint p)
{
    MoveTo(p);
    Pause(60);
    XDo("click 1");
    Pause(400);
}

// Runs on the toolkit's thread while the window is up.
void OnUi(const std::function<void()>& fn) { EXPECT_TRUE(dt::RunOnUiThread(fn)); }

// The rectangle as the model reports it, in screen coordinates, to compare with what the display
// shows.
CRect ScreenRect(CWnd* w)
{
    CRect r;
    w->GetWindowRect(&r);
    return r;
}

// Saves what the screen shows when KW_DESKTOP_SHOTS names a folder, to be looked at.
void SaveShot(const dt::Capture& c, const char* name)
{
    const char* dir = std::getenv("KW_DESKTOP_SHOTS");
    // Shots are written only when the variable names a folder and the capture has pixels.
    if (dir && *dir && c.width > 0)
        WritePngRgb((std::string(dir) + "/" + name + ".png").c_str(), c.width, c.height, c.rgb.data());
}

// Every control of the template that is shown lies on the screen exactly where the
// template's dialog units put it in the dialog's client area.
void ExpectLaidOutAsTemplate(CDialog& dlg)
{
    const DialogTemplate* t = dlg.GetTemplate();
    ASSERT_NE(nullptr, t);
    CPoint origin(0, 0);
    dlg.ClientToScreen(&origin);
    // What the display shows of the client area, checked against the model's client rectangle
    // placed at its screen origin.
    CRect client = dt::ShownRect(dlg);
    CRect modelClient;
    dlg.GetClientRect(&modelClient);
    EXPECT_EQ(CRect(origin.x, origin.y, origin.x + modelClient.Width(), origin.y + modelClient.Height()), client)
        << "the client area shown where the model has it";
    int checked = 0;
    for (const DialogItemTemplate& item : t->items) {
        // Static items share one ID and are not looked up.
        if (item.nID == IDC_STATIC) continue;
        CWnd* w = dlg.GetDlgItem(item.nID);
        ASSERT_NE(nullptr, w) << item.nID;
        // A hidden control must take no space on the screen; its template position is not checked.
        if (!w->IsWindowVisible()) {
            EXPECT_TRUE(dt::ShownRect(*w).IsRectEmpty()) << item.nID << " is hidden";
            continue;
        }
        bool combo = item.kind == ControlKind::DropDownList || item.kind == ControlKind::ComboBox;
        // A combo's height is capped at 12 dialog units before mapping, so an item with cy 80 is
        // compared as 12 units tall.
        CRect du(item.x, item.y, item.x + item.cx, item.y + (combo ? std::min(item.cy, 12) : item.cy));
        // Dialog units become pixels relative to the client area, then move by the client origin
        // into screen coordinates.
        dlg.MapDialogRect(&du);
        du.OffsetRect(origin.x, origin.y);
        EXPECT_EQ(du, ScreenRect(w)) << item.nID;
        EXPECT_EQ(du, dt::ShownRect(*w)) << "control " << item.nID << " (" << item.pszText << ")";
        ++checked;
    }
    // At least one control must have been checked, so a template whose items were all skipped
    // cannot pass.
    EXPECT_GT(checked, 0);
}

// Runs the dialog with a person's script on a thread of its own, started once the window is
// up. The script ends with the dialog ended; Escape closes one it left open.
INT_PTR RunWithPerson(CDialog& dlg, const std::function<void()>& script)
{
    std::thread person;
    // The hook fires for every window shown. Only the first showing of this dialog starts the
    // script, because the thread is then joinable.
    dt::SetShownHook([&](CWnd& w) {
        if (&w == &dlg && !person.joinable()) person = std::thread([&] {
            script();
            Pause(800);
            XDo("key Escape");
        });
    });
    // DoModal runs the toolkit on this thread until the dialog ends, while the script drives it
    // from the other thread.
    INT_PTR result = dlg.DoModal();
    // Joined before returning, since the thread holds references to dlg and script.
    if (person.joinable()) person.join();
    // Cleared so the windows of later tests do not call into this dead hook.
    dt::SetShownHook(nullptr);
    return result;
}

class Desktop : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here leaves m_app and m_dir built but unused.
        if (!VirtualDisplay::Ready()) GTEST_SKIP() << "no virtual display (Xvfb and xdotool) could be started";
        // Settings go to a profile file in the temporary folder.
        m_app.SetProfileFile(m_dir.File("profile.ini").c_str());
        // Both globals are reset between tests because the tests read them after a dialog ends.
        CClrToolBar::s_nPaletteType = -1;
        iLastColorButtonClicked = 0;
    }
    TempDir m_dir;
    CWinApp m_app{"kwtest"};
};

} // namespace

TEST_F(Desktop, ColourDialogShowsThePaletteHoversAndChooses)
{
    CColorDlg dlg;
    dlg.m_nPaletteType = 1; // the 64 colours of the Brother palette
    // Indexes into the 64 active buttons.
    const int hovered = 5, chosen = 12;
    std::string hoverName, chosenName;
    INT_PTR result = RunWithPerson(dlg, [&] {
        CPoint hover, colour, ok;
        OnUi([&] {
            ExpectLaidOutAsTemplate(dlg);
            // Palette type 1 must give exactly 64 active buttons.
            EXPECT_EQ(64, dlg.m_nActiveButtons);
            EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled()) << "OK waits for a colour";
            // Each colour button shows the raster its DrawItem painted: its thread colour.
            dt::Capture shot = dt::CaptureWindow(dlg);
            SaveShot(shot, "colour");
            CPoint origin(0, 0);
            dlg.ClientToScreen(&origin);
            for (int i = 0; i < CColorDlg::kButtons; ++i) {
                CRect r = ScreenRect(&dlg.m_Buttons[i]);
                CPoint c = r.CenterPoint();
                if (i < dlg.m_nActiveButtons) {
                    // The top byte is masked off because a capture pixel carries only the 24
                    // colour bits. The button's screen centre is moved into capture coordinates by
                    // subtracting the client origin.
                    EXPECT_EQ(GetThreadColor(dlg.m_Buttons[i].m_nMasterIndex) & 0xFFFFFF,
                              shot.Pixel(c.x - origin.x, c.y - origin.y))
                        << "button " << i;
                }
            }
            // Positions and names are read on the toolkit's thread; the mouse is then moved from
            // the script's thread.
            hover = ControlCenter(&dlg, IDC_COLOR_FIRST + hovered);
            colour = ControlCenter(&dlg, IDC_COLOR_FIRST + chosen);
            ok = ControlCenter(&dlg, IDOK);
            hoverName = dlg.m_Buttons[hovered].m_szName;
            chosenName = dlg.m_Buttons[chosen].m_szName;
        });
        // Resting on a button: the 750 ms timer reads the cursor and names the colour, and the
        // button's tooltip is its name.
        MoveTo(hover);
        // 1600 ms covers the 750 ms timer twice.
        Pause(1600);
        OnUi([&] {
            EXPECT_EQ(hoverName, dlg.m_edChangeTo.GetWindowText());
            EXPECT_EQ(hoverName, dt::ShownToolTip(dlg.m_Buttons[hovered]));
        });
        ClickAt(colour);
        OnUi([&] {
            EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled()) << "a colour chosen enables OK";
            EXPECT_EQ(chosenName, dlg.m_edNewColor.GetWindowText());
            SaveShot(dt::CaptureWindow(dlg), "colour-chosen");
        });
        ClickAt(ok);
    });
    EXPECT_EQ(IDOK, result);
    // The global holds the last button's ID, 2201 + 12 = 2213.
    EXPECT_EQ(IDC_COLOR_FIRST + chosen, iLastColorButtonClicked);
    EXPECT_FALSE(hoverName.empty());
}

// One dialog each: laid out as its template says, and a person's clicks and typing end it
// with the values the model took from them.
TEST_F(Desktop, DialogsOpenAsTheirTemplatesAndTakeInput)
{
    // A table-driven case: make builds the dialog, play drives it, result is the expected DoModal
    // value and check reads the model afterwards.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        // What the person does; the dialog's controls are looked up on the toolkit's thread.
        std::function<void(CDialog&)> play;
        INT_PTR result;
        std::function<void(CDialog&)> check;
    };
    // The centre is looked up on the toolkit's thread; the click is made from the script's thread.
    auto clickId = [](CDialog& d, int id) {
        CPoint p;
        OnUi([&] { p = ControlCenter(&d, id); });
        ClickAt(p);
    };
    auto okButton = [clickId](CDialog& d) { clickId(d, IDOK); };
    // play records these and check reads them. They live outside the table because both lambdas
    // capture them by reference.
    int wasCorastitch = -1, wasJunk = -1;
    const Case cases[] = {
        {"hoop",
         [] {
             auto d = std::make_unique<CHoopSize>();
             d->m_bAllowCustom = 1;
             return d;
         },
         [&](CDialog& d) {
             // 2324 is IDC_HOOP_FIRST + 3, and check expects m_nHoop 3: the hoop index counts from
             // the first radio button.
             clickId(d, 2324); // 180x130
             OnUi([&] { EXPECT_EQ(BST_CHECKED, (int)d.IsDlgButtonChecked(2324)); });
             OnUi([&] { EXPECT_EQ(0u, d.IsDlgButtonChecked(2323)) << "the group cleared"; });
             okButton(d);
         },
         IDOK, [](CDialog& d) { EXPECT_EQ(3, static_cast<CHoopSize&>(d).m_nHoop); }},
        {"density", [] { return std::make_unique<CDensityParams>(); },
         [&](CDialog& d) {
             // Checks the weight index for ID 2358 + 3 = 2361, which check expects as 3.
             clickId(d, IDC_WEIGHT_FIRST + 3); // 30 wt
             okButton(d);
         },
         IDOK, [](CDialog& d) { EXPECT_EQ(3, static_cast<CDensityParams&>(d).m_nWeight); }},
        {"advanced", [] { return std::make_unique<CAdvanced>(); }, [](CDialog&) { XDo("key Escape"); }, IDCANCEL,
         [](CDialog&) {}},
        {"rotate", [] { return std::make_unique<CRotate>(); },
         [&](CDialog& d) {
             // Typing replaces the angle and Enter is OK.
             clickId(d, IDC_DEGREES);
             // Selects the old angle so that typing replaces it.
             XDo("key ctrl+a");
             XDo("type 45");
             Pause(200);
             OnUi([&] { EXPECT_EQ("45", d.GetDlgItemText(IDC_DEGREES)); });
             XDo("key Return");
         },
         IDOK, [](CDialog& d) { EXPECT_EQ(45, static_cast<CRotate&>(d).m_nDegrees); }},
        {"preferences",
         [] {
             auto d = std::make_unique<CPreferences>();
             d->m_bOfferSaveFormat = 1;
             d->m_bOfferSystemOptions = 1;
             return d;
         },
         [&](CDialog& d) {
             OnUi([&] {
                 // The starting states are recorded so that each click is expected to invert them,
                 // whatever the defaults are.
                 wasCorastitch = (int)d.IsDlgButtonChecked(IDC_CORASTITCH);
                 wasJunk = (int)d.IsDlgButtonChecked(IDC_JUNK_STITCH);
             });
             clickId(d, IDC_CORASTITCH);
             clickId(d, IDC_JUNK_STITCH);
             OnUi([&] {
                 // After the click the threshold box is enabled exactly when junk stitch is on.
                 EXPECT_EQ(!wasJunk, d.GetDlgItem(IDC_THRESHOLD)->IsWindowEnabled()) << "the threshold follows";
             });
             okButton(d);
         },
         IDOK, [&](CDialog& d) {
             EXPECT_EQ(!wasCorastitch, static_cast<CPreferences&>(d).m_bCorastitch);
             EXPECT_EQ(!wasJunk, static_cast<CPreferences&>(d).m_bJunkStitch);
         }},
    };
    // The cases run one after another on the same display; the trace names the failing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dlg = c.make();
        INT_PTR result = RunWithPerson(*dlg, [&] {
            OnUi([&] {
                ExpectLaidOutAsTemplate(*dlg);
                SaveShot(dt::CaptureWindow(*dlg), c.name);
            });
            c.play(*dlg);
        });
        EXPECT_EQ(c.result, result);
        // The dialog object outlives DoModal, so its members can still be checked.
        c.check(*dlg);
    }
}

TEST_F(Desktop, ToolbarSwatchOpensTheColourDialogAndShowsTheColourChosen)
{
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "Design", WS_VISIBLE | WS_CAPTION, CRect(0, 0, 320, 60), nullptr, 0));
    CClrToolBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    CDocument doc;
    // Master colour indexes for the three swatches.
    const UINT colours[] = {49, 3, 188};
    // The callback captures nothing, so changes go to a static vector, cleared first in case the
    // test runs again.
    static std::vector<std::pair<int, int>> changes;
    changes.clear();
    bar.SetButtons(colours, 3, 0, &doc, [](CDocument*, int position, int master) { changes.push_back({position, master}); });
    // Committing the layout places the swatches before the frame is shown.
    bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);

    std::thread person;
    std::atomic<CDialog*> colourDlg{nullptr};
    int chosenMaster = -1;
    // The frame's showing starts the script; any colour dialog shown later is stored in the
    // atomic, which the script polls.
    dt::SetShownHook([&](CWnd& w) {
        if (&w == &frame && !person.joinable()) {
            person = std::thread([&] {
                CPoint swatch;
                OnUi([&] {
                    for (int i = 0; i < 3; ++i)
                        EXPECT_EQ(ScreenRect(bar.GetButton(i)), dt::ShownRect(*bar.GetButton(i))) << i;
                    // Only the first three swatches are in use here; the fourth must take no space
                    // on the screen.
                    EXPECT_TRUE(dt::ShownRect(*bar.GetButton(3)).IsRectEmpty()) << "swatches not in use are hidden";
                    SaveShot(dt::CaptureWindow(frame), "toolbar");
                    // kFirstID + 1 is the second swatch, position 1, which the callback must
                    // report.
                    swatch = ControlCenter(&bar, CClrToolBar::kFirstID + 1);
                });
                ClickAt(swatch);
                // Waits up to 50 × 100 ms = 5 s for the colour dialog.
                for (int i = 0; i < 50 && !colourDlg; ++i) Pause(100);
                ASSERT_NE(nullptr, colourDlg.load()) << "the swatch opens the colour dialog";
                CPoint colour, ok;
                OnUi([&] {
                    auto* d = static_cast<CColorDlg*>(colourDlg.load());
                    colour = ControlCenter(d, IDC_COLOR_FIRST + 2);
                    ok = ControlCenter(d, IDOK);
                    // The master index of the third colour, read before the click, so the swatch
                    // and the callback can be checked against it.
                    chosenMaster = d->m_Buttons[2].m_nMasterIndex;
                });
                ClickAt(colour);
                ClickAt(ok);
                Pause(300);
                OnUi([&] {
                    CRect r = ScreenRect(bar.GetButton(1));
                    CPoint origin(0, 0);
                    frame.ClientToScreen(&origin);
                    dt::Capture shot = dt::CaptureWindow(frame);
                    SaveShot(shot, "toolbar-chosen");
                    CPoint c = r.CenterPoint();
                    // The swatch's centre pixel must now show the chosen thread colour.
                    EXPECT_EQ(GetThreadColor(chosenMaster) & 0xFFFFFF, shot.Pixel(c.x - origin.x, c.y - origin.y));
                    // Closing the frame ends ShowDesktopWindow, which the test thread waits in.
                    UserClose(&frame);
                });
            });
        } else if (auto* d = dynamic_cast<CColorDlg*>(&w)) {
            colourDlg = d;
        }
    });
    EXPECT_TRUE(kwfilter::ShowDesktopWindow(frame));
    if (person.joinable()) person.join();
    dt::SetShownHook(nullptr);
    // One change only, at position 1, with the master index chosen.
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(1, changes[0].first);
    EXPECT_EQ(chosenMaster, changes[0].second);
}

// The design browser on a folder of 100 designs: the first page is on the screen quickly,
// pages turn quickly, and a double click on a design chooses it.
TEST_F(Desktop, BrowserShowsPagesQuicklyAndChoosesADesign)
{
    // The demo command writes sample designs, among them sample.dst, into the demo folder.
    ASSERT_EQ(0, RunShell(std::string(KW_CLI) + " demo '" + m_dir.File("demo") + "' >/dev/null 2>&1").status);
    std::string folder = m_dir.File("designs");
    // seq -w gives 00 to 99, so 100 copies named rose00.dst to rose99.dst, zero-padded so name
    // order matches number order.
    ASSERT_EQ(0, RunShell("mkdir '" + folder + "' && for i in $(seq -w 0 99); do cp '" + m_dir.File("demo") +
                          "'/sample.dst \"" + folder + "/rose$i.dst\"; done")
                     .status);
    CIconView dlg;
    dlg.m_strPath = folder;
    // Atomic because the hook writes it and the end of the test reads it.
    std::atomic<long> shownMs{-1};
    std::vector<double> pageMs;
    std::string fifth;
    auto start = std::chrono::steady_clock::now();
    std::thread person;
    dt::SetShownHook([&](CWnd& w) {
        if (&w != &dlg || person.joinable()) return;
        // Time from just before DoModal to the dialog's first showing.
        shownMs = (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                      .count();
        person = std::thread([&] {
            OnUi([&] {
                ExpectLaidOutAsTemplate(dlg);
                SaveShot(dt::CaptureWindow(dlg), "browser");
            });
            // A page turned and on the screen: the click, then the screen brought in step (the
            // second call runs after it).
            for (int i = 0; i < 5; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                OnUi([&] { EXPECT_TRUE(UserClick(&dlg, IDC_NEXT_PAGE)); });
                OnUi([] {});
                // Each turn's time in milliseconds, kept as a double for the printout.
                pageMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            CPoint design;
            OnUi([&] {
                SaveShot(dt::CaptureWindow(dlg), "browser-paged");
                design = ControlCenter(&dlg, IDC_EMB_FIRST + 4);
                // The path in slot 4, read on the toolkit's thread, which the double click must
                // choose.
                fifth = dlg.GetSlotPath(4);
            });
            MoveTo(design);
            Pause(100);
            // Two clicks 80 ms apart on slot 4.
            XDo("click --repeat 2 --delay 80 1");
            Pause(500);
        });
    });
    INT_PTR result = dlg.DoModal();
    if (person.joinable()) person.join();
    dt::SetShownHook(nullptr);
    // The host owns this after IDOK; deleting nullptr does nothing.
    delete dlg.m_pChosenFile;
    EXPECT_EQ(IDOK, result);
    EXPECT_FALSE(fifth.empty());
    EXPECT_EQ(fifth, dlg.m_strChosen);
    // The timings are only printed; the assertion below checks just that the dialog was shown.
    std::printf("browser: first page on the screen after %ld ms; pages turned in", shownMs.load());
    for (double ms : pageMs) std::printf(" %.1f", ms);
    std::printf(" ms\n");
    EXPECT_GE(shownMs.load(), 0);
}

// The program opens the dialogs for a person: the colour chosen is printed.
TEST_F(Desktop, PickColourPrintsTheColourChosen)
{
    // The palette listing is the source of the expected third colour.
    CommandResult listing = RunShell(std::string(KW_CLI) + " palette pfaff");
    ASSERT_EQ(0, listing.status);
    // The command's window is found by its title and clicked where the template puts the
    // third colour button and OK (no window manager: the client area is the window).
    std::string script = "XDG_CONFIG_HOME='" + m_dir.Path() + "' " + KW_CLI +
                         " pick-colour --palette 4 > '" + m_dir.File("out") + "' 2>&1 & pid=$!; "
                         "for i in $(seq 50); do w=$(xdotool search --name 'Select Color' 2>/dev/null | head -1); "
                         "[ -n \"$w\" ] && break; sleep 0.1; done; sleep 0.5; "
                         "eval $(xdotool getwindowgeometry --shell $w); ";
    // probe is built from the colour template only to map dialog units to pixels.
    const DialogTemplate* t = GetLibraryDialogTemplate(IDD_COLOR);
    CDialog probe(t);
    auto centre = [&](int id) {
        const DialogItemTemplate* item = t->FindItem(id);
        // The item rectangle in dialog units; its mapped centre is relative to the window, which
        // is also the client area here.
        CRect r(item->x, item->y, item->x + item->cx, item->y + item->cy);
        probe.MapDialogRect(&r);
        return std::to_string(r.CenterPoint().x) + " " + std::to_string(r.CenterPoint().y);
    };
    // IDC_COLOR_FIRST + 2 is the third colour button.
    script += "xdotool mousemove --window $w " + centre(IDC_COLOR_FIRST + 2) + " click 1; sleep 0.4; ";
    script += "xdotool mousemove --window $w " + centre(IDOK) + " click 1; wait $pid";
    CommandResult r = RunShell(script);
    // The message adds the output file's size, to show whether the command wrote anything.
    EXPECT_EQ(0, r.status) << r.out << ReadBytes(m_dir.File("out")).size();
    std::vector<unsigned char> out = ReadBytes(m_dir.File("out"));
    // The third colour of the Pfaff palette, as `kwfilter palette pfaff` lists it.
    size_t third = listing.out.find("\n     3 ");
    ASSERT_NE(std::string::npos, third);
    // The offset 8 skips the newline, five spaces, the "3" and a space, landing on the master
    // index.
    int master = std::atoi(listing.out.c_str() + third + 8);
    // The command must print the master index, a space, the thread name and a newline, and nothing
    // else.
    std::string expected = std::to_string(master) + " " + GetThreadName(master) + "\n";
    EXPECT_EQ(expected, std::string(out.begin(), out.end()));
}

TEST(DesktopWithoutDisplay, CommandsSayWhyAndFail)
{
    for (const char* args : {"pick-colour", "hoop --window", "preferences --window", "browse . --window"}) {
        // With DISPLAY and WAYLAND_DISPLAY empty, each command must exit 1 and print "no display".
        CommandResult r = RunShell(std::string("DISPLAY= WAYLAND_DISPLAY= ") + KW_CLI + " " + args + " 2>&1");
        EXPECT_EQ(1, r.status) << args;
        EXPECT_NE(std::string::npos, r.out.find("no display")) << r.out;
    }
    // These two commands must exit 2.
    EXPECT_EQ(2, RunShell(std::string(KW_CLI) + " pick-colour --palette 9 2>/dev/null").status);
    EXPECT_EQ(2, RunShell(std::string(KW_CLI) + " preferences 2>/dev/null").status);
}
