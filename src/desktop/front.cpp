// The desktop front: the toolkit started once, the modal driver that shows each dialog,
// top-level windows shown until closed, and what tests read of the screen.
#include "desktop/desktop.h"
#include "desktop/desktop_inspect.h"
#include "desktop/shown_window.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace kwfilter {

namespace desktop {

namespace {

class FrontApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // The front runs inside a host's process: it never ends it.
    bool OnExceptionInMainLoop() override { return true; }
};

// The model's controls are sized for a font of 6 x 13 pixels a character; the toolkit's
// theme is made that compact (font, padding, minimum sizes), so that each control fits the
// rectangle the model gives it. The toolkit has no call for this: its style sheets are
// reached at run time, and without them the default theme stays.
void CompactTheme()
{
    typedef void* (*NewProvider)();
    typedef int (*LoadData)(void*, const char*, long, void**);
    typedef void* (*DefaultScreen)();
    typedef void (*AddProvider)(void*, void*, unsigned);
    auto newProvider = (NewProvider)dlsym(RTLD_DEFAULT, "gtk_css_provider_new");
    auto loadData = (LoadData)dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data");
    auto screen = (DefaultScreen)dlsym(RTLD_DEFAULT, "gdk_screen_get_default");
    auto add = (AddProvider)dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen");
    if (!newProvider || !loadData || !screen || !add || !screen()) return;
    static const char kCss[] =
        "* { font-family: 'DejaVu Sans Condensed', 'Liberation Sans Narrow', sans-serif; font-size: 7.5pt; }\n"
        "button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
        "entry { min-height: 0; padding: 0 3px; }\n"
        "combobox button, combobox box { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        "checkbutton, radiobutton { min-height: 0; padding: 0; }\n"
        "check, radio { min-width: 12px; min-height: 12px; margin: 0 3px 0 0; }\n"

        "scrollbar slider { min-width: 6px; min-height: 6px; }\n";
    void* provider = newProvider();
    if (provider && loadData(provider, kCss, -1, nullptr)) add(screen(), provider, 600 /* application priority: a widget's own font still wins */);
}

void QuietAsserts(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    // A failed check inside the toolkit is reported, never shown as a dialog of its own.
    std::fprintf(stderr, "wx: %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line, (const char*)func.utf8_str(),
                 (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
}

int g_toolkit = 0; // 0 not tried, 1 running, -1 failed

bool StartToolkit()
{
    if (g_toolkit) return g_toolkit > 0;
    g_toolkit = -1;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) return false;
    wxSetAssertHandler(&QuietAsserts);
    wxApp::SetInstance(new FrontApp);
    static int argc = 1;
    static char name[] = "kwfilter";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) return false;
    if (!wxTheApp || !wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return false;
    }
    wxInitAllImageHandlers();
    CompactTheme();
    g_toolkit = 1;
    return true;
}

std::function<void(CWnd&)>& ShownHook()
{
    static std::function<void(CWnd&)> hook;
    return hook;
}

// Once the toolkit has put the window on the screen: the model learns where, then the hook.
void AfterShown(ShownWindow& shown, const std::shared_ptr<bool>& alive)
{
    shown.TopLevel()->CallAfter([&shown, alive] {
        if (!*alive) return;
        shown.FollowPosition();
        shown.Sync();
        if (ShownHook() && !shown.Ended()) ShownHook()(shown.Top());
    });
}

wxWindow* ActiveTopLevel()
{
    auto& all = ShownWindow::All();
    return all.empty() ? nullptr : all.back()->TopLevel();
}

ModalDriver& PreviousDriver()
{
    static ModalDriver previous;
    return previous;
}
bool g_installed = false;

// The modal driver: the dialog as a toolkit dialog, until the model ends it.
void RunDialog(CDialog& dlg)
{
    if (!dlg.m_hWnd) return;
    wxWindow* parent = ActiveTopLevel();
    wxDialog window(parent, wxID_ANY, wxString::FromUTF8(dlg.GetWindowText().c_str()), wxDefaultPosition,
                    wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    auto alive = std::make_shared<bool>(true);
    {
        ShownWindow shown(dlg, &window, [&window] {
            if (window.IsModal()) window.EndModal(0);
        });
        if (parent) window.CentreOnParent();
        else window.CentreOnScreen();
        AfterShown(shown, alive);
        if (!shown.Ended()) window.ShowModal();
        *alive = false;
    }
}

} // namespace

void SetShownHook(std::function<void(CWnd& wnd)> hook) { ShownHook() = std::move(hook); }

bool RunOnUiThread(std::function<void()> fn, int nTimeoutMs)
{
    if (!wxTheApp) return false;
    struct Call {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::function<void()> fn;
    };
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    wxTheApp->CallAfter([call] {
        call->fn();
        std::lock_guard<std::mutex> lock(call->m);
        call->done = true;
        call->cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(call->m);
    return call->cv.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return call->done; });
}

COLORREF Capture::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    const uint8_t* p = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
    return RGB(p[0], p[1], p[2]);
}

Capture CaptureWindow(CWnd& wnd)
{
    Capture c;
    ShownWindow* shown = ShownWindow::Showing(wnd.m_hWnd);
    Face* face = shown ? shown->FaceOf(wnd.m_hWnd) : nullptr;
    if (!face || !face->Widget()) return c;
    shown->TopLevel()->Update();
    wxRect r = face->Widget()->GetScreenRect();
    if (r.width <= 0 || r.height <= 0) return c;
    // The pixels of the screen itself, read from the display server (the toolkit's screen
    // device context keeps what it read first).
    typedef void* (*RootWindow)();
    typedef void* (*FromWindow)(void*, int, int, int, int);
    typedef int (*Int)(const void*);
    typedef unsigned char* (*Pixels)(const void*);
    typedef void (*Unref)(void*);
    auto root = (RootWindow)dlsym(RTLD_DEFAULT, "gdk_get_default_root_window");
    auto fromWindow = (FromWindow)dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window");
    auto channels = (Int)dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels");
    auto stride = (Int)dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride");
    auto pixels = (Pixels)dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels");
    auto unref = (Unref)dlsym(RTLD_DEFAULT, "g_object_unref");
    if (!root || !fromWindow || !channels || !stride || !pixels || !unref) return c;
    void* pixbuf = fromWindow(root(), r.x, r.y, r.width, r.height);
    if (!pixbuf) return c;
    int n = channels(pixbuf), rowBytes = stride(pixbuf);
    const unsigned char* p = pixels(pixbuf);
    c.width = r.width;
    c.height = r.height;
    c.rgb.resize((size_t)r.width * (size_t)r.height * 3);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            std::memcpy(&c.rgb[((size_t)y * (size_t)r.width + (size_t)x) * 3], p + (size_t)y * (size_t)rowBytes + (size_t)x * (size_t)n, 3);
    unref(pixbuf);
    return c;
}

CRect ShownRect(CWnd& wnd)
{
    ShownWindow* shown = ShownWindow::Showing(wnd.m_hWnd);
    Face* face = shown ? shown->FaceOf(wnd.m_hWnd) : nullptr;
    if (!face || !face->Widget() || !face->Widget()->IsShownOnScreen()) return CRect();
    wxRect r = face->Widget()->GetScreenRect();
    return CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

std::string ShownToolTip(CWnd& wnd)
{
    ShownWindow* shown = ShownWindow::Showing(wnd.m_hWnd);
    Face* face = shown ? shown->FaceOf(wnd.m_hWnd) : nullptr;
    return face ? face->ToolTip() : std::string();
}

} // namespace desktop

bool UseDesktopDialogs()
{
    if (!desktop::StartToolkit()) return false;
    if (!desktop::g_installed) {
        desktop::PreviousDriver() = SetModalDriver(&desktop::RunDialog);
        desktop::g_installed = true;
    }
    return true;
}

void UseHeadlessDialogs()
{
    if (!desktop::g_installed) return;
    SetModalDriver(std::move(desktop::PreviousDriver()));
    desktop::g_installed = false;
}

bool ShowDesktopWindow(CWnd& wnd)
{
    using namespace desktop;
    if (!StartToolkit()) return false;
    if (!wnd.m_hWnd || !wndmodel::IsAlive(wnd.m_hWnd)) return true;
    auto* frame = new wxFrame(ActiveTopLevel(), wxID_ANY, wxString::FromUTF8(wnd.GetWindowText().c_str()),
                              wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    wxGUIEventLoop loop;
    auto alive = std::make_shared<bool>(true);
    {
        ShownWindow shown(wnd, frame, [&loop] {
            if (loop.IsRunning()) loop.Exit();
        });
        frame->CentreOnScreen();
        frame->Show();
        AfterShown(shown, alive);
        if (!shown.Ended()) loop.Run();
        *alive = false;
    }
    frame->Destroy();
    // The frame goes when the loop is idle next; nothing of it is used before then.
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    return true;
}

} // namespace kwfilter
