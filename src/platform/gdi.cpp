/*
 * Keeps palettes and RGB bitmaps as plain memory. A CPalette copies a logical palette's entries
 * into a vector and answers reads, writes and nearest-colour queries on that copy. A CBitmap keeps
 * three bytes per pixel, row after row, and is filled either with one colour or from a registered
 * template whose characters are mapped to colours through its key. Neither can be created twice
 * until DeleteObject clears it, and m_bCreated, which GetSafeHandle reads, records that state.
 */
#include "platform/gdi.h"

#include "platform/resource_registry.h"

#include <cstddef>
#include <cstring>
#include <limits>

// Any N puts the entries at the same offset, so checking one instantiation is enough. It
// guarantees that the pointer from LogPaletteOf::Get() leads CreatePalette to the entries where it
// reads them.
static_assert(offsetof(LOGPALETTE, palPalEntry) == offsetof(LogPaletteOf<185>, palPalEntry),
              "LogPaletteOf is laid out as LOGPALETTE");

IMPLEMENT_DYNAMIC(CPalette, CObject)

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    // Refusing zero entries means a created palette always has at least one entry. An existing
    // palette must go through DeleteObject before it can be created again.
    if (m_bCreated || !lpLogPalette || lpLogPalette->palNumEntries == 0) return FALSE;
    // The entries run on past the declared one, so they are reached from the block's bytes.
    const BYTE* base = reinterpret_cast<const BYTE*>(lpLogPalette) + offsetof(LOGPALETTE, palPalEntry);
    // The caller's block must really hold palNumEntries entries, because that many are copied
    // whatever the struct declares.
    m_entries.resize(lpLogPalette->palNumEntries);
    std::memcpy(m_entries.data(), base, m_entries.size() * sizeof(PALETTEENTRY));
    m_nVersion = lpLogPalette->palVersion;
    m_bCreated = true;
    return TRUE;
}

BOOL CPalette::DeleteObject()
{
    if (!m_bCreated) return FALSE;
    m_entries.clear();
    m_nVersion = 0;
    m_bCreated = false;
    return TRUE;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const
{
    // A start past the end, or an empty palette, gives 0. The count is clipped to what remains:
    // with 16 entries, start 10 and 20 asked, 6 are copied and 6 is returned.
    if (nStartIndex >= m_entries.size() || !lpPaletteColors) return 0;
    UINT n = nNumEntries;
    if (n > m_entries.size() - nStartIndex) n = (UINT)(m_entries.size() - nStartIndex);
    std::memcpy(lpPaletteColors, m_entries.data() + nStartIndex, n * sizeof(PALETTEENTRY));
    return n;
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    // Writes are clipped the same way, so the palette never grows.
    if (nStartIndex >= m_entries.size() || !lpPaletteColors) return 0;
    UINT n = nNumEntries;
    if (n > m_entries.size() - nStartIndex) n = (UINT)(m_entries.size() - nStartIndex);
    std::memcpy(m_entries.data() + nStartIndex, lpPaletteColors, n * sizeof(PALETTEENTRY));
    return n;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    // A bestDist of -1 marks "none yet", and the strict < keeps the lowest index on a tie. An
    // empty palette returns 0. The largest distance, 3 * 255 * 255 = 195075, fits a long.
    UINT best = 0;
    long bestDist = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        long dr = (long)m_entries[i].peRed - GetRValue(crColor);
        long dg = (long)m_entries[i].peGreen - GetGValue(crColor);
        long db = (long)m_entries[i].peBlue - GetBValue(crColor);
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = (UINT)i;
        }
    }
    return best;
}

COLORREF CPalette::GetEntryColor(UINT index) const
{
    if (index >= m_entries.size()) return 0;
    const PALETTEENTRY& e = m_entries[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// ---------------------------------------------------------------- bitmaps

namespace {

// A size a bitmap may have: positive and small enough that its bytes are countable.
bool UsableSize(int w, int h)
{
    // Capping w * h at INT32_MAX / 3 keeps the byte count w * h * 3 within int32.
    return w > 0 && h > 0 && (size_t)w * (size_t)h <= std::numeric_limits<int32_t>::max() / 3;
}

} // namespace

void AfxRegisterBitmapTemplate(const BitmapTemplate* pTemplate) { ResourceRegistry<BitmapTemplate>::Register(pTemplate); }

const BitmapTemplate* AfxFindBitmapTemplate(UINT nID) { return ResourceRegistry<BitmapTemplate>::Find(nID); }

IMPLEMENT_DYNAMIC(CBitmap, CObject)

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(AfxFindBitmapTemplate(nIDResource)); }

BOOL CBitmap::LoadBitmap(const BitmapTemplate* pTemplate)
{
    // Starts from a black bitmap of the template's size. Missing rows, short rows and characters
    // absent from the key stay black. When the key lists a character twice, the later entry wins
    // because every match is written.
    if (!pTemplate || m_bCreated || !CreateBitmap(pTemplate->cx, pTemplate->cy)) return FALSE;
    for (int y = 0; y < m_nHeight && (size_t)y < pTemplate->rows.size(); ++y) {
        const char* row = pTemplate->rows[(size_t)y];
        for (int x = 0; x < m_nWidth && row && row[x]; ++x)
            for (const auto& k : pTemplate->key)
                if (k.first == row[x]) PutPixel(x, y, k.second);
    }
    return TRUE;
}

// The device context is not consulted; the result is just a black bitmap.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight) { return CreateBitmap(nWidth, nHeight, 0); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, COLORREF crFill)
{
    // On failure nothing changes, so an existing bitmap keeps its pixels.
    if (m_bCreated || !UsableSize(nWidth, nHeight)) return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Each pixel is three bytes in R, G, B order, which is the order PutPixel and GetPixel use.
    m_bits.resize((size_t)nWidth * (size_t)nHeight * 3);
    Fill(crFill);
    m_bCreated = true;
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    if (!m_bCreated) return FALSE;
    m_bits.clear();
    m_nWidth = m_nHeight = 0;
    m_bCreated = false;
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    // bmBits points straight into m_bits: it is valid only until the bitmap is deleted, recreated
    // or destroyed. Rows are 3 * width bytes with no padding.
    if (!pBitMap || !m_bCreated) return 0;
    *pBitMap = BITMAP{0, m_nWidth, m_nHeight, m_nWidth * 3, 1, 24, const_cast<uint8_t*>(m_bits.data())};
    return (int)sizeof(BITMAP);
}

COLORREF CBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0xFFFFFFFFu; // CLR_INVALID
    const uint8_t* p = &m_bits[((size_t)y * (size_t)m_nWidth + (size_t)x) * 3];
    return RGB(p[0], p[1], p[2]);
}

void CBitmap::PutPixel(int x, int y, COLORREF rgb)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    uint8_t* p = &m_bits[((size_t)y * (size_t)m_nWidth + (size_t)x) * 3];
    p[0] = GetRValue(rgb);
    p[1] = GetGValue(rgb);
    p[2] = GetBValue(rgb);
}

void CBitmap::Fill(COLORREF rgb)
{
    // A bitmap that was never created has no first pixel to copy from.
    if (m_bits.size() < 3) return;
    uint8_t r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    // When all three channels are equal, every byte is the same value, so one memset does the
    // whole fill.
    if (r == g && g == b) {
        std::memset(m_bits.data(), r, m_bits.size());
        return;
    }
    // One pixel, then the filled part doubled until the whole is done.
    m_bits[0] = r, m_bits[1] = g, m_bits[2] = b;
    // The filled prefix is copied onto what follows it, and the copy is clipped to what is left.
    // For 4 pixels (12 bytes), filled goes 3, 6, 12.
    size_t filled = 3, total = m_bits.size() / 3 * 3;
    while (filled < total) {
        size_t n = std::min(filled, total - filled);
        std::memcpy(m_bits.data() + filled, m_bits.data(), n);
        filled += n;
    }
}
