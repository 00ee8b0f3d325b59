/*
 * Two dialogs for choosing a design. CIconView browses a folder or a ZIP archive: BuildTree fills
 * the folder box with the path's parent chain, subfolders and archives, and lists designs through
 * ReadDirectory or ReadZipDirectory. UpdateIcons then shows a page of kSlots designs from m_nFirst
 * on CEmbButtons. A click records the slot's path and memory file, and on IDOK DoModal releases
 * the chosen memory file from the list to the caller. CZip lists an archive's members that match
 * fixed patterns, and on OK extracts the selected one into a new CMemFile kept in m_pFile.
 */
#include "ui/icon_view.h"

#include "archive/pk_archive.h"
#include "ui/resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string CurrentDirectory()
{
    std::vector<char> buf(4096);
    // The buffer doubles while getcwd reports ERANGE; any other failure falls back to "/".
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// A folder path without the separators that trail it; the root stays "/".
std::string TrimFolder(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

// ---------------------------------------------------------------- CIconView

BEGIN_MESSAGE_MAP(CIconView, CDialog)
    ON_BN_CLICKED(IDC_FIRST_PAGE, OnFirstPage)
    ON_BN_CLICKED(IDC_PREVIOUS_PAGE, OnPreviousPage)
    ON_BN_CLICKED(IDC_PREVIOUS_ITEM, OnPreviousItem)
    ON_BN_CLICKED(IDC_NEXT_ITEM, OnNextItem)
    ON_BN_CLICKED(IDC_NEXT_PAGE, OnNextPage)
    ON_BN_CLICKED(IDC_LAST_PAGE, OnLastPage)
    ON_BN_CLICKED(IDC_SORT_NAME, OnSortClicked)
    ON_BN_CLICKED(IDC_SORT_EXTENSION, OnSortClicked)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_EMB_FIRST, IDC_EMB_LAST, OnDesignClicked)
    ON_CONTROL_RANGE(BN_DOUBLECLICKED, IDC_EMB_FIRST, IDC_EMB_LAST, OnDesignDoubleClicked)
    ON_CBN_SELCHANGE(IDC_FOLDER, OnFolderChanged)
END_MESSAGE_MAP()

CIconView::CIconView(CWnd* pParent) : CDialog(GetLibraryDialogTemplate(IDD), pParent) {}

void CIconView::SetKey(const unsigned char* pKey, int nLength)
{
    m_bHasKey = pKey != nullptr;
    // A null key stores no bytes and a negative length counts as 0; m_bHasKey tells a null key
    // apart from a zero-length one.
    m_Key.assign(pKey, pKey ? pKey + std::max(nLength, 0) : pKey);
}

INT_PTR CIconView::DoModal()
{
    // Cleared so that a cancelled run returns nothing left over from an earlier one.
    m_strChosen.clear();
    m_pChosenFile = nullptr;
    INT_PTR result = CDialog::DoModal();
    // The chosen member's bytes leave the list for the host, which owns them from now on.
    CMemFile* chosen = m_pChosenFile;
    m_pChosenFile = nullptr;
    // Only the item whose data is the chosen file gives it up; after a cancel m_pChosenFile stays
    // null and the list keeps every file.
    if (result == IDOK && chosen)
        for (DesignListItem& item : m_Items)
            if (item.pData.get() == chosen) m_pChosenFile = item.pData.release();
    // Slot pointers point into the items, so they are cleared once the dialog ends.
    std::fill(std::begin(m_pSlotFile), std::end(m_pSlotFile), nullptr);
    return result;
}

void CIconView::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Button and navigation IDs are consecutive, one per array element.
    for (int i = 0; i < kSlots; ++i) DDX_Control(pDX, IDC_EMB_FIRST + i, m_Buttons[i]);
    for (int i = 0; i < kNavButtons; ++i) DDX_Control(pDX, IDC_FIRST_PAGE + i, m_Navigation[i]);
    DDX_Control(pDX, IDC_FOLDER, m_cbFolder);
    DDX_Radio(pDX, IDC_SORT_NAME, m_nSort);
}

BOOL CIconView::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kNavButtons; ++i) m_Navigation[i].LoadBitmap(IDB_FIRST_PAGE + i);
    CWaitCursor wait;
    BuildTree();
    return TRUE;
}

void CIconView::AddFolderEntry(const std::string& entry)
{
    // Duplicates are skipped, so the parent chain and the folder entries each appear once.
    if (m_cbFolder.FindStringExact(-1, entry.c_str()) < 0) m_cbFolder.AddString(entry.c_str());
}

void CIconView::AddFolderChain(const std::string& path)
{
    std::string p = TrimFolder(path);
    AddFolderEntry(p);
    // "/home/a/b" adds "/home/a/b", "/home/a" and "/home", then "/" below; the cut > 0 test stops
    // before an empty root entry.
    for (size_t cut; (cut = p.rfind('/')) != std::string::npos && cut > 0;) {
        p.resize(cut);
        AddFolderEntry(p);
    }
    AddFolderEntry("/");
}

void CIconView::BuildTree()
{
    if (m_strPath.empty()) m_strPath = CurrentDirectory();
    m_cbFolder.ResetContent();
    if (IsDesignArchive(m_strPath)) {
        // The archive's folders stay in the box, so the user can go back to them.
        size_t slash = m_strPath.rfind('/');
        // The archive's own folder: "/a.zip" gives "/", and a bare name gives the current
        // directory.
        std::string folder = slash == std::string::npos ? CurrentDirectory() : m_strPath.substr(0, slash ? slash : 1);
        AddFolderChain(folder);
        AddFolderEntry(m_strPath);
        m_cbFolder.SetCurSel(m_cbFolder.FindStringExact(-1, m_strPath.c_str()));
        ReadZipDirectory();
        m_nFirst = 0;
        UpdateIcons();
        return;
    }
    // Trimmed before it is added, so the exact match on the next lines finds the same string.
    m_strPath = TrimFolder(m_strPath);
    AddFolderChain(m_strPath);
    m_cbFolder.SetCurSel(m_cbFolder.FindStringExact(-1, m_strPath.c_str()));
    // Its subfolders and archives, in the order of their names.
    std::vector<std::string> entries;
    if (DIR* dir = ::opendir(m_strPath.c_str())) {
        while (const dirent* d = ::readdir(dir)) {
            std::string name = d->d_name;
            if (name == "." || name == "..") continue;
            std::string joined = JoinDesignPath(m_strPath, name);
            struct stat st;
            if (::stat(joined.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode) || IsDesignArchive(name)) entries.push_back(joined);
        }
        ::closedir(dir);
    }
    // Plain byte order, so case counts here, unlike in the design list.
    std::sort(entries.begin(), entries.end());
    for (const std::string& e : entries) AddFolderEntry(e);
    // This system has no drive letters: no "[-C-]" entries.
    ReadDirectory();
    m_nFirst = 0;
    UpdateIcons();
}

void CIconView::ReadDirectory()
{
    m_Items.clear();
    ListFolderDesigns(m_strPath, m_Items);
    SortDesignList(m_Items, m_nSort);
    m_nTotal = (int)m_Items.size();
}

void CIconView::ReadZipDirectory()
{
    m_Items.clear();
    // Key bytes are passed only when a key was set.
    ListArchiveDesigns(m_strPath, m_bHasKey ? m_Key.data() : nullptr, (int)m_Key.size(), m_Items);
    SortDesignList(m_Items, m_nSort);
    m_nTotal = (int)m_Items.size();
}

void CIconView::UpdateIcons()
{
    m_Lock.Lock();
    // One past the last shown index; slots from there on are cleared.
    int last = std::min(m_nFirst + (int)kSlots, m_nTotal);
    const std::string& folder = m_strPath;
    for (int slot = 0; slot < kSlots; ++slot) {
        int index = m_nFirst + slot;
        CWnd* label = GetDlgItem(IDC_EMB_LABEL_FIRST + slot);
        if (index < last) {
            DesignListItem& item = m_Items[index];
            // For an archive m_strPath is the archive itself, so the slot path is the archive path
            // joined with the member name, and the bytes come from the memory file.
            m_strSlotPath[slot] = JoinDesignPath(folder, item.strName);
            m_pSlotFile[slot] = item.pData.get();
            if (label) label->SetWindowText(item.strName.c_str());
            // Buttons are loaded only once their windows exist.
            if (m_Buttons[slot].m_hWnd) m_Buttons[slot].LoadEmbPattern(m_strSlotPath[slot].c_str(), m_pSlotFile[slot]);
        } else {
            m_strSlotPath[slot].clear();
            m_pSlotFile[slot] = nullptr;
            if (label) label->SetWindowText("");
            if (m_Buttons[slot].m_hWnd) m_Buttons[slot].ClearEmbPattern();
        }
    }
    char title[96];
    // One-based range; an empty list reads "1 thru 0 of 0".
    std::snprintf(title, sizeof title, "Select by icons, %d thru %d of %d", m_nFirst + 1, last, m_nTotal);
    SetWindowText(title);
    m_Lock.Unlock();
}

void CIconView::SortItems() { SortDesignList(m_Items, m_nSort); }

void CIconView::OnFirstPage()
{
    m_nFirst = 0;
    UpdateIcons();
}

void CIconView::OnPreviousPage()
{
    m_nFirst = std::max(m_nFirst - (int)kSlots, 0);
    UpdateIcons();
}

void CIconView::OnPreviousItem()
{
    m_nFirst = std::max(m_nFirst - 1, 0);
    UpdateIcons();
}

void CIconView::OnNextItem()
{
    // Advances only while items remain beyond the page, so a list of at least kSlots items ends on
    // a full page.
    if (m_nFirst + (int)kSlots < m_nTotal) ++m_nFirst;
    UpdateIcons();
}

void CIconView::OnNextPage()
{
    // Unlike OnLastPage, this may leave a partly filled final page.
    if (m_nFirst + (int)kSlots < m_nTotal) m_nFirst += kSlots;
    UpdateIcons();
}

void CIconView::OnLastPage()
{
    m_nFirst = std::max(m_nTotal - (int)kSlots, 0);
    UpdateIcons();
}

void CIconView::OnSortClicked()
{
    // Reads the radio choice into m_nSort before sorting.
    UpdateData(TRUE);
    SortItems();
    // The sorted list is shown from its start, and the title says so.
    m_nFirst = 0;
    UpdateIcons();
}

void CIconView::Choose(int nSlot)
{
    // An empty slot gives an empty path and a null file.
    m_strChosen = m_strSlotPath[nSlot];
    m_pChosenFile = m_pSlotFile[nSlot];
    CWnd* ok = GetDlgItem(IDOK);
    if (ok && !ok->IsWindowEnabled()) ok->EnableWindow(TRUE);
}

void CIconView::OnDesignClicked(UINT nID) { Choose((int)nID - IDC_EMB_FIRST); }

void CIconView::OnDesignDoubleClicked(UINT nID)
{
    Choose((int)nID - IDC_EMB_FIRST);
    // Closing with IDOK lets DoModal hand over the chosen memory file.
    EndDialog(IDOK);
}

void CIconView::OnFolderChanged()
{
    int sel = m_cbFolder.GetCurSel();
    if (sel < 0) return;
    CWaitCursor wait;
    std::string entry;
    m_cbFolder.GetLBText(sel, entry);
    if (IsDesignArchive(entry)) {
        m_strPath = entry;
    } else {
        // The process moves to the folder, as the current directory follows the browser.
        if (::chdir(entry.c_str()) != 0) return;
        m_strPath = entry;
    }
    BuildTree();
}

// ---------------------------------------------------------------- CZip

namespace {

const char* const kZipPatterns[] = {"*.kwc", "*.exp", "*.dst", "*.hus", "*.pec",
                                    "*.pes", "*.pcm", "*.sew", "*.csd", "*.xxx"};

} // namespace

BEGIN_MESSAGE_MAP(CZip, CDialog)
    ON_LBN_DBLCLK(IDC_ZIP_LIST, OnListDoubleClicked)
END_MESSAGE_MAP()

CZip::CZip(CWnd* pParent) : CDialog(GetLibraryDialogTemplate(IDD), pParent) {}

void CZip::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZIP_LIST, m_lbEntries);
}

BOOL CZip::OnInitDialog()
{
    CDialog::OnInitDialog();
    ALPkArchive archive(m_strArchive.c_str());
    ALEntryList list(nullptr, FullTools());
    if (archive.ReadDirectory(list) < 0) return TRUE;
    list.SetMarkState(nullptr, 0);
    // Every mark is cleared, then the members whose names match one of the patterns are marked.
    for (const char* pattern : kZipPatterns) list.SetMarkState(pattern, 1);
    list.UnmarkDuplicates(list);
    list.DeleteUnmarked();
    for (ALEntry* e = list.GetFirstEntry(); e; e = e->GetNextEntry()) m_lbEntries.AddString(e->GetName());
    return TRUE;
}

void CZip::OnOK()
{
    int sel = m_lbEntries.GetCurSel();
    if (sel < 0) return; // nothing chosen yet
    std::string name;
    m_lbEntries.GetText(sel, name);
    ALPkArchive archive(m_strArchive.c_str());
    // No key is used here, unlike ListArchiveDesigns.
    ALEntryList list(nullptr, PkDecompressTools());
    int status = archive.ReadDirectory(list);
    ALMemory* memory = nullptr;
    if (status >= 0) {
        list.SetMarkState(nullptr, 0);
        for (ALEntry* e = list.GetFirstEntry(); e; e = e->GetNextEntry())
            if (name == e->GetName()) e->SetMark();
        list.UnmarkDuplicates(list);
        list.DeleteUnmarked();
        if (ALEntry* e = list.GetFirstEntry()) {
            memory = new ALMemory(e->GetName());
            e->SetStorage(memory);
            status = archive.Extract(list);
            // Archive-level success still needs the member's own status to be non-negative.
            if (status >= 0) status = memory->mStatus;
        }
    }
    if (!memory || status < 0) {
        // The member cannot be had: say why and let the user choose again.
        const ALStatus& why = memory && memory->mStatus < 0 ? memory->mStatus : archive.mStatus;
        std::string text = m_strArchive + ": " + name + ": " + why.GetStatusDetail();
        KwMessageBox(text.c_str(), "Error");
        return;
    }
    auto* file = new CMemFile(1024);
    if (memory->GetSize() > 0) file->Write(memory->GetBuffer(), (UINT)memory->GetSize());
    file->SeekToBegin();
    m_strEntry = name;
    m_pFile = file;
    CDialog::OnOK();
}

void CZip::OnListDoubleClicked()
{
    // A double-click behaves as OK, so a failed extraction shows the message and keeps the dialog
    // open.
    OnOK();
}
