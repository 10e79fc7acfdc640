// The file operation dialog on its own: its set-up for each operation, the
// enabling of OK, and what OK does with the typed destination, the
// confirmation switches and the answers, checked on a real tree with C:
// (the current directory C:\W below it) and D:.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/confirm.h"
#include "fileops/dfilechangedlg.h"
#include "fileops/oplists.h"
#include "resources/cmids.h"
#include "resources/dlgids.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

// The order matters, as the tables fill it by position: {0, 1, 0, 0} is the overwrite question
// alone and {0, 0, 1, 0} the copy question alone.
struct Switches {
    int deleteMove = 0, overwrite = 0, copy = 0, all = 1;
};
// Takes the member initialisers, so only `all` is set. That is enough to bring up the copy, move,
// delete and overwrite questions in the tables below.
const Switches kDefaults{};
const Switches kAllOff{0, 0, 0, 0};

// One message box a case expects: `caption` and `answer` feed the script that closes it, while
// `text` and `style` are compared once the dialog has ended.
struct ExpectedBox {
    std::string caption;
    std::string text;  // "" when only the caption matters
    ULONG style;
    ULONG answer;
};

// The tree of one test: C:\W with files, an existing and an empty
// directory and a small tree; D: with one directory.
struct Scene {
    // The contents set the byte counts in the questions: A.TXT has 5, B.TXT 3, AB 2, and the two
    // files in TREE 1 each. A.TXT with TREE therefore makes 7 bytes. SUB and EMPTY hold no file,
    // so a selection of them alone counts as nothing to do.
    Scene()
    {
        dir.createFile("W/A.TXT", "aaaaa");
        dir.createFile("W/B.TXT", "bbb");
        dir.createFile("W/AB", "xy");
        dir.createDir("W/SUB");
        dir.createDir("W/EMPTY");
        dir.createFile("W/TREE/X.TXT", "x");
        dir.createFile("W/TREE/IN/Y.TXT", "y");
        dir.createDir("d/OLD");
    }
    // The operation lists and the switches are global and outlive the Scene, so they are put back
    // here for the next case.
    ~Scene()
    {
        ClearOperationLists();
        ResetConfirmationFlags();
    }

    // The entries of C:\W named in `names` as the file list has them; a name
    // ending in "/" is a directory.
    const std::vector<FILEENTRY*>& Select(const std::vector<std::string>& names)
    {
        // Adds to what `selection` already holds, which the trash test uses to list a file that is
        // not on disk. A name without a slash must be an existing file, since file_size throws
        // otherwise, and no name may be empty because of back().
        for (const std::string& name : names) {
            if (name.back() == '/')
                selection.dir(name.substr(0, name.size() - 1));
            else
                selection.file(name, std::filesystem::file_size(dir.path("W/" + name)));
        }
        return selection.list();
    }

    // Writes globals, not members, so it works without a Scene object. Call it before the dialog
    // runs, as RunOk does.
    static void SetSwitches(const Switches& s)
    {
        bConfirmDeleteMove = s.deleteMove;
        bConfirmOverwrite = s.overwrite;
        bConfirmCopy = s.copy;
        bConfirmAll = s.all;
    }

    // Runs the dialog for op on the selection, types the destination (unless
    // it is a delete) and presses OK; checks every box shown against the
    // expected ones, in order.
    int RunOk(int op, const std::vector<std::string>& names, const std::string& typed, const Switches& s,
              const std::vector<ExpectedBox>& expected, std::string* pStatus = nullptr)
    {
        // The switches and the expected boxes are in place before the dialog exists, because a box
        // may come up at any point of Execute. The queued script holds references to `op` and
        // `typed`, which stay valid because Execute returns before this method does.
        SetSwitches(s);
        ScriptedBoxes boxes;
        for (const ExpectedBox& box : expected)
            boxes.expect(box.caption, box.answer);
        DFileChangeDlg dlg(nullptr, "C:\\W", op, Select(names), "*.*");
        TDialog::QueueTestScript([&](TDialog& d) {
            // A delete shows no To field, so `typed` is ignored for it and callers pass an empty
            // string.
            if (op != CM_DELETE)
                d.Type(IDC_TO, typed);
            d.Press(DID_OK);
        });
        const int result = dlg.Execute();
        // Stops at the shorter of the two lists, so a missing or an extra box cannot index past
        // the end.
        for (std::size_t i = 0; i < boxes.shown().size() && i < expected.size(); ++i) {
            const MESSAGEBOXCALL& shown = boxes.shown()[i];
            if (!expected[i].text.empty()) {
                EXPECT_EQ(expected[i].text, shown.text);
            }
            EXPECT_EQ(expected[i].style, shown.flStyle) << shown.caption;
            // Each box must belong to the dialog and not to some other window. The handle is read
            // after Execute has returned, so `dlg` has to live until here.
            EXPECT_EQ(dlg.HWindow(), shown.hwndOwner) << shown.caption;
        }
        if (pStatus)
            *pStatus = dlg.GetItemText(IDC_STATUS);
        return result;
    }

    // Maps drive D: to the directory "d" below the root, while C: is the root itself. D:\OLD is
    // therefore found as "d/OLD" and C:\NEW as "NEW".
    TestDir dir{"D=d"};
    Selection selection;
};

// Nothing is carried out here: the script reads the controls and presses Cancel. Copy and Move
// start with OK disabled because To is still empty, while Delete needs no destination and can be
// confirmed at once.
TEST(FileChangeDlg, SetUpFollowsTheOperation)
{
    Scene s;
    struct Case {
        int op;
        const char* title;
        bool okEnabled;
        const char* fromLabel;
        bool destinationShown;
    };
    const Case cases[] = {
        {CM_MOVE, "Move", false, "From:", true},
        {CM_COPY, "Copy", false, "From:", true},
        {CM_DELETE, "Delete", true, "Delete:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Selection sel;
        // A directory stands between two files, so the From text shows that the order of the
        // selection is kept and the kinds are not grouped.
        sel.file("A.TXT", 5).dir("TREE").file("B.TXT", 3);
        DFileChangeDlg dlg(nullptr, "C:\\W", c.op, sel.list(), "*.*");
        TDialog::QueueTestScript([&](TDialog& d) {
            EXPECT_EQ(c.title, WinQueryWindowText(d.HWindow()));
            EXPECT_EQ(c.okEnabled, d.IsItemEnabled(DID_OK));
            EXPECT_EQ(c.fromLabel, d.GetItemText(IDC_FROMLABEL));
            EXPECT_EQ(c.destinationShown, d.IsItemShown(IDC_TOLABEL));
            EXPECT_EQ(c.destinationShown, d.IsItemShown(IDC_TO));
            EXPECT_EQ("A.TXT, TREE, B.TXT", d.GetItemText(IDC_FROM));
            EXPECT_EQ("C:\\W", d.GetItemText(IDC_CURDIR));
            EXPECT_EQ("", d.GetItemText(IDC_STATUS));
            d.Press(DID_CANCEL);
        });
        EXPECT_EQ(DID_CANCEL, dlg.Execute());
    }
    // The loop ended with a cancelled Delete that had A.TXT in its selection.
    EXPECT_TRUE(s.dir.exists("W/A.TXT"));
}

TEST(FileChangeDlg, OkIsEnabledWhileTheDestinationHoldsText)
{
    // The script empties the field again after typing, so the test sees OK go back to disabled and
    // not only become enabled once. The states are gathered in `enabled` and compared after the
    // dialog has closed.
    for (int op : {CM_MOVE, CM_COPY}) {
        Scene s;
        DFileChangeDlg dlg(nullptr, "C:\\W", op, s.Select({"A.TXT"}), "*.*");
        std::vector<bool> enabled;
        TDialog::QueueTestScript([&](TDialog& d) {
            d.Type(IDC_TO, "X");
            enabled.push_back(d.IsItemEnabled(DID_OK));
            d.Type(IDC_TO, "XY");
            enabled.push_back(d.IsItemEnabled(DID_OK));
            d.Type(IDC_TO, "");
            enabled.push_back(d.IsItemEnabled(DID_OK));
            d.Press(DID_OK);  // disabled: does nothing
            // Had the press been accepted, the dialog would have ended with another result than
            // the Cancel that follows.
            EXPECT_TRUE(d.IsRunning());
            d.Press(DID_CANCEL);
        });
        EXPECT_EQ(DID_CANCEL, dlg.Execute());
        EXPECT_EQ((std::vector<bool>{true, true, false}), enabled);
    }
}

// Regression: Copy and Move opened with the focus in From, so a destination
// typed at once went into a field that is never read and OK stayed disabled.
TEST(FileChangeDlg, KeysGoFirstToTheDestinationOrToOk)
{
    const struct { int op; ULONG focus; } cases[] = {
        {CM_MOVE, IDC_TO}, {CM_COPY, IDC_TO}, {CM_DELETE, DID_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        Scene s;
        DFileChangeDlg dlg(nullptr, "C:\\W", c.op, s.Select({"A.TXT"}), "*.*");
        TDialog::QueueTestScript([&](TDialog& d) {
            // Qt reports no focus widget until the window is active, so the focus cannot be
            // checked before this.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.Dialog()));
            EXPECT_EQ(d.Control(c.focus), QApplication::focusWidget());
            if (c.op != CM_DELETE) {
                // The keys go to whichever widget has the focus and not to IDC_TO by name. With
                // the focus elsewhere, "D:" would be missing from To and the two checks after it
                // would fail.
                QTest::keyClicks(QApplication::focusWidget(), "D:");
                EXPECT_EQ("D:", d.GetItemText(IDC_TO));
                EXPECT_EQ("A.TXT", d.GetItemText(IDC_FROM));
                EXPECT_TRUE(d.IsItemEnabled(DID_OK));
            }
            d.Press(DID_CANCEL);
        });
        EXPECT_EQ(DID_CANCEL, dlg.Execute());
    }
}

// Typing B.TXT into From must not change what is copied: the entries come from the list given to
// the constructor. SUB exists, so it is the target directory, and with all switches off no
// question comes up.
TEST(FileChangeDlg, TheFromFieldIsShownOnly)
{
    Scene s;
    Scene::SetSwitches(kAllOff);
    ScriptedBoxes boxes;
    DFileChangeDlg dlg(nullptr, "C:\\W", CM_COPY, s.Select({"A.TXT"}), "*.*");
    TDialog::QueueTestScript([](TDialog& d) {
        d.Type(IDC_FROM, "B.TXT");
        d.Type(IDC_TO, "SUB");
        d.Press(DID_OK);
    });
    EXPECT_EQ(DFileChangeDlg::RESULT_DONE, dlg.Execute());
    EXPECT_TRUE(s.dir.exists("W/SUB/A.TXT"));
    EXPECT_FALSE(s.dir.exists("W/SUB/B.TXT"));
}

TEST(FileChangeDlg, AnUnknownOperationIsReported)
{
    Scene s;
    ScriptedBoxes boxes;
    boxes.expect("Error", MBID_OK);
    // The number is none of the operations the dialog knows. The error box comes up during set-up
    // and the title stays empty, but the dialog still opens, so the script has to press Cancel for
    // Execute to return.
    DFileChangeDlg dlg(nullptr, "C:\\W", 104, s.Select({"A.TXT"}), "*.*");
    TDialog::QueueTestScript([](TDialog& d) {
        EXPECT_EQ("", WinQueryWindowText(d.HWindow()));
        d.Press(DID_CANCEL);
    });
    dlg.Execute();
    ASSERT_EQ(1u, boxes.shown().size());
    EXPECT_EQ("Bad command in DFileChangeDlg::SetupWindow()!", boxes.shown()[0].text);
    EXPECT_EQ(MB_OK | MB_ICONHAND, boxes.shown()[0].flStyle);
}

// One copy or move per case, each on a fresh tree.
struct CopyMoveCase {
    const char* what;
    int op;
    std::vector<std::string> selected;
    std::string typed;
    Switches switches;
    std::vector<ExpectedBox> boxes;
    // In the table 1 means done, 0 refused or failed, and 2 that a question before the work was
    // answered with No or Cancel. Cancel in the overwrite question comes after the work has begun
    // and so gives 0.
    int result;
    // Holds sources as well as targets: a copy can list its source here to show that it survived,
    // while a move lists it under `absent`.
    std::vector<std::pair<std::string, std::string>> files;  // path below the root, content
    std::vector<std::string> absent;
};

// Comes up in place of the confirmation, not after it: the cases with kDefaults expect this box
// alone. It has to stay above the tables that copy it, as globals of one source file are
// initialised in the order they are written.
const ExpectedBox kNoFiles{"No Files Selected", "Select some files first!", MB_OK | MB_ICONEXCLAMATION, MBID_OK};

const CopyMoveCase kCopyMoveCases[] = {
    {"D:\\ copies into the root of D:", CM_COPY, {"A.TXT"}, "D:\\", kDefaults,
     {{"Confirm Copy", "Are you sure you want to copy 1 object (5 bytes) to D:?", MB_YESNOCANCEL, MBID_YES}},
     1, {{"d/A.TXT", "aaaaa"}, {"W/A.TXT", "aaaaa"}}, {}},
    {"Q:\\ names a drive that does not exist", CM_COPY, {"A.TXT"}, "Q:\\", kDefaults,
     {{"Confirm Copy", "Are you sure you want to copy 1 object (5 bytes) to Q:?", MB_YESNOCANCEL, MBID_YES},
      {"Invalid Target Directory", "Invalid drive Q:", MB_OK, MBID_OK}},
     0, {{"W/A.TXT", "aaaaa"}}, {}},
    {"Q:\\NAME too", CM_MOVE, {"A.TXT"}, "Q:\\NAME", kAllOff,
     {{"Invalid Target Directory", "Invalid drive Q:", MB_OK, MBID_OK}}, 0, {{"W/A.TXT", "aaaaa"}}, {}},
    {"an existing SUB is the target directory", CM_COPY, {"A.TXT", "B.TXT"}, "SUB", kAllOff, {}, 1,
     {{"W/SUB/A.TXT", "aaaaa"}, {"W/SUB/B.TXT", "bbb"}}, {}},
    {"a missing SUBX is a rename pattern, given whole to every name", CM_COPY, {"A.TXT", "AB"}, "SUBX", kAllOff,
     {}, 1, {{"W/SUBX", "xy"}, {"W/AB", "xy"}, {"W/A.TXT", "aaaaa"}}, {"W/SUB/A.TXT", "W/SU"}},
    {"move of one file to a new name renames it", CM_MOVE, {"A.TXT"}, "NEW.TXT", kAllOff, {}, 1,
     {{"W/NEW.TXT", "aaaaa"}}, {"W/A.TXT"}},
    {"two files moved onto one name: the second asks, Yes replaces", CM_MOVE, {"A.TXT", "B.TXT"}, "NEW.TXT",
     {0, 1, 0, 0}, {{"Confirm Overwrite", "", MB_YESNOCANCEL, MBID_YES}}, 1, {{"W/NEW.TXT", "bbb"}},
     {"W/A.TXT", "W/B.TXT"}},
    {"two files moved onto one name: No keeps the first", CM_MOVE, {"A.TXT", "B.TXT"}, "NEW.TXT", {0, 1, 0, 0},
     {{"Confirm Overwrite", "", MB_YESNOCANCEL, MBID_NO}}, 1, {{"W/NEW.TXT", "aaaaa"}, {"W/B.TXT", "bbb"}},
     {"W/A.TXT"}},
    {"a missing destination: Yes makes every level", CM_COPY, {"A.TXT"}, "C:\\NEW\\DEEP\\", kDefaults,
     {{"Confirm Copy", "Are you sure you want to copy 1 object (5 bytes) to C:\\NEW\\DEEP?", MB_YESNOCANCEL,
       MBID_YES},
      {"Confirm Directory Create", "Destination directory C:\\NEW\\DEEP does not exist. Create?",
       MB_YESNOCANCEL, MBID_YES}},
     1, {{"NEW/DEEP/A.TXT", "aaaaa"}}, {}},
    {"a missing destination: No makes nothing", CM_COPY, {"A.TXT"}, "C:\\NEW\\DEEP\\", kAllOff,
     {{"Confirm Directory Create", "", MB_YESNOCANCEL, MBID_NO}}, 2, {}, {"NEW"}},
    {"a relative destination is asked as typed and made below C:\\W", CM_MOVE, {"A.TXT"}, "NEWDIR\\",
     kDefaults,
     {{"Confirm Move", "Are you sure you want to move 1 object (5 bytes) to NEWDIR?", MB_YESNOCANCEL, MBID_YES},
      {"Confirm Directory Create", "Destination directory C:\\W\\NEWDIR does not exist. Create?",
       MB_YESNOCANCEL, MBID_YES}},
     1, {{"W/NEWDIR/A.TXT", "aaaaa"}}, {"W/A.TXT"}},
    {"an existing directory is asked as split", CM_MOVE, {"A.TXT"}, "SUB", {0, 0, 1, 0},
     {{"Confirm Move", "Are you sure you want to move 1 object (5 bytes) to SUB?", MB_YESNOCANCEL, MBID_YES}},
     1, {{"W/SUB/A.TXT", "aaaaa"}}, {"W/A.TXT"}},
    {"a tree and a file: the files are counted", CM_COPY, {"TREE/", "A.TXT"}, "D:\\OLD", {0, 0, 1, 0},
     {{"Confirm Copy", "Are you sure you want to copy 3 objects (7 bytes) to D:\\OLD?", MB_YESNOCANCEL,
       MBID_YES}},
     1, {{"d/OLD/TREE/X.TXT", "x"}, {"d/OLD/TREE/IN/Y.TXT", "y"}, {"d/OLD/A.TXT", "aaaaa"}}, {}},
    {"only empty directories: copy refused", CM_COPY, {"EMPTY/"}, "D:\\", kDefaults, {kNoFiles}, 0, {},
     {"d/EMPTY"}},
    {"only empty directories: move refused", CM_MOVE, {"EMPTY/", "SUB/"}, "D:\\", kAllOff, {kNoFiles}, 0, {},
     {"d/EMPTY", "d/SUB"}},
    {"No to the copy question does nothing", CM_COPY, {"A.TXT"}, "D:\\", kDefaults,
     {{"Confirm Copy", "", MB_YESNOCANCEL, MBID_NO}}, 2, {}, {"d/A.TXT"}},
    {"Cancel to the move question does nothing", CM_MOVE, {"A.TXT"}, "D:\\", {1, 0, 0, 0},
     {{"Confirm Move", "", MB_YESNOCANCEL, MBID_CANCEL}}, 2, {{"W/A.TXT", "aaaaa"}}, {"d/A.TXT"}},
    {"File Overwrite alone: no operation question, but the overwrite one", CM_COPY, {"A.TXT"}, "SUB",
     {0, 1, 0, 0}, {}, 1, {{"W/SUB/A.TXT", "aaaaa"}}, {}},
    {"Cancel in the overwrite question fails the copy", CM_COPY, {"A.TXT", "B.TXT"}, "NEW.TXT", {0, 1, 0, 0},
     {{"Confirm Overwrite", "", MB_YESNOCANCEL, MBID_CANCEL},
      {"Copy Files Failed", "Can't copy files!", MB_OK | MB_ICONHAND, MBID_OK}},
     0, {{"W/NEW.TXT", "aaaaa"}}, {}},
    {"and fails the move", CM_MOVE, {"A.TXT", "B.TXT"}, "NEW.TXT", {0, 0, 0, 1},
     {{"Confirm Move", "", MB_YESNOCANCEL, MBID_YES}, {"Confirm Overwrite", "", MB_YESNOCANCEL, MBID_CANCEL},
      {"Copy Files Failed", "Can't move files!", MB_OK | MB_ICONHAND, MBID_OK}},
     0, {{"W/NEW.TXT", "aaaaa"}, {"W/B.TXT", "bbb"}}, {"W/A.TXT"}},
};

TEST(FileChangeDlg, CopyAndMoveFollowTheDestinationAndTheAnswers)
{
    for (const CopyMoveCase& c : kCopyMoveCases) {
        SCOPED_TRACE(c.what);
        // Every case changes the tree, the lists and the switches, so each gets its own Scene,
        // which is torn down at the end of the round.
        Scene fresh;
        EXPECT_EQ(c.result, fresh.RunOk(c.op, c.selected, c.typed, c.switches, c.boxes));
        for (const auto& [path, content] : c.files)
            EXPECT_EQ(content, fresh.dir.read(path)) << path;
        for (const std::string& path : c.absent)
            EXPECT_FALSE(fresh.dir.exists(path)) << path;
        // The dialog itself has to empty the lists, also after a refusal, a No or a failure. This
        // must be checked while `fresh` is alive, since its destructor clears them anyway.
        EXPECT_TRUE(OpFileList.empty() && OpDirList.empty());
    }
}

// The line is read after the dialog has ended, so the last progress text must stay in the control.
// SUB was typed as a relative name, but the line shows the full path below C:\W.
TEST(FileChangeDlg, TheProgressLineShowsInTheDialog)
{
    Scene s;
    std::string status;
    s.RunOk(CM_COPY, {"A.TXT"}, "SUB", kAllOff, {}, &status);
    EXPECT_EQ("Copying to file C:\\W\\SUB\\A.TXT...", status);
}

// A permanent delete counts files and not directories: A.TXT with TREE is 3 objects, namely A.TXT,
// X.TXT and Y.TXT, with 5 + 1 + 1 = 7 bytes. Directories inside a selected tree go with it, but a
// selection with no file at all is refused and EMPTY stays.
TEST(FileChangeDlg, DeleteAsksByTheSwitchesAndRemovesTrees)
{
    struct Case {
        const char* what;
        std::vector<std::string> selected;
        Switches switches;
        std::vector<ExpectedBox> boxes;
        int result;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"Yes deletes files and trees", {"A.TXT", "TREE/"}, kDefaults,
         {{"Confirm Delete",
           "Are you sure you want to delete 3 objects (7 bytes) from C:\\W?  This action can't be undone.",
           MB_YESNOCANCEL, MBID_YES}},
         1, {"W/B.TXT", "W/EMPTY"}, {"W/A.TXT", "W/TREE"}},
        {"No deletes nothing", {"A.TXT", "TREE/"}, {1, 0, 0, 0},
         {{"Confirm Delete", "", MB_YESNOCANCEL, MBID_NO}}, 2, {"W/A.TXT", "W/TREE/IN/Y.TXT"}, {}},
        {"all switches off: no question", {"B.TXT"}, kAllOff, {}, 1, {"W/A.TXT"}, {"W/B.TXT"}},
        {"File Copy does not govern delete", {"B.TXT"}, {0, 0, 1, 0}, {}, 1, {}, {"W/B.TXT"}},
        {"only empty directories: refused", {"EMPTY/"}, kDefaults, {kNoFiles}, 0, {"W/EMPTY"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        EXPECT_EQ(c.result, fresh.RunOk(CM_DELETE, c.selected, "", c.switches, c.boxes));
        for (const std::string& path : c.present)
            EXPECT_TRUE(fresh.dir.exists(path)) << path;
        for (const std::string& path : c.absent)
            EXPECT_FALSE(fresh.dir.exists(path)) << path;
    }
}

// With Delete to Trash on, the question says where the entries go, counts
// the selected entries with everything in them, and an empty directory
// goes too; nothing is deleted.
TEST(FileChangeDlg, DeleteToTrashMovesTheSelectionIntoTheTrash)
{
    // For the same A.TXT and TREE the permanent delete speaks of 3 objects, but here it is 2,
    // since a tree moves as one entry. The 7 bytes still include the files inside it.
    struct Case {
        const char* what;
        std::vector<std::string> selected;
        Switches switches;
        std::vector<ExpectedBox> boxes;
        int result;
        std::vector<std::string> trashed;
    };
    const Case cases[] = {
        {"Yes trashes files and whole trees", {"A.TXT", "TREE/"}, kDefaults,
         {{"Confirm Delete", "Are you sure you want to delete 2 objects (7 bytes) from C:\\W to the Trash?",
           MB_YESNOCANCEL, MBID_YES}},
         1, {"A.TXT", "TREE"}},
        {"No trashes nothing", {"A.TXT"}, kDefaults, {{"Confirm Delete", "", MB_YESNOCANCEL, MBID_NO}}, 2, {}},
        {"all switches off: no question", {"B.TXT"}, kAllOff, {}, 1, {"B.TXT"}},
        {"an empty directory", {"EMPTY/"}, kDefaults,
         {{"Confirm Delete", "Are you sure you want to delete 1 object (0 bytes) from C:\\W to the Trash?",
           MB_YESNOCANCEL, MBID_YES}},
         1, {"EMPTY"}},
        {"Cancel in the engine", {"GONE.TXT"}, kAllOff,
         {{"File Not Found", "", MB_YESNOCANCEL, MBID_CANCEL}, {"Delete Failed", "Can't delete files!", MB_OK | MB_ICONHAND, MBID_OK}},
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        // Set apart from the other switches, because SetSwitches, which RunOk calls, does not
        // touch it.
        bDeleteToTrash = 1;
        std::vector<std::string> onDisk;
        for (const std::string& name : c.selected) {
            // Select would throw on this name when it asks for the file's size, so the entry goes
            // straight into the selection. RunOk then gets an empty list and adds nothing to it.
            if (name == "GONE.TXT")
                fresh.selection.file(name);  // listed, then removed by another program
            else
                onDisk.push_back(name);
        }
        EXPECT_EQ(c.result, fresh.RunOk(CM_DELETE, onDisk, "", c.switches, c.boxes));
        // The trash keeps an entry under "files" and its record under "info" as the name with
        // ".trashinfo" added. Both have to be there for a trashed entry.
        const std::string trash = fresh.dir.dataHome() + "/Trash";
        for (const char* entry : {"A.TXT", "B.TXT", "TREE", "EMPTY"}) {
            const std::string name = entry;
            // All four names are checked in every case, so an entry that was not selected, or was
            // answered with No, must still be in C:\W and must have left nothing in the trash.
            const bool goes = std::find(c.trashed.begin(), c.trashed.end(), name) != c.trashed.end();
            EXPECT_EQ(fresh.dir.exists("W/" + name), !goes) << name;
            EXPECT_EQ(std::filesystem::exists(trash + "/files/" + name), goes) << name;
            EXPECT_EQ(std::filesystem::exists(trash + "/info/" + name + ".trashinfo"), goes) << name;
        }
    }
}

TEST(FileChangeDlg, CancelInsideTheDeleteEngineIsReported)
{
    Scene s;
    // Without write permission B.TXT counts as read-only, and the engine asks about such a file
    // even with all switches off. A.TXT stands before it in the selection and is already gone when
    // Cancel is pressed, which shows that a cancelled delete does not bring back what it removed.
    std::filesystem::permissions(s.dir.path("W/B.TXT"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(DFileChangeDlg::RESULT_FAILED,
              s.RunOk(CM_DELETE, {"A.TXT", "B.TXT", "TREE/"}, "", kAllOff,
                      {{"Confirm Delete", "This is a hidden/read-only/or system file. Delete C:\\W\\B.TXT anyway?",
                        MB_YESNOCANCEL, MBID_CANCEL},
                       {"Delete Failed", "Can't delete files!", MB_OK | MB_ICONHAND, MBID_OK}}));
    EXPECT_FALSE(s.dir.exists("W/A.TXT"));
    EXPECT_TRUE(s.dir.exists("W/TREE/X.TXT"));  // behind B.TXT in the list: never reached
    EXPECT_TRUE(s.dir.exists("W/B.TXT"));
}

}  // namespace

// The To field was read to its first 255 characters: moving two files to
// an existing directory with a longer path left one file, named after the
// first letters of the last component, in its parent.
// "/home/ann/dest" typed as the target was taken as a name below the current
// directory; "dest" beside Dest and DEST asked "does not exist. Create?" and
// then failed on every file.
TEST(FileChangeDlg, LinuxPathsAndAmbiguousNamesAsTheDestination)
{
    const struct {
        const char* what;
        const char* typed;  // "@" stands for the Linux path of D:
        std::vector<ExpectedBox> boxes;
        int result;
        const char* copied;  // where A.TXT lands, or nullptr
    } cases[] = {
        {"an existing directory on D:", "@/OLD", {}, DFileChangeDlg::RESULT_DONE, "d/OLD/A.TXT"},
        {"a pattern in it", "@/OLD/*.BAK", {}, DFileChangeDlg::RESULT_DONE, "d/OLD/A.BAK"},
        {"a new one, made after the question", "@/NEW/",
         {{"Confirm Directory Create", "Destination directory D:\\NEW does not exist. Create?", MB_YESNOCANCEL,
           MBID_YES}},
         DFileChangeDlg::RESULT_DONE, "d/NEW/A.TXT"},
        {"on no drive", "/nowhere/at/all",
         {{"Invalid Target Directory", "Directory /nowhere/at/all is not on any drive.",
           MB_OK | MB_ICONEXCLAMATION, MBID_OK}},
         DFileChangeDlg::RESULT_FAILED, nullptr},
        {"a name of two directories", "D:\\dest",
         {{"Ambiguous Name",
           "D:\\dest matches 2 names that differ only in letter case: D:\\DEST, D:\\Dest. Type the name as it "
           "is written.",
           MB_OK | MB_ICONEXCLAMATION, MBID_OK}},
         DFileChangeDlg::RESULT_FAILED, nullptr},
        {"the same as a Linux path", "@/dest/", {{"Ambiguous Name", "", MB_OK | MB_ICONEXCLAMATION, MBID_OK}},
         DFileChangeDlg::RESULT_FAILED, nullptr},
        {"the name written exactly", "@/Dest", {}, DFileChangeDlg::RESULT_DONE, "d/Dest/A.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // The two directories differ only in letter case, so "dest" fits both and equals neither,
        // while "Dest" is an exact match and is taken without a question. OLD from the Scene makes
        // up the rest of D:.
        s.dir.createDir("d/Dest");
        s.dir.createDir("d/DEST");
        std::string typed = c.typed;
        // Puts the real directory behind D: in place of the "@", which is known only once the
        // Scene exists: "@/OLD" becomes that path followed by "/OLD".
        if (typed[0] == '@')
            typed = s.dir.path("d") + typed.substr(1);
        EXPECT_EQ(c.result, s.RunOk(CM_COPY, {"A.TXT"}, typed, kAllOff, c.boxes));
        // A null `copied` marks a refusal. The listing of D: is then compared as a whole, so a
        // stray file or directory under an unexpected name is found too.
        if (c.copied) {
            EXPECT_EQ("aaaaa", s.dir.read(c.copied));
        } else {
            // Nothing made on D: beside what was there.
            EXPECT_EQ((std::vector<std::string>{"DEST", "Dest", "OLD"}), Listing(s.dir.path("d")));
        }
        // Nothing lands below the current directory.
        EXPECT_EQ((std::vector<std::string>{"A.TXT", "AB", "B.TXT", "EMPTY", "SUB", "TREE"}),
                  Listing(s.dir.path("W")));
    }
}

TEST(FileChangeDlg, TheWholeDestinationIsRead)
{
    Scene s;
    // Two names are needed to get past 255, because a single file name on Linux may not be longer
    // than that. "C:\W\" has 5 characters, so the target comes to 5 + 130 + 1 + 130 = 266.
    const std::string longName(130, 'L');
    s.dir.createDir("W/" + longName + "/" + longName);
    const std::string target = "C:\\W\\" + longName + "\\" + longName;  // 266 characters
    ASSERT_GT(target.size(), 255u);
    EXPECT_EQ(DFileChangeDlg::RESULT_DONE, s.RunOk(CM_MOVE, {"A.TXT", "B.TXT"}, target, kAllOff, {}));
    EXPECT_EQ("aaaaa", s.dir.read("W/" + longName + "/" + longName + "/A.TXT"));
    EXPECT_EQ("bbb", s.dir.read("W/" + longName + "/" + longName + "/B.TXT"));
    EXPECT_FALSE(s.dir.exists("W/" + longName + "/" + longName.substr(0, 3)));

    // Past the limit of a path (the target of 4094 characters and the file's
    // name): refused before anything is made.
    std::string tooLong = "C:\\W";
    // Each round adds 131 characters, and the last name is filled up so that the closing backslash
    // lands exactly on the limit. A target of 4094 characters means a limit of 4095: 31 names
    // reach 4065, then a backslash, 28 letters and the last backslash make 4095. That backslash
    // also marks the target as a directory, which brings up the create question.
    while (tooLong.size() + longName.size() + 2 <= MAX_PATH_BYTES)
        tooLong += "\\" + longName;
    tooLong += "\\" + std::string(MAX_PATH_BYTES - 2 - tooLong.size(), 'M') + "\\";
    ASSERT_EQ(MAX_PATH_BYTES, tooLong.size());
    // The answer is Yes, so it is the length that stops the copy and not the user. The length
    // error comes first and the general failure box after it.
    EXPECT_EQ(DFileChangeDlg::RESULT_FAILED,
              s.RunOk(CM_COPY, {"AB"}, tooLong, kAllOff,
                      {{"Confirm Directory Create", "", MB_YESNOCANCEL, MBID_YES},
                       {"Path Too Long", "", MB_OK | MB_ICONHAND, MBID_OK},
                       {"Copy Files Failed", "Can't copy files!", MB_OK | MB_ICONHAND, MBID_OK}}));
    EXPECT_EQ("xy", s.dir.read("W/AB"));
    // The first two levels exist from the move above, so the third is the first one a creation
    // would have made.
    EXPECT_FALSE(s.dir.exists("W/" + longName + "/" + longName + "/" + longName));
}

// While "Are you sure" is open another program swaps a directory of the
// selection for a link to a directory outside it: Yes must not delete what
// the link points to.
TEST(FileChangeDlg, ALinkSwappedInWhileTheQuestionIsOpenIsNotFollowed)
{
    // RunOk cannot do something while a box is open, so this test sets up the boxes and the dialog
    // by itself.
    Scene s;
    for (const char* name : {"f1", "f2", "f3"}) {
        s.dir.createFile(std::string("W/tree/sub/") + name, "mine");
        s.dir.createFile(std::string("victim/") + name, "victim");
    }
    // The defaults are needed for the question to come up at all; the swap runs in its callback,
    // after the dialog has been given its selection.
    Scene::SetSwitches(kDefaults);
    ScriptedBoxes boxes;
    boxes.expect("Confirm Delete", MBID_YES, [&] {
        // The real directory is moved aside and not deleted, which frees the name "sub" for the
        // link. Seen from W/tree, "../../victim" is the directory beside W, outside the selection.
        ASSERT_EQ(0, ::rename(s.dir.path("W/tree/sub").c_str(), s.dir.path("W/tree/x").c_str()));
        s.dir.createSymlink("W/tree/sub", "../../victim");
    });
    DFileChangeDlg dlg(nullptr, "C:\\W", CM_DELETE, s.Select({"tree/"}), "*.*");
    TDialog::QueueTestScript([](TDialog& d) { d.Press(DID_OK); });
    dlg.Execute();
    for (const char* name : {"f1", "f2", "f3"})
        EXPECT_EQ("victim", s.dir.read(std::string("victim/") + name)) << name;
    // The entry that took the place of the directory is left standing as well.
    EXPECT_TRUE(s.dir.exists("W/tree/sub"));
}

// The names the lists leave out are told before anything is done; No
// cancels the whole operation.
TEST(FileChangeDlg, NoToWhatIsLeftOutCancelsTheOperation)
{
    Scene s;
    // On Linux this is one file name, but in a path such as C:\W\TREE\odd\name it would read as a
    // file "name" in a directory "odd".
    s.dir.createFile("W/TREE/odd\\name", "odd");
    // The result is that of a cancelled dialog, not RESULT_FAILED. This box is the only one
    // expected although the defaults ask before a delete, so No ends the operation before that
    // question. X.TXT, which has an ordinary name, must survive too.
    EXPECT_EQ(DID_CANCEL,
              s.RunOk(CM_DELETE, {"TREE/"}, "", kDefaults,
                      {{"Can't Use Name",
                        "The name C:\\W\\TREE\\odd\\name holds a backslash, which no path here can name. It will be "
                        "left out. Continue?",
                        MB_YESNO | MB_ICONEXCLAMATION, MBID_NO}}));
    EXPECT_EQ("x", s.dir.read("W/TREE/X.TXT"));
}
