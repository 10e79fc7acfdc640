// Refresh All Folders against the real mount table: a file system mounted
// after the start shows up as a new drive, and goes again once unmounted.
//
// The program runs in a mount namespace of its own, so that its mounts are
// seen by nobody else: as root it makes one; any other user makes a user
// namespace first, mapped to the same user, which gives the right to mount
// there without becoming root. Where neither is allowed the test is skipped.
#include "tests/ui/uifixture.h"

#include <QApplication>

#include <unistd.h>

#include <list>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/filesys_p.h"
#include "platform/pm/pmdlg.h"
#include "resources/cmids.h"
#include "tests/support/mountns.h"

namespace {

std::string g_noNamespace;  // why no mount namespace could be made; empty when there is one

class RemountTest : public ShellTest {
protected:
    // The map of a run without DORVANT_DRIVES: C: is /, the machine's
    // mounts follow; the run starts in the test's tree.
    void UseTheMountTable()
    {
        ASSERT_EQ(::chdir(dir.root().c_str()), 0);
        ::unsetenv("DORVANT_DRIVES");
        filesys::ResetDriveMapForTests();
    }

    void Refresh()
    {
        Command(CM_REFRESHALL);
    }

    std::string TreeDrives() const
    {
        std::string names;
        for (int row = 0; row < main->TreePane()->GetCount(); ++row)
            names += TreeName(row);
        return names;
    }
};

TEST_F(RemountTest, F5ShowsANewMountAtTheNextFreeLetterAndDropsItWhenUnmounted)
{
    if (!g_noNamespace.empty())
        GTEST_SKIP() << "can not mount here (" << g_noNamespace << ")";
    dir.createDir("stick");
    UseTheMountTable();
    Start();
    const std::string mapBefore = DrvMapText();
    const std::string drivesBefore = TreeDrives();
    ASSERT_EQ(drivesBefore.substr(0, 2), "C:") << drivesBefore;

    char letter = 'D';
    while (!filesys::DriveRoot(letter).empty())
        ++letter;
    ASSERT_LE(letter, 'Z') << "no free letter: " << mapBefore;

    ScopedTmpfs stick(dir.path("stick"));
    ASSERT_TRUE(stick.mounted()) << stick.error();
    dir.createFile("stick/ON-STICK.TXT", "x");

    // Nothing changes until the user asks.
    EXPECT_EQ(DrvMapText(), mapBefore);
    Refresh();
    const std::string drive{letter, ':'};
    EXPECT_EQ(filesys::DriveRoot(letter), dir.path("stick")) << DrvMapText();
    std::string fsName;
    EXPECT_EQ(DosQueryFSAttach(drive, 0, FSAIL_QUERYNAME, &fsName), NO_ERROR);
    EXPECT_EQ(fsName, "TMPFS");
    // Every other drive keeps its letter; the tree lists the new one.
    std::string expectedMap;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string root = c == letter ? dir.path("stick") : filesys::DriveRoot(c);
        if (!root.empty())
            expectedMap += (expectedMap.empty() ? "" : ";") + std::string(1, c) + "=" + root;
    }
    EXPECT_EQ(DrvMapText(), expectedMap);
    const int row = TreeRow(drive);
    ASSERT_GE(row, 0) << TreeDrives();
    SelectTreeRow(row);
    EXPECT_EQ(main->current.strFileCaption, "Contents of '" + drive + "'");
    EXPECT_GE(FileRow("ON-STICK.TXT"), 0);

    ASSERT_TRUE(stick.unmount()) << stick.error();
    Refresh();
    EXPECT_EQ(DrvMapText(), mapBefore);
    EXPECT_EQ(TreeDrives(), drivesBefore);
    EXPECT_EQ(TreeRow(drive), -1);
}

// Mounts past Z: were left out of the drives without a word.
TEST_F(RemountTest, MountsThatGetNoLetterAreNamedOnceAtTheStartAndAtF5)
{
    if (!g_noNamespace.empty())
        GTEST_SKIP() << "can not mount here (" << g_noNamespace << ")";
    UseTheMountTable();
    int free = 0;
    for (char letter = 'D'; letter <= 'Z'; ++letter)
        free += filesys::DriveRoot(letter).empty() ? 1 : 0;
    std::list<ScopedTmpfs> mounted;
    auto mountOne = [&](int n) {
        const std::string rel = "m" + std::to_string(100 + n);
        dir.createDir(rel);
        const ScopedTmpfs& fs = mounted.emplace_back(dir.path(rel));
        ASSERT_TRUE(fs.mounted()) << fs.error();
    };
    for (int n = 0; n < free + 2; ++n)
        mountOne(n);
    filesys::ResetDriveMapForTests();

    // The two mounts that come last in mount-point order get no letter.
    auto namedIn = [](const std::string& text) {
        std::vector<std::string> names;
        std::size_t at = 0;
        while ((at = text.find("\n    ", at)) != std::string::npos) {
            at += 5;
            names.push_back(text.substr(at, text.find('\n', at) - at));
        }
        return names;
    };
    boxes->expect("Drives Not Shown", MBID_OK);
    Start();
    ASSERT_TRUE(WaitFor([&] { return !boxes->shown().empty(); }));
    const std::string& text = boxes->shown().at(0).text;
    EXPECT_EQ(0u, text.find("All 26 drive letters are in use. These file systems get none and are not shown:\n")) << text;
    const std::vector<std::string> leftOut = namedIn(text);
    EXPECT_EQ(2u, leftOut.size()) << text;
    for (const std::string& mount : leftOut)
        EXPECT_EQ(std::string::npos, DrvMapText().find("=" + mount + ";")) << mount;

    // Named once: F5 says nothing more until another one comes.
    Refresh();
    EXPECT_EQ(1u, boxes->shown().size());
    mountOne(free + 2);
    boxes->expect("Drives Not Shown", MBID_OK);
    Refresh();
    ASSERT_EQ(2u, boxes->shown().size());
    EXPECT_EQ(1u, namedIn(boxes->shown().at(1).text).size()) << boxes->shown().at(1).text;
    Stop();
    filesys::ResetDriveMapForTests();
}

TEST_F(RemountTest, TheCurrentDriveUnmountedLeavesTheRunOnC)
{
    if (!g_noNamespace.empty())
        GTEST_SKIP() << "can not mount here (" << g_noNamespace << ")";
    dir.createDir("stick");
    ScopedTmpfs stick(dir.path("stick"));
    ASSERT_TRUE(stick.mounted()) << stick.error();
    dir.createDir("stick/inside");
    ASSERT_EQ(::chdir(dir.path("stick/inside").c_str()), 0);
    ::unsetenv("DORVANT_DRIVES");
    filesys::ResetDriveMapForTests();
    ULONG disk = 0, logical = 0;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
    ASSERT_GT(disk, 3u);
    std::string current;
    ASSERT_EQ(DosQueryCurrentDir(0, &current), NO_ERROR);
    EXPECT_EQ(current, "inside");

    ASSERT_EQ(::chdir("/"), 0);
    ASSERT_TRUE(stick.unmount()) << stick.error();
    DrvRereadMounts();
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &logical), NO_ERROR);
    EXPECT_EQ(disk, 3u);
    EXPECT_EQ(DosQueryCurrentDir(0, &current), NO_ERROR);
}

// A listing that outlived its mount: after a lazy unmount of the listed
// drive the path leads to the directory beneath the mount point, whose
// file of the same name was never shown. Del must not remove it.
TEST_F(RemountTest, DelAfterTheListedDriveWasDetachedRemovesNothingAndSaysSo)
{
    if (!g_noNamespace.empty())
        GTEST_SKIP() << "can not mount here (" << g_noNamespace << ")";
    const std::string hidden(57, 'h');
    dir.createFile("stick/DATA.TXT", hidden);
    ScopedTmpfs stick(dir.path("stick"));
    ASSERT_TRUE(stick.mounted()) << stick.error();
    dir.createFile("stick/DATA.TXT", std::string(32, 's'));
    ASSERT_TRUE(DrvSetMap("C=" + dir.root() + ";D=" + dir.path("stick")));
    Start();
    SelectTreeRow(TreeRow("D:"));
    ASSERT_EQ(main->CurrentDir(), "D:");
    ASSERT_GE(FileRow("DATA.TXT"), 0);
    ASSERT_EQ(FileEntryAt(FileRow("DATA.TXT"))->size, 32u);
    main->FilePane()->SetSel(FileRow("DATA.TXT"), true);

    ASSERT_TRUE(stick.detach()) << stick.error();
    // No question stands between OK and the engine.
    main->Confirmation() = CONFIRMFLAGS{0, 0, 0, 0};
    boxes->expect("Directory Changed", MBID_OK);
    EXPECT_TRUE(CommandOpensNoDialog(CM_DELETE, [](TDialog& d) { d.Press(DID_OK); }));
    EXPECT_EQ(dir.read("stick/DATA.TXT"), hidden);
    // The list shows what the drive holds now.
    ASSERT_GE(FileRow("DATA.TXT"), 0);
    EXPECT_EQ(FileEntryAt(FileRow("DATA.TXT"))->size, 57u);
}

}  // namespace

int main(int argc, char** argv)
{
    g_noNamespace = EnterPrivateMountNamespace();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
