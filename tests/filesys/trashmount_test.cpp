// The trash of another file system, in its top directory: a tmpfs mounted
// in the test's own tree, in a mount namespace of this program's own (its
// main enters it before any thread starts). The permission tests are
// elsewhere: in a user namespace the test owns its files as root would.
#include "tests/filesys/trashfixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "tests/support/mountns.h"

namespace {

namespace fs = std::filesystem;

std::string g_noNamespace;  // why no mount namespace could be made; empty when there is one

// On another file system the trash is in its top directory, and the info
// files name the paths below it.
class TopTrash : public TrashTest {
protected:
    // Puts a tmpfs on "stick" and maps it as S:. A skip here returns at once and the test body
    // does not run, so the tests can count on a mounted stick. The file is created after the
    // mount, because a mount hides whatever its mount point held before.
    void SetUp() override
    {
        if (!g_noNamespace.empty())
            GTEST_SKIP() << "can not mount here (" << g_noNamespace << ")";
        dir_.createDir("stick");
        stick_ = std::make_unique<ScopedTmpfs>(dir_.path("stick"));
        if (!stick_->mounted())
            GTEST_SKIP() << "can not mount a tmpfs (" << stick_->error() << ")";
        ::chmod(dir_.path("stick").c_str(), 0755);
        // S: is appended to the map already in force, so C: keeps its meaning.
        ASSERT_TRUE(DrvSetMap(DrvMapText() + ";S=" + dir_.path("stick")));
        dir_.createFile("stick/sub/x.txt", "x");
    }

    // Trashes S:\sub\x.txt through a held directory and checks the result code. The reason text
    // goes to pReason when the caller wants it. The file must exist again before each call that is
    // to succeed.
    TRASHED TrashOnStick(APIRET expected = NO_ERROR, std::string* pReason = nullptr)
    {
        HHELD held;
        EXPECT_EQ(DosHoldDirectory("S:\\sub", HOLD_EXACT, &held), NO_ERROR);
        TRASHED where;
        std::string reason;
        EXPECT_EQ(MoveToTrashAt(held, "\\x.txt", &where, &reason), expected) << reason;
        if (pReason)
            *pReason = reason;
        return where;
    }

    // Canonical, because trashDir and the reason text are compared with it as plain strings, and a
    // link in the temporary path would make them differ.
    std::string Stick() const { return fs::canonical(dir_.path("stick")).string(); }
    std::string Uid() const { return std::to_string(::geteuid()); }

    // Destroyed before the inherited dir_, since a derived class's members go first: the mount's
    // owner is gone before the tree that holds the mount point.
    std::unique_ptr<ScopedTmpfs> stick_;
};

TEST_F(TopTrash, TheSharedTrashIsUsedOnlyWhenItIsARealStickyDirectory)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& stick)> prepare;
        const char* trash;  // below the stick
    };
    const Case cases[] = {
        {"no .Trash: .Trash-$uid is made", [](const std::string&) {}, ".Trash-$uid"},
        {"sticky .Trash: .Trash/$uid", [](const std::string& s) { fs::create_directory(s + "/.Trash");
                                                                   ::chmod((s + "/.Trash").c_str(), 01777); },
         ".Trash/$uid"},
        {".Trash without the sticky bit", [](const std::string& s) { fs::create_directory(s + "/.Trash");
                                                                     ::chmod((s + "/.Trash").c_str(), 0777); },
         ".Trash-$uid"},
        {".Trash a link to a sticky directory", [](const std::string& s) {
             // The target is itself a sticky directory, so the link alone is what rules it out.
             fs::create_directory(s + "/shared");
             ::chmod((s + "/shared").c_str(), 01777);
             fs::create_directory_symlink(s + "/shared", s + "/.Trash"); },
         ".Trash-$uid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, such as its .Trash or .Trash-$uid, which would
        // otherwise influence the choice. "sub" stays, and x.txt is made again below because the
        // last case moved it away.
        for (const auto& entry : fs::directory_iterator(Stick()))
            if (entry.path().filename() != "sub")
                fs::remove_all(entry.path());
        c.prepare(Stick());
        dir_.createFile("stick/sub/x.txt", "x");
        const std::time_t before = std::time(nullptr);
        const TRASHED where = TrashOnStick();
        std::string trash = c.trash;
        // Four is the length of "$uid": for user 1000, ".Trash/$uid" becomes ".Trash/1000".
        trash.replace(trash.find("$uid"), 4, Uid());
        EXPECT_EQ(where.trashDir, Stick() + "/" + trash);
        EXPECT_EQ(ReadFile(where.trashDir + "/files/x.txt"), "x");
        EXPECT_FALSE(dir_.exists("stick/sub/x.txt"));
        // The mask drops the file type bits and keeps the sticky and set-id bits, so exactly 0700
        // is required.
        EXPECT_EQ(Mode(where.trashDir) & 07777, 0700u);
        ExpectInfo(where, "sub/x.txt", before);
        EXPECT_FALSE(fs::exists(HomeTrash())) << "the home trash is on another file system";
        // Would exist if the link had been followed; the cases without "shared" pass trivially.
        EXPECT_FALSE(fs::exists(Stick() + "/shared/" + Uid()));
    }
}

// Each case plants something unfit at .Trash-$uid. No .Trash exists here, so that is the name the
// trash would take.
TEST_F(TopTrash, ATrashDirectoryOthersCouldChangeIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& trash)> plant;
    };
    const Case cases[] = {
        {"a link", [this](const std::string& t) { fs::create_directory(dir_.path("elsewhere"));
                                                  fs::create_directory_symlink(dir_.path("elsewhere"), t); }},
        {"writable by the group", [](const std::string& t) { fs::create_directory(t);
                                                             ::chmod(t.c_str(), 0770); }},
        {"a file", [](const std::string& t) { std::ofstream(t) << "x"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string trash = Stick() + "/.Trash-" + Uid();
        // On a link this removes the link itself and leaves "elsewhere" standing.
        fs::remove_all(trash);
        c.plant(trash);
        std::string reason;
        TrashOnStick(ERROR_ACCESS_DENIED, &reason);
        EXPECT_NE(reason.find(trash), std::string::npos) << reason;
        // A refusal leaves the file in place, which is also why the next case need not create it
        // again.
        EXPECT_EQ(dir_.read("stick/sub/x.txt"), "x");
        // Made by the link case and kept afterwards, so from then on each case checks that nothing
        // was written through to it.
        if (fs::exists(dir_.path("elsewhere"))) {
            EXPECT_TRUE(Listing(dir_.path("elsewhere")).empty());
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    g_noNamespace = EnterPrivateMountNamespace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
