/*
 * Reads or copies a design, draws it once into the button's own bitmap, and copies that bitmap to
 * the screen on each paint. LoadEmbPattern reads a file or memory file, while the object overload
 * and RendorEmbPattern draw a copy of a held design; all of them reach DrawEmbThumbnail through
 * DrawIntoPicture, which scales the design by a fixed scale over its extent and centres it.
 * BlankPicture runs first so the bitmap exists, and DrawItem falls back to the plain button face
 * when none could be made.
 */
#include "ui/emb_button.h"

#include "core/settings.h"
#include "design/emb_object.h"
#include "design/open_design.h"
#include "platform/dc.h"
#include "ui/button_frames.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

// Set only in DrawItem, together with CEmbButton::idClicked.
int iLastEmbButtonClicked = 0;
int CEmbButton::idClicked = 0;

namespace {

// The file's design: 22 mm across, centred 13.25 mm in; a host's design twice that.
constexpr long kThumbnailScale = 2200000;
constexpr int kThumbnailCentre = 1325;
// Twice the thumbnail's scale and centre, used by RendorEmbPattern.
constexpr long kRenderScale = 4400000;
constexpr int kRenderCentre = 2650;

long LargerSide(int64_t width, int64_t height)
{
    // Absolute values in 64 bits, so a negative width from bounds that are not normalized still
    // counts; the cap keeps the result within 32-bit range.
    int64_t m = std::max(width < 0 ? -width : width, height < 0 ? -height : height);
    return (long)std::min<int64_t>(m, 0x7FFFFFFF);
}

// The drawing preference that marks every needle point, held off while a thumbnail is drawn.
class StitchPointsOff {
public:
    // Saves the flag and clears it; the destructor restores it when the scope ends, including on
    // an exception out of Draw.
    StitchPointsOff() : m_nSaved(GetSetup()->m_bStitchPoints) { GetSetup()->m_bStitchPoints = 0; }
    ~StitchPointsOff() { GetSetup()->m_bStitchPoints = m_nSaved; }

private:
    int m_nSaved;
};

} // namespace

long EmbThumbnailExtent(const CEmbObject& design)
{
    const CRect& rc = design.m_rcBounds;
    // A width of zero or less gives 0, which DrawEmbThumbnail treats as no scaling.
    if ((int64_t)rc.right - rc.left <= 0) return 0;
    return LargerSide((int64_t)rc.right - rc.left, (int64_t)rc.bottom - rc.top);
}

void DrawEmbThumbnail(CEmbObject& design, CDC* pDC, long nScale, long nExtent, int nCentre)
{
    if (nExtent > 0) {
        // With an extent of 1100 and a scale of 2200000 the factor is 2000, which the header reads
        // as thousandths, so the design doubles; integer division truncates.
        int32_t factor = (int32_t)(nScale / nExtent);
        design.ScaleBy(tagSIZE{factor, factor});
    }
    CRect rc = design.m_rcBounds;
    rc.NormalizeRect();
    // The midpoint is summed in 64 bits so left + right cannot overflow.
    int32_t cx = (int32_t)(((int64_t)rc.left + rc.right) / 2), cy = (int32_t)(((int64_t)rc.top + rc.bottom) / 2);
    // The first move is by minus the bounds' centre and the second by the fixed centre, which
    // leaves the bounds centred on (nCentre, -nCentre) as the header states.
    design.MoveTo(tagPOINT{-cx, -cy});
    design.MoveTo(tagPOINT{nCentre, -nCentre});
    StitchPointsOff hold;
    design.Draw(pDC, 100);
}

// ---------------------------------------------------------------- CEmbButton

IMPLEMENT_DYNCREATE(CEmbButton, CButton)

void CEmbButton::BlankPicture()
{
    if (!m_bBitmap) {
        CRect rc;
        GetClientRect(&rc);
        // At least 1 x 1, so a zero-size client area still gets a bitmap; m_bBitmap records
        // whether creation succeeded.
        m_bBitmap = m_Bitmap.CreateCompatibleBitmap(GetDC(), std::max(rc.Width(), 1), std::max(rc.Height(), 1)) != 0;
    }
    // Each drawing starts from the button face, so no earlier thumbnail shows through.
    m_Bitmap.Fill(GetSysColor(COLOR_BTNFACE));
}

void CEmbButton::DrawIntoPicture(CEmbObject& design, long nScale, long nExtent, int nCentre)
{
    CDC memory;
    memory.CreateCompatibleDC(GetDC());
    // The old bitmap is selected back afterwards so that m_Bitmap is not left inside the temporary
    // DC.
    CBitmap* old = memory.SelectObject(&m_Bitmap);
    DrawEmbThumbnail(design, &memory, nScale, nExtent, nCentre);
    memory.SelectObject(old);
}

int CEmbButton::LoadEmbPattern(const char* pszPath, CMemFile* pData)
{
    BlankPicture();
    EnableWindow(TRUE);
    // A null path or one shorter than 5 characters leaves the button blank and disabled; "a.pes"
    // is just long enough.
    if (!pszPath || std::strlen(pszPath) < 5) {
        EnableWindow(FALSE);
        Invalidate();
        return 0;
    }
    std::unique_ptr<CEmbObject> design(NewDesignObjectFor(pszPath));
    // Rewound before and after the read, so the same memory file can be read again later.
    if (pData) pData->SeekToBegin();
    // A condensed design reports a file it could not read through the last error only.
    GetSetup()->m_nLastError = 0;
    int ok = design->ReadObject(pszPath, 1, pData);
    if (pData) pData->SeekToBegin();
    if (!ok || GetSetup()->m_nLastError < 0 || design->GetNoStitches() <= 0) {
        EnableWindow(FALSE);
        Invalidate();
        return 0;
    }
    DrawIntoPicture(*design, kThumbnailScale, EmbThumbnailExtent(*design), kThumbnailCentre);
    Invalidate();
    return 1;
}

bool CEmbButton::DrawCopy(CEmbObject* pObject, long nScale, long nExtent, int nCentre)
{
    // Drawing scales and moves the design, so a copy keeps the host's design unchanged.
    std::unique_ptr<CEmbObject> copy(pObject ? pObject->Copy() : nullptr);
    if (!copy) return false;
    BlankPicture();
    EnableWindow(TRUE);
    DrawIntoPicture(*copy, nScale, nExtent, nCentre);
    Invalidate();
    return true;
}

int CEmbButton::LoadEmbPattern(CEmbObject* pObject)
{
    // A null object gives extent 0, and DrawCopy then returns false.
    return DrawCopy(pObject, kThumbnailScale, pObject ? EmbThumbnailExtent(*pObject) : 0, kThumbnailCentre) ? 1 : 0;
}

int CEmbButton::RendorEmbPattern(CEmbObject* pObject, CRect rect)
{
    // The extent comes from rect rather than the design, so the factor depends only on the
    // rectangle's larger side.
    return DrawCopy(pObject, kRenderScale, LargerSide(rect.Width(), rect.Height()), kRenderCentre) ? 1 : 0;
}

void CEmbButton::ClearEmbPattern()
{
    EnableWindow(FALSE);
    BlankPicture();
    Invalidate();
}

void CEmbButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    DrawingPaletteScope palette(pDC);
    if (IsDrawnPressed(lpDIS)) idClicked = iLastEmbButtonClicked = (int)lpDIS->CtlID;
    DrawButtonFrames(pDC, lpDIS, GetState(), [&](const CRect& face) {
        if (!m_bBitmap) {
            pDC->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
            return;
        }
        // The picture covers the client area; the frames are drawn over its edge.
        CDC memory;
        memory.CreateCompatibleDC(pDC);
        CBitmap* old = memory.SelectObject(&m_Bitmap);
        // The same rectangle is copied from the bitmap as is painted, since both share client
        // coordinates.
        pDC->BitBlt(face.left, face.top, face.Width(), face.Height(), &memory, face.left, face.top, SRCCOPY);
        memory.SelectObject(old);
    });
}
