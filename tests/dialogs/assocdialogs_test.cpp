// The associations dialog on the table it edits, and the run dialog from
// the typed line to the started program (argv-recorder stands in for it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assoc/assocprofile.h"
#include "assoc/dassociationsdlg.h"
#include "assoc/druncmddlg.h"
#include "assoc/fileassociation.h"
#include "platform/pm/pmdlg.h"
#include "resources/dlgids.h"
#include "tests/assoc/assoctestutil.h"
#include "tests/dialogs/dialogtest.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

// Each test drives a dialog with a script: a lambda that types, selects and presses as a user
// would, passed with the dialog to RunDialog, after which the result and the side effects are
// compared. The associations tests hand the dialog a pointer to the fixture's table and compare it
// with a snapshot or an expected list, so the table is rebuilt between cases that share it. The
// run tests type a line into a dialog whose directory is C:\WORK and read back the argument vector
// that the started recorder left in a file. Expected message boxes are announced to a
// ScriptedBoxes object before the dialog runs.
struct ROW {
    std::string ext, description, program;
    // Lets EXPECT_EQ compare whole tables at once, order included. Members added to ROW later join
    // the comparison by themselves.
    bool operator==(const ROW&) const = default;
};

// Copies the strings out of the table, so a snapshot taken before a dialog runs keeps its values
// while the table is edited or flushed. The fourth value given to FILEASSOCIATION is not copied
// and so is not checked here.
std::vector<ROW> Rows(const AssociationTable& table)
{
    std::vector<ROW> rows;
    for (std::size_t i = 0; i < table.size(); ++i)
        rows.push_back({table[i]->szExt, table[i]->szDescription, table[i]->szProgram});
    return rows;
}

// Reads the list as displayed. Row 0 is (None), so the association at table index i stands in row
// i + 1: with the fixture's table, BMP is row 1 and TXT is row 2.
std::vector<std::string> ListItems(TDialog& d)
{
    std::vector<std::string> items;
    const HWND list = d.GetItem(IDC_ASSOCLIST);
    for (LONG i = 0; i < WinQueryLboxCount(list); ++i)
        items.push_back(WinQueryLboxItemText(list, i));
    return items;
}

// Gives LIT_NONE when no row is selected, which is a different state from row 0, where (None) is
// selected.
LONG Selected(TDialog& d)
{
    return WinQueryLboxSelectedItem(d.GetItem(IDC_ASSOCLIST));
}

// Returns the fields in the order of ROW's members: extension, description, program.
std::vector<std::string> Fields(TDialog& d)
{
    return {d.GetItemText(IDC_ASSOCEXT), d.GetItemText(IDC_ASSOCDESC), d.GetItemText(IDC_ASSOCPROGRAM)};
}

// Type replaces what a field held, so a second Fill corrects the first one. The text still passes
// through the entry fields and is subject to their length limits.
void Fill(TDialog& d, const std::string& ext, const std::string& description, const std::string& program)
{
    d.Type(IDC_ASSOCEXT, ext);
    d.Type(IDC_ASSOCDESC, description);
    d.Type(IDC_ASSOCPROGRAM, program);
}

class AssociationsDlg : public ::testing::Test {
protected:
    // TXT is added before BMP on purpose: the expected lists have BMP first, so they also check
    // that the table sorts by extension.
    AssociationsDlg() { table.Add(FILEASSOCIATION("TXT", "Text", "E.EXE", 6)); table.Add(FILEASSOCIATION("BMP", "", "IB.EXE", 6)); }

    // Builds a new dialog on the same table for each call, so a second Run sees what the first one
    // stored. The result is 1 after an accepted OK and 0 after Cancel or a close from the system
    // menu.
    int Run(std::function<void(TDialog&)> script, const std::string& initialExt = "")
    {
        DAssociationsDlg dlg(nullptr, &table, initialExt);
        return RunDialog(dlg, std::move(script));
    }

    AssociationTable table;
};

TEST_F(AssociationsDlg, ListsTheTableAfterNoneAndSelectsTheInitialExtension)
{
    // Differs from the fixture's TXT in case alone. Add places it after the equal extension, while
    // a new record made through the dialog goes before it, as the "Newer" case of the next test
    // shows.
    table.Add(FILEASSOCIATION("txt", "Second", "F.EXE", 6));
    Run([](TDialog& d) {
        // An empty description is shown as (N.A.) directly after the extension; a filled one is
        // set off by a blank. The record stored as "txt" is listed in capitals, but its field
        // below still shows it as stored.
        EXPECT_EQ(ListItems(d), (std::vector<std::string>{"(None)", "BMP(N.A.)", "TXT (Text)", "TXT (Second)"}));
        EXPECT_EQ(WinQueryLboxItemHandle(d.GetItem(IDC_ASSOCLIST), 0), -1);
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(Fields(d), (std::vector<std::string>{"", "", ""}));
        d.SelectRow(IDC_ASSOCLIST, 1);
        EXPECT_EQ(Fields(d), (std::vector<std::string>{"BMP", "", "IB.EXE"}));
        d.SelectRow(IDC_ASSOCLIST, 0);
        EXPECT_EQ(Fields(d), (std::vector<std::string>{"", "", ""}));
        d.Press(DID_CANCEL);
    });
    // The last association of the extension, in any case, is selected.
    Run([](TDialog& d) {
        // "Txt" matches both row 2 (TXT, Text) and row 3 (txt, Second), and the later one wins.
        EXPECT_EQ(Selected(d), 3);
        EXPECT_EQ(Fields(d), (std::vector<std::string>{"txt", "Second", "F.EXE"}));
        d.Press(DID_CANCEL);
    }, "Txt");
}

TEST_F(AssociationsDlg, OkAddsReplacesOrRemovesAsTheListAndFieldsSay)
{
    // Serves as the expected table for cases that must change nothing. It stays valid because the
    // loop rebuilds the same two records before each case.
    const std::vector<ROW> before = Rows(table);
    struct Case {
        // Names the case in a failure message, through SCOPED_TRACE.
        const char* what;
        std::function<void(TDialog&)> edit;
        std::vector<ROW> after;
    };
    const Case cases[] = {
        {"new through (None)", [](TDialog& d) { Fill(d, "zip", "Archive", "C:\\TOOLS\\UNZIP.EXE"); },
         {{"BMP", "", "IB.EXE"}, {"TXT", "Text", "E.EXE"}, {"zip", "Archive", "C:\\TOOLS\\UNZIP.EXE"}}},
        {"an existing extension again comes first",
         [](TDialog& d) { Fill(d, "TXT", "Newer", "N.EXE"); },
         {{"BMP", "", "IB.EXE"}, {"TXT", "Newer", "N.EXE"}, {"TXT", "Text", "E.EXE"}}},
        {"replace, extension changed",
         [](TDialog& d) {
             // Row 2 is TXT. With a record selected, OK replaces that record even when its
             // extension changes, so the result has DOC in place of TXT and still two rows.
             d.SelectRow(IDC_ASSOCLIST, 2);
             d.Type(IDC_ASSOCEXT, "DOC");
         },
         {{"BMP", "", "IB.EXE"}, {"DOC", "Text", "E.EXE"}}},
        {"remove", [](TDialog& d) {
             d.SelectRow(IDC_ASSOCLIST, 1);
             d.Press(IDC_ASSOCREMOVE);
             // After a removal nothing is selected, not even (None). The difference matters at OK:
             // with (None) selected the fields would be added as a new record, with no selection
             // they are dropped.
             EXPECT_EQ(Selected(d), LIT_NONE);
             EXPECT_EQ(Fields(d), (std::vector<std::string>{"", "", ""}));
             Fill(d, "IGN", "Ignored", "X.EXE");  // with no selection the fields are not stored
         },
         {{"TXT", "Text", "E.EXE"}}},
        {"remove with (None) selected", [](TDialog& d) { d.Press(IDC_ASSOCREMOVE); }, before},
        {"cleared extension keeps the selected one",
         [](TDialog& d) {
             // The extension is looked at first: when it is empty, OK ends the dialog without
             // storing anything, so the cleared description raises no "Description Missing" box
             // either.
             d.SelectRow(IDC_ASSOCLIST, 2);
             d.Type(IDC_ASSOCEXT, "");
             d.Type(IDC_ASSOCDESC, "");
         },
         before},
        // Fault guarded: the extension was cut to three letters, so "html"
        // was stored as "HTM" and index.html still found nothing.
        {"extensions of up to 15 characters as typed, the description cut to its field",
         [](TDialog& d) { Fill(d, "html", std::string(200, 'd'), "W.EXE"); },
         {{"BMP", "", "IB.EXE"}, {"html", std::string(127, 'd'), "W.EXE"}, {"TXT", "Text", "E.EXE"}}},
        {"tar.gz", [](TDialog& d) { Fill(d, "tar.gz", "Archive", "T.EXE"); },
         {{"BMP", "", "IB.EXE"}, {"tar.gz", "Archive", "T.EXE"}, {"TXT", "Text", "E.EXE"}}},
        {"fifteen characters", [](TDialog& d) { Fill(d, "ABCDEFGHIJKLMNO", "Long", std::string(255, 'p')); },
         {{"ABCDEFGHIJKLMNO", "Long", std::string(255, 'p')}, {"BMP", "", "IB.EXE"}, {"TXT", "Text", "E.EXE"}}},
    };
    // The cases share one table, so it is emptied and refilled first; otherwise a record added by
    // one case would show up in the next one's expected rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.Flush();
        table.Add(FILEASSOCIATION("TXT", "Text", "E.EXE", 6));
        table.Add(FILEASSOCIATION("BMP", "", "IB.EXE", 6));
        ScriptedBoxes boxes;  // no warning
        // The result is 1 for each case, including those that leave the table unchanged: it says
        // that OK was accepted, not that something was stored.
        EXPECT_EQ(Run([&](TDialog& d) {
            c.edit(d);
            d.Press(DID_OK);
        }), 1);
        EXPECT_EQ(Rows(table), c.after);
    }
    // The list shows a lower-case extension in capitals.
    Run([](TDialog& d) {
        EXPECT_EQ(ListItems(d).back(), "TXT (Text)");
        d.Press(DID_CANCEL);
    });
}

TEST_F(AssociationsDlg, EmptyTableShowsNoneAndTakesTheFirstRecord)
{
    // Drops the two records of the fixture's constructor.
    table.Flush();
    Run([](TDialog& d) {
        EXPECT_EQ(ListItems(d), std::vector<std::string>{"(None)"});
        // (None) is selected from the start, which is why the fields can be filled and stored at
        // once without choosing a row.
        EXPECT_EQ(Selected(d), 0);
        Fill(d, "ZIP", "Archive", "C:\\TOOLS\\UNZIP.EXE");
        d.Press(DID_OK);
    });
    EXPECT_EQ(Rows(table), (std::vector<ROW>{{"ZIP", "Archive", "C:\\TOOLS\\UNZIP.EXE"}}));
}

// The profile separates fields by commas and reads a run of them as one, so
// a field holding a comma came back at the next start as other fields: a
// description "A,B" turned into the program "B".
TEST_F(AssociationsDlg, MissingOrUnstorableFieldsAreRefusedAndTheDialogStaysOpen)
{
    // Compared inside the script as well, while the dialog is still open, to show that a refused
    // OK has not touched the table.
    const std::vector<ROW> before = Rows(table);
    // Three characters of "C:\" and 253 letters make 256, one more than the 255 accepted. It must
    // be a named variable, because the case below keeps its c_str() pointer until the loop ends.
    const std::string longProgram = "C:\\" + std::string(253, 'p');  // 256 characters
    struct Case {
        const char* ext;
        const char* description;
        const char* program;
        const char* caption;
        const char* text;
    };
    // The first case leaves both description and program empty and expects the box about the
    // description, which fixes the order of the two checks. The extension of 16 letters is one
    // over its limit of 15.
    const Case cases[] = {
        {"ZIP", "", "", "Description Missing", "Fill-in a description first!"},
        {"ZIP", "Archive", "", "Path Missing", "Fill-in a valid path first!"},
        {"ZIP", "Zip, compressed", "UNZIP.EXE", "Comma Not Allowed", "Remove the comma from the description first!"},
        {"ZIP", "Archive", "C:\\A,B\\UNZIP.EXE", "Comma Not Allowed", "Remove the comma from the program first!"},
        {"Z,P", "Archive", "UNZIP.EXE", "Comma Not Allowed", "Remove the comma from the extension first!"},
        // Cut to their fields, these would match other files or start another program.
        {"ABCDEFGHIJKLMNOP", "Archive", "UNZIP.EXE", "Extension Too Long",
         "Shorten the extension to 15 characters first!"},
        {"ZIP", "Archive", longProgram.c_str(), "Path Too Long", "Shorten the path to 255 characters first!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedBoxes boxes;
        // Names the caption expected for this case and the button that answers the box.
        boxes.expect(c.caption, MBID_OK);
        const int result = Run([&](TDialog& d) {
            Fill(d, c.ext, c.description, c.program);
            d.Press(DID_OK);
            // Must be asked before the second OK, since that one ends the dialog.
            EXPECT_TRUE(d.IsRunning());
            EXPECT_EQ(Rows(table), before);
            // Corrected, the same OK goes through.
            Fill(d, "ZIP", "Archive", "UNZIP.EXE");
            d.Press(DID_OK);
        });
        EXPECT_EQ(result, 1);
        // An assertion, because the next lines index the first box. A count of exactly one also
        // shows that the corrected input raised no further box.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONEXCLAMATION);
        // ZIP sorts after BMP and TXT, so the new record is the last one.
        EXPECT_EQ(Rows(table).back(), (ROW{"ZIP", "Archive", "UNZIP.EXE"}));
        // Restores the two starting records, or the comparison with the snapshot would fail in the
        // next case.
        table.Flush();
        table.Add(FILEASSOCIATION("TXT", "Text", "E.EXE", 6));
        table.Add(FILEASSOCIATION("BMP", "", "IB.EXE", 6));
    }
    // What is accepted reads back from the profile as it was typed.
    FILEASSOCIATION stored;
    // Only the comma separates: the semicolon, the brackets, the dot and the blanks in this line
    // belong to their fields.
    ASSERT_TRUE(ParseAssociation("ZIP,Archive; zipped (v2.0),C:\\A B\\UNZIP.EXE,6", &stored));
    EXPECT_STREQ(stored.szDescription, "Archive; zipped (v2.0)");
}

TEST_F(AssociationsDlg, CancelAndCloseLeaveTheTableAsItWas)
{
    const std::vector<ROW> before = Rows(table);
    EXPECT_EQ(Run([](TDialog& d) {
        d.SelectRow(IDC_ASSOCLIST, 1);
        // Remove takes the row out of the dialog's list, but the table itself changes only with
        // OK.
        d.Press(IDC_ASSOCREMOVE);
        Fill(d, "NEW", "New", "N.EXE");
        d.Press(DID_CANCEL);
    }), 0);
    EXPECT_EQ(Run([](TDialog& d) {
        // Row 2 is TXT again because the cancelled removal above left the table alone.
        d.SelectRow(IDC_ASSOCLIST, 2);
        d.Type(IDC_ASSOCPROGRAM, "OTHER.EXE");
        d.CloseFromSystemMenu();
    }), 0);
    EXPECT_EQ(Rows(table), before);
}

// Needs no fixture, as there is no table. No script is given either: Execute returns 0 by itself
// after the box.
TEST(AssociationsDlgNoTable, IsReportedAndEndsAtOnce)
{
    // Stands before the dialog, so that a box raised in the constructor or in Execute is caught.
    ScriptedBoxes boxes;
    boxes.expect("Error", MBID_OK);
    DAssociationsDlg dlg(nullptr, nullptr, "");
    EXPECT_EQ(dlg.Execute(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Bad pointer in DAssociationsDlg::DAssociationsDlg!");
    EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONHAND);
}

// ---------------------------------------------------------------- Run

TEST(RunLine, SplitsAtBlanksAndStartsBatchFilesThroughTheCommandProcessors)
{
    struct Case {
        std::string line;
        std::string program;
        std::vector<std::string> args;
    };
    // A first word containing .CMD goes to CMD.EXE with /K before it, one with .BAT to COMMAND.COM
    // without a switch. The match is not tied to the end of the name: MY.CMD.EXE counts as a .CMD
    // file, and X.BAT.CMD shows that .CMD wins over .BAT. Case does not matter.
    const Case cases[] = {
        {"E.EXE README.TXT", "E.EXE", {"README.TXT"}},
        {"E.EXE", "E.EXE", {}},
        {"E.EXE   A", "E.EXE", {"A"}},
        {"  E.EXE A  ", "E.EXE", {"A"}},
        {"go.cmd x", "CMD.EXE", {"/K", "go.cmd", "x"}},
        {"old.bat x", "COMMAND.COM", {"old.bat", "x"}},
        {"MY.CMD.EXE a", "CMD.EXE", {"/K", "MY.CMD.EXE", "a"}},
        {"X.BAT.CMD", "CMD.EXE", {"/K", "X.BAT.CMD"}},
        {"E.EXE a\tb", "E.EXE", {"a\tb"}},  // blanks only separate
        {"E.EXE $(rm -rf x) ;|&", "E.EXE", {"$(rm", "-rf", "x)", ";|&"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh LAUNCH for each case, so no arguments can be left over from the line before.
        LAUNCH launch;
        ASSERT_EQ(ParseRunLine(c.line, &launch), RunDecision::Start);
        EXPECT_EQ(launch.program, c.program);
        EXPECT_EQ(launch.arguments, c.args);
    }

    // Builds the longest line allowed: the program and MAX_RUNWORDS - 1 arguments. The 30
    // arguments expected below mean a limit of 31 words, the program included; one more word gives
    // TooManyWords.
    std::string words31 = "P.EXE";
    for (int i = 1; i < MAX_RUNWORDS; ++i)
        words31 += " a" + std::to_string(i);
    LAUNCH launch;
    EXPECT_EQ(ParseRunLine(words31, &launch), RunDecision::Start);
    EXPECT_EQ(launch.arguments.size(), 30u);
    EXPECT_EQ(ParseRunLine(words31 + " extra", &launch), RunDecision::TooManyWords);
    EXPECT_EQ(ParseRunLine("    ", &launch), RunDecision::NothingToRun);
}

// A tree mapped as C: with the recorder installed as WORK\E.EXE and PATH
// holding only an empty directory of the tree.
class RunCmdDlg : public ::testing::Test {
protected:
    // The directory paths can be used in these initializers because dir_ is declared before the
    // environment members, and members are built in the order of declaration.
    RunCmdDlg()
        : path_("PATH", dir_.path("path").c_str()), record_("ARGV_RECORD_FILE", dir_.path("record").c_str()),
          exec_("ARGV_RECORDER_EXEC", nullptr), terminal_("TERMINAL", nullptr), shell_("SHELL", "/bin/sh")
    {
        dir_.createDir("path");
        fs::create_directories(dir_.path("WORK"));
        // The program started by the tests is this copy, made executable below. Without that
        // permission the start would fail as it does for notes.txt in the failure test.
        fs::copy_file(ARGV_RECORDER, dir_.path("WORK/E.EXE"));
        ::chmod(dir_.path("WORK/E.EXE").c_str(), 0755);
    }

    // The result is 1 when the program was started, 0 when it could not be, and DID_CANCEL after
    // Cancel, where the associations dialog returns 0.
    int Run(const std::string& initial, std::function<void(TDialog&)> script)
    {
        DRunCmdDlg dlg(nullptr, "C:\\WORK", initial);
        return RunDialog(dlg, std::move(script));
    }
    // Types the line and presses OK, starting from an empty field.
    int RunLine(const std::string& line)
    {
        return Run("", [&](TDialog& d) {
            d.Type(IDC_COMMANDLINE, line);
            d.Press(DID_OK);
        });
    }
    std::vector<std::string> RecordedArgv()
    {
        // The started program runs on its own, so its record has to be waited for. It is then
        // deleted, so that the next call can not read the record of an earlier start.
        auto record = WaitForRecord(dir_.path("record"));
        ::unlink(dir_.path("record").c_str());
        // The placeholder turns a missing record into a readable mismatch instead of reading an
        // empty result.
        return record ? record->argv : std::vector<std::string>{"<nothing started>"};
    }

    // The order matters in both directions: the tree is built first and destroyed last, after the
    // environment and directory guards.
    TestDir dir_;
    CwdGuard cwd_;
    ScopedEnv path_, record_, exec_, terminal_, shell_;
};

TEST_F(RunCmdDlg, OpensWithTheGivenCommandAndOkFollowsTheField)
{
    Run("", [](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_CURDIR), "C:\\WORK");
        EXPECT_EQ(d.GetItemText(IDC_COMMANDLINE), "");
        EXPECT_FALSE(d.IsItemEnabled(DID_OK));
        d.Type(IDC_COMMANDLINE, "X");
        EXPECT_TRUE(d.IsItemEnabled(DID_OK));
        d.Type(IDC_COMMANDLINE, "");
        EXPECT_FALSE(d.IsItemEnabled(DID_OK));
        // The field keeps 1025 of the 2000 characters typed.
        d.Type(IDC_COMMANDLINE, std::string(2000, 'w'));
        EXPECT_EQ(d.GetItemText(IDC_COMMANDLINE).size(), 1025u);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(Run("TOOL.EXE", [](TDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_COMMANDLINE), "TOOL.EXE");
        EXPECT_TRUE(d.IsItemEnabled(DID_OK));
        d.Press(DID_CANCEL);
    }), DID_CANCEL);
    EXPECT_FALSE(dir_.exists("record"));
}

TEST_F(RunCmdDlg, StartsTheTypedProgramWithEachWordAsOneArgument)
{
    ScriptedBoxes boxes;  // no box
    const std::string program = dir_.path("WORK/E.EXE");
    // The name is found in the dialog's directory, as PATH holds nothing, and without regard to
    // case: e.exe starts E.EXE. The recorded first argument is its full host path.
    EXPECT_EQ(RunLine("e.exe README.TXT"), 1);
    EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{program, "README.TXT"}));
    EXPECT_EQ(RunLine("E.EXE"), 1);
    EXPECT_EQ(RecordedArgv(), std::vector<std::string>{program});
    // Typed shell syntax stays text: no shell reads the line.
    EXPECT_EQ(RunLine("E.EXE $(touch PWNED) `touch PWNED2` ;touch PWNED3 C:\\WORK"), 1);
    // The words pass unchanged except the last: a word that is a drive path reaches the program as
    // the host path, here C:\WORK as the tree's WORK directory.
    EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{program, "$(touch", "PWNED)", "`touch", "PWNED2`",
                                                        ";touch", "PWNED3", dir_.path("WORK")}));
    // A long argument is passed whole, not cut to a buffer.
    const std::string longWord(600, 'a');
    // Six characters of "E.EXE ", 600, a blank and 400 make 1007, which still fits the field's
    // limit of 1025.
    EXPECT_EQ(RunLine("E.EXE " + longWord + " " + longWord.substr(0, 400)), 1);
    EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{program, longWord, longWord.substr(0, 400)}));
    // A shell reading the line would have left files with this name somewhere in the tree. Calling
    // rfind with position 0 tests only the start of each name.
    for (const auto& e : fs::recursive_directory_iterator(dir_.root()))
        EXPECT_EQ(e.path().filename().string().rfind("PWNED", 0), std::string::npos) << e.path();
}

TEST_F(RunCmdDlg, AWordStartingWithTheTildeStartsAtTheHomeDirectory)
{
    // Makes WORK the home directory for this test. A tilde counts alone or before a slash; ~user
    // and a~b are passed as typed.
    ScopedEnv home("HOME", dir_.path("WORK").c_str());
    dir_.createFile("WORK/notes.txt", "n");
    ScriptedBoxes boxes;  // no box
    EXPECT_EQ(RunLine("~/E.EXE ~/notes.txt ~ ~user a~b"), 1);
    EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{dir_.path("WORK/E.EXE"), dir_.path("WORK/notes.txt"),
                                                        dir_.path("WORK"), "~user", "a~b"}));
}

TEST_F(RunCmdDlg, BatchFileRunsInTheCommandProcessor)
{
    dir_.createFile("WORK/go.cmd", "true\n");
    // The recorder plays the terminal that a batch file is opened in, so its record shows the
    // command line the terminal was given.
    dir_.createSymlink("path/x-terminal-emulator", ARGV_RECORDER);
    EXPECT_EQ(RunLine("go.cmd x"), 1);
    const std::vector<std::string> argv = RecordedArgv();
    // Keeps the two words taken from the end apart from the program name at the front. Whatever
    // stands between them is left unchecked.
    ASSERT_GE(argv.size(), 3u);
    EXPECT_EQ(argv.front(), dir_.path("path/x-terminal-emulator"));
    EXPECT_EQ((std::vector<std::string>(argv.end() - 2, argv.end())), (std::vector<std::string>{"go.cmd", "x"}));
}

TEST_F(RunCmdDlg, EveryFailureIsReportedAndClosesTheDialog)
{
    dir_.createFile("WORK/notes.txt", "text");
    dir_.createDir("WORK/SUB");
    dir_.createFile("WORK/junk", "neither a binary nor a script");
    // With execute permission the file gets past the check that stops notes.txt, and the start
    // fails on its contents instead.
    fs::permissions(dir_.path("WORK/junk"), fs::perms::owner_all);
    std::string words32 = "E.EXE";
    // Runs to MAX_RUNWORDS inclusive: the program and 31 words make 32, one too many.
    for (int i = 1; i <= MAX_RUNWORDS; ++i)
        words32 += " a";
    struct Case {
        std::string line;
        const char* caption;
        std::string text;
        ULONG icon;
    };
    // What can not be started is named, with the system's reason.
    const std::string check = ").  Check that path is correct and try again.";
    // A program that was not found is named as typed, one that was found by its host path. No
    // go.bat exists in the tree, yet the box is about the missing terminal.
    const Case cases[] = {
        {words32, "Can't Run Command", "Too many command line arguments!", MB_ICONEXCLAMATION},
        {"   ", "Can't Run Command", "Nothing to run.", MB_ICONEXCLAMATION},
        {"NOSUCH.EXE a", "Can't Run", "There was an error running NOSUCH.EXE (No such file or directory" + check,
         MB_ICONHAND},
        {"notes.txt", "Can't Run", "There was an error running " + dir_.path("WORK/notes.txt") + " (Permission denied"
         + check, MB_ICONHAND},
        {"SUB", "Can't Run", "There was an error running " + dir_.path("WORK/SUB") + " (Is a directory" + check,
         MB_ICONHAND},
        {"junk", "Can't Run", "There was an error running " + dir_.path("WORK/junk") + " (Exec format error" + check,
         MB_ICONHAND},
        {"go.bat", "Can't Run",
         "There was an error running x-terminal-emulator (no terminal emulator: neither x-terminal-emulator, "
         "$TERMINAL nor xterm was found" + check,
         MB_ICONHAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedBoxes boxes;
        boxes.expect(c.caption, MBID_OK);
        // The result 0 also shows that the dialog has closed: unlike the associations dialog, this
        // one does not wait for a correction.
        EXPECT_EQ(RunLine(c.line), 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | c.icon);
    }
    // Covers the line with too many words as well, whose program E.EXE does exist.
    EXPECT_FALSE(dir_.exists("record"));
}

}  // namespace
