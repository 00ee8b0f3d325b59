// The system's controls: what buttons, edits, combo and list boxes and toolbar windows do
// with the messages they know, and the classes over them.
#include "platform/control_bar.h"
#include "platform/window_state.h"

#include <algorithm>
#include <strings.h>
#include <cstring>

using namespace wndmodel;

namespace {

// The line starts of an edit's text.
std::vector<std::pair<size_t, size_t>> SplitLines(const std::string& t)
{
    // Each pair is the [start, end) of one line, without its '\n' or a '\r' just before it. The
    // loop runs up to i == size, so the text after the last newline is always a line: "ab\r\ncd"
    // gives {0,2} and {4,6}.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '\n') {
            size_t end = i;
            if (end > start && t[end - 1] == '\r') --end;
            lines.push_back({start, end});
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

// Only button and toolbar messages change anything; a message for a window of the wrong kind, or
// one not listed, returns 0 and leaves the state as it is.
LRESULT wndmodel::ControlProc(WindowState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK: return s->IsButton() ? s->nCheck : 0;
    case BM_SETCHECK:
        if (s->IsButton()) s->nCheck = (int)wParam;
        return 0;
    case BM_GETSTATE:
        if (!s->IsButton()) return 0;
        // The check value gets the pushed bit and, only when this window holds the focus, the
        // focus bit.
        return s->nCheck | (s->bPushed ? BST_PUSHED : 0) | (Focus() == s ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Acts only when the pushed state really changes: an owner-drawn button is redrawn at once
        // for the selection, any other is marked to be painted later.
        if (s->IsButton() && (wParam != 0) != s->bPushed) {
            s->bPushed = wParam != 0;
            if (s->IsOwnerDrawn()) DrawOwnerButton(s, ODA_SELECT);
            else s->bNeedsPaint = true;
        }
        return 0;
    case BM_SETSTYLE:
        // The low word holds the button's type, which says how it is drawn and behaves.
        if (s->IsButton()) {
            // The high word, the window styles, is kept and the kind recomputed so later messages
            // see the new type; style 0x50010003 with wParam 0x0002 becomes 0x50010002.
            s->dwStyle = (s->dwStyle & 0xFFFF0000u) | LOWORD(wParam);
            s->kind = KindOfButtonStyle(s->dwStyle);
            if (LOWORD(lParam)) {
                ++s->nInvalidated;
                s->bNeedsPaint = true;
            }
        }
        return 0;
    case TB_SETPARENT: {
        if (s->kind != ControlKind::ToolBar) return 0;
        // wParam is taken as the new owner's handle and the old one is returned; other kinds
        // return 0.
        HWND old = s->pOwner;
        s->pOwner = reinterpret_cast<HWND>(wParam);
        return (LRESULT)old;
    }
    case TB_BUTTONSTRUCTSIZE:
        if (s->kind == ControlKind::ToolBar) s->nButtonStructSize = (int)wParam;
        return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------- controls

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CButton::Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Reads the state directly, so unlike BM_GETCHECK it does not test that the window is a button;
// without a window it is 0.
int CButton::GetCheck() const { return m_hWnd ? m_hWnd->nCheck : 0; }

void CButton::SetCheck(int nCheck)
{
    if (m_hWnd) m_hWnd->nCheck = nCheck;
}

UINT CButton::GetState() const { return (UINT)const_cast<CButton*>(this)->SendMessage(BM_GETSTATE); }

void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }

UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

int CEdit::GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const
{
    if (!m_hWnd || !lpszBuffer || nMaxLength <= 0) return 0;
    auto lines = SplitLines(m_hWnd->text);
    if (nIndex < 0 || (size_t)nIndex >= lines.size()) return 0;
    size_t n = std::min(lines[(size_t)nIndex].second - lines[(size_t)nIndex].first, (size_t)nMaxLength);
    std::memcpy(lpszBuffer, m_hWnd->text.data() + lines[(size_t)nIndex].first, n);
    return (int)n;
}

int CEdit::GetLineCount() const { return m_hWnd ? (int)SplitLines(m_hWnd->text).size() : 0; }

int CEdit::LineLength(int nLine) const
{
    if (!m_hWnd) return 0;
    // The value is a character position, a negative one meaning the selection start; the first
    // line ending at or after it is measured, so in "ab\r\ncd" position 4 gives 2.
    size_t at = nLine < 0 ? (size_t)m_hWnd->nSelStart : (size_t)nLine;
    for (const auto& l : SplitLines(m_hWnd->text))
        if (at <= l.second) return (int)(l.second - l.first);
    return 0;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    if (!m_hWnd) return;
    int len = (int)m_hWnd->text.size();
    // A negative start puts the caret at the end with nothing selected.
    if (nStartChar < 0) {
        m_hWnd->nSelStart = m_hWnd->nSelEnd = len;
        return;
    }
    // An end that is negative or past the text means the end of the text; the pair is then
    // ordered, so SetSel(5, 2) selects 2 to 5, the order ReplaceSel relies on.
    if (nEndChar < 0 || nEndChar > len) nEndChar = len;
    if (nStartChar > len) nStartChar = len;
    m_hWnd->nSelStart = std::min(nStartChar, nEndChar);
    m_hWnd->nSelEnd = std::max(nStartChar, nEndChar);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = m_hWnd ? m_hWnd->nSelStart : 0;
    nEndChar = m_hWnd ? m_hWnd->nSelEnd : 0;
}

void CEdit::ReplaceSel(const char* lpszNewText, BOOL)
{
    if (!m_hWnd) return;
    std::string& t = m_hWnd->text;
    // Both ends are cut to the text's length. For "hello" with 1..3 selected, "XY" gives "hXYlo"
    // with the caret at 3; a null text just deletes the selection.
    size_t a = std::min((size_t)m_hWnd->nSelStart, t.size()), b = std::min((size_t)m_hWnd->nSelEnd, t.size());
    std::string add = lpszNewText ? lpszNewText : "";
    t.replace(a, b - a, add);
    m_hWnd->nSelStart = m_hWnd->nSelEnd = (int)(a + add.size());
}

void CEdit::LimitText(int nChars)
{
    if (m_hWnd) m_hWnd->nLimitText = nChars > 0 ? nChars : 0;
}

int CEdit::GetLimitText() const { return m_hWnd ? m_hWnd->nLimitText : 0; }

int CListControl::AddString(const char* lpszString)
{
    // A sorted list box puts the string after every item that does not sort after it.
    if (m_hWnd && m_hWnd->kind == ControlKind::ListBox && (m_hWnd->dwStyle & LBS_SORT)) {
        const char* text = lpszString ? lpszString : "";
        const auto& items = m_hWnd->items;
        // The items are taken as already sorted, case ignored; upper_bound finds the first that
        // sorts after the new text. With {"apple", "Cherry"}, "banana" goes to 1, and "Apple" also
        // to 1, after its equal.
        auto at = std::upper_bound(items.begin(), items.end(), text, [](const char* a, const std::string& b) {
            return strcasecmp(a, b.c_str()) < 0;
        });
        return InsertString((int)(at - items.begin()), text);
    }
    // Any other kind, or a list box without LBS_SORT, appends.
    return InsertString(-1, lpszString);
}

int CListControl::InsertString(int nIndex, const char* lpszString)
{
    if (!m_hWnd) return CB_ERR;
    auto& items = m_hWnd->items;
    // A negative or too large index appends. itemData gets a 0 at the same place so both vectors
    // keep the same length, and a selection at or after the insert point moves down one so the
    // same item stays selected.
    if (nIndex < 0 || (size_t)nIndex > items.size()) nIndex = (int)items.size();
    items.insert(items.begin() + nIndex, lpszString ? lpszString : "");
    m_hWnd->itemData.insert(m_hWnd->itemData.begin() + nIndex, 0);
    if (m_hWnd->nCurSel >= nIndex) ++m_hWnd->nCurSel;
    return nIndex;
}

int CListControl::DeleteString(UINT nIndex)
{
    if (!m_hWnd || nIndex >= m_hWnd->items.size()) return CB_ERR;
    m_hWnd->items.erase(m_hWnd->items.begin() + nIndex);
    m_hWnd->itemData.erase(m_hWnd->itemData.begin() + nIndex);
    // Deleting the selected item clears the selection; a later selected item moves up one. The
    // return is the count left.
    if (m_hWnd->nCurSel == (int)nIndex) SelectItem(m_hWnd, -1);
    else if (m_hWnd->nCurSel > (int)nIndex) --m_hWnd->nCurSel;
    return (int)m_hWnd->items.size();
}

void CListControl::ResetContent()
{
    if (!m_hWnd) return;
    m_hWnd->items.clear();
    m_hWnd->itemData.clear();
    SelectItem(m_hWnd, -1);
    m_hWnd->nTopIndex = 0;
}

int CListControl::GetCount() const { return m_hWnd ? (int)m_hWnd->items.size() : CB_ERR; }
int CListControl::GetCurSel() const { return m_hWnd ? m_hWnd->nCurSel : CB_ERR; }

int CListControl::SetCurSel(int nSelect)
{
    if (!m_hWnd) return CB_ERR;
    SelectItem(m_hWnd, nSelect);
    return m_hWnd->nCurSel >= 0 ? m_hWnd->nCurSel : CB_ERR;
}

int CListControl::GetItemText(int nIndex, std::string& rString) const
{
    // On a bad index the string is emptied as well as CB_ERR returned; otherwise the return is the
    // text's length.
    if (!m_hWnd || nIndex < 0 || (size_t)nIndex >= m_hWnd->items.size()) {
        rString.clear();
        return CB_ERR;
    }
    rString = m_hWnd->items[(size_t)nIndex];
    return (int)rString.size();
}

DWORD_PTR CListControl::GetItemData(int nIndex) const
{
    if (!m_hWnd || nIndex < 0 || (size_t)nIndex >= m_hWnd->itemData.size()) return (DWORD_PTR)CB_ERR;
    return m_hWnd->itemData[(size_t)nIndex];
}

int CListControl::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    if (!m_hWnd || nIndex < 0 || (size_t)nIndex >= m_hWnd->itemData.size()) return CB_ERR;
    m_hWnd->itemData[(size_t)nIndex] = dwItemData;
    return 0;
}

int CListControl::FindStringExact(int nIndexStart, const char* lpszFind) const
{
    if (!m_hWnd || !lpszFind) return CB_ERR;
    const auto& items = m_hWnd->items;
    size_t n = items.size();
    // The search begins after nIndexStart and wraps, testing each item once: with 4 items and
    // start 2 it tests 3, 0, 1, 2. A start out of range begins at 0, and an empty list skips the
    // loop, so the modulo never divides by 0.
    size_t start = nIndexStart < 0 || (size_t)nIndexStart >= n ? 0 : (size_t)nIndexStart + 1;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (start + k) % n;
        if (SameText(items[i], lpszFind)) return (int)i;
    }
    return CB_ERR;
}

int CListControl::SelectString(int nStartAfter, const char* lpszString)
{
    if (!m_hWnd || !lpszString) return CB_ERR;
    const auto& items = m_hWnd->items;
    size_t n = items.size();
    size_t start = nStartAfter < 0 || (size_t)nStartAfter >= n ? 0 : (size_t)nStartAfter + 1;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (start + k) % n;
        // A prefix match, in the same wrapped order; the first hit also becomes the selection.
        if (StartsWithText(items[i], lpszString)) {
            SelectItem(m_hWnd, (int)i);
            return (int)i;
        }
    }
    return CB_ERR;
}

int CComboBox::GetLBText(int nIndex, char* lpszText) const
{
    std::string t;
    if (GetItemText(nIndex, t) == CB_ERR || !lpszText) return CB_ERR;
    // The terminating null is copied too, so the buffer needs size + 1 bytes; the return leaves
    // the null out.
    std::memcpy(lpszText, t.c_str(), t.size() + 1);
    return (int)t.size();
}

void CComboBox::GetLBText(int nIndex, std::string& rString) const { GetItemText(nIndex, rString); }

int CComboBox::GetLBTextLen(int nIndex) const
{
    std::string t;
    return GetItemText(nIndex, t);
}

int CListBox::GetText(int nIndex, char* lpszBuffer) const
{
    std::string t;
    if (GetItemText(nIndex, t) == LB_ERR || !lpszBuffer) return LB_ERR;
    std::memcpy(lpszBuffer, t.c_str(), t.size() + 1);
    return (int)t.size();
}

void CListBox::GetText(int nIndex, std::string& rString) const { GetItemText(nIndex, rString); }

int CListBox::GetTextLen(int nIndex) const
{
    std::string t;
    return GetItemText(nIndex, t);
}

int CListBox::GetTopIndex() const { return m_hWnd ? m_hWnd->nTopIndex : LB_ERR; }

int CListBox::SetTopIndex(int nIndex)
{
    if (!m_hWnd || nIndex < 0 || (size_t)nIndex >= m_hWnd->items.size()) return LB_ERR;
    m_hWnd->nTopIndex = nIndex;
    return 0;
}

