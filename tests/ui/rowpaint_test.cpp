// Row painting, checked on the pixels of the grabbed panes: connector
// columns, ancestor lines, expander boxes, images, the highlight and the
// attribute-letter slots. Nothing here depends on the font's shapes: text is
// only looked for as dark pixels inside the band where it must be.
#include "tests/ui/uifixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <sys/stat.h>

#include "platform/pm/pmsys.h"
#include "resources/cmids.h"

namespace {

// The lines and text of black on white; the selection is the scheme's.
constexpr QRgb GREY = qRgb(128, 128, 128);
constexpr QRgb BLACK = qRgb(0, 0, 0);
constexpr int H = DFrame::ROW_HEIGHT;

QRgb SysColour(LONG clr)
{
    return 0xFF000000u | static_cast<QRgb>(WinQuerySysColor(HWND_DESKTOP, clr, 0));
}

QRgb Background()
{
    return SysColour(SYSCLR_ENTRYFIELD);
}

int CountColumn(const QImage& img, int x, int y0, int y1, QRgb colour)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += img.pixel(x, y) == colour;
    return n;
}

// Pixels of text inside the band [x0, x1) of one row's text line: those
// far from the paper they are written on (the background, or the
// selection's box).
int InkInBand(const QImage& img, int x0, int x1, int T, QRgb paper = 0)
{
    if (paper == 0)
        paper = Background();
    int n = 0;
    for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x)
        for (int y = T + 3; y < T + H - 1; ++y)
            n += std::abs(qGray(img.pixel(x, y)) - qGray(paper)) > 60;
    return n;
}

bool ImageAt(const QImage& pane, int index, int x, int y)
{
    const QImage picture = QImage(QString(":/images/%1.xpm").arg(index)).convertToFormat(QImage::Format_RGB32);
    if (picture.size() != QSize(16, 16))
        return false;
    return pane.copy(x, y, 16, 16) == picture;
}

}  // namespace

TEST_F(ShellTest, TreeRowsDrawConnectorsAncestorLinesBoxesAndImages)
{
    // C: (first drive, with a subdirectory: the mapped D:) and D: (last
    // drive) holding A (with X) and B.
    TestDir tree("D=dd");
    tree.createDir("dd/A/X");
    tree.createDir("dd/B");
    Start();
    ASSERT_EQ(2, main->TreePane()->GetCount());
    SelectTreeRow(1);
    PressEnterInTree();
    SelectTreeRow(2);
    PressEnterInTree();
    ASSERT_EQ(5, main->TreePane()->GetCount());  // C:, D:, A, X, B
    ASSERT_EQ("X", TreeName(3));
    const QImage img = GrabPane(main->TreePane());
    const QRgb back = Background();
    const QRgb hilite = SysColour(SYSCLR_HILITEBACKGROUND);

    // C: at row 0: connector at x = 9 through the whole row (C: has a
    // following sibling) and a plus box.
    {
        const int T = 0, Ym = 9, x = 9;
        EXPECT_GT(CountColumn(img, x, T, T + 4, GREY), 0);
        EXPECT_GT(CountColumn(img, x, T + 14, T + 17, GREY), 0);
        EXPECT_EQ(GREY, img.pixel(x - 4, Ym));  // box outline
        EXPECT_EQ(GREY, img.pixel(x + 4, Ym - 4));
        EXPECT_EQ(back, img.pixel(x - 2, Ym - 2));  // box interior
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(BLACK, img.pixel(x + dx, Ym)) << dx;
        for (int dy : {-2, -1, 1, 2})
            EXPECT_EQ(BLACK, img.pixel(x, Ym + dy)) << dy;
        EXPECT_GT(CountColumn(img, x + 8, Ym, Ym, GREY) + CountColumn(img, x + 10, Ym, Ym, GREY), 0);
        EXPECT_TRUE(ImageAt(img, 2, x + 11, T + 1));
    }
    // D: at row 1, the last drive: its connector stops at the middle; a
    // minus box; the short line at x + 20 down to the first child.
    {
        const int T = H, Ym = T + 9, x = 9;
        EXPECT_GT(CountColumn(img, x, T, T + 4, GREY), 0);
        EXPECT_EQ(0, CountColumn(img, x, Ym + 5, T + 17, GREY));
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(BLACK, img.pixel(x + dx, Ym)) << dx;
        EXPECT_EQ(back, img.pixel(x, Ym - 1)) << "minus, not plus";
        EXPECT_GT(CountColumn(img, x + 20, Ym + 7, T + 17, GREY), 0);
        EXPECT_TRUE(ImageAt(img, 2, x + 11, T + 1));
    }
    // A at row 2: selected, expanded: the open folder and a highlighted name box.
    {
        const int T = 2 * H, x = 29;
        EXPECT_TRUE(ImageAt(img, 5, x + 11, T + 1));
        EXPECT_EQ(hilite, img.pixel(x + 30, T + 2));
        EXPECT_EQ(0, CountColumn(img, 9, T, T + 17, GREY)) << "the last drive leaves its column blank";
    }
    // X at row 3, level 3: its parent A has a following sibling, its
    // grandparent is the last drive: an ancestor line at 29 only.
    {
        const int T = 3 * H, Ym = T + 9, x = 49;
        EXPECT_GT(CountColumn(img, 29, T, T + 17, GREY), 4);
        EXPECT_EQ(0, CountColumn(img, 9, T, T + 17, GREY));
        EXPECT_GT(CountColumn(img, x, T, Ym, GREY), 0);
        EXPECT_EQ(0, CountColumn(img, x, Ym + 1, T + 17, GREY)) << "only child: stops at the middle";
        EXPECT_NE(GREY, img.pixel(x - 4, Ym)) << "no subdirectory: no box";
        EXPECT_NE(BLACK, img.pixel(x, Ym));
        EXPECT_TRUE(ImageAt(img, 4, x + 11, T + 1));
    }
    // B at row 4, the last child of D:, not selected: the closed folder.
    {
        const int T = 4 * H, Ym = T + 9;
        EXPECT_GT(CountColumn(img, 29, T, Ym, GREY), 0);
        EXPECT_EQ(0, CountColumn(img, 29, Ym + 1, T + 17, GREY));
        EXPECT_TRUE(ImageAt(img, 4, 29 + 11, T + 1));
        EXPECT_NE(hilite, img.pixel(29 + 30, T + 2));
    }
    Stop();  // before the tree of this test goes
}

TEST_F(ShellTest, FileRowsDrawImageNameAndDetailColumnsAtTheirSlots)
{
    dir.createDir("SUB");
    dir.createFile("PROG.EXE", std::string(1234, 'p'));
    dir.createFile("R.TXT", "r");
    ASSERT_EQ(0, ::chmod(dir.path("R.TXT").c_str(), 0444));
    Start();
    SelectTreeRow(0);
    ASSERT_EQ(3, main->FilePane()->GetCount());
    main->FilePane()->SetSel(FileRow("PROG.EXE"), true);
    const QImage img = GrabPane(main->FilePane());

    const LONG cSize = 22 + main->layout.cxNameColumn;
    const LONG cDate = cSize + main->layout.cxSizeColumn;
    const LONG cAttr = cDate + main->layout.cxDateColumn;
    const LONG step = main->layout.cxAttrStep;
    ASSERT_GT(step, 0);
    const ULONG slotBits[5] = {FILE_SYSTEM, FILE_HIDDEN, FILE_READONLY, FILE_ARCHIVED, FILE_DIRECTORY};
    EXPECT_TRUE(FileEntryAt(FileRow("R.TXT"))->attributes & FILE_READONLY);
    EXPECT_TRUE(FileEntryAt(FileRow("SUB"))->attributes & FILE_DIRECTORY);

    for (int row = 0; row < 3; ++row) {
        const FILEENTRY* e = FileEntryAt(row);
        const int T = row * H;
        SCOPED_TRACE(e->name);
        EXPECT_TRUE(ImageAt(img, e->imageIndex, 2, T + 1)) << "image at (2, T + 1)";
        const bool selected = main->FilePane()->GetSel(row) == 1;
        EXPECT_GT(InkInBand(img, 23, 22 + main->layout.cxNameColumn, T,
                            selected ? SysColour(SYSCLR_HILITEBACKGROUND) : Background()), 0) << "name";
        const bool isDir = e->kind == KIND_DIRECTORY;
        EXPECT_EQ(!isDir, InkInBand(img, cSize, cDate, T) > 0) << "size text only for files";
        EXPECT_GT(InkInBand(img, cDate, cDate + main->layout.cxSizeColumn, T), 0) << "date at the same x on every row";
        for (int i = 0; i < 5; ++i) {
            const bool set = e->attributes & slotBits[i];
            EXPECT_EQ(set, InkInBand(img, cAttr + i * step, cAttr + (i + 1) * step, T) > 0) << "slot " << i;
        }
    }
    EXPECT_EQ(KIND_DIRECTORY, FileEntryAt(0)->kind);
    EXPECT_EQ(4, FileEntryAt(0)->imageIndex);

    // The selected row: only the name box is highlighted; the image keeps
    // its own white background and the details stay on the plain background.
    const int T = FileRow("PROG.EXE") * H;
    const QRgb hilite = SysColour(SYSCLR_HILITEBACKGROUND);
    EXPECT_EQ(hilite, img.pixel(22, T + 2));
    EXPECT_TRUE(ImageAt(img, 7, 2, T + 1));
    int highlightOutsideName = 0;
    for (int x = cSize; x < img.width(); ++x)
        highlightOutsideName += img.pixel(x, T + 2) == hilite;
    EXPECT_EQ(0, highlightOutsideName);
}

TEST_F(ShellTest, NamesOnlyViewDrawsNothingPastTheNameColumn)
{
    dir.createFile("PROG.EXE", std::string(1234, 'p'));
    dir.createDir("SUB");
    Start();
    SelectTreeRow(0);
    Command(CM_VIEWNAME);
    const QImage img = GrabPane(main->FilePane());
    for (int row = 0; row < 2; ++row) {
        EXPECT_GT(InkInBand(img, 23, 22 + main->layout.cxNameColumn, row * H), 0);
        EXPECT_EQ(0, InkInBand(img, 22 + main->layout.cxNameColumn, img.width(), row * H));
    }
}

TEST_F(ShellTest, RowBackgroundFollowsTheSystemColourAtEveryPaint)
{
    dir.createFile("A");
    Start();
    SelectTreeRow(0);
    QPalette palette = QApplication::palette();
    const QColor before = palette.color(QPalette::Base);
    palette.setColor(QPalette::Base, QColor(200, 230, 200));
    QApplication::setPalette(palette);
    const QImage img = GrabPane(main->FilePane());
    palette.setColor(QPalette::Base, before);
    QApplication::setPalette(palette);
    EXPECT_EQ(qRgb(200, 230, 200), img.pixel(20, 5)) << "row 0 between image and name";
}

TEST_F(ShellTest, DrawImageReportsBadIndexesAndMissingImages)
{
    Start();
    QImage surface(40, 40, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    HPS hps = GpiCreatePSForPainter(&painter);
    boxes->expect("Error", MBID_OK).expect("Error", MBID_OK).expect("Error", MBID_OK);
    EXPECT_EQ(0, main->DrawImage(hps, 0, 0, 0, false));
    EXPECT_EQ(0, main->DrawImage(hps, 11, 0, 0, false));
    HBITMAP saved = main->tools.ahbmImages[3];
    main->tools.ahbmImages[3] = nullptr;
    EXPECT_EQ(0, main->DrawImage(hps, 3, 0, 0, false));
    main->tools.ahbmImages[3] = saved;
    EXPECT_EQ(1, main->DrawImage(hps, 3, 4, 4, false));
    GpiDestroyPSForPainter(hps);
    painter.end();
    ASSERT_EQ(3u, boxes->shown().size());
    EXPECT_EQ("Bad data in DrawImage()", boxes->shown()[0].text);
    EXPECT_EQ("Bad data in DrawImage()", boxes->shown()[1].text);
    EXPECT_EQ("Bad image index in DrawImage() = 3", boxes->shown()[2].text);
    EXPECT_EQ(MB_OK, boxes->shown()[2].flStyle);
    EXPECT_TRUE(ImageAt(surface, 3, 4, 4));

    OWNERITEM item;
    EXPECT_FALSE(static_cast<TListBoxOwner*>(main)->LbDrawItem(1234, item)) << "not a pane of ours";
    EXPECT_EQ(DFrame::ROW_HEIGHT, static_cast<TListBoxOwner*>(main)->LbMeasureItem(IDC_FILES));
}
