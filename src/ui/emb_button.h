// The design browser's picture buttons: an owner-drawn button that shows a design as a
// stitched thumbnail, drawn once into a bitmap of its own and copied to the button whenever
// it is painted.
#pragma once

#include "platform/controls.h"
#include "platform/gdi.h"

class CEmbObject;
class CMemFile;

// The control ID of the design button last drawn pressed, library-wide.
extern int iLastEmbButtonClicked;

// Draws a design the way the design buttons do, at zoom 100 with the stitch point marks held
// off: when nExtent is positive it is first scaled by nScale / nExtent thousandths on both
// axes, then its bounds are centred on (nCentre, -nCentre). The design is changed by it.
// The buttons use a scale of 2200000 and the centre 1325 (a design 22 mm across around a
// point 13.25 mm in), which on a 96 dpi device fills a 101-pixel square.
void DrawEmbThumbnail(CEmbObject& design, CDC* pDC, long nScale, long nExtent, int nCentre);
// The larger side of the design's bounds, or 0 when its width is not positive.
long EmbThumbnailExtent(const CEmbObject& design);

class CEmbButton : public CButton {
public:
    CEmbButton() = default;

    // The control ID of the design button last drawn pressed.
    static int idClicked;

    // Reads the design of that path (from the memory file when one is given) and draws its
    // thumbnail; 1 on success. A design that cannot be read leaves a blank picture and the
    // button disabled.
    int LoadEmbPattern(const char* pszPath, CMemFile* pData);
    // Draws a copy of a design the host holds, as a file's design is drawn; 1 when the copy
    // could be made.
    int LoadEmbPattern(CEmbObject* pObject);
    // Draws a copy of a design scaled to the larger side of rect, twice the size of the
    // thumbnail's; 1 when the copy could be made.
    int RendorEmbPattern(CEmbObject* pObject, CRect rect);
    // A blank picture; the button is disabled.
    void ClearEmbPattern();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The picture, the size of the button's client area once it exists.
    const CBitmap& GetPicture() const { return m_Bitmap; }
    bool HasPicture() const { return m_bBitmap; }

    DECLARE_DYNCREATE(CEmbButton)

private:
    // Creates the bitmap on first use and fills it with the button face.
    void BlankPicture();
    // Draws a copy of the design into the picture; false when no copy could be made.
    bool DrawCopy(CEmbObject* pObject, long nScale, long nExtent, int nCentre);
    void DrawIntoPicture(CEmbObject& design, long nScale, long nExtent, int nCentre);

    CBitmap m_Bitmap;
    bool m_bBitmap = false;
};
