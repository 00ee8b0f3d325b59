// Dialogs: templates held as data, CDialog built from one, and DoModal with its driver.
#include "platform/resource_registry.h"
#include "platform/window_state.h"

#include <algorithm>

using namespace wndmodel;

namespace {

ModalDriver& CurrentDriver()
{
    // One driver for the whole program, made on first use; DoModal returns -1 while it is empty.
    static ModalDriver driver;
    return driver;
}

// a * b / c rounded to the nearest, as the system scales dialog units.
int MulDiv(int a, int b, int c)
{
    // Halves round away from zero: MulDiv(5, 6, 4) is 8 and MulDiv(-5, 6, 4) is -8. c must not be
    // 0.
    long long p = (long long)a * b;
    return (int)(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

// The height of a closed combo box, in dialog units.
constexpr int kComboClosedHeight = 12;

CRect DialogUnitsToPixels(int x, int y, int cx, int cy, CSize base)
{
    // A horizontal dialog unit is base.cx / 4 pixels, a vertical one base.cy / 8; width and height
    // are scaled on their own and added to the scaled corner.
    int l = MulDiv(x, base.cx, 4), t = MulDiv(y, base.cy, 8);
    return CRect(l, t, l + MulDiv(cx, base.cx, 4), t + MulDiv(cy, base.cy, 8));
}

} // namespace

const DialogItemTemplate* DialogTemplate::FindItem(int nItemID) const
{
    for (const auto& i : items)
        if (i.nID == nItemID) return &i;
    return nullptr;
}

CSize DialogTemplate::GetBaseUnits() const
{
    // An 8 point or unset font gives (52 / 8, 108 / 8) = (6, 13), the base MapDialogRect uses
    // without a template.
    int pt = nPointSize > 0 ? nPointSize : 8;
    return CSize((6 * pt + 4) / 8, (13 * pt + 4) / 8);
}

void AfxRegisterDialogTemplate(const DialogTemplate* pTemplate) { ResourceRegistry<DialogTemplate>::Register(pTemplate); }

const DialogTemplate* AfxFindDialogTemplate(UINT nID) { return ResourceRegistry<DialogTemplate>::Find(nID); }

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

ModalDriver SetModalDriver(ModalDriver driver)
{
    // The old driver is returned so a caller can put it back.
    ModalDriver previous = std::move(CurrentDriver());
    CurrentDriver() = std::move(driver);
    return previous;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate), m_pTemplate(nullptr)
{
}

CDialog::CDialog(const DialogTemplate* pTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nIDTemplate(pTemplate ? pTemplate->nID : 0), m_pTemplate(pTemplate)
{
}

CDialog::~CDialog()
{
    if (m_hWnd) DestroyWindow();
}

void CDialog::UseTemplate(const DialogTemplate* pTemplate)
{
    m_pTemplate = pTemplate;
    m_nIDTemplate = pTemplate ? pTemplate->nID : 0;
}

void CDialog::MapDialogRect(RECT* lpRect) const
{
    if (!lpRect) return;
    // With base (6, 13), (0, 0, 40, 16) becomes (0, 0, 60, 26).
    CSize base = m_pTemplate ? m_pTemplate->GetBaseUnits() : CSize(6, 13);
    CRect r = DialogUnitsToPixels(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                                  lpRect->bottom - lpRect->top, base);
    *lpRect = r;
}

BOOL CDialog::CreateFromTemplate()
{
    // Fails if a window already exists or no template is found by ID; a template found in the
    // registry is kept for later calls.
    if (m_hWnd) return FALSE;
    if (!m_pTemplate) m_pTemplate = AfxFindDialogTemplate(m_nIDTemplate);
    if (!m_pTemplate) return FALSE;
    const DialogTemplate& t = *m_pTemplate;
    CSize base = t.GetBaseUnits();
    auto root = std::make_unique<WindowState>();
    root->nID = (int)t.nID;
    root->kind = ControlKind::Dialog;
    root->text = t.pszCaption ? t.pszCaption : "";
    root->baseUnits = base;
    root->bVisible = false; // shown by DoModal once it is initialised
    // Only a top-level dialog gets a border and caption, added to the outer rectangle so the
    // client area keeps the template's size.
    if (!t.bChild) root->rcNonClient = CRect(kDialogBorder, kDialogBorder + kDialogCaption, kDialogBorder, kDialogBorder);
    // A dialog lies where its template says, in its parent's client area when it has one.
    CRect client = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, base);
    CPoint origin;
    if (m_pParentWnd && m_pParentWnd->m_hWnd) origin = m_pParentWnd->m_hWnd->ClientOrigin();
    root->rc = CRect(origin.x + client.left, origin.y + client.top,
                     origin.x + client.right + root->rcNonClient.left + root->rcNonClient.right,
                     origin.y + client.bottom + root->rcNonClient.top + root->rcNonClient.bottom);
    for (const DialogItemTemplate& it : t.items) {
        auto c = std::make_unique<WindowState>();
        c->nID = it.nID;
        c->kind = it.kind;
        c->dwStyle = WS_CHILD | StyleOfKind(it.kind) | it.dwStyle;
        c->text = it.pszText ? it.pszText : "";
        // A combo box's height in the template is that of its dropped-down list; closed, it
        // is one line of the font high.
        int cy = c->IsCombo() ? std::min(it.cy, kComboClosedHeight) : it.cy;
        c->rc = DialogUnitsToPixels(it.x, it.y, it.cx, cy, base);
        c->bVisible = it.bVisible;
        c->bEnabled = it.bEnabled;
        c->bGroup = it.bGroup;
        // Null item strings become empty, and itemData gets a 0 per item, keeping the parallel
        // lengths the list functions expect.
        for (const char* s : it.items) c->items.push_back(s ? s : "");
        c->itemData.assign(c->items.size(), 0);
        c->pParent = root.get();
        c->bNeedsPaint = true;
        root->children.push_back(std::move(c));
    }
    // The raw pointer is taken before root is moved into TopWindows, which leaves root empty.
    WindowState* s = root.get();
    RegisterWindowTree(s);
    TopWindows().push_back(std::move(root));
    Attach(s);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    ModalDriver driver = CurrentDriver();
    if (!driver || !CreateFromTemplate()) return -1;
    m_bEnded = false;
    // IDCANCEL is the result unless the dialog is ended otherwise. OnInitDialog may already end
    // it, and then it is neither shown nor driven.
    m_nResult = IDCANCEL;
    OnInitDialog();
    if (!m_bEnded && m_hWnd) {
        ShowWindow(SW_SHOW);
        Idle();
    }
    if (!m_bEnded) driver(*this);
    // If the driver returns without ending, OnCancel runs, and EndDialog(IDCANCEL) follows in case
    // an override did not end; the window is destroyed in every case.
    if (!m_bEnded) OnCancel();
    if (!m_bEnded) EndDialog(IDCANCEL);
    DestroyWindow();
    return m_nResult;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl) return;
    pWndCtrl->SetFocus();
    // An edit gets all its text selected.
    if (pWndCtrl->GetControlKind() == ControlKind::Edit) static_cast<CEdit*>(pWndCtrl)->SetSel(0, -1);
}

void CDialog::EndDialog(int nResult)
{
    // Only records the result; DoModal tests m_bEnded and does the closing.
    m_nResult = nResult;
    m_bEnded = true;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed UpdateData keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd) return 0;
    if (message == WM_CLOSE) {
        // The close box does what Cancel does.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    if (message == WM_NEXTDLGCTL) {
        if (LOWORD(lParam)) {
            HWND target = reinterpret_cast<HWND>(wParam);
            if (IsAlive(target)) GotoDlgCtrl(FromHandle(target));
            return 0;
        }
        // The next (wParam 0) or previous control that takes the focus.
        auto& ch = m_hWnd->children;
        if (ch.empty()) return 0;
        // With no child focused, at is the last index, so a forward search starts at 0.
        size_t n = ch.size(), at = n - 1;
        for (size_t i = 0; i < n; ++i)
            if (ch[i].get() == Focus()) at = i;
        for (size_t k = 1; k <= n; ++k) {
            // Steps back for a non-zero wParam, forward for 0, testing each child once and the
            // focused one last: with 4 children and focus on 1, forward tests 2, 3, 0, 1 and back
            // 0, 3, 2, 1. If none is visible, enabled and a tab stop, the focus stays.
            size_t i = wParam ? (at + n - k % n) % n : (at + k) % n;
            WindowState* c = ch[i].get();
            if (c->bVisible && c->bEnabled && (c->dwStyle & WS_TABSTOP)) {
                GotoDlgCtrl(FromHandle(c));
                break;
            }
        }
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
