// The auxiliary dialogs on their own: create directory, properties, select
// files, file mask and details, driven through their controls on real
// temporary trees.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/dcreatedirdlg.h"
#include "dialogs/dfiledetailsdlg.h"
#include "dialogs/dfilemaskdlg.h"
#include "dialogs/dfilepropertiesdlg.h"
#include "dialogs/dselfilesdlg.h"
#include "fileops/formats.h"
#include "model/entryorder.h"
#include "model/fileentry.h"
#include "model/listdir.h"
#include "platform/filesys/dosfile.h"
#include "resources/dlgids.h"
#include "tests/dialogs/dialogtest.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

// Keeps just the four bits that the properties dialog has boxes for, so one expected value fits
// files and directories alike: the FILE_DIRECTORY bit of SUB is dropped before the comparison. A
// failed query is recorded with its path and does not stop the test.
ULONG AttributesOf(const std::string& path)
{
    FILESTATUS3 info;
    EXPECT_EQ(DosQueryPathInfo(path, FIL_STANDARD, &info), NO_ERROR) << path;
    return info.attrFile & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
}

// Builds an entry in memory without looking at the disk. A test whose dialog writes attributes has
// to create the matching file itself, and to pass attributes that agree with it, since the boxes
// start from these and not from the file.
FILEENTRY Entry(const std::string& name, ULONGLONG size, ULONG attributes = 0)
{
    FILEENTRY e;
    e.name = name;
    e.size = size;
    e.attributes = attributes;
    return e;
}

// ---------------------------------------------------------------- Create Directory

TEST(CreateDirDlg, MakesEveryLevelOrSaysWhy)
{
    // C: is the root of the temporary tree and D: its subdirectory d, so C:\WORK\NEW must turn up
    // as WORK/NEW and D:\DATA\X as d/DATA/X.
    TestDir dir("D=d");
    dir.createDir("WORK/OLD");
    dir.createDir("WORK/<i>tag");
    dir.createFile("WORK/AFILE");
    dir.createDir("WORK/Dest");
    dir.createDir("WORK/DEST");
    const std::string longName(256, 'n');  // one byte over the name limit of the file system
    struct Case {
        std::string typed;
        // 1 also when the directory was there already, as for OLD, though a box is shown then; 0
        // when it could not be made.
        int result;
        std::vector<std::string> made;  // directories that exist afterwards
        std::string caption;            // of the one box shown, "" for none
        std::string text;
    };
    // The rows run in order on one tree and nothing is removed between them. A new row needs a
    // name that no earlier row has made, or it gets the "Directory Found" box.
    const Case cases[] = {
        {"NEW", 1, {"WORK/NEW"}, "", ""},
        {"NEW2\\SUB", 1, {"WORK/NEW2", "WORK/NEW2/SUB"}, "", ""},
        {"D:\\DATA\\X", 1, {"d/DATA", "d/DATA/X"}, "", ""},
        {"TRAIL\\", 1, {"WORK/TRAIL"}, "", ""},
        {"X", 1, {"WORK/X"}, "", ""},
        {"\\LEAD", 1, {"WORK/LEAD"}, "", ""},  // only a drive makes a full path
        {"OLD", 1, {"WORK/OLD"}, "Directory Found", "Directory C:\\WORK\\OLD already exists"},
        // Named as typed; the box shows its text as plain text, not markup.
        {"<i>tag", 1, {"WORK/<i>tag"}, "Directory Found", "Directory C:\\WORK\\<i>tag already exists"},
        {longName, 0, {}, "Can't Create Dir.", "Unable to create directory 'C:\\WORK\\" + longName + "'."},
        {"AFILE\\SUB", 0, {}, "Can't Create Dir.", "Unable to create directory 'C:\\WORK\\AFILE\\SUB'."},
        // Linux paths, as on the command line; '/' separates a typed path.
        {dir.path("d") + "/LX/Y", 1, {"d/LX", "d/LX/Y"}, "", ""},
        {"SLASH/SUB", 1, {"WORK/SLASH", "WORK/SLASH/SUB"}, "", ""},
        {"/nowhere/z", 0, {}, "Can't Create Dir.", "Directory /nowhere/z is not on any drive."},
        // "dest" could be Dest or DEST: nothing is made, and the box says why.
        {"dest\\new", 0, {}, "Can't Create Dir.",
         "C:\\WORK\\dest\\new matches 2 names that differ only in letter case: C:\\WORK\\DEST, C:\\WORK\\Dest. "
         "Type the name as it is written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        // A new script for every row, so that shown() counts the boxes of this row alone. It has
        // to be in place before the dialog runs, because a box opens while OK is being handled.
        ScriptedBoxes boxes;
        if (!c.caption.empty())
            boxes.expect(c.caption, MBID_OK);
        DCreateDirDlg dlg(nullptr, "C:\\WORK");
        // RunDialog queues the script and then opens the dialog modally, so the lambda runs inside
        // Execute() and the result is known only after Press has ended the dialog.
        const int result = RunDialog(dlg, [&](TDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_CURDIR), "C:\\WORK");
            EXPECT_FALSE(d.IsItemEnabled(DID_OK));
            d.Type(IDC_NEWDIR, c.typed);
            d.Press(DID_OK);
        });
        EXPECT_EQ(result, c.result);
        // This proves creation only for names that were not there before; for OLD and <i>tag it
        // shows that the existing directory was left in place.
        for (const std::string& made : c.made)
            EXPECT_TRUE(dir.exists(made)) << made;
        if (!c.caption.empty()) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.text);
            EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK);
        }
    }
    // The refused rows must leave no partial path behind: nothing under the plain file AFILE, and
    // no third spelling "dest" beside Dest and DEST.
    EXPECT_FALSE(dir.exists("WORK/AFILE/SUB"));
    EXPECT_FALSE(dir.exists("WORK/dest"));
}

// The OK button is judged again at every change of the field, in both directions: enabled by "A",
// disabled once the field is empty again.
TEST(CreateDirDlg, OkFollowsTheFieldAndCancelMakesNothing)
{
    TestDir dir;
    dir.createDir("WORK");
    DCreateDirDlg dlg(nullptr, "C:\\WORK");
    const int result = RunDialog(dlg, [](TDialog& d) {
        d.Type(IDC_NEWDIR, "A");
        EXPECT_TRUE(d.IsItemEnabled(DID_OK));
        d.Type(IDC_NEWDIR, "");
        EXPECT_FALSE(d.IsItemEnabled(DID_OK));
        // The field cuts 300 characters to 257. That limit must not fall below 256, or the
        // overlong name of the test above would be shortened before the file system could refuse
        // it.
        d.Type(IDC_NEWDIR, std::string(300, 'x'));
        EXPECT_EQ(d.GetItemText(IDC_NEWDIR).size(), 257u);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(result, DID_CANCEL);
    EXPECT_FALSE(dir.exists("WORK/A"));
}

// ---------------------------------------------------------------- Properties

TEST(FilePropertiesDlg, SizeLineInDecimalKilobytesWith64BitSums)
{
    struct Case {
        std::size_t count;
        ULONGLONG bytes;
        const char* line;
    };
    // Kilobytes are the byte sum divided by 1000 and rounded down: 999 gives 0 and 1999999 gives
    // 1999. The division comes after the sum, so three entries of 600 bytes show 1 KB and not
    // three times 0. In 32 bits 5000000000 would wrap to 705032704 and show 705032 KB.
    const Case cases[] = {
        {1, 999, "Size: 0 KB"},
        {1, 1000, "Size: 1 KB"},
        {1, 1999999, "Size: 1999 KB"},
        {3, 1800, "3 objects selected, 1 KB"},
        {2, 5000000000ULL, "2 objects selected, 5000000 KB"},  // past 4 GB: no wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(DFilePropertiesDlg::SizeLine(c.count, c.bytes), c.line);
}

TEST(FilePropertiesDlg, ShowsOneEntryOrTheCountOfMany)
{
    // 3000000000 lies above the signed 32-bit limit of 2147483647, so a size line that went
    // through a signed 32-bit number would show a negative value here.
    FILEENTRY one = Entry("REPORT.TXT", 3000000000ULL, FILE_HIDDEN | FILE_ARCHIVED);
    one.lastWrite = 825'343'508;  // 26 February 1996
    // The selection holds plain pointers, so the entries have to outlive the dialog that reads
    // them and, on OK, sets the attributes of the files they name.
    std::vector<FILEENTRY*> selection{&one};
    DFilePropertiesDlg single(nullptr, "C:\\WORK", selection, {});
    RunDialog(single, [&](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PROPFILENAME), "File: REPORT.TXT");
        EXPECT_EQ(d.GetItemText(IDC_PROPSIZE), "Size: 3000000 KB");
        // The expected text comes from the same formatter that other date texts use, which keeps
        // the time zone of the machine out of the test. The year itself is checked in the Linux
        // test below.
        EXPECT_EQ(d.GetItemText(IDC_PROPMODIFIED), "Modified: " + DateTimeText(one.lastWrite));
        EXPECT_EQ(d.GetItemText(IDC_PROPBYTES), "Exact size: 3000000000 bytes");
        EXPECT_EQ(d.GetItemText(IDC_PROPPATH), "Path: C:\\WORK");
        EXPECT_TRUE(d.IsItemShown(IDC_PROPFILENAME));
        EXPECT_TRUE(d.IsItemShown(IDC_PROPMODIFIED));
        EXPECT_EQ(d.GetCheck(IDC_READONLY), 0);
        EXPECT_EQ(d.GetCheck(IDC_ARCHIVE), 1);
        EXPECT_EQ(d.GetCheck(IDC_HIDDEN), 1);
        EXPECT_EQ(d.GetCheck(IDC_SYSTEM), 0);
        d.Press(DID_CANCEL);
    });

    // Each entry carries a different attribute word, so the boxes tell whose word is shown: System
    // from A is ticked, Read-only from B is not merged in.
    FILEENTRY a = Entry("A", 600, FILE_SYSTEM), b = Entry("B", 600, FILE_READONLY), c = Entry("C", 600);
    std::vector<FILEENTRY*> three{&a, &b, &c};
    DFilePropertiesDlg many(nullptr, "", three, {});
    RunDialog(many, [](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_PROPSIZE), "3 objects selected, 1 KB");
        EXPECT_EQ(d.GetItemText(IDC_PROPBYTES), "Exact size: 1800 bytes");
        // These lines describe a single entry and would be wrong for three, so they are hidden
        // instead of being filled from the first one. The size lines stay, as a sum has a meaning
        // for many.
        for (const int id : {IDC_PROPFILENAME, IDC_PROPMODIFIED, IDC_PROPOWNER, IDC_PROPGROUP, IDC_PROPMODE,
                             IDC_PROPLINK})
            EXPECT_FALSE(d.IsItemShown(id)) << id;
        EXPECT_EQ(d.GetItemText(IDC_PROPPATH), "Path");  // no directory given: the template's text stays
        // Only the first entry's attributes show.
        EXPECT_EQ(d.GetCheck(IDC_SYSTEM), 1);
        EXPECT_EQ(d.GetCheck(IDC_READONLY), 0);
        d.Press(DID_CANCEL);
    });
}

// "Size: 0 KB" was all a 74-byte file showed, with no owner, group or
// permissions, and a file from 1970 showed 1/01/80.
TEST(FilePropertiesDlg, ShowsWhatLinuxKeepsOfOneEntry)
{
    TestDir dir;
    dir.createFile("WORK/notes.txt", std::string(74, 'n'));
    // The mode is set by hand so that the process's umask has no part in the expected text: 0640
    // reads as 6 = rw-, 4 = r-- and 0 = ---, together rw-r-----.
    ASSERT_EQ(::chmod(dir.path("WORK/notes.txt").c_str(), 0640), 0);
    // The first stamp is 129600 seconds, 36 hours after the epoch, so no time zone can move it
    // back into 1969. The second needs more than 32 bits, whose unsigned range ends in 2106, and
    // its year 2200 shows as the two digits 00.
    const LONGLONG stamps[] = {86'400 + 43'200, 7'263'000'000};  // 2 January 1970 and June 2200, at noon UTC
    dir.createFile("WORK/future.txt", "f");
    for (const auto& [name, stamp] : {std::pair{"notes.txt", stamps[0]}, std::pair{"future.txt", stamps[1]}}) {
        // utimensat takes the access time first and the modification time second; both get the
        // stamp. The links are created after this loop, and "link" must later show the 1970 date
        // of its target.
        const timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.path(std::string("WORK/") + name).c_str(), times, 0), 0);
    }
    // Both targets are relative to WORK, and the dialog shows them as they are stored in the link,
    // not as full paths. The second leads to a name that does not exist in the root of the tree.
    dir.createSymlink("WORK/link", "notes.txt");
    dir.createSymlink("WORK/dangling", "../nowhere");
    // Files made by this process belong to its effective user, so the effective ids are looked up
    // and not the real ones. A user or group without an entry in the system's database gives null,
    // which the assertion below catches before the names are read.
    const passwd* user = ::getpwuid(::geteuid());
    const group* grp = ::getgrgid(::getegid());
    ASSERT_TRUE(user && grp);
    // The names are copied at once because getpwuid and getgrgid return storage that a later
    // look-up may overwrite.
    const std::string owner = user->pw_name, groupName = grp->gr_name;

    // A real listing is used here, since Entry() fills in no more than name, size and attributes
    // and would leave the Linux details at their defaults.
    FILEENTRYLIST listed = ListDirectory("C:\\WORK", "*.*", false, SORT_NAME);
    // An ASSERT_ macro cannot be used in a function that returns a value, so a missing name is
    // recorded with ADD_FAILURE and the first entry takes its place. The failure is reported and
    // the loop below can go on.
    auto entry = [&](const std::string& name) {
        for (auto& e : listed)
            if (e->name == name)
                return e;
        ADD_FAILURE() << name << " not listed";
        return listed.front();
    };
    // A nullptr does not mean the same in every column: for the link it is an expectation, that
    // the line is hidden, while for mode and year it leaves the value unchecked.
    const struct {
        const char* name;
        const char* bytes;
        const char* mode;
        const char* link;   // nullptr: no link line
        const char* year;   // as the date text shows it
    } cases[] = {
        {"notes.txt", "Exact size: 74 bytes", "Permissions: rw-r-----", nullptr, "/70 "},
        {"future.txt", "Exact size: 1 byte", nullptr, nullptr, "/00 "},
        // A link shows what it points to, and where it points.
        {"link", "Exact size: 74 bytes", "Permissions: rw-r-----", "Link to: notes.txt", "/70 "},
        {"dangling", "Exact size: 0 bytes", nullptr, "Link to: ../nowhere (missing)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FILEENTRY*> selection{entry(c.name)};
        DFilePropertiesDlg dlg(nullptr, "C:\\WORK", selection, {});
        RunDialog(dlg, [&](TDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_PROPBYTES), c.bytes);
            EXPECT_EQ(d.GetItemText(IDC_PROPOWNER), "Owner: " + owner);
            EXPECT_EQ(d.GetItemText(IDC_PROPGROUP), "Group: " + groupName);
            if (c.mode) {
                EXPECT_EQ(d.GetItemText(IDC_PROPMODE), c.mode);
            }
            EXPECT_EQ(d.IsItemShown(IDC_PROPLINK), c.link != nullptr);
            if (c.link) {
                EXPECT_EQ(d.GetItemText(IDC_PROPLINK), c.link);
            }
            if (c.year) {
                // The slash before and the blank after the two digits tie the match to the year at
                // the end of the date, so that a 70 or 00 elsewhere in the text does not count.
                EXPECT_NE(d.GetItemText(IDC_PROPMODIFIED).find(c.year), std::string::npos)
                    << d.GetItemText(IDC_PROPMODIFIED);
            }
            d.Press(DID_CANCEL);
        });
    }
}

TEST(FilePropertiesDlg, OkWritesTheTickedWordToEverySelectedEntry)
{
    TestDir dir;
    dir.createFile("WORK/RO.TXT", "x");
    dir.createFile("WORK/PLAIN.TXT", "y");
    dir.createDir("WORK/SUB");
    // The file on disk gets the same attribute as the entry in memory below. The remaining members
    // of the structure are value-initialised by the designated initializer.
    ASSERT_EQ(DosSetPathInfo("C:\\WORK\\RO.TXT", FIL_STANDARD, FILESTATUS3{.attrFile = FILE_READONLY}), NO_ERROR);
    FILEENTRY ro = Entry("RO.TXT", 1, FILE_READONLY), plain = Entry("PLAIN.TXT", 1), sub = Entry("SUB", 0, FILE_DIRECTORY);
    std::vector<FILEENTRY*> selection{&ro, &plain, &sub};

    {
        // OK without touching a box still writes. The ticks come from RO.TXT, the first entry, and
        // that whole word goes to PLAIN.TXT and to the directory SUB, which both become read-only.
        DFilePropertiesDlg dlg(nullptr, "C:\\WORK", selection, {});
        EXPECT_EQ(RunDialog(dlg, [](TDialog& d) {
            EXPECT_EQ(d.GetCheck(IDC_READONLY), 1);
            d.Press(DID_OK);
        }), 1);
    }
    for (const char* name : {"RO.TXT", "PLAIN.TXT", "SUB"})
        EXPECT_EQ(AttributesOf(std::string("C:\\WORK\\") + name), FILE_READONLY) << name;

    {
        // The selection is used again, and the box is cleared by an explicit SetCheck, so the
        // result does not depend on which state the first dialog left in the entries.
        DFilePropertiesDlg dlg(nullptr, "C:\\WORK", selection, {});
        RunDialog(dlg, [](TDialog& d) {
            d.SetCheck(IDC_READONLY, 0);
            d.Press(DID_OK);
        });
    }
    for (const char* name : {"RO.TXT", "PLAIN.TXT", "SUB"})
        EXPECT_EQ(AttributesOf(std::string("C:\\WORK\\") + name), 0u) << name;

    // Cancel changes nothing, whatever was ticked.
    {
        DFilePropertiesDlg dlg(nullptr, "C:\\WORK", selection, {});
        EXPECT_EQ(RunDialog(dlg, [](TDialog& d) {
            d.SetCheck(IDC_READONLY, 1);
            d.Press(DID_CANCEL);
        }), DID_CANCEL);
    }
    EXPECT_EQ(AttributesOf("C:\\WORK\\RO.TXT"), 0u);
}

// Unticking Hidden on a name that begins with a dot reported success and
// changed nothing: such a name is hidden on Linux whatever else is set.
TEST(FilePropertiesDlg, UntickingHiddenOnADotNameSaysItStaysHidden)
{
    TestDir dir;
    dir.createFile("WORK/.bashrc", "x");
    dir.createFile("WORK/PLAIN.TXT", "y");
    // Entry() does not look at the name, so the Hidden bit that a listing would report for a dot
    // name has to be given here. The dot entry comes first because the boxes start from it.
    FILEENTRY dot = Entry(".bashrc", 1, FILE_HIDDEN), plain = Entry("PLAIN.TXT", 1);
    std::vector<FILEENTRY*> selection{&dot, &plain};
    ScriptedBoxes boxes;
    boxes.expect("Always Hidden", MBID_OK);
    DFilePropertiesDlg dlg(nullptr, "C:\\WORK", selection, {});
    RunDialog(dlg, [](TDialog& d) {
        EXPECT_EQ(d.GetCheck(IDC_HIDDEN), 1);
        d.SetCheck(IDC_HIDDEN, 0);
        d.SetCheck(IDC_READONLY, 1);
        d.Press(DID_OK);
    });
    // One box serves the whole selection and names just the entries that stay hidden. PLAIN.TXT
    // had Hidden unticked as well, but is not listed.
    ASSERT_EQ(1u, boxes.shown().size());
    EXPECT_EQ("Names that begin with a dot are always hidden on Linux. These stay hidden:\n    .bashrc",
              boxes.shown()[0].text);
    EXPECT_EQ(MB_OK | MB_ICONASTERISK, boxes.shown()[0].flStyle);
    // The other boxes still take effect.
    EXPECT_EQ(FILE_READONLY | FILE_HIDDEN, AttributesOf("C:\\WORK\\.bashrc"));
    EXPECT_EQ(FILE_READONLY, AttributesOf("C:\\WORK\\PLAIN.TXT"));
}

TEST(FilePropertiesDlg, AFailingEntryAsksWhetherToGoOn)
{
    TestDir dir;
    dir.createFile("WORK/A.TXT");
    dir.createFile("WORK/C.TXT");
    // GONE.TXT exists only as an entry, so setting its attributes fails. It stands in the middle
    // on purpose of the check: A.TXT is done before the question, and C.TXT shows whether the work
    // went on after it.
    FILEENTRY a = Entry("A.TXT", 0), gone = Entry("GONE.TXT", 0), c = Entry("C.TXT", 0);
    std::vector<FILEENTRY*> selection{&a, &gone, &c};
    for (ULONG answer : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(answer);
        // The round answered with Yes leaves C.TXT read-only. Without this reset the round
        // answered with No would find that state and could not tell that the work had stopped.
        ASSERT_EQ(DosSetPathInfo("C:\\WORK\\C.TXT", FIL_STANDARD, FILESTATUS3{}), NO_ERROR);
        ScriptedBoxes boxes;
        boxes.expect("Can't Set Properties", answer);
        TWindow owner;  // with an owner, failures are asked about
        SELECTIONCONTEXT context;
        context.hwndOwner = owner.HWindow();
        DFilePropertiesDlg dlg(nullptr, "C:\\WORK", selection, context);
        RunDialog(dlg, [](TDialog& d) {
            d.SetCheck(IDC_READONLY, 1);
            d.Press(DID_OK);
        });
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "Can't set attributes for file: GONE.TXT. Continue anyway? (No such file or directory)");
        EXPECT_EQ(AttributesOf("C:\\WORK\\A.TXT"), FILE_READONLY);
        // Yes skips the failed entry and goes on, so C.TXT gets the attribute; No ends the work
        // there, but does not take back what A.TXT already received.
        EXPECT_EQ(AttributesOf("C:\\WORK\\C.TXT"), answer == MBID_YES ? FILE_READONLY : 0u);
    }
}

// ---------------------------------------------------------------- Select Files, File Mask, Details

TEST(SelFilesDlg, SelectAndDeselectTakeTheMaskCancelKeepsIt)
{
    struct Case {
        ULONG button;
        int result;
        const char* mask;
    };
    // The result tells the caller which button was used, as both OK and Deselect store the mask.
    // On Cancel the typed *.TXT is dropped and the caller's *.* remains.
    const Case cases[] = {
        {DID_OK, 1, "*.TXT"},
        {IDC_DESELECT, DSelFilesDlg::DESELECT, "*.TXT"},
        {DID_CANCEL, DID_CANCEL, "*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::string mask = "*.*";
        DSelFilesDlg dlg(nullptr, &mask);
        EXPECT_EQ(RunDialog(dlg, [&](TDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_MASK), "*.*");
            EXPECT_TRUE(d.IsItemEnabled(DID_OK));
            // An empty mask disables both buttons that would take it, and any text enables them
            // again.
            d.Type(IDC_MASK, "");
            EXPECT_FALSE(d.IsItemEnabled(DID_OK));
            EXPECT_FALSE(d.IsItemEnabled(IDC_DESELECT));
            d.Type(IDC_MASK, "*.TXT");
            EXPECT_TRUE(d.IsItemEnabled(DID_OK));
            EXPECT_TRUE(d.IsItemEnabled(IDC_DESELECT));
            d.Press(c.button);
        }), c.result);
        EXPECT_EQ(mask, c.mask);
    }

    // At most 79 characters are kept.
    std::string mask = "*.*";
    DSelFilesDlg dlg(nullptr, &mask);
    RunDialog(dlg, [](TDialog& d) {
        // 100 characters are typed and the first 79 come back through the pointer.
        d.Type(IDC_MASK, std::string(100, 'A'));
        d.Press(DID_OK);
    });
    EXPECT_EQ(mask, std::string(79, 'A'));
}

TEST(FileMaskDlg, AllFilesOkAndCancel)
{
    std::string mask = "*.TXT";
    int showHidden = 0;
    {
        DFileMaskDlg dlg(nullptr, &mask, &showHidden);
        EXPECT_EQ(RunDialog(dlg, [](TDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_MASK), "*.TXT");
            EXPECT_EQ(d.GetCheck(IDC_SHOWSYSHIDDEN), 0);
            d.Type(IDC_MASK, "");
            EXPECT_FALSE(d.IsItemEnabled(DID_OK));
            // The button puts *.* into the field and leaves the dialog open. The field has just
            // been emptied, so OK being enabled again shows that a text set by the program counts
            // like a typed one.
            d.Press(IDC_ALLFILES);
            EXPECT_EQ(d.GetItemText(IDC_MASK), "*.*");
            EXPECT_TRUE(d.IsItemEnabled(DID_OK));
            d.SetCheck(IDC_SHOWSYSHIDDEN, 1);
            d.Press(DID_OK);
        }), 1);
    }
    EXPECT_EQ(mask, "*.*");
    EXPECT_EQ(showHidden, 1);
    {
        // The second dialog starts from what the first one stored through the same pointers.
        DFileMaskDlg dlg(nullptr, &mask, &showHidden);
        RunDialog(dlg, [](TDialog& d) {
            EXPECT_EQ(d.GetCheck(IDC_SHOWSYSHIDDEN), 1);
            d.Type(IDC_MASK, "*.DOC");
            d.SetCheck(IDC_SHOWSYSHIDDEN, 0);
            // Closing from the system menu counts as Cancel: neither the typed *.DOC nor the
            // cleared box reaches the caller's variables.
            d.CloseFromSystemMenu();
        });
    }
    EXPECT_EQ(mask, "*.*");
    EXPECT_EQ(showHidden, 1);
}

TEST(FileDetailsDlg, EachBoxStartsFromItsOwnSettingAndOkStoresThem)
{
    // The script flips every box, so a setting that was not stored, or was stored on Cancel,
    // differs from the expected 0, 1, 0 or 1, 0, 1 below.
    int date = 1, attributes = 0, size = 1;
    {
        DFileDetailsDlg dlg(nullptr, &date, &attributes, &size);
        EXPECT_EQ(RunDialog(dlg, [](TDialog& d) {
            EXPECT_EQ(d.GetCheck(IDC_SHOWDATE), 1);
            EXPECT_EQ(d.GetCheck(IDC_SHOWATTRIBUTES), 0);
            EXPECT_EQ(d.GetCheck(IDC_SHOWSIZE), 1);
            d.SetCheck(IDC_SHOWDATE, 0);
            d.SetCheck(IDC_SHOWSIZE, 0);
            d.SetCheck(IDC_SHOWATTRIBUTES, 1);
            d.Press(DID_CANCEL);
        }), DID_CANCEL);
    }
    // The extra parentheses keep the commas of the braced lists from being read by the
    // preprocessor as further macro arguments.
    EXPECT_EQ((std::vector<int>{date, attributes, size}), (std::vector<int>{1, 0, 1}));
    {
        DFileDetailsDlg dlg(nullptr, &date, &attributes, &size);
        EXPECT_EQ(RunDialog(dlg, [](TDialog& d) {
            d.SetCheck(IDC_SHOWDATE, 0);
            d.SetCheck(IDC_SHOWSIZE, 0);
            d.SetCheck(IDC_SHOWATTRIBUTES, 1);
            d.Press(DID_OK);
        }), 1);
    }
    EXPECT_EQ((std::vector<int>{date, attributes, size}), (std::vector<int>{0, 1, 0}));
}

// A caller that passes no setting gets the message and a dialog that ends
// at once, instead of one that writes through a null pointer on OK.
TEST(SettingsDialogs, MissingSettingIsReportedAndTheDialogEnds)
{
    std::string mask;
    int flag = 0;
    struct Case {
        const char* text;
        // Builds the dialog as well as running it, so the message is caught by the script whether
        // it comes from the constructor or from Execute().
        std::function<int()> run;
    };
    // One missing pointer among several is enough: the mask dialog still gets a valid mask, and
    // the details dialog lacks just the middle setting. A single flag can stand for both others
    // because nothing is stored.
    const Case cases[] = {
        {"Bad pointer in DSelFilesDlg::DSelFilesDlg!", [] { DSelFilesDlg d(nullptr, nullptr); return d.Execute(); }},
        {"Bad pointer in DFileMaskDlg::DFileMaskDlg!",
         [&] { DFileMaskDlg d(nullptr, &mask, nullptr); return d.Execute(); }},
        {"Bad pointer in DFileDetailsDlg::DFileDetailsDlg!",
         [&] { DFileDetailsDlg d(nullptr, &flag, nullptr, &flag); return d.Execute(); }},
    };
    for (const Case& c : cases) {
        ScriptedBoxes boxes;
        boxes.expect("Error", MBID_OK);
        // No script is queued here, so nothing would press a button: the dialog has to end by
        // itself. It returns the same value as Cancel, and a caller that handles Cancel needs no
        // further case.
        EXPECT_EQ(c.run(), DID_CANCEL);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONHAND);
    }
}

}  // namespace
