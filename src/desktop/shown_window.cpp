// Faces of model windows, and a top-level model window kept in step on the screen.
#include "desktop/shown_window.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/scrolbar.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace kwfilter::desktop {

namespace {

wxString ToWx(const std::string& s)
{
    wxString w = wxString::FromUTF8(s.c_str());
    // Texts that are not UTF-8 are the host's 8-bit characters.
    if (w.empty() && !s.empty()) w = wxString(s.c_str(), wxConvISO8859_1);
    return w;
}

std::string FromWx(const wxString& w) { return std::string(w.utf8_str()); }

// A text wider than the rectangle its template gives it (the toolkit's font is not the one
// the templates were laid out for) is set in a smaller size, down to 6 points, rather than
// cut off. nChrome is what the control draws beside its text (a check mark, a frame).
void FitText(wxWindow* w, const wxString& text, int nWidth, int nChrome)
{
    wxString shown = wxStripMenuCodes(text);
    wxFont font = w->GetFont();
    double size = font.GetFractionalPointSize();
    while (size > 6.0 && w->GetTextExtent(shown).x + nChrome > nWidth) {
        size -= 0.5;
        font.SetFractionalPointSize(size);
        w->SetFont(font);
    }
}

CRect ClientRect(const WindowState* s)
{
    CSize size = s->ClientSize();
    return CRect(0, 0, size.cx, size.cy);
}

// A window that shows a model raster: the pixels an owner-drawn button painted, or those
// a window drew into its own device context.
class RasterPanel : public wxWindow {
public:
    RasterPanel(wxWindow* parent, const CRect& rc, bool focusable)
        : wxWindow(parent, wxID_ANY, wxPoint(rc.left, rc.top), wxSize(rc.Width(), rc.Height()),
                   wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | (focusable ? wxWANTS_CHARS : 0)),
          m_focusable(focusable)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &RasterPanel::OnPaint, this);
    }

    void Show(const CRasterDC* dc)
    {
        if (!dc || dc->Width() <= 0 || dc->Height() <= 0) {
            m_bitmap = wxBitmap();
        } else {
            // wxImage copies nothing with static data; the bitmap takes its own copy.
            wxImage image(dc->Width(), dc->Height(), const_cast<unsigned char*>(dc->Bits()), true);
            m_bitmap = wxBitmap(image);
        }
        Refresh(false);
    }

    bool AcceptsFocus() const override { return m_focusable && wxWindow::AcceptsFocus(); }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        if (m_bitmap.IsOk()) {
            dc.DrawBitmap(m_bitmap, 0, 0);
        } else {
            dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
            dc.Clear();
        }
    }

    wxBitmap m_bitmap;
    bool m_focusable;
};

} // namespace

// ---------------------------------------------------------------- Face

Face::Face(ShownWindow& owner, WindowState* s, wxWindow* parent, bool top)
    : m_owner(owner), m_s(s), m_parent(parent), m_top(top)
{
}

Face::Look Face::LookOf() const
{
    if (m_top) return Look::Container;
    if (m_s->IsOwnerDrawn()) return Look::Raster;
    switch (m_s->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: return Look::Button;
    case ControlKind::CheckBox: return Look::Check;
    case ControlKind::RadioButton: return Look::Radio;
    case ControlKind::GroupBox: return Look::Group;
    case ControlKind::Label: return Look::Label;
    case ControlKind::Edit: return Look::Edit;
    case ControlKind::ComboBox: return Look::Combo;
    case ControlKind::DropDownList: return Look::Choice;
    case ControlKind::ListBox: return Look::List;
    case ControlKind::ScrollBar: return Look::Scroll;
    default: return Look::Container;
    }
}

CWnd* Face::ParentWnd() const { return CWnd::FromHandle(m_s->pParent); }

void Face::Build()
{
    m_look = LookOf();
    CRect rc = m_top ? ClientRect(m_s) : CRect(m_s->rc);
    wxPoint pos(rc.left, rc.top);
    wxSize size(std::max(1, rc.Width()), std::max(1, rc.Height()));
    const int id = m_s->nID;
    WindowState* s = m_s;
    ShownWindow& owner = m_owner;
    // Every action names the control by its parent and ID, as the modal driver does; the
    // model decides what comes of it.
    auto act = [&owner](std::function<bool()> f) { owner.Act(f); };
    switch (m_look) {
    case Look::Container:
    case Look::Raster: {
        bool button = m_look == Look::Raster;
        auto* p = new RasterPanel(m_parent, CRect(pos.x, pos.y, pos.x + size.x, pos.y + size.y), button);
        if (button) {
            p->Bind(wxEVT_LEFT_DOWN, [p](wxMouseEvent& e) {
                p->SetFocus();
                e.Skip();
            });
            p->Bind(wxEVT_LEFT_UP, [this, p, act, id](wxMouseEvent& e) {
                e.Skip();
                // The release that ends a double click was answered by it.
                if (std::exchange(m_dclick, false)) return;
                if (wxRect(p->GetClientSize()).Contains(e.GetPosition()))
                    act([this, id] { return UserClick(ParentWnd(), id); });
            });
            // The toolkit reports the first click of a double click on its own; the model's
            // double click plays both, so that click is played again (choosing the same).
            p->Bind(wxEVT_LEFT_DCLICK, [this, act, id](wxMouseEvent& e) {
                e.Skip();
                m_dclick = true;
                act([this, id] { return UserDoubleClick(ParentWnd(), id); });
            });
            p->Bind(wxEVT_KEY_DOWN, [this, act, id](wxKeyEvent& e) {
                if (e.GetKeyCode() == WXK_SPACE) act([this, id] { return UserClick(ParentWnd(), id); });
                else e.Skip();
            });
        }
        m_w = p;
        break;
    }
    case Look::Button: {
        auto* b = new wxButton(m_parent, wxID_ANY, ToWx(s->text), pos, size);
        if (s->kind == ControlKind::DefPushButton) b->SetDefault();
        b->Bind(wxEVT_BUTTON, [this, act, id](wxCommandEvent&) { act([this, id] { return UserClick(ParentWnd(), id); }); });
        m_w = b;
        break;
    }
    case Look::Check: {
        DWORD type = s->dwStyle & BS_TYPEMASK;
        long style = (type == BS_3STATE || type == BS_AUTO3STATE) ? wxCHK_3STATE : wxCHK_2STATE;
        auto* c = new wxCheckBox(m_parent, wxID_ANY, ToWx(s->text), pos, size, style);
        c->Bind(wxEVT_CHECKBOX, [this, act, id](wxCommandEvent&) { act([this, id] { return UserClick(ParentWnd(), id); }); });
        m_w = c;
        break;
    }
    case Look::Radio: {
        // Each radio button is a group of two with a hidden partner, so that the model can
        // clear it (the toolkit never leaves a group without a checked button); the model
        // keeps its own groups.
        auto* r = new wxRadioButton(m_parent, wxID_ANY, ToWx(s->text), pos, size, wxRB_GROUP);
        m_off = new wxRadioButton(m_parent, wxID_ANY, "", wxPoint(0, 0), wxSize(1, 1));
        m_off->Hide();
        r->Bind(wxEVT_RADIOBUTTON, [this, act, id](wxCommandEvent&) {
            act([this, id] { return UserClick(ParentWnd(), id); });
        });
        r->Bind(wxEVT_LEFT_DCLICK, [this, act, id](wxMouseEvent& e) {
            e.Skip();
            act([this, id] { return UserDoubleClick(ParentWnd(), id); });
        });
        m_w = r;
        break;
    }
    case Look::Group: m_w = new wxStaticBox(m_parent, wxID_ANY, ToWx(s->text), pos, size); break;
    case Look::Label: m_w = new wxStaticText(m_parent, wxID_ANY, ToWx(s->text), pos, size, wxST_NO_AUTORESIZE); break;
    case Look::Edit: {
        auto* t = new wxTextCtrl(m_parent, wxID_ANY, ToWx(s->text), pos, size);
        if (s->nLimitText > 0) t->SetMaxLength((unsigned long)s->nLimitText);
        t->Bind(wxEVT_TEXT, [this, act, t, id](wxCommandEvent&) {
            std::string text = FromWx(t->GetValue());
            m_text = text;
            act([this, id, text] { return UserType(ParentWnd(), id, text.c_str()); });
        });
        m_w = t;
        break;
    }
    case Look::Combo: {
        auto* c = new wxComboBox(m_parent, wxID_ANY, ToWx(s->text), pos, size);
        c->Bind(wxEVT_COMBOBOX, [this, act, c, id](wxCommandEvent&) {
            int n = c->GetSelection();
            act([this, id, n] { return UserSelect(ParentWnd(), id, n); });
        });
        c->Bind(wxEVT_TEXT, [this, act, c, id](wxCommandEvent&) {
            // A selection puts its entry into the field too; only typing is typing.
            std::string text = FromWx(c->GetValue());
            if (text == m_s->text) return;
            m_text = text;
            act([this, id, text] { return UserType(ParentWnd(), id, text.c_str()); });
        });
        m_w = c;
        break;
    }
    case Look::Choice: {
        auto* c = new wxChoice(m_parent, wxID_ANY, pos, size);
        c->Bind(wxEVT_CHOICE, [this, act, c, id](wxCommandEvent&) {
            int n = c->GetSelection();
            act([this, id, n] { return UserSelect(ParentWnd(), id, n); });
        });
        m_w = c;
        break;
    }
    case Look::List: {
        auto* l = new wxListBox(m_parent, wxID_ANY, pos, size);
        l->Bind(wxEVT_LISTBOX, [this, act, l, id](wxCommandEvent&) {
            int n = l->GetSelection();
            act([this, id, n] { return UserSelect(ParentWnd(), id, n); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, act, id](wxCommandEvent&) {
            act([this, id] { return UserDoubleClick(ParentWnd(), id); });
        });
        m_w = l;
        break;
    }
    case Look::Scroll:
        m_w = new wxScrollBar(m_parent, wxID_ANY, pos, size, size.x > size.y ? wxSB_HORIZONTAL : wxSB_VERTICAL);
        break;
    }
    m_built = true;
    m_text.clear();
    m_check = -1;
    m_items.clear();
    m_sel = -2;
    m_rc = rc;
    m_raster.clear();
    m_visible = true;
    m_enabled = true;
    m_tip.clear();
}

void Face::Remove()
{
    for (auto& c : m_children) c->Remove();
    m_children.clear();
    if (m_w) m_w->Destroy();
    if (m_off) m_off->Destroy();
    m_w = nullptr;
    m_off = nullptr;
    m_built = false;
}

Face* Face::Find(const WindowState* s)
{
    if (s == m_s) return this;
    for (auto& c : m_children)
        if (Face* f = c->Find(s)) return f;
    return nullptr;
}

void Face::SetToolTip(const std::string& tip)
{
    if (!m_w || tip == m_tip) return;
    m_tip = tip;
    if (tip.empty()) m_w->UnsetToolTip();
    else m_w->SetToolTip(ToWx(tip));
}

void Face::SyncRaster()
{
    auto* p = static_cast<RasterPanel*>(m_w);
    const CRasterDC* dc = m_s->surface.get();
    if (!dc) {
        if (!m_raster.empty()) p->Show(nullptr);
        m_raster.clear();
        return;
    }
    size_t n = (size_t)dc->Width() * (size_t)dc->Height() * 3;
    // The size leads, so that a raster resized to the same bytes still counts as changed.
    std::vector<uint8_t> now(8 + n);
    int32_t dims[2] = {dc->Width(), dc->Height()};
    std::memcpy(now.data(), dims, 8);
    if (n) std::memcpy(now.data() + 8, dc->Bits(), n);
    if (now == m_raster) return;
    m_raster.swap(now);
    p->Show(dc);
}

void Face::SyncSelf()
{
    if (!m_built || LookOf() != m_look) {
        // A button whose type changed (BM_SETSTYLE) is another kind of control now.
        for (auto& c : m_children) c->Remove();
        m_children.clear();
        if (m_w) m_w->Destroy();
        if (m_off) m_off->Destroy();
        m_w = nullptr;
        m_off = nullptr;
        Build();
    }
    const WindowState& s = *m_s;
    CRect rc = m_top ? ClientRect(m_s) : CRect(s.rc);
    if (rc != m_rc) {
        m_rc = rc;
        m_w->SetSize(rc.left, rc.top, std::max(1, rc.Width()), std::max(1, rc.Height()));
    }
    if (m_top ? !m_visible : s.bVisible != m_visible) {
        m_visible = m_top || s.bVisible;
        m_w->Show(m_visible);
    }
    if (s.bEnabled != m_enabled) {
        m_enabled = s.bEnabled;
        m_w->Enable(m_enabled);
    }
    switch (m_look) {
    case Look::Container:
    case Look::Raster: SyncRaster(); break;
    case Look::Button:
    case Look::Group:
    case Look::Label:
        if (s.text != m_text) {
            m_text = s.text;
            m_w->SetLabel(ToWx(s.text));
            if (m_look == Look::Label) m_w->SetSize(rc.left, rc.top, std::max(1, rc.Width()), std::max(1, rc.Height()));
            FitText(m_w, ToWx(s.text), rc.Width(), m_look == Look::Group ? 16 : m_look == Look::Button ? 8 : 0);
        }
        break;
    case Look::Check:
    case Look::Radio:
        if (s.text != m_text) {
            m_text = s.text;
            m_w->SetLabel(ToWx(s.text));
            FitText(m_w, ToWx(s.text), rc.Width(), 18);
        }
        if (s.nCheck != m_check) {
            m_check = s.nCheck;
            if (m_look == Look::Check) {
                static_cast<wxCheckBox*>(m_w)->Set3StateValue(
                    m_check == BST_CHECKED ? wxCHK_CHECKED : m_check == BST_INDETERMINATE ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
            } else if (m_check) {
                static_cast<wxRadioButton*>(m_w)->SetValue(true);
            } else {
                m_off->SetValue(true);
            }
        }
        break;
    case Look::Edit:
        if (s.text != m_text) {
            m_text = s.text;
            static_cast<wxTextCtrl*>(m_w)->ChangeValue(ToWx(s.text));
        }
        break;
    case Look::Combo:
    case Look::Choice:
    case Look::List: {
        auto* items = dynamic_cast<wxItemContainer*>(m_w);
        if (s.items != m_items) {
            m_items = s.items;
            wxArrayString a;
            for (const auto& i : s.items) a.Add(ToWx(i));
            items->Set(a);
            m_sel = -2;
        }
        if (s.nCurSel != m_sel) {
            m_sel = s.nCurSel;
            items->SetSelection(m_sel >= 0 && m_sel < (int)m_items.size() ? m_sel : wxNOT_FOUND);
        }
        if (m_look == Look::Combo && s.text != m_text) {
            m_text = s.text;
            static_cast<wxComboBox*>(m_w)->ChangeValue(ToWx(s.text));
        }
        break;
    }
    case Look::Scroll: break;
    }
}

void Face::Sync()
{
    SyncSelf();
    // Faces follow the model's children: gone ones go, new ones come, in the model's order.
    std::vector<std::unique_ptr<Face>> next;
    for (const auto& c : m_s->children) {
        std::unique_ptr<Face> f;
        for (auto& old : m_children)
            if (old && old->m_s == c.get()) f = std::move(old);
        if (!f) f = std::make_unique<Face>(m_owner, c.get(), m_w, false);
        next.push_back(std::move(f));
    }
    for (auto& old : m_children)
        if (old) old->Remove();
    m_children.swap(next);
    for (auto& c : m_children) c->Sync();
}

// ---------------------------------------------------------------- ShownWindow

std::vector<ShownWindow*>& ShownWindow::All()
{
    static std::vector<ShownWindow*> all;
    return all;
}

ShownWindow* ShownWindow::Showing(const WindowState* s)
{
    for (ShownWindow* w : All())
        if (w->FaceOf(s)) return w;
    return nullptr;
}

ShownWindow::ShownWindow(CWnd& top, wxTopLevelWindow* tlw, std::function<void()> onEnded)
    : m_top(top), m_topState(top.m_hWnd), m_tlw(tlw), m_onEnded(std::move(onEnded)),
      m_alive(std::make_shared<bool>(true))
{
    All().push_back(this);
    CSize client = m_topState->ClientSize();
    m_tlw->SetClientSize(std::max(1, client.cx), std::max(1, client.cy));
    m_root = std::make_unique<Face>(*this, m_topState, m_tlw, true);
    Sync();
    m_tlw->Bind(wxEVT_CHAR_HOOK, &ShownWindow::OnKey, this);
    m_tlw->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (!e.CanVeto()) {
            e.Skip();
            return;
        }
        // The close box is the model's to answer (a dialog takes it as Cancel).
        e.Veto();
        Act([this] { return UserClose(&m_top); });
    });
    m_tlw->Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        e.Skip();
        FollowPosition();
    });
    m_ticker.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    m_ticker.Start(15);
}

ShownWindow::~ShownWindow()
{
    *m_alive = false;
    m_ticker.Stop();
    m_tlw->Unbind(wxEVT_CHAR_HOOK, &ShownWindow::OnKey, this);
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The toolkit window goes with its children; the faces only forget them.
}

bool ShownWindow::Ended() const
{
    if (!wndmodel::IsAlive(m_topState) || !m_topState->bVisible) return true;
    auto* dlg = dynamic_cast<CDialog*>(&m_top);
    return dlg && dlg->IsEnded();
}

void ShownWindow::Act(const std::function<bool()>& action)
{
    if (Ended()) return;
    std::shared_ptr<bool> alive = m_alive;
    ++m_acting;
    action();
    // The action may have shown a dialog of its own and, with it, ended this window's life.
    if (!*alive) return;
    --m_acting;
    RequestSync();
}

void ShownWindow::RequestSync()
{
    if (m_syncPending) return;
    m_syncPending = true;
    std::shared_ptr<bool> alive = m_alive;
    m_tlw->CallAfter([this, alive] {
        if (!*alive) return;
        m_syncPending = false;
        Sync();
    });
}

void ShownWindow::Sync()
{
    // Widgets are never rebuilt under the handler of an action that is still running.
    if (m_acting) return;
    if (Ended()) {
        if (!m_endSignalled) {
            m_endSignalled = true;
            m_ticker.Stop();
            if (m_onEnded) m_onEnded();
        }
        return;
    }
    CSize client = m_topState->ClientSize();
    wxSize now = m_tlw->GetClientSize();
    if (now.x != client.cx || now.y != client.cy) m_tlw->SetClientSize(std::max(1, client.cx), std::max(1, client.cy));
    if (m_tlw->GetTitle() != wxString::FromUTF8(m_topState->text.c_str()))
        m_tlw->SetTitle(wxString::FromUTF8(m_topState->text.c_str()));
    m_root->Sync();
    // The keyboard focus follows the model's.
    HWND focus = wndmodel::Focus();
    if (focus != m_focus) {
        // Taken once the widget is on the screen to take it.
        if (Face* f = FaceOf(focus); f && f->Widget() && f->Widget()->IsShownOnScreen()) {
            f->Widget()->SetFocus();
            m_focus = focus;
        }
    }
}

void ShownWindow::FollowPosition()
{
    if (!wndmodel::IsAlive(m_topState) || !m_root || !m_root->Widget() || !m_tlw->IsShown()) return;
    wxPoint origin = m_root->Widget()->GetScreenPosition();
    CPoint model = m_topState->ClientOrigin();
    if (origin.x == model.x && origin.y == model.y) return;
    CRect rc = m_topState->rc;
    rc.OffsetRect(origin.x - model.x, origin.y - model.y);
    m_top.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), FALSE);
}

void ShownWindow::FollowMouse()
{
    wxPoint p = wxGetMousePosition();
    if (p == m_mouse) return;
    m_mouse = p;
    SetCursorPos(p.x, p.y);
    // The tooltip of what lies under the mouse, as the model's hit tests give it.
    CWnd* hit = CWnd::WindowFromPoint(CPoint(p.x, p.y));
    if (!hit || wndmodel::TopOf(hit->m_hWnd) != m_topState) return;
    std::string tip = UserToolTip(&m_top, CPoint(p.x, p.y));
    if (Face* f = FaceOf(hit->m_hWnd)) f->SetToolTip(tip);
}

void ShownWindow::RunTimers()
{
    auto now = std::chrono::steady_clock::now();
    std::vector<Due> running;
    std::function<void(WindowState*)> collect = [&](WindowState* s) {
        for (const auto& t : s->timers) {
            Due d{s, t.nID, t.nElapse, now + std::chrono::milliseconds(t.nElapse)};
            for (const Due& old : m_timers)
                if (old.s == s && old.nID == t.nID && old.nElapse == t.nElapse) d.next = old.next;
            running.push_back(d);
        }
        for (auto& c : s->children) collect(c.get());
    };
    collect(m_topState);
    m_timers = running;
    for (Due& d : m_timers) {
        if (now < d.next) continue;
        d.next = now + std::chrono::milliseconds(std::max(1u, d.nElapse));
        // A timer may end the dialog or destroy the window that set it.
        if (!wndmodel::IsAlive(d.s) || Ended()) break;
        UserFireTimer(CWnd::FromHandle(d.s), d.nID);
    }
}

void ShownWindow::Tick()
{
    // While an action runs (a dialog of its own is up) this window waits, as the toolkit
    // keeps it disabled.
    if (m_acting || Ended()) {
        if (!m_acting) Sync();
        return;
    }
    FollowMouse();
    RunTimers();
    if (!Ended()) wndmodel::Idle();
    // The toolkit reports moves it makes itself late or not at all without a window
    // manager: the position is checked now and then.
    if (++m_ticks % 20 == 0) FollowPosition();
    Sync();
}

void ShownWindow::OnKey(wxKeyEvent& e)
{
    auto* dlg = dynamic_cast<CDialog*>(&m_top);
    if (!dlg) {
        e.Skip();
        return;
    }
    if (e.GetKeyCode() == WXK_ESCAPE) {
        // Escape is Cancel, with or without a Cancel button.
        Act([this] { return UserClick(&m_top, IDCANCEL) || UserClose(&m_top); });
        return;
    }
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // A focused push button takes Enter itself; elsewhere it is the default button's.
        wxWindow* focus = wxWindow::FindFocus();
        if (!dynamic_cast<wxButton*>(focus) && !dynamic_cast<wxListBox*>(focus)) {
            for (const auto& c : m_topState->children)
                if (c->kind == ControlKind::DefPushButton && c->bVisible) {
                    int id = c->nID;
                    Act([this, id] { return UserClick(&m_top, id); });
                    return;
                }
        }
    }
    e.Skip();
}

} // namespace kwfilter::desktop
