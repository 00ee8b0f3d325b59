// The design browser: the designs of a folder or ZIP archive as stitched thumbnails,
// thirteen at a time, with their names; the user pages, sorts, changes folder or archive and
// picks one. And the plain chooser of a design member of one archive.
#pragma once

#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "ui/bm_button.h"
#include "ui/design_list.h"
#include "ui/emb_button.h"

#include <string>
#include <vector>

class CIconView : public CDialog {
public:
    enum { IDD = 200, kSlots = 13, kNavButtons = 6 };

    explicit CIconView(CWnd* pParent = nullptr);
    // An archive member chosen but not taken by the host is not kept.
    ~CIconView() override = default;

    std::string m_strPath;   // the folder or archive; empty: the process's current directory
    int m_nSort = 0;         // 0 by name, 1 by extension
    std::string m_strChosen; // the chosen design's path (archive + "/" + member for a member)
    // The chosen archive member's bytes; the host owns it after DoModal returned IDOK.
    CMemFile* m_pChosenFile = nullptr;

    // The key that deciphers the members of an archive (copied); nullptr for none.
    void SetKey(const unsigned char* pKey, int nLength);

    INT_PTR DoModal() override;

    // Fills the folder box for the current path and lists its designs from the first.
    void BuildTree();
    void ReadDirectory();
    void ReadZipDirectory();
    // Shows the page from the first item on and titles the dialog with it.
    void UpdateIcons();
    void SortItems();

    int GetFirstItem() const { return m_nFirst; }
    int GetTotal() const { return m_nTotal; }
    const DesignList& GetItems() const { return m_Items; }
    const std::string& GetSlotPath(int nSlot) const { return m_strSlotPath[nSlot]; }
    CMemFile* GetSlotFile(int nSlot) const { return m_pSlotFile[nSlot]; }

    CEmbButton m_Buttons[kSlots];
    CBmButton m_Navigation[kNavButtons];
    CComboBox m_cbFolder;

    BOOL OnInitDialog() override;
    void OnFirstPage();
    void OnPreviousPage();
    void OnPreviousItem();
    void OnNextItem();
    void OnNextPage();
    void OnLastPage();
    void OnSortClicked();
    void OnDesignClicked(UINT nID);
    void OnDesignDoubleClicked(UINT nID);
    void OnFolderChanged();

    DECLARE_MESSAGE_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void Choose(int nSlot);
    // Adds a combo entry once.
    void AddFolderEntry(const std::string& entry);
    // The path and each folder above it, then the root.
    void AddFolderChain(const std::string& path);

    std::vector<unsigned char> m_Key;
    bool m_bHasKey = false;
    DesignList m_Items;
    int m_nTotal = 0;
    int m_nFirst = 0;
    std::string m_strSlotPath[kSlots];
    CMemFile* m_pSlotFile[kSlots] = {};
    CCriticalSection m_Lock;
};

class CZip : public CDialog {
public:
    enum { IDD = 211 };

    explicit CZip(CWnd* pParent = nullptr);

    std::string m_strArchive; // set by the host before DoModal
    std::string m_strEntry;   // the chosen member's name
    // The chosen member's bytes; the host owns it after DoModal returned IDOK.
    CMemFile* m_pFile = nullptr;

    CListBox m_lbEntries;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDoubleClicked();

    DECLARE_MESSAGE_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
