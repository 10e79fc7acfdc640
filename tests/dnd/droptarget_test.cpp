// Drags of other applications over the main window and their drops: the
// answer, drop help, the copy thread's work and the end of the conversation.
#include "tests/dnd/dndfixture.h"

#include <QMimeData>
#include <QUrl>

#include <pthread.h>
#include <sys/stat.h>

#include <filesystem>

#include "dnd/dragconv.h"
#include "dnd/droptarget.h"
#include "dnd/dropjob.h"
#include "platform/drag/pmclose.h"
#include "platform/filesys/dosfile.h"

namespace {

// Defaults to an ordinary file that may be copied or moved, so a row of the table below spells out
// just what is special about it. An item that is no file has an empty container and os2File false.
DRAGITEM Item(const std::string& container, USHORT fsControl = 0, USHORT ops = DO_COPYABLE | DO_MOVEABLE,
              bool os2File = true)
{
    DRAGITEM item;
    item.container = container;
    item.sourceName = "F.TXT";
    item.fsControl = fsControl;
    item.fsSupportedOps = ops;
    item.bOs2File = os2File;
    return item;
}

// While it lives no thread can be started, as when a process has run out
// of them: the stack a new thread gets is larger than any address space.
class NoNewThreads {
public:
    NoNewThreads()
    {
        // The old default is read before it is replaced, so that the destructor can put it back.
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        // The size is 2 to the power of 62. Setting it succeeds, as the expectation below
        // confirms; the failure comes later, when a thread is started and its stack has to be
        // mapped. It hits every thread started with default attributes, so the object should live
        // no longer than the one call under test.
        pthread_attr_setstacksize(&huge, std::size_t(1) << 62);
        EXPECT_EQ(0, pthread_setattr_default_np(&huge));
        pthread_attr_destroy(&huge);
    }
    ~NoNewThreads()
    {
        // First the default is restored from saved_, then saved_ is released; the other way round
        // would read a destroyed attribute object.
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    // A copy would restore the default and destroy the same attributes a second time.
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    pthread_attr_t saved_;
};

// An item that its source writes: no container, no source name.
DRAGITEM Rendered()
{
    DRAGITEM item;
    item.targetName = "F.TXT";
    item.fsSupportedOps = DO_COPYABLE;
    item.bOs2File = true;
    return item;
}

}  // namespace

// The table shows the default rule: a drop moves, even between two drives, but copies when
// removable media are involved. From b: to b: it moves again, as source and target are on one
// drive. Drive letters are compared as written, so C: and c: count as two drives and the removable
// item is copied. A choice made by the user is not replaced by another operation; it is accepted
// or refused.
TEST(DragOverAnswer, ChoosesTheOperationAndChecksEveryItem)
{
    const USHORT both = DO_COPYABLE | DO_MOVEABLE;
    struct Case {
        const char* what;
        USHORT user;
        std::string current;
        std::vector<DRAGITEM> items;
        // In these rows DOR_NODROP stands for an operation that is not possible here, and
        // DOR_NODROPOP for data that cannot be taken, an empty drag included.
        USHORT indicator;
        // Filled in even when the drop is refused. It is 0 just where no operation could be
        // settled: an unknown one, or no current directory.
        USHORT operation;
    } cases[] = {
        {"default, same drive", DO_DEFAULT, "C:\\WORK", {Item("C:\\SRC\\"), Item("C:\\SRC\\")}, DOR_DROP, DO_MOVE},
        {"default, other drive", DO_DEFAULT, "C:\\WORK", {Item("D:\\SRC\\")}, DOR_DROP, DO_MOVE},
        {"default, other drive, removable item", DO_DEFAULT, "C:\\WORK",
         {Item("D:\\SRC\\", DC_REMOVEABLEMEDIA)}, DOR_DROP, DO_COPY},
        {"default, onto A:", DO_DEFAULT, "A:\\DISK", {Item("C:\\SRC\\")}, DOR_DROP, DO_COPY},
        {"default, onto b: from b:", DO_DEFAULT, "b:", {Item("b:\\SRC\\")}, DOR_DROP, DO_MOVE},
        {"default, letter case counts", DO_DEFAULT, "c:\\WORK", {Item("C:\\SRC\\", DC_REMOVEABLEMEDIA)},
         DOR_DROP, DO_COPY},
        {"user copy", DO_COPY, "C:\\WORK", {Item("C:\\SRC\\")}, DOR_DROP, DO_COPY},
        {"user move onto A:", DO_MOVE, "A:", {Item("C:\\SRC\\")}, DOR_DROP, DO_MOVE},
        {"link counts as move", DO_LINK, "C:\\WORK", {Item("D:\\")}, DOR_DROP, DO_MOVE},
        {"unknown", DO_UNKNOWN, "C:\\WORK", {Item("C:\\SRC\\")}, DOR_NODROP, 0},
        // The source lets the items be copied only: no move.
        {"move of copy-only items", DO_MOVE, "C:\\WORK", {Item("C:\\SRC\\", 0, DO_COPYABLE)}, DOR_NODROP, DO_MOVE},
        {"copy of copy-only items", DO_COPY, "C:\\WORK", {Item("C:\\SRC\\", 0, DO_COPYABLE)}, DOR_DROP, DO_COPY},
        // The program always agrees a copy with the source: move-only items
        // are not taken.
        {"move-only items", DO_MOVE, "C:\\WORK", {Item("C:\\SRC\\", 0, DO_MOVEABLE)}, DOR_NODROP, DO_MOVE},
        {"a second item that is no file", DO_COPY, "C:\\WORK",
         {Item("C:\\SRC\\"), Item("", 0, both, false)}, DOR_NODROPOP, DO_COPY},
        {"first item no file, by default", DO_DEFAULT, "C:\\WORK", {Item("", 0, both, false)}, DOR_NODROPOP, DO_MOVE},
        {"unsupported before unrenderable", DO_MOVE, "C:\\WORK",
         {Item("C:\\SRC\\", 0, DO_COPYABLE), Item("", 0, both, false)}, DOR_NODROP, DO_MOVE},
        {"nothing dragged", DO_COPY, "C:\\WORK", {}, DOR_NODROPOP, DO_COPY},
        {"no current directory yet", DO_COPY, "", {Item("C:\\SRC\\")}, DOR_NODROP, 0},
        // The source keeps what it writes: a copy, and never a move.
        {"written by the source, by default", DO_DEFAULT, "C:\\WORK", {Rendered()}, DOR_DROP, DO_COPY},
        {"written by the source, copy", DO_COPY, "A:", {Rendered()}, DOR_DROP, DO_COPY},
        {"written by the source, move", DO_MOVE, "C:\\WORK", {Rendered()}, DOR_NODROP, DO_MOVE},
    };
    for (const Case& c : cases) {
        const DRAGOVERREPLY reply = DragOverAnswer(c.items, c.user, c.current);
        EXPECT_EQ(c.indicator, reply.usIndicator) << c.what;
        EXPECT_EQ(c.operation, reply.usOperation) << c.what;
    }
}

TEST(DropHelp, NamesTheOperation)
{
    EXPECT_EQ("Dropping here would perform a copy operation.", DropHelpText(DO_COPY));
    EXPECT_EQ("Dropping here would perform a move operation.", DropHelpText(DO_MOVE));
    EXPECT_EQ("Dropping here would perform the default operation.", DropHelpText(DO_DEFAULT));
    EXPECT_EQ("Dropping here would perform an unknown (private) operation.", DropHelpText(DO_UNKNOWN));
    EXPECT_EQ("Dropping here would perform operation.", DropHelpText(DO_LINK));
}

TEST_F(DropTest, ItemsAreJudgedFromTheDataTheyCarry)
{
    dir.createFile("d/F.TXT", "f");
    QMimeData files;
    Offer(files, {"d/F.TXT"});
    // No drive D: is mapped in this test, so d/F.TXT lies on C:, the same drive as C:\DEST, and
    // the default is a move.
    DRAGINFO info = Info(files);
    MRESULT reply = DragOver(info);
    // The reply packs two values: the indicator in the first half and the operation in the second.
    EXPECT_EQ(DOR_DROP, SHORT1FROMMR(reply));
    EXPECT_EQ(DO_MOVE, SHORT2FROMMR(reply));

    // A file outside every drive, a web address, plain text.
    QMimeData outside;
    // The file exists, but C: covers nothing but the temporary tree, so it has no drive path to
    // copy from.
    outside.setUrls({QUrl::fromLocalFile("/proc/self/status")});
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.txt")});
    QMimeData text;
    // Text without URLs makes Info() count 0 items, so this is the case of an empty drag, while
    // the web address is one item that is no local file.
    text.setText("hello");
    for (QMimeData* mime : {&outside, &web, &text}) {
        DRAGINFO other = Info(*mime, DO_COPY);
        EXPECT_EQ(DOR_NODROPOP, SHORT1FROMMR(DragOver(other)));
    }
}

TEST_F(DropTest, NamedFilesAreMovedByTheDefaultOperationAndTheListShowsThem)
{
    dir.createFile("d/SRC/ONE.TXT", "one");
    dir.createFile("d/SRC/TWO.TXT", "two");
    MapDrives("D=d");
    QMimeData mime;
    Offer(mime, {"d/SRC/ONE.TXT", "d/SRC/TWO.TXT"});
    DRAGINFO info = Info(mime);
    ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
    // The drag-over leaves the operation it chose in this global. The test checks it because the
    // drag data itself still says DO_DEFAULT.
    EXPECT_EQ(DO_MOVE, usDropOperation);

    Drop(info);
    // The conversation is open until the thread reports: Close is refused.
    EXPECT_EQ(1, DragConversations);
    EXPECT_FALSE(WinIsCloseItemEnabled(main->HWindow()));
    EXPECT_FALSE(frame->Widget()->close());
    EXPECT_TRUE(frame->Widget()->isVisible());

    // Waits until no job runs and no conversation is open. Before that the files may be half
    // copied, so what is on the disk is checked afterwards.
    ASSERT_TRUE(AllDone());
    EXPECT_TRUE(WinIsCloseItemEnabled(main->HWindow()));
    EXPECT_EQ("one", dir.read("DEST/ONE.TXT"));
    EXPECT_EQ("two", dir.read("DEST/TWO.TXT"));
    EXPECT_FALSE(dir.exists("d/SRC/ONE.TXT"));
    EXPECT_FALSE(dir.exists("d/SRC/TWO.TXT"));
    // FileRow gives a negative number for a name that is not listed. Nothing here asks for a new
    // listing, so the end of the drop must have refreshed the pane.
    EXPECT_GE(FileRow("ONE.TXT"), 0);
    EXPECT_GE(FileRow("TWO.TXT"), 0);
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(DropTest, ADropOntoAFloppyDriveCopies)
{
    dir.createFile("d/F.TXT", "f");
    MapDrives("D=d;A=a");
    // The current directory is set directly, without listing A:, as the answer and the target of
    // the drop are taken from it. The source on D: is not removable, so the copy follows from the
    // target alone.
    main->current.szCurrentDir = "A:";
    QMimeData mime;
    Offer(mime, {"d/F.TXT"});
    DRAGINFO info = Info(mime);
    ASSERT_EQ(DO_COPY, SHORT2FROMMR(DragOver(info)));
    Drop(info);
    ASSERT_TRUE(AllDone());
    EXPECT_EQ("f", dir.read("a/F.TXT"));
    EXPECT_TRUE(dir.exists("d/F.TXT"));
}

TEST_F(DropTest, ItemsThatDoNotArriveAreNamedOnceAndTheirSourcesStay)
{
    dir.createFile("d/GOOD.TXT", "new");
    dir.createFile("d/LOCKED.TXT", "new");
    dir.createFile("d/GONE.TXT", "new");
    dir.createFile("DEST/LOCKED.TXT", "old");
    ::chmod(dir.path("DEST/LOCKED.TXT").c_str(), 0444);  // read-only: DosCopy refuses to replace it
    MapDrives("D=d");
    QMimeData mime;
    Offer(mime, {"d/GOOD.TXT", "d/LOCKED.TXT", "d/GONE.TXT"});
    DRAGINFO info = Info(mime, DO_MOVE);
    ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
    // Removed between the drag-over, which still accepted it, and the drop, so the loss shows up
    // while the job is at work.
    std::filesystem::remove(dir.path("d/GONE.TXT"));
    // The user agrees to replace LOCKED.TXT and the copy fails all the same, because the target is
    // read-only. The answer Yes therefore does not keep the name out of the closing message.
    boxes->expect("Confirm Overwrite", MBID_YES);
    boxes->expect("Can't Move Dropped Files", MBID_OK);
    Drop(info);
    ASSERT_TRUE(AllDone());
    ASSERT_EQ(2u, boxes->shown().size());
    // One message covers both failures. GONE.TXT comes first although it was offered last, so the
    // list does not follow the order of the drag.
    EXPECT_EQ("These files were not moved to C:\\DEST and are still where they were:\n"
              "    GONE.TXT\n    LOCKED.TXT",
              boxes->shown()[1].text);
    EXPECT_EQ(main->HWindow(), boxes->shown()[1].hwndOwner);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes->shown()[1].flStyle);
    EXPECT_EQ("new", dir.read("DEST/GOOD.TXT"));
    EXPECT_FALSE(dir.exists("d/GOOD.TXT"));
    // A move may delete its source only after the copy has succeeded: here the old target and the
    // new source both keep their contents.
    EXPECT_EQ("old", dir.read("DEST/LOCKED.TXT"));
    EXPECT_EQ("new", dir.read("d/LOCKED.TXT"));
}

// A dropped "makefile" is a name of its own: it replaced the "Makefile"
// already there, found through the case-insensitive look-up.
TEST_F(DropTest, ADroppedCaseVariantArrivesBesideTheOtherName)
{
    dir.createFile("d/makefile", "b");
    dir.createFile("d/Sub", "file");
    dir.createFile("DEST/Makefile", "A");
    dir.createFile("DEST/SUB", "other");
    MapDrives("D=d");
    QMimeData mime;
    Offer(mime, {"d/makefile", "d/Sub"});
    DRAGINFO info = Info(mime, DO_COPY);
    ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
    Drop(info);
    ASSERT_TRUE(AllDone());
    // All four names exist side by side with their own contents, and no overwrite question was
    // asked, as an exact look-up finds no file of the same name.
    EXPECT_EQ("A", dir.read("DEST/Makefile"));
    EXPECT_EQ("b", dir.read("DEST/makefile"));
    EXPECT_EQ("other", dir.read("DEST/SUB"));
    EXPECT_EQ("file", dir.read("DEST/Sub"));
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(DropTest, TwoDropsInQuickSuccessionEachHaveTheirOwnJob)
{
    dir.createFile("d/ONE.TXT", "1");
    dir.createFile("d/TWO.TXT", "2");
    MapDrives("D=d");
    // DRAGINFO holds just a pointer to the data, so each drop needs a QMimeData of its own that
    // lives as long as its DRAGINFO.
    QMimeData first, second;
    Offer(first, {"d/ONE.TXT"});
    Offer(second, {"d/TWO.TXT"});
    DRAGINFO a = Info(first, DO_COPY);
    DRAGINFO b = Info(second, DO_COPY);
    DragOver(a);
    Drop(a);
    DragOver(b);
    Drop(b);
    // Neither end can have been handled yet, since the test has not waited between the drops. The
    // second drop must add to the counts and not take over the job of the first.
    EXPECT_EQ(2, DragConversations);
    EXPECT_EQ(2, RunningDropJobs());
    ASSERT_TRUE(AllDone());
    EXPECT_EQ("1", dir.read("DEST/ONE.TXT"));
    EXPECT_EQ("2", dir.read("DEST/TWO.TXT"));
    EXPECT_TRUE(dir.exists("d/ONE.TXT"));
}

// The thread's start threw through the drop, and the conversation stayed
// open: Close disabled for the rest of the run.
TEST_F(DropTest, ADropWhoseThreadCanNotStartMovesNothingAndSaysSo)
{
    dir.createFile("d/ONE.TXT", "1");
    dir.createFile("d/TWO.TXT", "2");
    MapDrives("D=d");
    QMimeData mime;
    Offer(mime, {"d/ONE.TXT", "d/TWO.TXT"});
    DRAGINFO info = Info(mime, DO_MOVE);
    ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
    boxes->expect("Can't Move Dropped Files", MBID_OK);
    {
        // The block ends the shortage right after the drop, so that the waiting below runs under
        // normal conditions.
        NoNewThreads noThreads;
        Drop(info);
    }
    // With no thread to report the end, the failed start itself has to close the conversation;
    // otherwise this wait would run out and Close would stay disabled.
    ASSERT_TRUE(AllDone());
    EXPECT_TRUE(WinIsCloseItemEnabled(main->HWindow()));
    ASSERT_EQ(1u, boxes->shown().size());
    // Every dropped file is named, as none was started. The message is the one used for single
    // failures, so the user learns that the sources are still there.
    EXPECT_EQ("These files were not moved to C:\\DEST and are still where they were:\n"
              "    ONE.TXT\n    TWO.TXT",
              boxes->shown()[0].text);
    EXPECT_EQ("1", dir.read("d/ONE.TXT"));
    EXPECT_EQ("2", dir.read("d/TWO.TXT"));
    EXPECT_FALSE(dir.exists("DEST/ONE.TXT"));
    EXPECT_FALSE(dir.exists("DEST/TWO.TXT"));
}

// A copy thread that outlived the main window posted its end to an
// application that was going away.
TEST_F(DropTest, TheMainWindowsEndWaitsForTheDropsStillCopying)
{
    dir.createFile("d/ONE.TXT", "1");
    MapDrives("D=d");
    QMimeData mime;
    Offer(mime, {"d/ONE.TXT"});
    DRAGINFO info = Info(mime, DO_COPY);
    ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
    Drop(info);
    ASSERT_EQ(1, RunningDropJobs());
    // From here on the test looks at global counts and the disk and no longer uses the main
    // window.
    Stop();
    EXPECT_EQ(0, RunningDropJobs());
    EXPECT_EQ(0, DragConversations);
    // The window waits for the copy to finish and does not break it off: the file has arrived
    // complete.
    EXPECT_EQ("1", dir.read("DEST/ONE.TXT"));
}

TEST_F(DropTest, OwnDropsAndDropHelpChangeNoFile)
{
    dir.createFile("DEST/MINE.TXT", "m");
    QMimeData mime;
    Offer(mime, {"DEST/MINE.TXT"});
    DRAGINFO info = Info(mime, DO_MOVE);
    // The source of the drag is the main window itself. The drag-over still answers that a drop is
    // possible, but the drop opens no conversation and starts no job.
    info.hwndSource = main->HWindow();
    ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
    Drop(info);
    // Checked at once, without AllDone(), which would also accept a conversation that had been
    // opened and closed again.
    EXPECT_EQ(0, DragConversations);
    EXPECT_EQ(0, RunningDropJobs());
    EXPECT_EQ("m", dir.read("DEST/MINE.TXT"));

    boxes->expect("", MBID_OK);
    DRAGINFO help = Info(mime, DO_COPY);
    main->FilePane()->DragMsg(DM_DROPHELP, &help);
    // A count of one also shows that the drop of the window's own file brought up no box.
    ASSERT_EQ(1u, boxes->shown().size());
    EXPECT_EQ("Dropping here would perform a copy operation.", boxes->shown()[0].text);
    EXPECT_EQ("", boxes->shown()[0].caption);
    EXPECT_EQ(nullptr, boxes->shown()[0].hwndOwner);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE, boxes->shown()[0].flStyle);
}
