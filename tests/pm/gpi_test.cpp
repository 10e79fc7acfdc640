// The drawing surface, checked on pixels: figure geometry in top-down
// coordinates, line types, the invert mix, text boxes and bitmaps.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "platform/pm/pmgpi.h"

namespace {

// A white raster surface with a presentation space on it.
struct Surface {
    // The order matters: the painter begins on a finished image, and the presentation space is
    // made on an active painter. End takes them down in reverse.
    explicit Surface(int w = 40, int h = 40) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        hps = GpiCreatePSForPainter(&painter);
    }
    ~Surface() { End(); }
    // A second call does nothing, since hps is null after the first. A test may therefore end the
    // drawing early to read image, and the destructor can still call this.
    void End()
    {
        if (hps) {
            GpiDestroyPSForPainter(hps);
            hps = nullptr;
            painter.end();
        }
    }
    // The painter is ended for the read and begun again on the same image. QPainter::begin resets
    // the painter's own state, so the colours and line types that later figures rely on must be
    // held by hps. The mask drops the alpha byte, so results compare with plain 0xRRGGBB values.
    // Use it only while hps is open.
    QRgb At(int x, int y) { painter.end(); QRgb c = image.pixel(x, y) & 0xFFFFFF; painter.begin(&image); return c; }
    void Line(POINTL a, POINTL b) { GpiMove(hps, &a); GpiLine(hps, &b); }
    // The current position is one corner and b the opposite one; the two zeros leave the corners
    // square.
    void Box(POINTL a, POINTL b, LONG control) { GpiMove(hps, &a); GpiBox(hps, control, &b, 0, 0); }

    // Declared before painter and so destroyed after it, as a paint device must outlive its
    // painter.
    QImage image;
    QPainter painter;
    HPS hps = nullptr;
};

constexpr QRgb WHITE = 0xFFFFFF;
constexpr QRgb BLACK = 0x000000;

}  // namespace

TEST(Gpi, BoxIncludesBothCornersWithOutlineAndInteriorApart)
{
    Surface s;
    LINEBUNDLE pen{0xFF0000, LINETYPE_SOLID, 1};
    AREABUNDLE brush{0x0000FF, PATSYM_SOLID};
    GpiSetAttrs(s.hps, PRIM_LINE, LBB_COLOR | LBB_TYPE | LBB_WIDTH, 0, &pen);
    GpiSetAttrs(s.hps, PRIM_AREA, ABB_COLOR, 0, &brush);
    // With both corners included the box is 5 pixels wide: outline at 2 and 6, interior from 3 to
    // 5, and 7 already outside.
    s.Box({2, 2}, {6, 6}, DRO_OUTLINEFILL);
    EXPECT_EQ(s.At(2, 2), 0xFF0000u);
    EXPECT_EQ(s.At(6, 6), 0xFF0000u);
    EXPECT_EQ(s.At(4, 4), 0x0000FFu);
    EXPECT_EQ(s.At(7, 7), WHITE);
    EXPECT_EQ(s.At(1, 4), WHITE);

    brush.usSymbol = PATSYM_NOSHADE;  // hollow interior
    // The mask names the symbol alone, so the pen set above still draws the red outline.
    GpiSetAttrs(s.hps, PRIM_AREA, ABB_SYMBOL, 0, &brush);
    s.Box({10, 2}, {14, 6}, DRO_OUTLINEFILL);
    EXPECT_EQ(s.At(10, 4), 0xFF0000u);
    EXPECT_EQ(s.At(12, 4), WHITE);
}

TEST(Gpi, LinesPelsAndLineTypes)
{
    Surface s;
    GpiSetColor(s.hps, RGB_BLACK);
    // Solid: both end points drawn.
    s.Line({1, 0}, {1, 17});
    EXPECT_EQ(s.At(1, 0), BLACK);
    EXPECT_EQ(s.At(1, 17), BLACK);
    EXPECT_EQ(s.At(1, 18), WHITE);
    // Dotted: every other pixel, by x + y, so dots continue across rows.
    GpiSetLineType(s.hps, LINETYPE_DOT);
    // At x = 10, y = 0 gives the even sum 10 and a dot, y = 1 gives 11 and a gap, and y = 16 gives
    // 26 and a dot again.
    s.Line({10, 0}, {10, 17});
    EXPECT_EQ(s.At(10, 0), BLACK);
    EXPECT_EQ(s.At(10, 1), WHITE);
    EXPECT_EQ(s.At(10, 16), BLACK);
    s.Line({0, 30}, {5, 30});
    EXPECT_EQ(s.At(0, 30), BLACK);
    EXPECT_EQ(s.At(1, 30), WHITE);
    // Width 2 grows to the right of a vertical line.
    GpiSetLineType(s.hps, LINETYPE_SOLID);
    GpiSetLineWidth(s.hps, 2);
    s.Line({20, 0}, {20, 5});
    EXPECT_EQ(s.At(21, 3), BLACK);
    EXPECT_EQ(s.At(22, 3), WHITE);
    // Single pixels in the current colour.
    GpiSetColor(s.hps, 0x00FF00);
    POINTL pel{30, 30};
    GpiSetPel(s.hps, &pel);
    EXPECT_EQ(s.At(30, 30), 0x00FF00u);
    EXPECT_EQ(s.At(31, 30), WHITE);
}

TEST(Gpi, InvertMixRemovesAFigureDrawnTwice)
{
    Surface s;
    // Something under the figures, which must come back unchanged.
    GpiSetColor(s.hps, 0x808080);
    // Fills rows 0 to 9 over the full width, so the figures below lie partly on grey and partly on
    // white.
    s.Box({0, 0}, {39, 9}, DRO_FILL);
    s.End();
    const QImage before = s.image.copy();
    s.painter.begin(&s.image);
    s.hps = GpiCreatePSForPainter(&s.painter);

    // The splitter bar (black pen and brush) and the dotted drag outline.
    GpiSetMix(s.hps, FM_INVERT);
    // Inverting with black flips the colour bits beneath: 0xFFFFFF becomes 0x000000 and 0x808080
    // becomes 0x7F7F7F, and a second flip restores them. This holds only if a figure touches each
    // pixel once; an outline overlapping its own interior would cancel itself there.
    auto draw = [&] {
        GpiSetColor(s.hps, RGB_BLACK);
        GpiSetLineType(s.hps, LINETYPE_SOLID);
        GpiSetLineWidth(s.hps, 1);
        s.Box({5, 2}, {8, 30}, DRO_OUTLINEFILL);
        GpiSetLineType(s.hps, LINETYPE_DOT);
        GpiSetLineWidth(s.hps, 2);
        AREABUNDLE hollow{RGB_BLACK, PATSYM_NOSHADE};
        GpiSetAttrs(s.hps, PRIM_AREA, ABB_SYMBOL, 0, &hollow);
        s.Box({12, 4}, {35, 21}, DRO_OUTLINEFILL);
        // The second draw starts with the bar again, which needs its solid interior; left hollow,
        // the first bar's inside would stay inverted.
        AREABUNDLE solid{RGB_BLACK, PATSYM_SOLID};
        GpiSetAttrs(s.hps, PRIM_AREA, ABB_SYMBOL, 0, &solid);
    };
    draw();
    EXPECT_EQ(s.At(6, 20), BLACK) << "black inverted over white shows black";
    EXPECT_EQ(s.At(6, 5), 0x7F7F7Fu) << "grey inverted";
    EXPECT_EQ(s.At(12, 20), BLACK) << "a dot of the outline";
    // At width 2 the left edge covers columns 12 and 13, so both probes lie on it: 12 + 20 is
    // even, a dot, and 13 + 20 is odd, a gap.
    EXPECT_EQ(s.At(13, 20), WHITE) << "a gap between dots";
    EXPECT_EQ(s.At(20, 15), WHITE) << "the hollow interior";
    draw();
    s.End();
    EXPECT_EQ(s.image, before);
}

TEST(Gpi, TextBoxOpaqueAndMeasured)
{
    Surface s(80, 30);
    FATTRS fat;
    fat.lMaxBaselineExt = 12;
    HFONT font = GpiCreateFont(fat);
    GpiSetFont(s.hps, font);
    SIZEL one, five;
    GpiQueryTextBox(s.hps, "X", &one);
    GpiQueryTextBox(s.hps, "XXXXX", &five);
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(five.cx, 4 * one.cx);
    EXPECT_GT(five.cy, 0);

    GpiSetColor(s.hps, RGB_WHITE);
    GpiSetBackColor(s.hps, RGB_BLUE);
    const RECTL box{2, 2, 60, 20};
    const POINTL at{3, 3};
    GpiCharStringPosAt(s.hps, &at, &box, CHS_OPAQUE, "a");
    // This point is far from the single letter at (3, 3), so its blue can only come from the fill.
    EXPECT_EQ(s.At(58, 18), 0x0000FFu) << "the box is filled first";
    EXPECT_EQ(s.At(60, 18), WHITE) << "the right edge is outside";
    // GpiSetFont hands back the font it replaces, so the font is taken out of use before it is
    // deleted.
    GpiDeleteFont(GpiSetFont(s.hps, nullptr));
}

TEST(Gpi, BitmapsAreCopiedUnchanged)
{
    Surface s;
    for (ULONG id = 1; id <= 10; ++id) {
        HBITMAP hbm = GpiLoadBitmap(nullptr, 0, id, 0, 0);
        ASSERT_NE(hbm, nullptr) << id;
        GpiDeleteBitmap(hbm);
    }
    EXPECT_EQ(GpiLoadBitmap(nullptr, 0, 11, 0, 0), nullptr);
    HBITMAP hbm = GpiLoadBitmap(nullptr, 0, 4, 0, 0);
    const POINTL at{10, 12};
    ASSERT_TRUE(WinDrawBitmap(s.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
    s.End();
    const QImage picture = QImage(":/images/4.xpm").convertToFormat(QImage::Format_RGB32);
    // Fixes the size the loops rely on, so they stay inside picture.
    ASSERT_EQ(picture.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(s.image.pixel(10 + x, 12 + y), picture.pixel(x, y)) << x << "," << y;
    GpiDeleteBitmap(hbm);
}

TEST(Gpi, InvertFiguresOutsideAPaintStayUntilDrawnAgain)
{
    QWidget window;
    window.resize(60, 40);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // grab() renders the window afresh, so a figure shows up here only if painting the window
    // draws it again.
    auto pixel = [&](int x, int y) { return window.grab().toImage().pixel(x, y) & 0xFFFFFF; };

    auto drawBar = [&](LONG mix) {
        // Every call takes and releases its own presentation space, so a figure that lasts must be
        // kept with the window and not with hps.
        HPS hps = WinGetPS(reinterpret_cast<HWND>(&window));
        GpiSetMix(hps, mix);
        GpiSetColor(hps, RGB_BLACK);
        POINTL a{10, 5}, b{15, 30};
        GpiMove(hps, &a);
        GpiBox(hps, DRO_OUTLINEFILL, &b, 0, 0);
        WinReleasePS(hps);
    };
    drawBar(FM_OVERPAINT);  // not kept: it would vanish at the next paint anyway
    EXPECT_EQ(pixel(12, 10), WHITE);
    drawBar(FM_INVERT);
    // x = 12 lies inside the bar, which runs from 10 to 15, and x = 20 outside it.
    EXPECT_EQ(pixel(12, 10), BLACK);
    EXPECT_EQ(pixel(20, 10), WHITE);
    window.update();  // a repaint of the window keeps the figure
    EXPECT_EQ(pixel(12, 10), BLACK);
    drawBar(FM_INVERT);
    EXPECT_EQ(pixel(12, 10), WHITE);
}
