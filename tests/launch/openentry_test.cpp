// The open action on the real main window: Enter, double click and
// File/Open on file-list rows of a temporary tree, with argv-recorder
// standing in for every program that gets started.
#include "tests/ui/uifixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "assoc/assocprofile.h"
#include "assoc/fileassociation.h"
#include "assoc/launcher.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"
#include "tests/assoc/assoctestutil.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecorderProgram = "C:\\BIN\\REC.EXE";

enum class How { Enter, DoubleClick, FileOpen };

const char* HowName(How how)
{
    switch (how) {
    case How::Enter: return "Enter";
    case How::DoubleClick: return "double click";
    case How::FileOpen: return "File/Open";
    }
    return "?";
}

// The shell on a tree mapped as C:, whose PATH holds only the tree's own
// "path" folder: the terminal that stands for the command processor is the
// recorder placed there, and nothing else can be found.
class OpenEntryTest : public ShellTest {
protected:
    OpenEntryTest()
        : path_("PATH", dir.path("path").c_str()), shell_("SHELL", "/bin/sh"), terminal_("TERMINAL", nullptr),
          record_("ARGV_RECORD_FILE", dir.path("record").c_str()), exec_("ARGV_RECORDER_EXEC", nullptr)
    {
        Associations.Flush();
        dir.createDir("path");
        Install("BIN/REC.EXE");
        dir.createSymlink("path/x-terminal-emulator", ARGV_RECORDER);
    }
    ~OpenEntryTest() override
    {
        Stop();
        Associations.Flush();
    }

    // Copies the recorder into the tree as an executable program.
    void Install(const std::string& rel)
    {
        fs::create_directories(fs::path(dir.path(rel)).parent_path());
        fs::copy_file(ARGV_RECORDER, dir.path(rel), fs::copy_options::overwrite_existing);
        ::chmod(dir.path(rel).c_str(), 0755);
    }

    std::string SelectedTreeName() const { return TreeName(main->TreePane()->GetSelIndex()); }

    // Shows C:\<sub> in the file list through the tree: C: is selected and
    // expanded, then the child is selected.
    void ShowDirectory(const std::string& sub)
    {
        SelectTreeRow(0);
        PressEnterInTree();
        const int row = TreeRow(sub);
        ASSERT_GE(row, 0) << sub;
        SelectTreeRow(row);
        ASSERT_EQ(main->current.szCurrentDir, "C:\\" + sub);
    }

    QPoint RowPoint(int row) const
    {
        return QPoint(20, (row - main->FilePane()->GetTopIndex()) * DFrame::ROW_HEIGHT + DFrame::ROW_HEIGHT / 2);
    }

    // A double click as the window system delivers it: the first click
    // toggles the row, the second arrives as the double click.
    void DoubleClickRow(int row)
    {
        QWidget* viewport = main->FilePane()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(row));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(row));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(row));
    }

    // Opens the file-list entry called name the given way. File/Open acts
    // on the selection, so it first makes the row the only selected one.
    void Open(const std::string& name, How how)
    {
        const int row = FileRow(name);
        ASSERT_GE(row, 0) << name;
        CustomListBox* pane = main->FilePane();
        switch (how) {
        case How::Enter:
            pane->SetCaretIndex(row);
            pane->setFocus();
            QTest::keyClick(pane, Qt::Key_Return);
            break;
        case How::DoubleClick:
            DoubleClickRow(row);
            break;
        case How::FileOpen:
            pane->SetSel(LIT_NONE, false);
            pane->SetSel(row, true);
            ASSERT_TRUE(MenuEnabledAfterOpening("&File", CM_OPEN));
            Command(CM_OPEN);
            break;
        }
    }

    // A fresh responder for the next step; the last one's script must be used up.
    void ExpectBoxes()
    {
        boxes.reset();
        boxes = std::make_unique<ScriptedBoxes>();
    }

    // The one box the last step showed, owned by the main window.
    void ExpectOneBox(const std::string& text, ULONG style) const
    {
        ASSERT_EQ(boxes->shown().size(), 1u);
        EXPECT_EQ(boxes->shown()[0].text, text);
        EXPECT_EQ(boxes->shown()[0].flStyle, style);
        EXPECT_EQ(boxes->shown()[0].hwndOwner, main->HWindow());
    }

    // What the started program received; the record is removed for the next start.
    std::optional<RECORD> Record()
    {
        auto record = WaitForRecord(dir.path("record"));
        ::unlink(dir.path("record").c_str());
        return record;
    }
    // Starts are asynchronous: a program started by mistake might write its
    // record late. A start made afterwards, recorded elsewhere, comes after
    // it, so once that one has written, a stray record would be there too.
    bool NothingStarted()
    {
        {
            ScopedEnv sentinel("ARGV_RECORD_FILE", dir.path("sentinel").c_str());
            if (!StartProgram(kRecorderProgram, {}, "C:") || !WaitForRecord(dir.path("sentinel")))
                return false;
        }
        ::unlink(dir.path("sentinel").c_str());
        return !fs::exists(dir.path("record"));
    }

    std::string Recorder() const { return dir.path("BIN/REC.EXE"); }
    std::string Terminal() const { return dir.path("path/x-terminal-emulator"); }

    ScopedEnv path_, shell_, terminal_, record_, exec_;
};

// ---------------------------------------------------------------- directories

TEST_F(OpenEntryTest, DirectoryEntryExpandsItsNodeFirstAndSelectsTheChild)
{
    dir.createDir("WORK/SUB/DEEP");
    dir.createFile("WORK/SUB/IN.TXT");
    dir.createDir("WORK/OTHER");
    for (How how : {How::Enter, How::DoubleClick, How::FileOpen}) {
        SCOPED_TRACE(HowName(how));
        Start();
        SelectTreeRow(0);
        ASSERT_EQ(main->current.szCurrentDir, "C:");
        ASSERT_EQ(TreeRow("WORK"), -1) << "C: starts collapsed";

        Open("WORK", how);
        EXPECT_EQ(main->TreeRowsOf().NodeAt(0)->expansionState, NODE_EXPANDED);
        EXPECT_EQ(SelectedTreeName(), "WORK");
        EXPECT_EQ(main->current.szCurrentDir, "C:\\WORK");
        Open("SUB", how);
        EXPECT_EQ(SelectedTreeName(), "SUB");
        EXPECT_EQ(main->current.szCurrentDir, "C:\\WORK\\SUB");
        EXPECT_GE(FileRow("IN.TXT"), 0);
        EXPECT_GE(FileRow("DEEP"), 0);
        EXPECT_EQ(boxes->shown().size(), 0u);
        Stop();
    }
}

TEST_F(OpenEntryTest, DirectoryNamedInAnotherCaseThanItsNodeIsEntered)
{
    dir.createDir("WORK/Sub");
    dir.createFile("WORK/Sub/IN.TXT");
    Start();
    ShowDirectory("WORK");
    PressEnterInTree();
    ASSERT_GE(TreeRow("Sub"), 0);
    // Renamed behind the program's back: the list now says SUB, the tree Sub.
    fs::rename(dir.path("WORK/Sub"), dir.path("WORK/SUB"));
    Command(CM_REFRESHFILES);
    Open("SUB", How::Enter);
    EXPECT_EQ(SelectedTreeName(), "Sub");
    EXPECT_GE(FileRow("IN.TXT"), 0);
}

// On Linux "sub" and "SUB" can stand side by side: each opens itself.
TEST_F(OpenEntryTest, DirectoriesDifferingOnlyInCaseEachOpenThemselves)
{
    dir.createFile("WORK/sub/LOWER.TXT");
    dir.createFile("WORK/SUB/UPPER.TXT");
    const std::pair<const char*, const char*> cases[] = {{"sub", "LOWER.TXT"}, {"SUB", "UPPER.TXT"}};
    for (const auto& [name, inside] : cases) {
        SCOPED_TRACE(name);
        Start();
        ShowDirectory("WORK");
        Open(name, How::Enter);
        EXPECT_EQ(SelectedTreeName(), name);
        EXPECT_GE(FileRow(inside), 0);
        Stop();
    }
}

// A node shown without children is followed by its siblings, one of which
// may share the opened directory's name: that is another directory.
TEST_F(OpenEntryTest, DirectoryMissingFromTheTreeIsNotConfusedWithASibling)
{
    dir.createDir("A");
    dir.createFile("B/SIBLING.TXT");
    Start();
    ShowDirectory("A");
    ASSERT_EQ(main->TreeRowsOf().NodeAt(TreeRow("A"))->expansionState, NODE_NO_CHILDREN);
    // Made after the tree was read: the list shows it, the tree does not.
    dir.createDir("A/B");
    Command(CM_REFRESHFILES);
    Open("B", How::Enter);
    EXPECT_EQ(SelectedTreeName(), "A");
    EXPECT_EQ(main->current.szCurrentDir, "C:\\A");
    EXPECT_GE(FileRow("B"), 0);
}

// ---------------------------------------------------------------- files

TEST_F(OpenEntryTest, FilesStartByKindAndExtension)
{
    dir.createFile("WORK/README.TXT");
    dir.createFile("WORK/readme.txt");
    dir.createFile("WORK/NOEXT");
    dir.createFile("WORK/GO.CMD");
    dir.createFile("WORK/OLD.BAT");
    Install("WORK/RUN.EXE");
    Install("WORK/TOOL.COM");
    const std::string work = dir.path("WORK/");
    const std::string unknown = "There is currently no program associated with the '";
    const std::string unknownEnd = "' file extension, and the desktop's default application could not be started "
                                   "(xdg-open: not found on PATH).  Use the 'File | Associate' menu option and try "
                                   "again.";
    const std::string opener = dir.path("path/xdg-open");
    const std::vector<std::string> keepOpen = {Terminal(), "-e", "/bin/sh", "-c"};

    struct Case {
        const char* name;
        bool associateTxt;
        std::string message;             // the "Unknown File Type" text, or none
        std::vector<std::string> argv;   // what was started; front elements only when prefix
        bool prefix = false;
        bool withOpener = false;         // xdg-open on PATH: the desktop's default application
    };
    const Case cases[] = {
        {"README.TXT", false, unknown + "TXT" + unknownEnd, {}},
        {"readme.txt", false, unknown + "txt" + unknownEnd, {}},
        {"NOEXT", false, unknown + unknownEnd, {}},
        {"NOEXT", true, unknown + unknownEnd, {}},
        {"README.TXT", false, "", {opener, work + "README.TXT"}, false, true},
        {"NOEXT", false, "", {opener, work + "NOEXT"}, false, true},
        {"README.TXT", true, "", {Recorder(), work + "README.TXT"}, false, true},
        {"README.TXT", true, "", {Recorder(), work + "README.TXT"}},
        {"readme.txt", true, "", {Recorder(), work + "readme.txt"}},
        {"RUN.EXE", false, "", {work + "RUN.EXE"}},
        {"TOOL.COM", false, "", {work + "TOOL.COM"}},
        {"OLD.BAT", false, "", {Terminal(), "-e", "/bin/sh", work + "OLD.BAT"}},
        // "/K": the shell runs the batch file and stays open afterwards.
        {"GO.CMD", false, "", keepOpen, true},
    };
    for (How how : {How::Enter, How::DoubleClick, How::FileOpen}) {
        Start();
        ShowDirectory("WORK");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(HowName(how)) + " / " + c.name + (c.associateTxt ? " / TXT associated" : ""));
            Associations.Flush();
            // Written afresh only when gone: a copy over the one that ran
            // last may find it still running.
            if (!c.withOpener)
                fs::remove(opener);
            else if (!fs::exists(opener))
                Install("path/xdg-open");
            if (c.associateTxt)
                Associations.Add(FILEASSOCIATION("TXT", "Text", kRecorderProgram, KIND_OTHER));
            ExpectBoxes();
            if (!c.message.empty())
                boxes->expect("Unknown File Type", MBID_OK);
            main->FilePane()->SetSel(LIT_NONE, false);
            Open(c.name, how);
            if (!c.message.empty()) {
                ExpectOneBox(c.message, MB_OK | MB_ICONHAND);
                EXPECT_TRUE(NothingStarted());
                continue;
            }
            auto record = Record();
            ASSERT_TRUE(record);
            if (c.prefix) {
                ASSERT_GT(record->argv.size(), c.argv.size());
                EXPECT_EQ(std::vector<std::string>(record->argv.begin(), record->argv.begin() + c.argv.size()), c.argv);
                EXPECT_EQ(record->argv.back(), work + c.name);
            } else {
                EXPECT_EQ(record->argv, c.argv);
            }
            // The program starts in the directory the list shows.
            EXPECT_EQ(record->cwd, RealPath(dir.path("WORK")));
        }
        Stop();
    }
}

TEST_F(OpenEntryTest, FailingProgramIsOfferedAWinOs2StartOthersGetTheError)
{
    dir.createFile("WORK/APP.EXE", "MZ");  // not a program Linux can run
    dir.createFile("WORK/OLD.COM", "MZ");
    const std::string question =
        "Can't run this program as a DOS or OS/2 executable.  Try to run as a WIN-OS/2 application instead?.";
    Start();
    ShowDirectory("WORK");
    for (ULONG answer : {MBID_NO, MBID_CANCEL}) {
        ExpectBoxes();
        boxes->expect("Can't Run", answer);
        Open("APP.EXE", How::Enter);
        ExpectOneBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_TRUE(NothingStarted());
    }
    ExpectBoxes();
    boxes->expect("Can't Run", MBID_YES);
    Open("APP.EXE", How::Enter);
    auto record = Record();
    ASSERT_TRUE(record);
    ASSERT_GE(record->argv.size(), 3u);
    EXPECT_EQ(record->argv.front(), Terminal());
    EXPECT_EQ(std::vector<std::string>(record->argv.end() - 2, record->argv.end()),
              (std::vector<std::string>{"progman.exe", dir.path("WORK/APP.EXE")}));

    ExpectBoxes();
    boxes->expect("Can't Run", MBID_OK);
    Open("OLD.COM", How::Enter);
    ExpectOneBox("There was an error running " + dir.path("WORK/OLD.COM")
                     + " (Permission denied).  Check that path is correct and try again.",
                 MB_OK | MB_ICONHAND);
}

TEST_F(OpenEntryTest, WithTwoEntriesSelectedFilesStayClosedDirectoriesAreEntered)
{
    Install("WORK/RUN.EXE");
    dir.createFile("WORK/README.TXT");
    dir.createDir("WORK/SUB");
    Associations.Add(FILEASSOCIATION("TXT", "Text", kRecorderProgram, KIND_OTHER));
    Start();
    ShowDirectory("WORK");
    CustomListBox* pane = main->FilePane();
    pane->SetSel(FileRow("RUN.EXE"), true);
    pane->SetSel(FileRow("README.TXT"), true);
    ASSERT_EQ(main->current.nSelectedFiles, 2);
    ExpectBoxes();  // no box at all
    Open("RUN.EXE", How::Enter);
    Open("README.TXT", How::Enter);
    Command(CM_OPEN);
    EXPECT_TRUE(NothingStarted());
    Open("SUB", How::Enter);
    EXPECT_EQ(SelectedTreeName(), "SUB");
}

// Enter opens the keyboard cursor's row, wherever the pointer rests; a
// double click the row clicked; File/Open the first selected row.
TEST_F(OpenEntryTest, EachWayOpensItsOwnRow)
{
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        dir.createFile(std::string("WORK/") + name);
    Associations.Add(FILEASSOCIATION("TXT", "Text", kRecorderProgram, KIND_OTHER));
    Start();
    ShowDirectory("WORK");
    CustomListBox* pane = main->FilePane();
    auto opened = [&] {
        auto record = Record();
        return record ? fs::path(record->argv.back()).filename().string() : std::string("<nothing>");
    };

    QCursor::setPos(pane->viewport()->mapToGlobal(RowPoint(FileRow("C.TXT"))));
    ASSERT_EQ(main->ItemUnderPointer(), FileRow("C.TXT")) << "the pointer rests on C.TXT";
    pane->SetSel(FileRow("B.TXT"), true);
    pane->SetCaretIndex(FileRow("A.TXT"));
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(opened(), "A.TXT");

    Command(CM_OPEN);
    EXPECT_EQ(opened(), "B.TXT");
    EXPECT_EQ(main->current.nRowToOpen, -1);

    pane->SetSel(LIT_NONE, false);
    DoubleClickRow(FileRow("C.TXT"));
    EXPECT_EQ(opened(), "C.TXT");

    // Below the last row there is nothing to open.
    pane->SetSel(LIT_NONE, false);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, RowPoint(pane->GetCount() + 1));
    Command(CM_OPEN);
    EXPECT_TRUE(NothingStarted());
}

// Whatever a document's name holds, it reaches the program as one argument,
// its real Linux path: no shell ever sees it.
TEST_F(OpenEntryTest, DocumentNameReachesTheProgramAsOneArgument)
{
    const char* names[] = {
        "my document.txt", "quote'\"s.txt", "semi;colon.txt", "$(touch PWNED).txt", "star*.txt", "-rf.txt",
    };
    for (const char* name : names)
        dir.createFile(std::string("DOCS/") + name, "x");
    Associations.Add(FILEASSOCIATION("TXT", "Text", kRecorderProgram, KIND_OTHER));
    Start();
    ShowDirectory("DOCS");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ExpectBoxes();
        main->FilePane()->SetSel(LIT_NONE, false);
        Open(name, How::DoubleClick);
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv, (std::vector<std::string>{Recorder(), dir.path("DOCS/") + name}));
        EXPECT_EQ(record->cwd, RealPath(dir.path("DOCS")));
    }
    for (const auto& e : fs::recursive_directory_iterator(dir.root()))
        EXPECT_EQ(e.path().filename().string().rfind("PWNED", 0), std::string::npos) << e.path();
}

// ---------------------------------------------------------------- associations across runs

// The profile is the start directory's when one stands there, else the
// user's, whatever the run browses: an exit writes it there and the next
// start opens documents with it.
TEST_F(OpenEntryTest, ExitWritesTheProfileAndTheNextStartOpensWithIt)
{
    dir.createDir("TOOLS");
    dir.createFile("WORK/README.TXT");
    const std::string user = dir.configHome() + "/dorvant/DORVANT.INI";
    struct Case {
        const char* startDir;
        const char* standing;  // a DORVANT.INI already in the start directory, or none
        std::string profile;
        std::string linuxProfile;
    };
    const Case cases[] = {
        {"C:\\TOOLS", nullptr, user, user},
        {"C:\\", "DORVANT.INI", "C:\\\\DORVANT.INI", dir.path("DORVANT.INI")},
        {"C:\\TOOLS", "TOOLS/DORVANT.INI", "C:\\TOOLS\\DORVANT.INI", dir.path("TOOLS/DORVANT.INI")},
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        if (c.standing)
            dir.createFile(c.standing, "");
        ASSERT_EQ(DosSetCurrentDir(c.startDir), NO_ERROR);
        Start();
        EXPECT_EQ(szProfilePath, c.profile);
        EXPECT_EQ(Associations.size(), 0u);
        Associations.Add(FILEASSOCIATION("TXT", "Text", kRecorderProgram, KIND_OTHER));
        ShowDirectory("WORK");
        Stop();
        EXPECT_EQ(Associations.size(), 0u);
        EXPECT_EQ(read(c.linuxProfile), "[filetypes]\nType1=TXT,Text,C:\\BIN\\REC.EXE,6\n");
        if (!c.standing) {
            EXPECT_FALSE(dir.exists("TOOLS/DORVANT.INI")) << "no new profile in the start directory";
        }

        ASSERT_EQ(DosSetCurrentDir(c.startDir), NO_ERROR);
        Start();
        ASSERT_EQ(Associations.size(), 1u);
        ShowDirectory("WORK");
        Open("README.TXT", How::Enter);
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv, (std::vector<std::string>{Recorder(), dir.path("WORK/README.TXT")}));
        Associations.Flush();
        Stop();
        EXPECT_FALSE(fs::exists(c.linuxProfile)) << "an empty table leaves no profile";
    }
}

}  // namespace
