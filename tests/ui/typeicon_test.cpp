// The file list's rows show the icon theme's picture of their type, the
// program's own images where the theme has none, and on request always.
#include "tests/ui/uifixture.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assoc/assocprofile.h"
#include "mainwnd/framestate.h"
#include "resources/cmids.h"

namespace {

constexpr int H = DFrame::ROW_HEIGHT;
constexpr QRgb RED = qRgb(255, 0, 0);
constexpr QRgb GREEN = qRgb(0, 255, 0);
constexpr QRgb BLUE = qRgb(0, 0, 255);

// A theme of three plain squares, the desktop's for the life of the object:
// text/plain, the generic text picture and the folder.
class TestIconTheme {
public:
    explicit TestIconTheme(const std::string& root)
        : savedPaths_(QIcon::themeSearchPaths()), savedName_(QIcon::themeName())
    {
        const QString dir = QString::fromStdString(root) + "/dorvant-test";
        QDir().mkpath(dir + "/16x16/mimetypes");
        QDir().mkpath(dir + "/16x16/places");
        std::ofstream((dir + "/index.theme").toStdString())
            << "[Icon Theme]\nName=dorvant-test\nDirectories=16x16/mimetypes,16x16/places\n\n"
               "[16x16/mimetypes]\nSize=16\nContext=MimeTypes\nType=Fixed\n\n"
               "[16x16/places]\nSize=16\nContext=Places\nType=Fixed\n";
        Square(dir + "/16x16/mimetypes/text-plain.png", RED);
        Square(dir + "/16x16/mimetypes/text-x-generic.png", BLUE);
        Square(dir + "/16x16/places/folder.png", GREEN);
        QIcon::setThemeSearchPaths({QString::fromStdString(root)});
        QIcon::setThemeName("dorvant-test");
    }
    ~TestIconTheme()
    {
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setThemeName(savedName_);
    }

private:
    static void Square(const QString& file, QRgb colour)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        image.save(file);
    }
    QStringList savedPaths_;
    QString savedName_;
};

// The picture at a row's image place: the theme's colour, or the index of
// the program's image found there, or 0.
struct SEEN {
    QRgb colour = 0;
    int image = 0;
    bool operator==(const SEEN&) const = default;
};

SEEN ImageOfRow(const QImage& pane, int row)
{
    const QImage square = pane.copy(2, row * H + 1, 16, 16);
    for (int index = 1; index <= 10; ++index) {
        if (square == QImage(QString(":/images/%1.xpm").arg(index)).convertToFormat(QImage::Format_RGB32))
            return SEEN{0, index};
    }
    return SEEN{square.pixel(8, 8), 0};
}

}  // namespace

TEST_F(ShellTest, FileRowsShowTheThemesPictureOfTheirTypeOrTheProgramsImage)
{
    const TestIconTheme theme(dir.path(".icons"));
    dir.createDir("SUB");
    for (const char* name : {"notes.txt", "Makefile", "PROG.EXE", "data.unknown-type", "RUN.CMD"})
        dir.createFile(name);
    Start();
    ASSERT_EQ(1, bTypeIcons) << "the default";
    SelectTreeRow(0);
    struct CASE { const char* name; SEEN withTheme; SEEN own; };
    const CASE cases[] = {
        {"SUB", {GREEN, 0}, {0, 4}},                 // the theme's folder
        {"notes.txt", {RED, 0}, {0, 6}},             // the type's own picture
        {"Makefile", {BLUE, 0}, {0, 6}},             // by the whole name; the generic picture of its kind
        {"PROG.EXE", {0, 7}, {0, 7}},                // the theme has none for programs
        {"RUN.CMD", {0, 8}, {0, 8}},                 // no known type
        {"data.unknown-type", {0, 6}, {0, 6}},
    };
    const QImage themed = GrabPane(main->FilePane());
    Command(CM_VIEWTYPEICONS);
    EXPECT_FALSE(MenuChecked(CM_VIEWTYPEICONS));
    const QImage own = GrabPane(main->FilePane());
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(FileRow(c.name), 0);
        EXPECT_EQ(c.withTheme, ImageOfRow(themed, FileRow(c.name)));
        EXPECT_EQ(c.own, ImageOfRow(own, FileRow(c.name)));
    }
    // The tree keeps the program's folders and drives.
    SelectTreeRow(0);
    PressEnterInTree();
    Command(CM_VIEWTYPEICONS);
    EXPECT_TRUE(MenuChecked(CM_VIEWTYPEICONS));
    const QImage tree = GrabPane(main->TreePane());
    EXPECT_EQ(tree.copy(20, 1, 16, 16), QImage(":/images/2.xpm").convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(tree.copy(40, H + 1, 16, 16), QImage(":/images/4.xpm").convertToFormat(QImage::Format_RGB32));
}

// The choice is kept in the profile; the default is not written, so an
// empty table still leaves no file.
TEST_F(ShellTest, TheIconChoiceIsKeptInTheProfile)
{
    Start();
    const std::string profile = szProfilePath;
    Command(CM_VIEWTYPEICONS);
    Stop();
    ASSERT_TRUE(std::filesystem::exists(profile));
    std::stringstream text;
    text << std::ifstream(profile).rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("[options]\nOwnImages=1"));
    bTypeIcons = 1;

    Start();
    EXPECT_EQ(0, bTypeIcons);
    EXPECT_FALSE(MenuChecked(CM_VIEWTYPEICONS));
    Command(CM_VIEWTYPEICONS);
    Stop();
    EXPECT_FALSE(std::filesystem::exists(profile));
}
