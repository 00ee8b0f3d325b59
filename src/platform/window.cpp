// Windows and messages: handles and their state, message maps and dispatch, geometry, focus,
// timers, posting, painting, tooltips and the cursor.
#include "platform/window_state.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_set>

namespace {

// Holds every WindowState that currently exists. IsAlive tests membership, so a handle kept after
// DestroyWindow is recognised as dead rather than followed. Create and RegisterWindowTree insert
// into it; DestroyState erases from it.
std::unordered_set<const WindowState*>& LiveWindows()
{
    static std::unordered_set<const WindowState*> live;
    return live;
}

// A message queued by PostMessage. Idle delivers these in order, skipping any whose window has
// died since it was posted.
struct PostedMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::deque<PostedMessage>& Posted()
{
    static std::deque<PostedMessage> posted;
    return posted;
}

// The single cursor position shared by SetCursorPos and GetCursorPos.
CPoint& Cursor()
{
    static CPoint cursor;
    return cursor;
}

// The window kind a class name makes.
ControlKind KindOfClass(const char* cls, DWORD style, bool topLevel)
{
    // Class names are compared without regard to case, and a null name counts as empty. A combo
    // box whose low two style bits are both set (the CBS_DROPDOWNLIST value) becomes a drop-down
    // list.
    std::string c = cls ? cls : "";
    if (wndmodel::SameText(c, "BUTTON")) return wndmodel::KindOfButtonStyle(style);
    if (wndmodel::SameText(c, "EDIT")) return ControlKind::Edit;
    if (wndmodel::SameText(c, "STATIC")) return ControlKind::Label;
    if (wndmodel::SameText(c, "COMBOBOX")) return (style & 3) == 3 ? ControlKind::DropDownList : ControlKind::ComboBox;
    if (wndmodel::SameText(c, "LISTBOX")) return ControlKind::ListBox;
    if (wndmodel::SameText(c, "SCROLLBAR")) return ControlKind::ScrollBar;
    if (wndmodel::SameText(c, "ToolbarWindow32")) return ControlKind::ToolBar;
    // An unknown class makes a Frame at the top level and a Custom window as a child.
    return topLevel ? ControlKind::Frame : ControlKind::Custom;
}

// The whole subtree is flagged before any WM_DESTROY goes out. That way a handler's own
// DestroyWindow on any of these windows returns FALSE instead of freeing them mid-walk.
void MarkDestroying(WindowState* s)
{
    s->bDestroying = true;
    for (auto& c : s->children) MarkDestroying(c.get());
}

void SendDestroy(WindowState* s)
{
    // FromHandle makes a wrapper for a window that has no attached object, so every window in the
    // tree gets WM_DESTROY, parent before children.
    if (CWnd* w = CWnd::FromHandle(s)) w->SendMessage(WM_DESTROY);
    for (size_t i = 0; i < s->children.size(); ++i) SendDestroy(s->children[i].get());
}

// The deepest shown window under a point given in the coordinates s's rectangle is in.
WindowState* DeepestAt(WindowState* s, CPoint pt)
{
    // pt is in the coordinates of s's parent's client area. A hidden window hides its whole
    // subtree. For a child test, pt is shifted into s's client coordinates: with rc.left 10 and a
    // border of 3, x 20 becomes 7. Among children, the first one in order that matches wins.
    if (!s->bVisible || !CRect(s->rc).PtInRect(pt)) return nullptr;
    CPoint inner(pt.x - s->rc.left - s->rcNonClient.left, pt.y - s->rc.top - s->rcNonClient.top);
    for (auto& c : s->children)
        if (WindowState* hit = DeepestAt(c.get(), inner)) return hit;
    return s;
}

} // namespace

// ---------------------------------------------------------------- state

CPoint WindowState::ClientOrigin() const
{
    // Adds each ancestor's rectangle origin and non-client inset. For example, a captioned top
    // window at (100,50) has its client area at (103,72), and a child at (10,10) inside it has its
    // client area at (113,82).
    CPoint o(rc.left + rcNonClient.left, rc.top + rcNonClient.top);
    if (pParent) {
        CPoint p = pParent->ClientOrigin();
        o.Offset(p.x, p.y);
    }
    return o;
}

CRasterDC* WindowState::Surface()
{
    // Negative sizes are clamped to 0. A size change replaces the surface, so earlier drawing is
    // lost and a pointer from an earlier call no longer points at the current surface.
    CSize size = ClientSize();
    size.cx = std::max(0, size.cx);
    size.cy = std::max(0, size.cy);
    if (!surface || surface->Width() != size.cx || surface->Height() != size.cy)
        surface = std::make_unique<CRasterDC>(size.cx, size.cy);
    return surface.get();
}

namespace wndmodel {

HWND& Focus()
{
    // The one focused window for the whole program, or nullptr when no window has focus.
    static HWND focus = nullptr;
    return focus;
}

void ChangeFocus(WindowState* s)
{
    // Focus is stored before any redraw, so an owner-drawn button losing focus draws without
    // ODS_FOCUS and one gaining it draws with ODS_FOCUS. The old window is checked with IsAlive
    // before it is drawn.
    WindowState* old = Focus();
    if (old == s) return;
    Focus() = s;
    if (old && IsAlive(old) && old->IsOwnerDrawn()) DrawOwnerButton(old, ODA_FOCUS);
    if (s && s->IsOwnerDrawn()) DrawOwnerButton(s, ODA_FOCUS);
}

std::vector<std::unique_ptr<WindowState>>& TopWindows()
{
    // Owns every top-level state, in creation order; a child state is owned by its parent's
    // children vector. WindowFromPoint treats the last one as lying on top.
    static std::vector<std::unique_ptr<WindowState>> windows;
    return windows;
}

WindowState* TopOf(WindowState* s)
{
    while (s && s->pParent) s = s->pParent;
    return s;
}

bool IsAlive(const WindowState* s) { return s && LiveWindows().count(s) != 0; }

// Registers a whole subtree whose states were built without going through Create, so that IsAlive
// accepts them.
void RegisterWindowTree(WindowState* s)
{
    LiveWindows().insert(s);
    for (auto& c : s->children) RegisterWindowTree(c.get());
}

// Children are freed first, and focus on any freed window is cleared. Both the attached object and
// the FromHandle wrapper lose their handle, so neither touches freed state. Freeing s itself is
// left to the caller, which erases it from its list.
void DestroyState(WindowState* s)
{
    if (Focus() == s) Focus() = nullptr;
    for (auto& c : s->children) DestroyState(c.get());
    s->children.clear();
    LiveWindows().erase(s);
    if (s->pWnd) s->pWnd->m_hWnd = nullptr;
    s->pWnd = nullptr;
    if (s->pOwnWnd) s->pOwnWnd->m_hWnd = nullptr;
}

// Case-insensitive ASCII comparison in which the lengths must match. The cast to unsigned char
// keeps tolower defined for bytes above 127.
bool SameText(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// The same comparison, applied only to the first strlen(b) characters, so b is a case-insensitive
// prefix of a.
bool StartsWithText(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Walks back to the nearest child with bGroup (or to index 0) and forward to the next one, giving
// a half-open range. With flags G,-,-,G,-: at=2 gives [0,3), and at=3 gives [3,5).
std::pair<size_t, size_t> GroupRange(const WindowState* parent, size_t at)
{
    const auto& ch = parent->children;
    size_t first = at;
    while (first > 0 && !ch[first]->bGroup) --first;
    size_t last = first + 1;
    while (last < ch.size() && !ch[last]->bGroup) ++last;
    return {first, last};
}

// s must have a parent. A child that is not found also gives 0, which cannot be told apart from
// the first child.
size_t IndexInParent(const WindowState* s)
{
    const auto& ch = s->pParent->children;
    for (size_t i = 0; i < ch.size(); ++i)
        if (ch[i].get() == s) return i;
    return 0;
}

void SelectItem(WindowState* s, int n)
{
    // Any out-of-range n, -1 included, clears the selection. For a combo box the text follows the
    // selection and is emptied when nothing is selected; a list box keeps its text.
    s->nCurSel = n >= 0 && n < (int)s->items.size() ? n : -1;
    if (s->IsCombo()) s->text = s->nCurSel >= 0 ? s->items[(size_t)s->nCurSel] : std::string();
}

ControlKind KindOfButtonStyle(DWORD dwStyle)
{
    // Only the BS_TYPEMASK bits decide the kind. Any type not listed, BS_PUSHBUTTON included,
    // gives PushButton.
    switch (dwStyle & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return ControlKind::DefPushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return ControlKind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ControlKind::RadioButton;
    case BS_GROUPBOX: return ControlKind::GroupBox;
    case BS_OWNERDRAW: return ControlKind::OwnerDrawButton;
    default: return ControlKind::PushButton;
    }
}

DWORD StyleOfKind(ControlKind kind)
{
    // Each button kind maps back through KindOfButtonStyle to itself. Check boxes and radio
    // buttons get their automatic variants; radio buttons and group boxes get no WS_TABSTOP.
    switch (kind) {
    case ControlKind::PushButton: return BS_PUSHBUTTON | WS_TABSTOP;
    case ControlKind::DefPushButton: return BS_DEFPUSHBUTTON | WS_TABSTOP;
    case ControlKind::OwnerDrawButton: return BS_OWNERDRAW | WS_TABSTOP;
    case ControlKind::CheckBox: return BS_AUTOCHECKBOX | WS_TABSTOP;
    case ControlKind::RadioButton: return BS_AUTORADIOBUTTON;
    case ControlKind::GroupBox: return BS_GROUPBOX;
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::DropDownList:
    case ControlKind::ListBox: return WS_TABSTOP;
    default: return 0;
    }
}

void DrawOwnerButton(WindowState* s, UINT nAction)
{
    if (!s->IsOwnerDrawn() || !s->pParent) return;
    UINT state = 0;
    if (s->bPushed) state |= ODS_SELECTED;
    if (Focus() == s) state |= ODS_FOCUS;
    if (!s->bEnabled) state |= ODS_DISABLED;
    CSize size = s->ClientSize();
    // The button draws on its own surface over its whole client area. The struct lives on the
    // stack, so it is valid only while the parent handles WM_DRAWITEM, which OnDrawItem passes on
    // to the button's DrawItem.
    DRAWITEMSTRUCT dis{ODT_BUTTON, (UINT)s->nID, 0, nAction, state, s, s->Surface(), CRect(0, 0, size.cx, size.cy),
                       0};
    CWnd::FromHandle(s->pParent)->SendMessage(WM_DRAWITEM, (WPARAM)s->nID, (LPARAM)&dis);
}

namespace {

void Paint(WindowState* s, bool force)
{
    if (!s->bVisible) return;
    // Once a window paints, force makes every shown descendant paint too. Otherwise only windows
    // flagged by Invalidate paint, and a hidden window skips its subtree.
    bool paint = force || s->bNeedsPaint;
    if (paint) {
        s->bNeedsPaint = false;
        if (s->IsOwnerDrawn()) {
            DrawOwnerButton(s, ODA_DRAWENTIRE);
        } else if (s->kind == ControlKind::PushButton || s->kind == ControlKind::DefPushButton ||
                   s->kind == ControlKind::OwnerDrawButton) {
            // A button the system draws: its face, raised or pushed in.
            CRasterDC* dc = s->Surface();
            CRect r(0, 0, dc->Width(), dc->Height());
            dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
            dc->DrawEdge(&r, s->bPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
    }
    // IsAlive is checked before each child, so the walk stops if a draw handler destroyed s.
    for (size_t i = 0; IsAlive(s) && i < s->children.size(); ++i) Paint(s->children[i].get(), paint);
}

} // namespace

void PaintPending(WindowState* s)
{
    // A dead or null handle is ignored.
    if (IsAlive(s)) Paint(s, false);
}

void Idle()
{
    // Posted messages first, each to a window that still exists; they may post more.
    for (size_t guard = 0; !Posted().empty() && guard < 10000; ++guard) {
        // The message is copied and popped before it is sent, so the handler can post freely.
        PostedMessage m = Posted().front();
        Posted().pop_front();
        if (IsAlive(m.hWnd)) CWnd::FromHandle(m.hWnd)->SendMessage(m.message, m.wParam, m.lParam);
    }
    auto& tops = TopWindows();
    for (size_t i = 0; i < tops.size(); ++i) PaintPending(tops[i].get());
}

} // namespace wndmodel

using namespace wndmodel;

// ---------------------------------------------------------------- CCmdTarget

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of every map chain: no entries and no base, so lookups end here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // This class's map is searched first, then its bases through pfnGetBaseMap, so a derived entry
    // shadows a base one. Within a map the first entry whose message and code match and whose
    // [nID, nLastID] range holds nID wins.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e)
            if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode)
{
    // Only handlers with no arguments or with the command ID are called. An entry with any other
    // signature counts as unhandled.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, nCode, nID);
    if (!e) return FALSE;
    if (e->nSig == AfxSig_vv) {
        (this->*(e->pfn))();
    } else if (e->nSig == AfxSig_vw) {
        (this->*(e->pfnID))(nID);
    } else {
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- CWnd

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() = default;

// When this object is attached and the window is not already being destroyed, the destructor
// destroys the whole window. During a destruction already under way it only unhooks itself, so the
// state keeps no pointer to a freed object.
CWnd::~CWnd()
{
    if (!m_hWnd) return;
    // A window outlives its object only while it is on its way out already.
    if (m_hWnd->pWnd == this && !m_hWnd->bDestroying) {
        DestroyWindow();
        return;
    }
    if (m_hWnd->pWnd == this) m_hWnd->pWnd = nullptr;
    m_hWnd = nullptr;
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    // Fails for an object that already has a window, or for a parent that has none.
    if (m_hWnd) return FALSE;
    WindowState* parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    if (pParentWnd && !parent) return FALSE;
    auto st = std::make_unique<WindowState>();
    st->nID = (int)nID;
    st->kind = KindOfClass(lpszClassName, dwStyle, parent == nullptr);
    st->text = lpszWindowName ? lpszWindowName : "";
    // Visibility, disabling and grouping are kept as flags rather than style bits, and GetStyle
    // recombines them.
    st->dwStyle = dwStyle & ~(DWORD)(WS_VISIBLE | WS_DISABLED | WS_GROUP);
    st->bVisible = (dwStyle & WS_VISIBLE) != 0;
    st->bEnabled = (dwStyle & WS_DISABLED) == 0;
    st->bGroup = (dwStyle & WS_GROUP) != 0;
    st->rc = rect;
    // Only a top-level window with the full WS_CAPTION gets a frame, which insets its client area
    // by (3,22,3,3).
    if (!parent && (dwStyle & WS_CAPTION) == WS_CAPTION)
        st->rcNonClient = CRect(kDialogBorder, kDialogBorder + kDialogCaption, kDialogBorder, kDialogBorder);
    st->bNeedsPaint = true;
    WindowState* s = st.get();
    // The window is registered and attached before WM_NCCREATE, so handlers can already use m_hWnd
    // and child creation.
    LiveWindows().insert(s);
    if (parent) {
        st->pParent = parent;
        parent->children.push_back(std::move(st));
    } else {
        TopWindows().push_back(std::move(st));
    }
    Attach(s);
    PreSubclassWindow();
    CREATESTRUCT cs{nullptr, parent, (int)nID, rect.bottom - rect.top, rect.right - rect.left, rect.top, rect.left,
                    dwStyle, lpszWindowName, lpszClassName};
    // A zero from WM_NCCREATE or a -1 from WM_CREATE destroys the window. m_hWnd is checked in
    // between in case a handler destroyed it already, and the final test gives FALSE for that case
    // too.
    if (!SendMessage(WM_NCCREATE, 0, (LPARAM)&cs) || (m_hWnd && SendMessage(WM_CREATE, 0, (LPARAM)&cs) == -1)) {
        DestroyWindow();
        return FALSE;
    }
    return m_hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID)
{
    // The extended style is dropped.
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// An attached object wins. Otherwise a wrapper of the class that matches the kind is made once and
// owned by the state, so repeated calls return the same pointer and it dies with the window. The
// wrapper never becomes pWnd, so a later Attach still succeeds.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    if (hWnd->pWnd) return hWnd->pWnd;
    if (!hWnd->pOwnWnd) {
        CWnd* w;
        switch (hWnd->kind) {
        case ControlKind::Edit: w = new CEdit; break;
        case ControlKind::ComboBox:
        case ControlKind::DropDownList: w = new CComboBox; break;
        case ControlKind::ListBox: w = new CListBox; break;
        case ControlKind::Label: w = new CStatic; break;
        case ControlKind::Dialog:
        case ControlKind::ScrollBar:
        case ControlKind::ToolBar:
        case ControlKind::Frame:
        case ControlKind::Custom: w = new CWnd; break;
        default: w = new CButton; break;
        }
        hWnd->pOwnWnd.reset(w);
        w->m_hWnd = hWnd;
    }
    return hWnd->pOwnWnd.get();
}

BOOL CWnd::Attach(HWND hWnd)
{
    // One attached object per window. A FromHandle wrapper does not count as attached.
    if (m_hWnd || !hWnd || hWnd->pWnd) return FALSE;
    m_hWnd = hWnd;
    hWnd->pWnd = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    // The handle is returned even when this object was not the attached one, and then the window's
    // attachment is left as it is.
    if (h && h->pWnd == this) h->pWnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd) return FALSE;
    // Only direct children are searched. Once attached, FromHandle and SendMessage reach this
    // object's handlers instead of the wrapper's.
    WindowState* s = pParent->m_hWnd->Child((int)nID);
    if (!s || !Attach(s)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

int CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->nID : 0; }
ControlKind CWnd::GetControlKind() const { return m_hWnd ? m_hWnd->kind : ControlKind::Custom; }
CWnd* CWnd::GetParent() const { return m_hWnd ? FromHandle(m_hWnd->pParent) : nullptr; }

CWnd* CWnd::GetDlgItem(int nID) const
{
    return m_hWnd ? FromHandle(m_hWnd->Child(nID)) : nullptr;
}

CWnd* CWnd::GetOwner() const
{
    if (!m_hWnd) return nullptr;
    // An explicit owner is used only while it is alive; otherwise the parent stands in.
    return FromHandle(m_hWnd->pOwner && IsAlive(m_hWnd->pOwner) ? m_hWnd->pOwner : m_hWnd->pParent);
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (m_hWnd) m_hWnd->pOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

DWORD CWnd::GetStyle() const
{
    if (!m_hWnd) return 0;
    return m_hWnd->dwStyle | (m_hWnd->bVisible ? WS_VISIBLE : 0) | (m_hWnd->bEnabled ? 0 : WS_DISABLED) |
           (m_hWnd->bGroup ? WS_GROUP : 0);
}

// Flags change directly, with no WM_SHOWWINDOW and no invalidation, unlike ShowWindow and
// EnableWindow. FALSE means the style did not change.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_hWnd) return FALSE;
    DWORD before = GetStyle();
    DWORD after = (before & ~dwRemove) | dwAdd;
    if (after == before) return FALSE;
    m_hWnd->dwStyle = after & ~(DWORD)(WS_VISIBLE | WS_DISABLED | WS_GROUP);
    m_hWnd->bVisible = (after & WS_VISIBLE) != 0;
    m_hWnd->bEnabled = (after & WS_DISABLED) == 0;
    m_hWnd->bGroup = (after & WS_GROUP) != 0;
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd) return FALSE;
    BOOL was = m_hWnd->bVisible;
    // Any command other than SW_HIDE shows the window. WM_SHOWWINDOW is sent only on a change and
    // before the flag flips, so the handler sees the old visibility; if the handler destroyed the
    // window, the old value is returned.
    bool show = nCmdShow != SW_HIDE;
    if (show != (was != FALSE)) {
        SendMessage(WM_SHOWWINDOW, show, 0);
        if (!m_hWnd) return was;
        m_hWnd->bVisible = show;
        if (show) Invalidate();
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    // Visible only when this window and every ancestor are shown. A window that was never created
    // is not visible.
    for (WindowState* s = m_hWnd; s; s = s->pParent)
        if (!s->bVisible) return FALSE;
    return m_hWnd ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd) return FALSE;
    // Returns whether the window was disabled before. A repaint is requested only when the state
    // changes.
    BOOL wasDisabled = !m_hWnd->bEnabled;
    m_hWnd->bEnabled = bEnable != FALSE;
    if (wasDisabled != !m_hWnd->bEnabled) Invalidate();
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->bEnabled; }

void CWnd::SetWindowText(const char* lpszString)
{
    if (!m_hWnd) return;
    m_hWnd->text = lpszString ? lpszString : "";
    // Selection resets to 0..0. No notification is sent and no repaint is requested.
    m_hWnd->nSelStart = m_hWnd->nSelEnd = 0;
}

int CWnd::GetWindowText(char* lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0) return 0;
    std::string t = GetWindowText();
    // Copies at most nMaxCount - 1 characters and always terminates the buffer. For example,
    // "Hello" with nMaxCount 4 gives "Hel" and returns 3.
    size_t n = std::min(t.size(), (size_t)nMaxCount - 1);
    std::memcpy(lpszStringBuf, t.data(), n);
    lpszStringBuf[n] = 0;
    return (int)n;
}

void CWnd::GetWindowText(std::string& rString) const { rString = GetWindowText(); }
std::string CWnd::GetWindowText() const { return m_hWnd ? m_hWnd->text : std::string(); }
int CWnd::GetWindowTextLength() const { return m_hWnd ? (int)m_hWnd->text.size() : 0; }

CWnd* CWnd::SetFocus()
{
    // The previous focus is returned even when this object has no window, in which case focus
    // stays where it was.
    CWnd* previous = FromHandle(Focus());
    if (m_hWnd) ChangeFocus(m_hWnd);
    return previous;
}

CWnd* CWnd::GetFocus() { return FromHandle(Focus()); }

void CWnd::Invalidate(BOOL)
{
    if (!m_hWnd) return;
    // Every call is counted for GetInvalidateCount, and the erase argument is ignored. Painting
    // waits for UpdateWindow or Idle.
    ++m_hWnd->nInvalidated;
    m_hWnd->bNeedsPaint = true;
}

int CWnd::GetInvalidateCount() const { return m_hWnd ? m_hWnd->nInvalidated : 0; }

void CWnd::UpdateWindow() { PaintPending(m_hWnd); }

// The device context is the window's persistent surface, so ReleaseDC has nothing to free.
CDC* CWnd::GetDC() { return m_hWnd ? m_hWnd->Surface() : nullptr; }

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? 1 : 0; }

void CWnd::GetWindowRect(RECT* lpRect) const
{
    if (!lpRect) return;
    if (!m_hWnd) {
        *lpRect = CRect();
        return;
    }
    // rc is relative to the parent's client origin, so adding that origin gives screen
    // coordinates; a top-level rc already is in screen coordinates.
    CRect r = m_hWnd->rc;
    if (m_hWnd->pParent) {
        CPoint o = m_hWnd->pParent->ClientOrigin();
        r.OffsetRect(o.x, o.y);
    }
    *lpRect = r;
}

void CWnd::GetClientRect(RECT* lpRect) const
{
    if (!lpRect) return;
    CSize size = m_hWnd ? m_hWnd->ClientSize() : CSize();
    *lpRect = CRect(0, 0, size.cx, size.cy);
}

void CWnd::ClientToScreen(POINT* lpPoint) const
{
    if (!lpPoint || !m_hWnd) return;
    CPoint o = m_hWnd->ClientOrigin();
    lpPoint->x += o.x;
    lpPoint->y += o.y;
}

void CWnd::ClientToScreen(RECT* lpRect) const
{
    if (!lpRect || !m_hWnd) return;
    CPoint o = m_hWnd->ClientOrigin();
    static_cast<CRect*>(lpRect)->OffsetRect(o.x, o.y);
}

void CWnd::ScreenToClient(POINT* lpPoint) const
{
    if (!lpPoint || !m_hWnd) return;
    CPoint o = m_hWnd->ClientOrigin();
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
}

void CWnd::ScreenToClient(RECT* lpRect) const
{
    if (!lpRect || !m_hWnd) return;
    CPoint o = m_hWnd->ClientOrigin();
    static_cast<CRect*>(lpRect)->OffsetRect(-o.x, -o.y);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_hWnd) return;
    // rc is in the parent's client coordinates. No move or size messages are sent, and the surface
    // follows the new size only on its next use.
    m_hWnd->rc = CRect(x, y, x + nWidth, y + nHeight);
    if (bRepaint) Invalidate();
}

void CWnd::MoveWindow(const RECT* lpRect, BOOL bRepaint)
{
    if (lpRect) MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// point is in screen coordinates.
CWnd* CWnd::WindowFromPoint(POINT point)
{
    auto& tops = TopWindows();
    // The window made last lies on top.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (WindowState* hit = DeepestAt(it->get(), point)) return FromHandle(hit);
    return nullptr;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    if (!m_hWnd) return nullptr;
    // point is in this window's client coordinates. Only direct, shown children are tested, first
    // match first, and disabled ones hit too. A point in the client area but on no child gives
    // this window.
    CSize size = m_hWnd->ClientSize();
    if (!CRect(0, 0, size.cx, size.cy).PtInRect(point)) return nullptr;
    for (auto& c : m_hWnd->children)
        if (c->bVisible && CRect(c->rc).PtInRect(point)) return FromHandle(c.get());
    return FromHandle(m_hWnd);
}

void CWnd::SetDlgItemText(int nID, const char* lpszString)
{
    if (CWnd* w = GetDlgItem(nID)) w->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, char* lpStr, int nMaxCount) const
{
    CWnd* w = GetDlgItem(nID);
    if (!w) {
        // A missing child empties the buffer when there is room to do so.
        if (lpStr && nMaxCount > 0) *lpStr = 0;
        return 0;
    }
    return w->GetWindowText(lpStr, nMaxCount);
}

std::string CWnd::GetDlgItemText(int nID) const
{
    CWnd* w = GetDlgItem(nID);
    return w ? w->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    char t[16];
    // With bSigned the bits are printed as an int, so 0xFFFFFFFF shows as "-1".
    std::snprintf(t, sizeof t, bSigned ? "%d" : "%u", bSigned ? (int)nValue : nValue);
    SetDlgItemText(nID, t);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    std::string t = GetDlgItemText(nID);
    const char* s = t.c_str();
    while (std::isspace((unsigned char)*s)) ++s;
    char* end = nullptr;
    // errno is reset so that ERANGE from strtoll can be told from a stale value.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // Signed input must lie within INT_MIN..INT_MAX and unsigned within 0..UINT_MAX. Only
    // whitespace may follow the number: " 42 " gives 42, while "12a", or "-5" when unsigned, gives
    // 0 with FALSE. A negative signed value comes back as its UINT bits.
    bool ok = end != s && errno == 0 && (bSigned ? v >= INT_MIN && v <= INT_MAX : v >= 0 && v <= (long long)UINT_MAX);
    while (ok && *end) ok = std::isspace((unsigned char)*end++) != 0;
    if (lpTrans) *lpTrans = ok;
    return ok ? (UINT)v : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    // Sets the state only, with no notification and no repaint.
    if (m_hWnd)
        if (WindowState* s = m_hWnd->Child(nIDButton)) s->nCheck = (int)nCheck;
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    WindowState* s = m_hWnd ? m_hWnd->Child(nIDButton) : nullptr;
    return s ? (UINT)s->nCheck : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    if (!m_hWnd) return;
    // Applies to every direct child in the ID range, whatever its kind. A check ID outside the
    // range clears them all.
    for (auto& c : m_hWnd->children)
        if (c->nID >= nIDFirstButton && c->nID <= nIDLastButton) c->nCheck = c->nID == nIDCheckButton;
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    if (!m_hWnd) return 0;
    // The first child in creation order that lies in the range and is checked wins; 0 means none
    // is checked.
    for (auto& c : m_hWnd->children)
        if (c->nID >= nIDFirstButton && c->nID <= nIDLastButton && c->nCheck) return c->nID;
    return 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    if (!m_hWnd) return 0;
    // Setting an existing ID replaces its period and callback in place. Timers are only recorded
    // here; nothing in this file runs them.
    for (auto& t : m_hWnd->timers)
        if (t.nID == nIDEvent) {
            t.nElapse = nElapse;
            t.pfn = lpfnTimer;
            return nIDEvent;
        }
    m_hWnd->timers.push_back({nIDEvent, nElapse, lpfnTimer});
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    if (!m_hWnd) return FALSE;
    auto& ts = m_hWnd->timers;
    for (auto it = ts.begin(); it != ts.end(); ++it)
        if (it->nID == nIDEvent) {
            ts.erase(it);
            return TRUE;
        }
    return FALSE;
}

UINT CWnd::GetTimerElapse(UINT_PTR nIDEvent) const
{
    if (m_hWnd)
        for (const auto& t : m_hWnd->timers)
            if (t.nID == nIDEvent) return t.nElapse;
    // An unknown ID gives 0, the same as a timer whose period is 0.
    return 0;
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (!m_hWnd) return FALSE;
    m_hWnd->bToolTips = bEnable != FALSE;
    return TRUE;
}

BOOL CWnd::AreToolTipsEnabled() const { return m_hWnd && m_hWnd->bToolTips; }

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CWnd* child = ChildWindowFromPoint(point);
    // The window itself and children whose ID is 0 or negative are not tools.
    if (!child || child->m_hWnd == m_hWnd || child->GetDlgCtrlID() <= 0) return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)child->m_hWnd;
        // Flags are OR-ed in, so the caller's own flags stay. The tool is named by the child's
        // handle, and its text is asked for later.
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return child->GetDlgCtrlID();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // FromHandle routes the message to the attached object, or to the wrapper, which need not be
    // this object. Without a window the result is 0.
    CWnd* target = FromHandle(m_hWnd);
    if (!target) return 0;
    return target->WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd) return FALSE;
    // Delivery waits for Idle and happens only if the window is still alive then.
    Posted().push_back({m_hWnd, message, wParam, lParam});
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Commands, notifications and owner drawing go to their virtual handlers before the map is
    // searched. Other messages match map entries only with code 0 and ID 0.
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) {
        LRESULT result = 0;
        OnNotify(wParam, lParam, &result);
        return result;
    }
    if (message == WM_DRAWITEM) {
        OnDrawItem((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e) return DefWindowProc(message, wParam, lParam);
    // The signature decides how wParam and lParam are unpacked. An unknown signature falls back to
    // DefWindowProc, as a missing entry does.
    switch (e->nSig) {
    case AfxSig_vv: (this->*(e->pfn))(); return 0;
    case AfxSig_vt: (this->*(e->pfnTimer))((UINT_PTR)wParam); return 0;
    case AfxSig_lwl: return (this->*(e->pfnMessage))(wParam, lParam);
    case AfxSig_vbw: (this->*(e->pfnShow))((BOOL)wParam, (UINT)lParam); return 0;
    case AfxSig_is: return (this->*(e->pfnCreate))(reinterpret_cast<LPCREATESTRUCT>(lParam));
    default: return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The low word is the control ID and the high word is the notification code.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr) return FALSE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, hdr->code, (UINT)hdr->idFrom);
    // Only a handler with the NMHDR signature is called; otherwise the result WindowProc set up
    // stays 0.
    if (!e || e->nSig != AfxSig_vNMHDRpl) return FALSE;
    (this->*(e->pfnNotify))(const_cast<NMHDR*>(hdr), pResult);
    return TRUE;
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !IsAlive(lpDrawItemStruct->hwndItem)) return;
    // Goes to the item's attached object or its wrapper. A window that is not a CButton is not
    // drawn.
    if (auto* button = dynamic_cast<CButton*>(FromHandle(lpDrawItemStruct->hwndItem))) button->DrawItem(lpDrawItemStruct);
}

void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd) return 0;
    switch (message) {
    // TRUE here is what lets Create go on to WM_CREATE.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE:
        // A window the host made goes away; a control ignores it.
        if (!m_hWnd->pParent) DestroyWindow();
        return 0;
    default: return wndmodel::ControlProc(m_hWnd, message, wParam, lParam);
    }
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // TRUE moves values from controls to members, and FALSE the other way. The result is FALSE
    // when any exchange step marked the exchange failed.
    return dx.m_bFailed ? FALSE : TRUE;
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType)
{
    return KwMessageBox(lpszText, lpszCaption ? lpszCaption : "kwfilter", nType);
}

BOOL CWnd::DestroyWindow()
{
    // A window already being destroyed gives FALSE, which makes calls from WM_DESTROY handlers do
    // nothing.
    if (!m_hWnd || m_hWnd->bDestroying) return FALSE;
    WindowState* s = m_hWnd;
    // Handlers of WM_DESTROY may still use the windows, but not destroy them a second time.
    MarkDestroying(s);
    SendDestroy(s);
    auto& list = s->pParent ? s->pParent->children : TopWindows();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == s) {
            // Freeing the subtree before erasing s from its list means each destroyed object loses
            // its handle before its state is freed.
            DestroyState(s);
            list.erase(it);
            break;
        }
    return TRUE;
}

// ---------------------------------------------------------------- cursor

BOOL SetCursorPos(int x, int y)
{
    // Only the stored point moves; no mouse message is sent.
    Cursor() = CPoint(x, y);
    return TRUE;
}

BOOL SetCursorPos(CPoint point) { return SetCursorPos(point.x, point.y); }

BOOL GetCursorPos(POINT* lpPoint)
{
    if (!lpPoint) return FALSE;
    *lpPoint = Cursor();
    return TRUE;
}

namespace {
// Counts CWaitCursor objects now alive, so nested ones add to the depth.
int g_nWaitCursors = 0;
} // namespace

CWaitCursor::CWaitCursor() { ++g_nWaitCursors; }
CWaitCursor::~CWaitCursor() { --g_nWaitCursors; }
int AfxGetWaitCursorDepth() { return g_nWaitCursors; }
