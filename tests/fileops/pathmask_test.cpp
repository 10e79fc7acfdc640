/*
 * Checks how the text given as a destination becomes a directory, a rename pattern and at last a
 * full target name. The name and mask tables need no files on disk; the rename and destination
 * tests build a TestDir, because there the answer depends on which directories, files and links
 * exist. SplitDestination comes first, and the directory it yields, which may still be relative,
 * goes to CompleteTargetDirectory, which rewrites it in place.
 */
#include <gtest/gtest.h>

#include "fileops/pathmask.h"
#include "platform/filesys/dosfile.h"
#include "tests/support/testdir.h"

namespace {

struct TargetNameCase {
    const char* source;
    const char* pattern;
    bool ok;
    const char* result;  // or the error text
};

TEST(MakeTargetName, Table)
{
    const TargetNameCase cases[] = {
        {"C:\\D\\REPORT.TXT", "*.BAK", true, "C:\\D\\REPORT.BAK"},
        {"C:\\D\\REPORT.TXT", "?????.*", true, "C:\\D\\REPOR.TXT"},
        {"C:\\D\\REPORT.TXT", "*.*", true, "C:\\D\\REPORT.TXT"},
        {"C:\\D\\REPORT.TXT", "NEW.TXT", true, "C:\\D\\NEW.TXT"},
        // Literal characters are copied whole, not cut to the source
        // name's length ("a.txt" with "*.text" became "a.tex").
        {"C:\\D\\REPORT.TXT", "LONGERNAME.TXT", true, "C:\\D\\LONGERNAME.TXT"},
        {"C:\\D\\a.txt", "*.text", true, "C:\\D\\a.text"},
        {"C:\\D\\a.md", "*.mdown", true, "C:\\D\\a.mdown"},
        {"C:\\D\\AB", "ABCD", true, "C:\\D\\ABCD"},
        {"C:\\D\\A.T", "*.TXT", true, "C:\\D\\A.TXT"},
        {"C:\\D\\a.md", "*_old.txt", true, "C:\\D\\a_old.txt"},
        {"C:\\D\\a.txt", "*_old", true, "C:\\D\\a_old"},
        {"C:\\D\\a.txt", "*.*_bak", true, "C:\\D\\a.txt_bak"},
        {"C:\\D\\README", "*.T?T", true, "C:\\D\\README.TT"},
        // "?" of the base stops at the source's dot: the extension does not
        // leak into the new base.
        {"C:\\D\\A.TXT", "???.*", true, "C:\\D\\A.TXT"},
        {"C:\\D\\AB.TXT", "??????????.*", true, "C:\\D\\AB.TXT"},
        {"C:\\D\\A.TXT", "ABCD*.Y", true, "C:\\D\\ABCD.Y"},
        {"C:\\D\\a.tgz", "*.tar.gz", false, "Invalid target filename"},
        {"C:\\D\\REPORT.TXT", "A.B.C", false, "Invalid target filename"},
        {"C:\\D\\README", "*.TXT", true, "C:\\D\\README.TXT"},
        {"C:\\D\\README", "*.*", true, "C:\\D\\README."},
        {"C:\\D\\README", "*.?", true, "C:\\D\\README."},
        {"C:\\D\\README", "*", true, "C:\\D\\README"},
        {"C:\\D\\A.B.C", "*.X", true, "C:\\D\\A.X"},
        {"REPORT.TXT", "*.BAK", false, "Missing full directory in source."},
        {"REPORT.TXT", "", false, "Missing full directory in source."},
        // Case is kept from where each character comes.
        {"C:\\D\\report.txt", "*.Bak", true, "C:\\D\\report.Bak"},
        {"C:\\D\\REPORT.TXT", "", true, "C:\\D\\"},
    };
    for (const TargetNameCase& c : cases) {
        // Both outputs start out filled, so a call that leaves one unwritten is caught: success
        // has to empty the error text, and failure has to empty the result.
        std::string result = "stale";
        std::string error = "stale";
        const bool ok = MakeTargetName(c.source, c.pattern, &result, &error);
        EXPECT_EQ(c.ok, ok) << c.source << " + " << c.pattern;
        if (c.ok) {
            EXPECT_EQ(c.result, result) << c.source << " + " << c.pattern;
            EXPECT_EQ("", error);
        } else {
            EXPECT_EQ(c.result, error) << c.source << " + " << c.pattern;
            EXPECT_EQ("", result);
        }
    }
}

// A mask has to account for the whole name, its dot included: "*" matches README but not
// REPORT.TXT, and "*.*" does the reverse. Letter case does not count here.
TEST(NameMatchesMask, Table)
{
    const struct { const char* name; const char* mask; bool match; } cases[] = {
        {"REPORT.TXT", "*.TXT", true},   {"REPORT.TXT", "*.*", true},
        {"REPORT.TXT", "report.txt", true}, {"REPORT.TXT", "R?????.TXT", true},
        {"REPORT.TXT", "*", false},      {"REPORT.TXT", "*.DOC", false},
        {"README", "*", true},           {"README", "*.*", false},
        // The literal text of the mask counts in full.
        {"AB", "ABCD", false},           {"A.T", "*.TXT", false},
        {"ABCD", "ABCD", true},          {"a.text", "*.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, NameMatchesMask(c.name, c.mask)) << c.name << " ~ " << c.mask;
}

// The directories are compared by what they lead to, the last name by its exact letters. A target
// directory that does not exist cannot be the same one, so the answer is false.
TEST(RenameKeepsFile, SameNameInTheSameDirectoryHoweverWritten)
{
    TestDir tree;
    tree.createFile("S/a.md");
    tree.createDir("T");
    tree.createSymlink("LINKED", tree.path("S"));
    const struct { const char* target; bool keeps; } cases[] = {
        {"C:\\S\\a.md", true},
        {"c:\\s\\a.md", true},       // the directory typed in another case
        {"C:\\LINKED\\a.md", true},  // or reached through a link
        {"C:\\S\\A.md", false},      // a change of case is a rename
        {"C:\\S\\a.mdown", false},
        {"C:\\T\\a.md", false},
        {"C:\\MISSING\\a.md", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.keeps, RenameKeepsFile("C:\\S\\a.md", c.target)) << c.target;
}

// The remainder keeps its leading backslash. A path equal to the base leaves no remainder and
// fails, just as a base on another drive does.
TEST(RelativeToBase, RemainderOrFailure)
{
    std::string rest;
    ASSERT_TRUE(RelativeToBase("C:\\A\\B\\F.TXT", "C:\\A", &rest));
    EXPECT_EQ("\\B\\F.TXT", rest);
    EXPECT_FALSE(RelativeToBase("C:\\A\\B\\F.TXT", "C:\\A\\B\\F.TXT", &rest));
    EXPECT_FALSE(RelativeToBase("C:\\A\\F.TXT", "D:\\A", &rest));
}

class DestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.createDir("BACKUP");
        tree.createDir("CUR/SUB");
        tree.createFile("CUR/FILE.TXT");
        tree.createDir("d/e");
    }
    // Drive D: is the tree's directory d, so C:\d\e and D:\e are one directory.
    TestDir tree{"D=d"};
};

// Whether the last part is a directory or a pattern depends on the disk: SUB exists as a directory
// and is taken whole, while NEW.TXT becomes a pattern in the current directory. A typed directory
// keeps its spelling and is not made absolute here. After a directory, "*.*" gives the same empty
// pattern as no pattern at all.
TEST_F(DestinationTest, SplitDestinationTable)
{
    const struct { const char* text; const char* dir; const char* pattern; } cases[] = {
        {"", "C:\\CUR", ""},
        {"C:\\BACKUP", "C:\\BACKUP", ""},
        {"c:\\backup", "c:\\backup", ""},
        {"C:\\BACKUP\\", "C:\\BACKUP", ""},
        {"C:\\BACKUP\\*.*", "C:\\BACKUP", ""},
        {"C:\\BACKUP\\*.BAK", "C:\\BACKUP", "*.BAK"},
        {"C:\\MISSING\\X.TXT", "C:\\MISSING", "X.TXT"},
        {"NEW.TXT", "C:\\CUR", "NEW.TXT"},
        {"SUB", "SUB", ""},                // an existing directory below the current one
        {"FILE.TXT", "C:\\CUR", "FILE.TXT"}, // a file is no directory
        {"D:\\", "D:", ""},
        {"D:\\E", "D:\\E", ""},
        {"D:NAME", "D", "NAME"},
        {"*.*", "*.*", ""},
    };
    for (const auto& c : cases) {
        std::string dir = "stale";
        std::string pattern = "stale";
        SplitDestination(c.text, "C:\\CUR", &dir, &pattern);
        EXPECT_EQ(c.dir, dir) << "text: " << c.text;
        EXPECT_EQ(c.pattern, pattern) << "text: " << c.text;
    }
}

// The path is completed even when the directory is missing: NEW turns into C:\CUR\NEW. A file of
// that name counts as Missing too, not as Exists.
TEST_F(DestinationTest, CompletionOfTheTargetDirectory)
{
    const struct { const char* dir; TargetState state; const char* completed; } cases[] = {
        {"D:", TargetState::Exists, "D:"},
        {"Q:", TargetState::BadDrive, "Q:"},
        {"SUB", TargetState::Exists, "C:\\CUR\\SUB"},
        {"NEW", TargetState::Missing, "C:\\CUR\\NEW"},
        {"C:\\BACKUP", TargetState::Exists, "C:\\BACKUP"},
        {"C:\\CUR\\FILE.TXT", TargetState::Missing, "C:\\CUR\\FILE.TXT"},
    };
    for (const auto& c : cases) {
        std::string dir = c.dir;
        EXPECT_EQ(c.state, CompleteTargetDirectory(&dir, "C:\\CUR")) << c.dir;
        EXPECT_EQ(c.completed, dir) << c.dir;
    }
}

TEST_F(DestinationTest, LinuxPathsAndNamesOfSeveralDirectories)
{
    tree.createDir("CUR/Dest");
    tree.createDir("CUR/DEST");
    // A Linux path is turned into a drive path where a drive covers it. The tree's d/e lies under
    // both C: and D:, and the closer drive wins, giving D:\e.
    const struct { std::string text; std::string dir; const char* pattern; TargetState state; std::string completed; } cases[] = {
        {tree.path("BACKUP"), "C:\\BACKUP", "", TargetState::Exists, "C:\\BACKUP"},
        {tree.path("d/e") + "/*.BAK", "D:\\e", "*.BAK", TargetState::Exists, "D:\\e"},
        {"SUB/", "SUB", "", TargetState::Exists, "C:\\CUR\\SUB"},
        {"/srv/x", "/srv/x", "", TargetState::NotOnDrive, "/srv/x"},
        // "dest" is no rename pattern beside Dest and DEST, and no directory to make.
        {"dest", "dest", "", TargetState::Ambiguous, "C:\\CUR\\dest"},
        {"Dest", "Dest", "", TargetState::Exists, "C:\\CUR\\Dest"},
    };
    for (const auto& c : cases) {
        std::string dir, pattern;
        SplitDestination(c.text, "C:\\CUR", &dir, &pattern);
        // Both checks must come before the completion, which overwrites dir: for "SUB/" it holds
        // SUB here and C:\CUR\SUB afterwards.
        EXPECT_EQ(c.dir, dir) << c.text;
        EXPECT_EQ(c.pattern, pattern) << c.text;
        EXPECT_EQ(c.state, CompleteTargetDirectory(&dir, "C:\\CUR")) << c.text;
        EXPECT_EQ(c.completed, dir) << c.text;
    }
}

TEST_F(DestinationTest, MakePathCreatesEveryMissingLevel)
{
    // A bare drive has no level to create, so it succeeds with or without the backslash.
    EXPECT_TRUE(MakePath("D:"));
    EXPECT_TRUE(MakePath("D:\\"));
    EXPECT_TRUE(MakePath("C:\\BACKUP\\B\\C"));
    EXPECT_TRUE(tree.exists("BACKUP/B/C"));
    tree.createFile("NEW2/FILE");
    EXPECT_FALSE(MakePath("C:\\NEW2\\FILE\\X"));  // a file in the way
    // A level that cannot be made (a name too long for the file system):
    // the levels made before it stay.
    EXPECT_FALSE(MakePath("C:\\N\\" + std::string(300, 'a') + "\\X"));
    EXPECT_TRUE(tree.exists("N"));
    EXPECT_FALSE(MakePath("Q:\\A"));
}

}  // namespace
