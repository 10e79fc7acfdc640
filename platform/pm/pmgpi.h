// The drawing surface rows and captions are painted with. A presentation
// space wraps the painter of one Qt paint event and is valid only during it.
//
// Coordinates are top-down, local to the window painted: x grows to the
// right, y downwards, text is placed by the top-left corner of its text
// box. Boxes include both corners; lines include both end points.
//
// Colours are RGB values 0xRRGGBB (RGB_BLACK ...), or the indices CLR_BLACK
// and CLR_WHITE.
#pragma once

#include <string>

#include "platform/pm/pmwin.h"

class QPainter;

struct HPS__;
using HPS = HPS__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HFONT__;
using HFONT = HFONT__*;

// Made by the widget that paints (a list box row, the main window's client)
// around its painter; destroyed when the paint ends.
HPS GpiCreatePSForPainter(QPainter* painter);
void GpiDestroyPSForPainter(HPS hps);
QPainter* GpiPainterOf(HPS hps);

// Drawing outside a paint (the feedback of a drag): only figures in the
// invert mix are allowed. They stay on the window, over what it paints,
// until the same figure is drawn again. For a list box the surface is its
// client area (the viewport).
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);

// ---------------------------------------------------------------- attributes

constexpr LONG RGB_BLACK = 0x000000;
constexpr LONG RGB_WHITE = 0xFFFFFF;
constexpr LONG RGB_BLUE = 0x0000FF;
constexpr LONG RGB_RED = 0xFF0000;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;

// Colour of lines, pels, text and area interiors alike.
BOOL GpiSetColor(HPS hps, LONG lColor);
// Colour that opaque text boxes are filled with.
BOOL GpiSetBackColor(HPS hps, LONG lColor);

constexpr LONG LINETYPE_DOT = 3;
constexpr LONG LINETYPE_SOLID = 7;
BOOL GpiSetLineType(HPS hps, LONG lLineType);
// Line width in pixels (a wide line grows to the right of a vertical line
// and below a horizontal one).
BOOL GpiSetLineWidth(HPS hps, LONG lWidth);

// Pen and brush apart: the line bundle for outlines and lines, the area
// bundle for interiors, the character bundle for text.
constexpr LONG PRIM_LINE = 1;
constexpr LONG PRIM_CHAR = 2;
constexpr LONG PRIM_AREA = 4;
constexpr ULONG LBB_COLOR = 0x0001;
constexpr ULONG LBB_WIDTH = 0x0010;
constexpr ULONG LBB_TYPE = 0x0040;
constexpr ULONG ABB_COLOR = 0x0001;
constexpr ULONG ABB_SYMBOL = 0x0040;
constexpr ULONG CBB_COLOR = 0x0001;
constexpr ULONG CBB_BACK_COLOR = 0x0002;
constexpr LONG PATSYM_SOLID = 16;
constexpr LONG PATSYM_NOSHADE = 15;  // hollow interior
struct LINEBUNDLE {
    LONG lColor = RGB_BLACK;
    LONG usType = LINETYPE_SOLID;
    LONG fxWidth = 1;  // pixels
};
struct AREABUNDLE {
    LONG lColor = RGB_BLACK;
    LONG usSymbol = PATSYM_SOLID;
};
struct CHARBUNDLE {
    LONG lColor = RGB_BLACK;
    LONG lBackColor = RGB_WHITE;
};
BOOL GpiSetAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, ULONG flDefMask, const void* ppbunAttrs);

// Mix: FM_OVERPAINT draws the colour; FM_INVERT inverts the pixels the
// figure covers, whatever the colour, so drawing the same figure twice
// removes it; FM_XOR combines the colour with the pixels.
constexpr LONG FM_OVERPAINT = 2;
constexpr LONG FM_XOR = 4;
constexpr LONG FM_INVERT = 6;
BOOL GpiSetMix(HPS hps, LONG lMixMode);

// ---------------------------------------------------------------- figures

// Current position, and a line from it to pptl (which becomes current).
BOOL GpiMove(HPS hps, const POINTL* pptl);
LONG GpiLine(HPS hps, const POINTL* pptl);
// Box between the current position and the corner: outline with the line
// bundle, interior with the area bundle.
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;
LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlCorner, LONG lHRound, LONG lVRound);
LONG GpiSetPel(HPS hps, const POINTL* pptl);

// ---------------------------------------------------------------- text

// A font made once and used in any presentation space until deleted.
// lMaxBaselineExt is the character height in pixels.
constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;
struct FATTRS {
    std::string szFacename = "Helv";
    LONG lMaxBaselineExt = 12;
    USHORT fsSelection = 0;
};
HFONT GpiCreateFont(const FATTRS& fat);
BOOL GpiDeleteFont(HFONT hfont);
// Selects the font for text and text measuring; returns the previous one
// (NULLHANDLE for the painter's own font).
HFONT GpiSetFont(HPS hps, HFONT hfont);

// Text with its box's top-left corner at pptlStart. CHS_OPAQUE fills prclRect
// with the background colour first; CHS_CLIP keeps the text inside prclRect.
constexpr ULONG CHS_OPAQUE = 0x0001;
constexpr ULONG CHS_CLIP = 0x0004;
LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, const std::string& text);
LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                        const std::string& text);
// Width and height of the text in the selected font.
BOOL GpiQueryTextBox(HPS hps, const std::string& text, SIZEL* psizl);

// ---------------------------------------------------------------- bitmaps

// Bitmap idBitmap of the program's resources (":/images/<id>.xpm"), or
// NULLHANDLE when there is none. hps may be NULLHANDLE.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
BOOL GpiDeleteBitmap(HBITMAP hbm);
// Copies the bitmap unchanged with its top-left corner at pptlDst (prclSrc:
// the part to copy, nullptr for all of it).
constexpr ULONG DBM_NORMAL = 0x0000;
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* prclSrc, const POINTL* pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl);
