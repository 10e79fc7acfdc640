// The desktop's look and keys: the scheme's colours in the rows, the focus
// mark, the size of the first window, Backspace to the parent.
#include "tests/ui/uifixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "platform/pm/pmsys.h"
#include "resources/cmids.h"
#include "ui/dapp.h"

namespace {

constexpr int H = DFrame::ROW_HEIGHT;

// A dark scheme as qt6ct or a desktop sets it, for the life of the object.
class DarkPalette {
public:
    DarkPalette() : saved_(QApplication::palette())
    {
        QPalette dark = saved_;
        dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
        dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(saved_); }

    static constexpr QRgb base = qRgb(0x23, 0x26, 0x29);
    static constexpr QRgb text = qRgb(0xef, 0xf0, 0xf1);
    static constexpr QRgb highlight = qRgb(0x3d, 0xae, 0xe9);
    // Halfway between text and background, rounded.
    static constexpr QRgb lines = qRgb((0x23 + 0xef + 1) / 2, (0x26 + 0xf0 + 1) / 2, (0x29 + 0xf1 + 1) / 2);

private:
    QPalette saved_;
};

int Count(const QImage& img, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace

// Under a dark scheme the lines and boxes were grey on near black, the
// signs black on it, and the selection stayed blue: every one of them takes
// the scheme's colours now.
TEST_F(ShellTest, ADarkSchemeColoursLinesBoxesTextAndSelection)
{
    const DarkPalette dark;
    dir.createDir("A/X");
    dir.createDir("B");
    dir.createFile("A/F.TXT", "12345");
    Start();
    SelectTreeRow(0);
    PressEnterInTree();  // C: expanded: A (with X, collapsed), B
    ASSERT_EQ(3, main->TreePane()->GetCount());
    SelectTreeRow(1);
    main->FilePane()->SetSel(FileRow("X"), true);
    const QImage tree = GrabPane(main->TreePane());

    // C: at row 0: its connector, its minus box (outline, inside, sign) and
    // the short line down to its first child.
    EXPECT_GT(Count(tree, QRect(9, 0, 1, 5), dark.lines), 0);
    EXPECT_EQ(dark.lines, tree.pixel(9 - 4, 9));
    EXPECT_EQ(dark.base, tree.pixel(9 - 2, 9 - 2));
    for (int dx = -2; dx <= 2; ++dx)
        EXPECT_EQ(dark.text, tree.pixel(9 + dx, 9)) << dx;
    EXPECT_GT(Count(tree, QRect(29, 16, 1, 2), dark.lines), 0);
    // A at row 1: plus box; selected: the name's box is the highlight.
    EXPECT_EQ(dark.lines, tree.pixel(29 + 4, H + 9 - 4));
    for (int dy : {-2, -1, 1, 2})
        EXPECT_EQ(dark.text, tree.pixel(29, H + 9 + dy)) << dy;
    EXPECT_EQ(dark.highlight, tree.pixel(29 + 30, H + 2));
    // Nothing of the fixed colours is left in the lines' columns (left of
    // each row's image).
    const struct { int x, firstRow; } columns[] = {{5, 0}, {9, 0}, {13, 0}, {25, 1}, {29, 1}, {33, 1}};
    for (const auto& c : columns) {
        const QRect column(c.x, c.firstRow * H, 1, (3 - c.firstRow) * H);
        EXPECT_EQ(0, Count(tree, column, qRgb(128, 128, 128)) + Count(tree, column, qRgb(0, 0, 0))) << c.x;
    }

    // The file list: the selected name on the highlight, the details in the
    // text colour on the dark background.
    const QImage files = GrabPane(main->FilePane());
    const int T = FileRow("X") * H;
    EXPECT_EQ(dark.highlight, files.pixel(22, T + 2));
    const int cDate = 22 + main->layout.cxNameColumn + main->layout.cxSizeColumn;
    const QRect date(cDate, FileRow("F.TXT") * H + 3, main->layout.cxDateColumn, H - 4);
    int light = 0, black = 0;
    for (int y = date.top(); y <= date.bottom(); ++y) {
        for (int x = date.left(); x <= date.right(); ++x) {
            light += qGray(files.pixel(x, y)) > 160;
            black += files.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    EXPECT_GT(light, 0) << "the date in the text colour";
    EXPECT_EQ(0, black);
    EXPECT_EQ(dark.base, files.pixel(files.width() - 2, files.height() - 2));
}

// Tab moved the focus between the panes without a sign of it: the pane with
// the focus now has a dotted frame round it, the other none.
TEST_F(ShellTest, ThePaneWithTheFocusShowsAFocusMark)
{
    dir.createFile("F.TXT");
    Start();
    SelectTreeRow(0);
    frame->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->Widget()));
    const QRgb text = 0xFF000000u | static_cast<QRgb>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0));
    const LONG B = main->layout.cxBorder;
    // The dots on the line a border's width above the pane.
    auto marked = [&](const RECTL& pane) {
        const QImage img = main->Window().Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect above(pane.xLeft, pane.yTop - B, pane.xRight - pane.xLeft, 1);
        return Count(img, above, text) > (pane.xRight - pane.xLeft) / 3;
    };
    struct STEP { const char* what; std::function<void()> act; bool tree, files; };
    const STEP steps[] = {
        {"tree", [&] { main->TreePane()->setFocus(Qt::TabFocusReason); }, true, false},
        {"Tab", [&] { QTest::keyClick(main->TreePane(), Qt::Key_Tab); }, false, true},
        {"Tab again", [&] { QTest::keyClick(main->FilePane(), Qt::Key_Tab); }, true, false},
    };
    for (const STEP& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(WaitFor([&] { return marked(main->layout.rclTreePane) == step.tree; }));
        EXPECT_EQ(step.files, marked(main->layout.rclFilePane));
        EXPECT_EQ(step.tree ? IDC_TREE : IDC_FILES, main->TreePane()->hasFocus() ? IDC_TREE : IDC_FILES);
    }
}

// At twice the scale the first window (800 x 560 points) was larger than a
// laptop's screen; it takes at most 90% of what the screen offers.
TEST_F(ShellTest, TheFirstWindowFitsNinetyPercentOfTheScreen)
{
    frame = BuildMainWindow(&main);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = frame->Widget()->size();
    EXPECT_LE(size.width(), available.width() * 9 / 10);
    EXPECT_LE(size.height(), available.height() * 9 / 10);
    // Where the screen has room, the window keeps its size.
    EXPECT_EQ(std::min(800, available.width() * 9 / 10), size.width());
    EXPECT_EQ(std::min(560, available.height() * 9 / 10), size.height());
}

// Backspace did nothing; in either pane it selects and lists the parent
// directory, with the cursor on the directory left.
TEST_F(ShellTest, BackspaceSelectsTheParentDirectory)
{
    dir.createDir("Alpha/INNER/DEEP");
    dir.createDir("Alpha/Other");
    Start();
    const std::string start = dir.path("Alpha/INNER");
    WinPostMsg(main->HWindow(), WM_OPENSTARTDIR, MPFROMP(&start), nullptr);
    ASSERT_TRUE(WaitFor([&] { return main->current.szCurrentDir == "C:\\Alpha\\INNER"; }));
    struct STEP { CustomListBox* pane; const char* listed; const char* cursorOn; };
    const STEP steps[] = {
        {main->FilePane(), "C:\\Alpha", "INNER"},
        {main->TreePane(), "C:", "Alpha"},
        {main->FilePane(), "C:", "Alpha"},  // a drive has no parent: nothing changes
    };
    for (const STEP& step : steps) {
        step.pane->setFocus();
        QTest::keyClick(step.pane, Qt::Key_Backspace);
        EXPECT_EQ(step.listed, main->current.szCurrentDir);
        const FILEENTRY* cursor = FileEntryAt(main->FilePane()->GetCaretIndex());
        ASSERT_NE(nullptr, cursor) << step.listed;
        EXPECT_EQ(step.cursorOn, cursor->name) << step.listed;
    }
}
