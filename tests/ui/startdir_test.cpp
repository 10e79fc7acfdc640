// The directory named on the command line, as the start-up hands it to the
// main window: the tree opened down to it and the directory listed, or a
// message box and the normal start.
#include "tests/ui/uifixture.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"
#include "ui/dapp.h"

namespace {

class StartDirTest : public ShellTest {
protected:
    StartDirTest()
    {
        dir.createFile("Work/Deep/DEEP.TXT");
        dir.createDir("Work/Deep/Inner");
        dir.createDir("Work/Other");
        dir.createDir(".config/sub");
        dir.createFile("plain.txt");
        dir.createSymlink("Link", "Work");
    }

    // Posts the directory as the start-up does and waits until the main
    // window has handled it.
    void Open(const std::string& szDir)
    {
        argument = szDir;
        const std::size_t boxesBefore = boxes->shown().size();
        ASSERT_TRUE(WinPostMsg(main->HWindow(), WM_OPENSTARTDIR, MPFROMP(&argument), nullptr));
        ASSERT_TRUE(WaitFor([&] { return !main->current.strFileCaption.empty() || boxes->shown().size() > boxesBefore; }))
            << szDir;
    }

    std::string SelectedName() const
    {
        return TreeName(main->TreePane()->GetSelIndex());
    }

    LONG StateOf(const std::string& name) const
    {
        const int row = TreeRow(name);
        return row < 0 ? -1 : main->TreeRowsOf().NodeAt(row)->expansionState;
    }

    std::string argument;
};

TEST_F(StartDirTest, TheDirectoryIsSelectedWithItsDriveExpandedDownToItAndListed)
{
    struct CASE {
        const char* what;
        std::string arg;
        std::string caption;
        std::string selected;
        std::vector<std::string> expanded;
        std::string listedFile;
    };
    const CASE cases[] = {
        {"Linux path", dir.path("Work/Deep"), "Contents of 'C:\\Work\\Deep'", "Deep", {"C:", "Work"}, "DEEP.TXT"},
        {"Linux path with a slash at the end", dir.path("Work/Deep") + "/", "Contents of 'C:\\Work\\Deep'", "Deep",
         {"C:", "Work"}, "DEEP.TXT"},
        {"drive path in another case", "c:\\work\\DEEP", "Contents of 'C:\\Work\\Deep'", "Deep", {"C:", "Work"},
         "DEEP.TXT"},
        {"drive path with a backslash at the end", "C:\\Work\\", "Contents of 'C:\\Work'", "Work", {"C:"}, "Deep"},
        {"drive root", "C:", "Contents of 'C:'", "C:", {}, "plain.txt"},
        {"through a linked directory", dir.path("Link/Deep"), "Contents of 'C:\\Link\\Deep'", "Deep",
         {"C:", "Link"}, "DEEP.TXT"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Open(c.arg);
        EXPECT_EQ(main->current.strFileCaption, c.caption);
        EXPECT_EQ(SelectedName(), c.selected);
        for (const std::string& name : c.expanded)
            EXPECT_EQ(StateOf(name), NODE_EXPANDED) << name;
        // The directory itself is selected, not opened.
        EXPECT_NE(StateOf(c.selected), NODE_EXPANDED);
        EXPECT_GE(FileRow(c.listedFile), 0);
        EXPECT_EQ(StatusText(), "No objects selected");
        Stop();
    }
}

TEST_F(StartDirTest, WhatCanNotBeOpenedIsAMessageBoxAndTheNormalStart)
{
    struct CASE {
        const char* what;
        std::string arg;
        std::string caption;
        std::string text;
    };
    const std::string tooLong = dir.path(std::string(4100, 'x'));
    const CASE cases[] = {
        {"missing", dir.path("Nowhere"), "Directory Not Found", "Can't find directory " + dir.path("Nowhere") + "."},
        {"a file", dir.path("plain.txt"), "Directory Not Found", "Can't find directory " + dir.path("plain.txt") + "."},
        {"missing drive path", "C:\\Work\\Nowhere", "Directory Not Found", "Can't find directory C:\\Work\\Nowhere."},
        {"unmapped drive", "Q:\\Work", "Directory Not Found", "Can't find directory Q:\\Work."},
        {"outside every drive", "/", "Directory Not Found", "Directory / is not on any drive."},
        {"too long", tooLong, "Path Too Long", "Path too long (more than 4095 bytes): " + tooLong},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        boxes->expect(c.caption, MBID_OK);
        Open(c.arg);
        ASSERT_FALSE(boxes->shown().empty());
        EXPECT_EQ(boxes->shown().back().text, c.text);
        EXPECT_EQ(boxes->shown().back().flStyle, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes->shown().back().hwndOwner, main->HWindow());
        // The normal start: the drives, nothing selected, nothing listed.
        EXPECT_EQ(main->TreePane()->GetCount(), 1);
        EXPECT_EQ(main->TreePane()->GetSelIndex(), -1);
        EXPECT_EQ(main->FilePane()->GetCount(), 0);
        EXPECT_EQ(main->current.strFileCaption, "");
        Stop();
    }
}

// "dorvant proj/.git" answered that the tree shows no hidden directories.
TEST_F(StartDirTest, AHiddenDirectoryIsOpenedWithHiddenEntriesShownForTheRun)
{
    dir.createFile(".config/sub/.keep");
    bShowHiddenSystem = 0;
    Start();
    Open(dir.path(".config/sub"));
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_EQ(bShowHiddenSystem, 1);
    EXPECT_EQ(SelectedName(), "sub");
    EXPECT_EQ(StateOf(".config"), NODE_EXPANDED);
    EXPECT_EQ(main->current.strFileCaption, "Contents of 'C:\\.config\\sub'");
    EXPECT_EQ(main->FilePane()->GetCount(), 1);  // .keep, a hidden file
    bShowHiddenSystem = 0;
}

// The start-up itself, without a directory on the command line: the home
// directory is selected and listed; one that no drive shows starts as
// before, without a word.
class HomeStartTest : public StartDirTest {
protected:
    class App : public DApp {
    public:
        using DApp::InitInstance;
    };

    void StartWithHome(const std::string& home)
    {
        const char* old = std::getenv("HOME");
        savedHome = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("HOME", home.c_str(), 1);
        app = std::make_unique<App>();
        ASSERT_TRUE(app->InitInstance());
        main = pMainWindow;
    }

    ~HomeStartTest() override
    {
        app.reset();
        main = nullptr;
        if (savedHome)
            ::setenv("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    std::unique_ptr<App> app;
    std::optional<std::string> savedHome;
};

TEST_F(HomeStartTest, WithoutADirectoryTheHomeDirectoryIsSelectedAndListed)
{
    StartWithHome(dir.path("Work/Deep"));
    ASSERT_TRUE(WaitFor([&] { return !main->current.strFileCaption.empty(); }));
    EXPECT_EQ(main->current.strFileCaption, "Contents of 'C:\\Work\\Deep'");
    EXPECT_EQ(SelectedName(), "Deep");
    EXPECT_GE(FileRow("DEEP.TXT"), 0);
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(HomeStartTest, AHomeNoDriveShowsStartsAsBeforeWithoutABox)
{
    StartWithHome(dir.path("Nowhere"));
    // Posted messages are handled in order: once a command posted after the
    // start has run, so has the start.
    WinPostMsg(main->HWindow(), WM_COMMAND, MPFROMSHORT(CM_VIEWNAME), MPFROMSHORT(CMDSRC_MENU));
    ASSERT_TRUE(WaitFor([&] { return main->view.bShowSize == 0; }));
    EXPECT_EQ(main->TreePane()->GetSelIndex(), -1);
    EXPECT_EQ(main->current.strFileCaption, "");
    EXPECT_TRUE(boxes->shown().empty());
}

}  // namespace
