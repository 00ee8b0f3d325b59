// A top-level model window on the screen: a toolkit window with one face per model window in
// it, kept in step with the model, with the model's timers running on the clock and its
// cursor following the mouse.
#pragma once

#include "platform/window_state.h"

#include <wx/toplevel.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kwfilter::desktop {

class ShownWindow;

// One model window and the toolkit window that shows it.
class Face {
public:
    // A face of its own widget inside parent; the top one fills its toolkit window.
    Face(ShownWindow& owner, WindowState* s, wxWindow* parent, bool top);
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // Brings the widget, and those of the windows inside, in step with the model.
    void Sync();
    // Destroys the widgets of this face and of those inside it.
    void Remove();
    Face* Find(const WindowState* s);
    WindowState* State() const { return m_s; }
    wxWindow* Widget() const { return m_w; }
    void SetToolTip(const std::string& tip);
    const std::string& ToolTip() const { return m_tip; }

private:
    enum class Look { Container, Raster, Button, Check, Radio, Group, Label, Edit, Combo, Choice, List, Scroll };
    Look LookOf() const;
    void Build();
    void SyncSelf();
    void SyncRaster();
    // The window a user action names the control in: its parent.
    CWnd* ParentWnd() const;

    ShownWindow& m_owner;
    WindowState* m_s;
    wxWindow* m_parent;
    bool m_top;
    Look m_look = Look::Container;
    wxWindow* m_w = nullptr;
    wxRadioButton* m_off = nullptr; // a hidden partner that a radio button hands its check to
    bool m_dclick = false;

    // What the widget shows.
    bool m_built = false;
    std::string m_text;
    bool m_visible = false, m_enabled = true;
    int m_check = -1;
    std::vector<std::string> m_items;
    int m_sel = -2;
    CRect m_rc;
    std::vector<uint8_t> m_raster;
    std::string m_tip;
    std::vector<std::unique_ptr<Face>> m_children;
};

class ShownWindow {
public:
    // Shows the model window top in tlw (a dialog or frame the caller made and owns);
    // onEnded runs once when the model dialog ends or the model window goes away.
    ShownWindow(CWnd& top, wxTopLevelWindow* tlw, std::function<void()> onEnded);
    ~ShownWindow();
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    // Runs a user action; the screen follows the model as soon as it is over.
    void Act(const std::function<bool()>& action);
    // Brings every face in step with the model (not while an action runs).
    void Sync();
    void RequestSync();
    // The model's top-level window lies where the toolkit put its window, so that the
    // model's screen is the real one (cursor, window rectangles).
    void FollowPosition();
    bool Ended() const;

    CWnd& Top() { return m_top; }
    wxTopLevelWindow* TopLevel() { return m_tlw; }
    Face* FaceOf(const WindowState* s) { return m_root ? m_root->Find(s) : nullptr; }

    // The shown windows, the last one on top.
    static std::vector<ShownWindow*>& All();
    static ShownWindow* Showing(const WindowState* s);

private:
    void Tick();
    void RunTimers();
    void FollowMouse();
    void OnKey(wxKeyEvent& e);

    struct Due {
        WindowState* s;
        UINT_PTR nID;
        UINT nElapse;
        std::chrono::steady_clock::time_point next;
    };

    CWnd& m_top;
    WindowState* m_topState;
    wxTopLevelWindow* m_tlw;
    std::function<void()> m_onEnded;
    bool m_endSignalled = false;
    int m_acting = 0;
    bool m_syncPending = false;
    std::unique_ptr<Face> m_root;
    wxTimer m_ticker;
    std::vector<Due> m_timers;
    wxPoint m_mouse{-1, -1};
    HWND m_focus = nullptr;
    int m_ticks = 0;
    std::shared_ptr<bool> m_alive;
};

} // namespace kwfilter::desktop
