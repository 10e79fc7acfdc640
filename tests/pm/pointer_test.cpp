// Pointers, system values and colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QScreen>

#include "platform/pm/pmptr.h"
#include "platform/pm/pmqt.h"
#include "platform/pm/pmsys.h"

// The calls for pointers, system values and colours are checked against the Qt state behind them:
// the override cursor, the application palette and the primary screen. That state belongs to the
// whole application, so the tests put back what they change, by restoring the arrow, destroying
// the pointer in use or setting the saved palette. One that left it altered would upset the tests
// after it.
TEST(Pointers, WaitPointerShowsUntilTheArrowIsRestored)
{
    HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
    HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false);
    HPOINTER size = WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, false);
    ASSERT_TRUE(arrow && wait && size);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    WinSetPointer(HWND_DESKTOP, wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Changing pointers replaces, never stacks: one arrow restores all.
    WinSetPointer(HWND_DESKTOP, size);
    WinSetPointer(HWND_DESKTOP, wait);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
    WinSetPointer(HWND_DESKTOP, arrow);
    // Qt stacks override cursors, so three pushes would need three restores; null after one arrow
    // shows there was a single entry.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow);
}

TEST(Pointers, ProgramPointersComeFromTheResources)
{
    for (ULONG id : {1000u, 2100u, 2200u}) {
        HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, 0, id);
        ASSERT_NE(hptr, nullptr) << id;
        EXPECT_EQ(PixmapOf(hptr).size(), QSize(32, 32)) << id;
        WinSetPointer(HWND_DESKTOP, hptr);
        // Destroying the pointer in use gives the arrow back.
        EXPECT_TRUE(WinDestroyPointer(hptr));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // An id without a resource gives null and not an empty pointer.
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 4242), nullptr);
    // The drag pointers have pictures for the drag images.
    for (LONG sptr : {SPTR_FILE, SPTR_FOLDER, SPTR_MULTFILE})
        EXPECT_FALSE(PixmapOf(WinQuerySysPointer(HWND_DESKTOP, sptr, false)).isNull()) << sptr;
}

TEST(SystemValues, ComeFromTheStyleAndThePalette)
{
    EXPECT_GE(WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER), 1);
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 0);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON));
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), 0);

    // Kept for the end of the test, where it is set again and serves as the expected value.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xe0, 0xd1));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, QColor(0x01, 0x02, 0x03));
    QApplication::setPalette(palette);
    // Read anew at each call; the lines' colour lies halfway between text and background.
    const struct { LONG clr; LONG rgb; } colours[] = {
        {SYSCLR_ENTRYFIELD, 0x123456}, {SYSCLR_WINDOWTEXT, 0xf0e0d1}, {SYSCLR_HILITEBACKGROUND, 0x3daee9},
        {SYSCLR_HILITEFOREGROUND, 0x010203}, {SYSCLR_SHADOW, 0x818a94}, {-1000, -1},
    };
    // The expected shadow 0x818a94 is the mean of Base and Text in each channel: 0x12 and 0xf0
    // give 0x81, 0x34 and 0xe0 give 0x8a, and 0x56 and 0xd1 give 147.5, rounded up to 148, which
    // is 0x94. The index -1000 names no colour and yields -1.
    for (const auto& c : colours)
        EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, c.clr, 0), c.rgb) << c.clr;
    QApplication::setPalette(saved);
    // The same query gave 0x123456 a moment ago, so a value cached from the first call would fail
    // here. The mask drops the alpha byte, which the system colours don't carry.
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0),
              static_cast<LONG>(saved.color(QPalette::Base).rgb() & 0xFFFFFF));

    // The screen a window may take, less the desktop's panels.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), available.width());
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN), available.height());
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXMOTIONSTART), QApplication::startDragDistance());
}
