/*
 * Draws lines, boxes, text and bitmaps with Qt on behalf of code that holds a presentation space.
 * A space has either a painter, for use during a paint, or an overlay window, for figures shown
 * outside one. The setters store colors, line style, mix and position in the space, and the
 * drawing calls read them later. Lines, boxes and single pixels become a QRegion, which Fill puts
 * out in the current mix; text and bitmaps go straight to the painter, always in the normal mode,
 * and fail on an overlay space.
 */
#include "platform/pm/pmgpi.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>

#include "platform/pm/gpi_p.h"
#include "platform/pm/pm_p.h"
#include "platform/pm/pmqt.h"

namespace {

PresentationSpace* PS(HPS hps) { return reinterpret_cast<PresentationSpace*>(hps); }

// The two named colors are compared before the value is read as RGB. Any other value gives its low
// 24 bits as 0xRRGGBB, so 0x0000FF is blue, and the result is always opaque.
QColor ColorOf(LONG clr)
{
    if (clr == CLR_BLACK)
        return QColor(0, 0, 0);
    if (clr == CLR_WHITE)
        return QColor(255, 255, 255);
    return QColor::fromRgb(static_cast<QRgb>(clr) & 0xFFFFFF);
}

// Figures are turned into the exact set of pixels they cover before they
// are drawn: in the invert mix each pixel must be touched once, or a corner
// drawn by two sides would invert back.
void AddPixel(QRegion& region, LONG x, LONG y)
{
    region += QRect(x, y, 1, 1);
}

// A dotted line keeps the pixels whose x + y is even, so that the dots of
// a connector continue from one row to the next.
QRegion Dotted(const QRegion& solid)
{
    // In row 0 the pixels at x 0, 2 and 4 stay, in row 1 those at 1, 3 and 5. The test uses the
    // coordinates themselves, not the distance from the line's start, so separate figures share
    // one pattern.
    QRegion dots;
    for (const QRect& r : solid) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (((x + y) & 1) == 0)
                    dots += QRect(x, y, 1, 1);
            }
        }
    }
    return dots;
}

// Both end points belong to the line. Extra width goes to the right of a vertical line and below a
// horizontal one: (5,2) to (5,9) with width 2 covers x 5 to 6 and y 2 to 9. Equal points give a
// single pixel at width 1.
QRegion LinePixels(const POINTL& a, const POINTL& b, LONG width)
{
    const LONG w = std::max<LONG>(width, 1);
    QRegion region;
    if (a.x == b.x) {
        region = QRect(QPoint(a.x, std::min(a.y, b.y)), QPoint(a.x + w - 1, std::max(a.y, b.y)));
    } else if (a.y == b.y) {
        region = QRect(QPoint(std::min(a.x, b.x), a.y), QPoint(std::max(a.x, b.x), a.y + w - 1));
    } else {
        // Bresenham, both end points included.
        LONG x = a.x, y = a.y;
        const LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        const LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        // dy is kept negative, so err weighs both directions at once. From (0,0) to (3,1), dx is
        // 3, dy is -1 and err starts at 2; the pixels are (0,0), (1,0), (2,1) and (3,1).
        LONG err = dx + dy;
        for (;;) {
            // The squares of a wide line overlap from step to step; the region merges them, so no
            // pixel is counted twice.
            region += QRect(x, y, w, w);
            if (x == b.x && y == b.y)
                break;
            const LONG e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    }
    return region;
}

QRegion Styled(const QRegion& solid, LONG lineType)
{
    return lineType == LINETYPE_DOT ? Dotted(solid) : solid;
}

void Fill(PresentationSpace* ps, const QRegion& region, LONG clr)
{
    if (region.isEmpty())
        return;
    if (ps->overlayWindow) {
        // Outside a paint only the invert mix leaves a figure that can be
        // taken away again; anything else would be lost at the next paint.
        if (ps->mix == FM_INVERT)
            pm::ToggleOverlay(ps->overlayWindow, region);
        return;
    }
    QPainter* p = ps->painter;
    if (!p)
        return;
    const QPainter::CompositionMode previous = p->compositionMode();
    QColor color = ColorOf(clr);
    if (ps->mix == FM_INVERT) {
        // This mode flips what is already there, whatever color is given, so drawing the same
        // region again restores it.
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        color = Qt::black;
    } else if (ps->mix == FM_XOR) {
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    } else {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The rectangles of a QRegion do not overlap, which keeps the rule of one touch per pixel.
    for (const QRect& r : region)
        p->fillRect(r, color);
    p->setCompositionMode(previous);
}

// A font set in the space wins over the painter's. An overlay space without one falls back to the
// application's default font, so text can be measured there too.
QFont FontOf(PresentationSpace* ps)
{
    if (ps->font)
        return ps->font->font;
    return ps->painter ? ps->painter->font() : QFont();
}

}  // namespace

// The space keeps the bare pointer, so the painter must live as long as the space is drawn on.
// GpiDestroyPSForPainter is the matching end; WinReleasePS refuses such a space.
HPS GpiCreatePSForPainter(QPainter* painter)
{
    auto* ps = new PresentationSpace;
    ps->painter = painter;
    return reinterpret_cast<HPS>(ps);
}

void GpiDestroyPSForPainter(HPS hps)
{
    delete PS(hps);
}

QPainter* GpiPainterOf(HPS hps)
{
    return hps ? PS(hps)->painter : nullptr;
}

HPS WinGetPS(HWND hwnd)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return nullptr;
    auto* ps = new PresentationSpace;
    ps->overlayWindow = pm::ClientOf(w);
    return reinterpret_cast<HPS>(ps);
}

BOOL WinReleasePS(HPS hps)
{
    // Only a space with an overlay window is released here; one made for a painter is left alone
    // and still has to be destroyed by its owner.
    if (!hps || !PS(hps)->overlayWindow)
        return false;
    delete PS(hps);
    return true;
}

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    if (!hps)
        return false;
    PresentationSpace* ps = PS(hps);
    // One color serves lines, areas and text alike; GpiSetAttrs can set them apart afterwards. The
    // text background is not touched.
    ps->line.lColor = ps->area.lColor = ps->chars.lColor = lColor;
    return true;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
    if (!hps)
        return false;
    PS(hps)->chars.lBackColor = lColor;
    return true;
}

BOOL GpiSetLineType(HPS hps, LONG lLineType)
{
    if (!hps || (lLineType != LINETYPE_SOLID && lLineType != LINETYPE_DOT))
        return false;
    PS(hps)->line.usType = lLineType;
    return true;
}

BOOL GpiSetLineWidth(HPS hps, LONG lWidth)
{
    if (!hps || lWidth < 1)
        return false;
    PS(hps)->line.fxWidth = lWidth;
    return true;
}

// The primitive type alone decides how the untyped pointer is read, so it must match the bundle
// passed. Only fields named in the mask are taken over; the others keep their values.
BOOL GpiSetAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, ULONG, const void* ppbunAttrs)
{
    if (!hps || !ppbunAttrs)
        return false;
    PresentationSpace* ps = PS(hps);
    switch (lPrimType) {
    case PRIM_LINE: {
        const auto* b = static_cast<const LINEBUNDLE*>(ppbunAttrs);
        if (flAttrMask & LBB_COLOR)
            ps->line.lColor = b->lColor;
        if (flAttrMask & LBB_TYPE)
            ps->line.usType = b->usType;
        // A width below 1 is raised to 1 here, while GpiSetLineWidth refuses it.
        if (flAttrMask & LBB_WIDTH)
            ps->line.fxWidth = std::max<LONG>(b->fxWidth, 1);
        return true;
    }
    case PRIM_AREA: {
        const auto* b = static_cast<const AREABUNDLE*>(ppbunAttrs);
        if (flAttrMask & ABB_COLOR)
            ps->area.lColor = b->lColor;
        if (flAttrMask & ABB_SYMBOL)
            ps->area.usSymbol = b->usSymbol;
        return true;
    }
    case PRIM_CHAR: {
        const auto* b = static_cast<const CHARBUNDLE*>(ppbunAttrs);
        if (flAttrMask & CBB_COLOR)
            ps->chars.lColor = b->lColor;
        if (flAttrMask & CBB_BACK_COLOR)
            ps->chars.lBackColor = b->lBackColor;
        return true;
    }
    default:
        return false;
    }
}

BOOL GpiSetMix(HPS hps, LONG lMixMode)
{
    if (!hps || (lMixMode != FM_OVERPAINT && lMixMode != FM_INVERT && lMixMode != FM_XOR))
        return false;
    PS(hps)->mix = lMixMode;
    return true;
}

BOOL GpiMove(HPS hps, const POINTL* pptl)
{
    if (!hps || !pptl)
        return false;
    PS(hps)->position = *pptl;
    return true;
}

LONG GpiLine(HPS hps, const POINTL* pptl)
{
    if (!hps || !pptl)
        return 0;
    PresentationSpace* ps = PS(hps);
    Fill(ps, Styled(LinePixels(ps->position, *pptl, ps->line.fxWidth), ps->line.usType), ps->line.lColor);
    // The end becomes the next start, so a chain of lines needs one GpiMove and then only GpiLine
    // calls.
    ps->position = *pptl;
    return 1;
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlCorner, LONG, LONG)
{
    if (!hps || !pptlCorner)
        return 0;
    PresentationSpace* ps = PS(hps);
    // The corners may come in any order, and both lie inside the box. The current position is read
    // but not moved.
    const QRect outer(QPoint(std::min(ps->position.x, pptlCorner->x), std::min(ps->position.y, pptlCorner->y)),
                      QPoint(std::max(ps->position.x, pptlCorner->x), std::max(ps->position.y, pptlCorner->y)));
    // Fill without outline covers the whole box, border pixels included.
    if (lControl == DRO_FILL) {
        if (ps->area.usSymbol != PATSYM_NOSHADE)
            Fill(ps, QRegion(outer), ps->area.lColor);
        return 1;
    }
    // The outline grows inwards from the corners with the line width.
    const LONG w = ps->line.fxWidth;
    // For corners (0,0) and (9,9) with width 2 the inner part runs from (2,2) to (7,7), which
    // leaves an outline of 100 - 36 = 64 pixels. Where the box is too thin for an inner part, the
    // outline covers all of it.
    const QRect inner = outer.adjusted(w, w, -w, -w);
    const QRegion outline = QRegion(outer).subtracted(inner.isValid() ? QRegion(inner) : QRegion());
    // Fill and outline share no pixel, so a box with both still inverts each pixel once.
    if ((lControl & DRO_FILL) && ps->area.usSymbol != PATSYM_NOSHADE && inner.isValid())
        Fill(ps, QRegion(inner), ps->area.lColor);
    if (lControl & DRO_OUTLINE)
        Fill(ps, Styled(outline, ps->line.usType), ps->line.lColor);
    return 1;
}

LONG GpiSetPel(HPS hps, const POINTL* pptl)
{
    if (!hps || !pptl)
        return 0;
    QRegion pel;
    AddPixel(pel, pptl->x, pptl->y);
    // Uses the line color and the mix, but neither line type nor width, and leaves the position
    // alone.
    Fill(PS(hps), pel, PS(hps)->line.lColor);
    return 1;
}

HFONT GpiCreateFont(const FATTRS& fat)
{
    auto* hfont = new HFONT__;
    // "Helv" stands for the desktop's sans-serif face.
    hfont->font = QFont(QString::fromStdString(fat.szFacename == "Helv" ? std::string("Helvetica") : fat.szFacename));
    hfont->font.setStyleHint(QFont::SansSerif);
    // The height is in pixels, not points, and at least 1, since Qt takes no pixel size of zero or
    // less.
    hfont->font.setPixelSize(std::max<LONG>(fat.lMaxBaselineExt, 1));
    hfont->font.setWeight((fat.fsSelection & FATTR_SEL_BOLD) ? QFont::Bold : QFont::Normal);
    hfont->font.setItalic(fat.fsSelection & FATTR_SEL_ITALIC);
    return hfont;
}

BOOL GpiDeleteFont(HFONT hfont)
{
    if (!hfont)
        return false;
    // A space holds only the pointer to its font, so set another font in every space still in use
    // before deleting this one.
    delete hfont;
    return true;
}

HFONT GpiSetFont(HPS hps, HFONT hfont)
{
    if (!hps)
        return nullptr;
    // The previous font is returned so that the caller can put it back; null returns the space to
    // the painter's own font.
    HFONT previous = PS(hps)->font;
    PS(hps)->font = hfont;
    return previous;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, const std::string& text)
{
    return GpiCharStringPosAt(hps, pptlStart, nullptr, 0, text);
}

LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                        const std::string& text)
{
    if (!hps || !pptlStart)
        return 0;
    PresentationSpace* ps = PS(hps);
    QPainter* p = ps->painter;
    if (!p)
        return 0;
    // The right and bottom edges of a RECTL lie outside it, while QRect's corners are inside:
    // xLeft 0 and xRight 10 cover the pixels 0 to 9.
    const QRect box = prclRect ? QRect(QPoint(prclRect->xLeft, prclRect->yTop),
                                       QPoint(prclRect->xRight - 1, prclRect->yBottom - 1))
                               : QRect();
    // Font, pen, clip and mode change below; the restore keeps them from reaching later drawing.
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (prclRect && (flOptions & CHS_OPAQUE))
        p->fillRect(box, ColorOf(ps->chars.lBackColor));
    // Intersecting keeps a clip already set on the painter in force; replacing it would let text
    // out of that area.
    if (prclRect && (flOptions & CHS_CLIP))
        p->setClipRect(box, Qt::IntersectClip);
    const QFont font = FontOf(ps);
    p->setFont(font);
    p->setPen(ColorOf(ps->chars.lColor));
    const QFontMetrics fm(font);
    // The start point is the top left of the text, but Qt draws from the baseline, hence the added
    // ascent.
    p->drawText(QPoint(pptlStart->x, pptlStart->y + fm.ascent()), QString::fromStdString(text));
    p->restore();
    // The position moves on by the text's advance, so a following piece can start there, still at
    // the top of the line.
    ps->position = POINTL{pptlStart->x + fm.horizontalAdvance(QString::fromStdString(text)), pptlStart->y};
    return 1;
}

BOOL GpiQueryTextBox(HPS hps, const std::string& text, SIZEL* psizl)
{
    if (!hps || !psizl)
        return false;
    // Takes the same font and advance as the drawing, so the width agrees with how far
    // GpiCharStringPosAt moves the position.
    const QFontMetrics fm(FontOf(PS(hps)));
    *psizl = SIZEL{fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
    return true;
}

HBITMAP GpiLoadBitmap(HPS, HMODULE, ULONG idBitmap, LONG, LONG)
{
    // The number is the name of the image in the program's Qt resources: 12 loads
    // ":/images/12.xpm". A missing image gives null; a loaded one is to be freed with
    // GpiDeleteBitmap.
    QPixmap pixmap(QStringLiteral(":/images/%1.xpm").arg(idBitmap));
    if (pixmap.isNull())
        return nullptr;
    auto* hbm = new HBITMAP__;
    hbm->pixmap = pixmap;
    return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    if (!hbm)
        return false;
    delete hbm;
    return true;
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* prclSrc, const POINTL* pptlDst, LONG, LONG, ULONG)
{
    if (!hpsDst || !hbm || !pptlDst)
        return false;
    QPainter* p = PS(hpsDst)->painter;
    if (!p)
        return false;
    // Without a source rectangle the whole bitmap is drawn. The target is only a point, so the
    // part taken is not stretched.
    const QRect source = prclSrc ? QRect(QPoint(prclSrc->xLeft, prclSrc->yTop),
                                         QPoint(prclSrc->xRight - 1, prclSrc->yBottom - 1))
                                 : hbm->pixmap.rect();
    const QPainter::CompositionMode previous = p->compositionMode();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawPixmap(QPoint(pptlDst->x, pptlDst->y), hbm->pixmap, source);
    p->setCompositionMode(previous);
    return true;
}

QPixmap PixmapOf(HBITMAP hbm)
{
    // The returned QPixmap shares its data by count, so it stays valid after the bitmap is
    // deleted.
    return hbm ? hbm->pixmap : QPixmap();
}
