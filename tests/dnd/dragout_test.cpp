// The selection as a drag out of the main window: its items, its image and
// the data other applications receive.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "dnd/dragout.h"
#include "model/fileentry.h"
#include "tests/support/testdir.h"

namespace {

FILEENTRY Entry(const std::string& name, LONG kind)
{
    FILEENTRY e;
    e.name = name;
    e.kind = kind;
    return e;
}

}  // namespace

TEST(DragOut, ItemsNameTheEntriesInTheCurrentDirectory)
{
    FILEENTRY file = Entry("A.TXT", KIND_OTHER);
    FILEENTRY folder = Entry("SUB", KIND_DIRECTORY);
    // The container is the current directory with a closing backslash added, since a source's full
    // path is container and name put together.
    const std::vector<DRAGITEM> items = DragItemsOf({&file, &folder}, "C:\\WORK");
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("C:\\WORK\\", items[0].container);
    EXPECT_EQ("A.TXT", items[0].sourceName);
    // Only the directory after the file is a container.
    EXPECT_EQ(0, items[0].fsControl);
    EXPECT_EQ(DC_CONTAINER, items[1].fsControl);
    EXPECT_EQ(DO_COPYABLE | DO_MOVEABLE, items[1].fsSupportedOps);

    // A drive root keeps one backslash; A: and B: are removable media.
    const std::vector<DRAGITEM> floppy = DragItemsOf({&file}, "a:\\");
    EXPECT_EQ("a:\\", floppy[0].container);
    EXPECT_EQ(DC_REMOVEABLEMEDIA, floppy[0].fsControl);
}

TEST(DragOut, TheImageShowsAFolderAFileOrSeveralFiles)
{
    // These handles are mere numbers to be told apart. The function may pass them on and compare
    // them, but nothing stands behind them to be read.
    auto* file = reinterpret_cast<HPOINTER>(1);
    auto* folder = reinterpret_cast<HPOINTER>(2);
    auto* several = reinterpret_cast<HPOINTER>(3);
    FILEENTRY f = Entry("A.TXT", KIND_OTHER);
    FILEENTRY d = Entry("SUB", KIND_DIRECTORY);
    EXPECT_EQ(folder, DragImageFor(DragItemsOf({&d}, "C:"), file, folder, several));
    EXPECT_EQ(file, DragImageFor(DragItemsOf({&f}, "C:"), file, folder, several));
    // With two items the kind no longer matters: a folder with a file and two files give the same
    // image.
    EXPECT_EQ(several, DragImageFor(DragItemsOf({&d, &f}, "C:"), file, folder, several));
    EXPECT_EQ(several, DragImageFor(DragItemsOf({&f, &f}, "C:"), file, folder, several));
}

TEST(DragOut, OtherApplicationsReceiveFileUrlsAndLinuxPaths)
{
    TestDir dir;
    // Blank, # and % are legal in a Linux name but have a meaning in a URL, so they must appear
    // there as %20, %23 and %25. The second name holds letters of two UTF-8 bytes, encoded byte by
    // byte.
    dir.createFile("WORK/A B#1%.TXT", "x");
    dir.createFile("WORK/\xc3\xa9t\xc3\xa9.txt", "y");
    FILEENTRY odd = Entry("A B#1%.TXT", KIND_OTHER);
    FILEENTRY accented = Entry("\xc3\xa9t\xc3\xa9.txt", KIND_OTHER);
    std::unique_ptr<QMimeData> mime(DrgMakeMimeData(DragItemsOf({&odd, &accented}, "C:\\WORK")));

    const std::string work = dir.path("WORK");
    const QByteArray uris = mime->data("text/uri-list");
    // The root is encoded by Qt as well, in case the path of the temporary directory itself needs
    // it.
    const QByteArray encodedRoot = QUrl::fromLocalFile(QString::fromStdString(work)).toEncoded();
    // In text/uri-list each line ends with CR LF, the last one included. The plain text below
    // holds unencoded paths with a single line feed between them and none at the end.
    EXPECT_EQ(encodedRoot + "/A%20B%231%25.TXT\r\n" + encodedRoot + "/%C3%A9t%C3%A9.txt\r\n", uris);
    ASSERT_EQ(2, mime->urls().size());
    EXPECT_EQ(QString::fromStdString(work + "/A B#1%.TXT"), mime->urls()[0].toLocalFile());
    EXPECT_EQ(QString::fromStdString(work + "/A B#1%.TXT\n" + work + "/\xc3\xa9t\xc3\xa9.txt"), mime->text());
}
