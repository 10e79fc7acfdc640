// The watch of directories on real temporary trees: which directories a
// change is handed on for, the gathering of a burst, and the wait while a
// modal window is open.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/pm/pmqt.h"
#include "platform/watch/dirwatch.h"
#include "tests/support/testdir.h"
#include "tests/support/waitfor.h"

namespace {

// A window and a watch whose handler records what it is handed, and when.
class DirWatchTest : public ::testing::Test {
protected:
    DirWatchTest()
    {
        window.show();
        clock.start();
    }

    void Make(std::function<bool()> accept = [] { return true; })
    {
        watch = std::make_unique<DirectoryWatch>(HwndOf(&window), [this, accept](const std::vector<std::string>& dirs) {
            if (!accept())
                return false;
            handed.push_back(std::set<std::string>(dirs.begin(), dirs.end()));
            times.push_back(clock.elapsed());
            return true;
        });
    }

    // Everything handed on so far, in one set.
    std::set<std::string> All() const
    {
        std::set<std::string> all;
        for (const auto& dirs : handed)
            all.insert(dirs.begin(), dirs.end());
        return all;
    }

    TestDir dir;
    QWidget window;
    QElapsedTimer clock;
    std::unique_ptr<DirectoryWatch> watch;
    std::vector<std::set<std::string>> handed;
    std::vector<qint64> times;
};

}  // namespace

TEST_F(DirWatchTest, ChangesAreHandedOnForTheDirectoriesTheyHappenIn)
{
    for (const char* d : {"A", "B", "D", "E", "F", "G", "H", "K", "M"})
        dir.createDir(d);
    dir.createFile("D/moved");
    dir.createFile("F/file");
    dir.createFile("G/file");
    dir.createSymlink("L", "A");
    Make();
    watch->Watch({"C:\\A", "C:\\B", "C:\\D", "C:\\E", "C:\\F", "C:\\G", "C:\\H", "C:\\K", "C:\\L", "C:\\Nowhere"});
    EXPECT_EQ(watch->Watched(), (std::vector<std::string>{"C:\\A", "C:\\B", "C:\\D", "C:\\E", "C:\\F", "C:\\G",
                                                           "C:\\H", "C:\\K", "C:\\L"}))
        << "a directory that is not there is left out";

    dir.createFile("A/new");                                                       // created (seen through L too)
    dir.createDir("B/sub");                                                        // a directory created
    std::filesystem::rename(dir.path("D/moved"), dir.path("E/moved"));            // moved out and in
    ASSERT_EQ(0, ::chmod(dir.path("F/file").c_str(), 0444));                       // attributes
    std::ofstream(dir.path("G/file")) << "written and closed";                     // written
    std::filesystem::remove(dir.path("H"));                                        // the directory itself
    dir.createFile("M/unwatched");
    ASSERT_TRUE(WaitFor([&] { return All().size() >= 8; }));
    EXPECT_EQ(All(), (std::set<std::string>{"C:\\A", "C:\\B", "C:\\D", "C:\\E", "C:\\F", "C:\\G", "C:\\H", "C:\\L"}));
    // The removed directory's watch went with it.
    EXPECT_EQ(watch->Watched(), (std::vector<std::string>{"C:\\A", "C:\\B", "C:\\D", "C:\\E", "C:\\F", "C:\\G",
                                                           "C:\\K", "C:\\L"}));

    // A directory no longer named is let go.
    watch->Watch({"C:\\B"});
    handed.clear();
    dir.createFile("A/later");
    dir.createFile("B/later");
    ASSERT_TRUE(WaitFor([&] { return !handed.empty(); }));
    EXPECT_EQ(All(), (std::set<std::string>{"C:\\B"}));
}

// A burst (an archive unpacked) is handed on at most once per GATHER_MS,
// however long it goes on, and its end is handed on too.
TEST_F(DirWatchTest, ABurstIsGatheredIntoAHandOverPerHalfSecond)
{
    dir.createDir("A");
    Make();
    watch->Watch({"C:\\A"});
    std::atomic<bool> done{false};
    // Files come and go for 1.2 s, with at most 20 at a time.
    std::thread writer([&] {
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; burst.elapsed() < 1200; ++i) {
            std::ofstream(dir.path("A/f" + std::to_string(i)));
            if (i >= 20)
                std::filesystem::remove(dir.path("A/f" + std::to_string(i - 20)));
        }
        std::ofstream(dir.path("A/last"));
        done = true;
    });
    qint64 lastChange = -1;
    const bool ended = WaitFor([&] {
        if (done && lastChange < 0)
            lastChange = clock.elapsed();
        return lastChange >= 0 && !times.empty() && times.back() >= lastChange;
    }, 5000);
    writer.join();
    ASSERT_TRUE(ended) << "the burst's end was not handed on";
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], DirectoryWatch::GATHER_MS) << "hand-over " << i;
    EXPECT_LE(times.size(), 5u) << "1.2 s of changes, and its end";
}

// A dialog's owner may hold rows a re-read would replace: while a modal
// window is open the changes wait, and come after it closed. A handler that
// can not take them gets them again, with what came meanwhile.
TEST_F(DirWatchTest, ChangesWaitForAModalWindowAndForAHandlerThatCanNotTakeThem)
{
    dir.createDir("A");
    dir.createDir("B");
    bool accept = true;
    Make([&] { return accept; });
    watch->Watch({"C:\\A", "C:\\B"});

    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    dir.createFile("A/while-open");
    ASSERT_TRUE(WaitFor([&] { return watch->Deferrals() >= 2; }));
    EXPECT_TRUE(handed.empty());
    dialog.hide();
    ASSERT_TRUE(WaitFor([&] { return !handed.empty(); }));
    EXPECT_EQ(All(), (std::set<std::string>{"C:\\A"}));

    handed.clear();
    accept = false;
    const ULONG before = watch->Deferrals();
    dir.createFile("A/refused");
    ASSERT_TRUE(WaitFor([&] { return watch->Deferrals() >= before + 1; }));
    dir.createFile("B/meanwhile");
    ASSERT_TRUE(WaitFor([&] { return watch->Deferrals() >= before + 3; }));
    accept = true;
    ASSERT_TRUE(WaitFor([&] { return !handed.empty(); }));
    EXPECT_EQ(All(), (std::set<std::string>{"C:\\A", "C:\\B"}));
}
