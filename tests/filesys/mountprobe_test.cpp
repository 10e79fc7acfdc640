// The listing's one look at a file system that keeps no user extended
// attributes (ramfs), mounted in the test's tree in a mount namespace of
// the program's own (its main enters it before any thread starts). Only
// entries on that mount go without their attribute read: a tmpfs mounted
// inside it, and a link that leads off it, keep their Hidden bits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/filesys_p.h"
#include "tests/filesys/xattrprobe.h"
#include "tests/support/mountns.h"
#include "tests/support/testdir.h"

namespace {

std::string g_noNamespace;  // why no mount namespace could be made; empty when there is one

bool ProbeSaysNone(const std::string& linuxDir)
{
    const int fd = ::open(linuxDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << linuxDir;
    const bool none = fd >= 0 && filesys::ProbeDirectory(fd).bNoUserXattrs;
    if (fd >= 0)
        ::close(fd);
    return none;
}

void SetHidden(const std::string& path)
{
    ASSERT_EQ(::setxattr(path.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0) << path << ": " << std::strerror(errno);
}

TEST(MountProbe, EntriesOffTheMountWithoutAttributesKeepTheirBits)
{
    if (!g_noNamespace.empty())
        GTEST_SKIP() << "can not mount here (" << g_noNamespace << ")";
    TestDir dir;
    if (!HasUserXattrs(dir.root()))
        GTEST_SKIP() << "the file system of " << dir.root() << " holds no user extended attributes";
    dir.createDir("ram");
    ScopedTmpfs ram(dir.path("ram"), "ramfs");
    if (!ram.mounted())
        GTEST_SKIP() << "can not mount a ramfs (" << ram.error() << ")";
    dir.createFile("ram/plain.txt", "x");
    dir.createDir("ram/inner");
    ScopedTmpfs inner(dir.path("ram/inner"));
    if (!inner.mounted())
        GTEST_SKIP() << "can not mount a tmpfs (" << inner.error() << ")";
    if (!HasUserXattrs(dir.path("ram/inner")))
        GTEST_SKIP() << "tmpfs holds no user extended attributes before Linux 6.6";
    SetHidden(dir.path("ram/inner"));
    dir.createFile("secret.txt");
    SetHidden(dir.path("secret.txt"));
    dir.createSymlink("ram/tosecret", "../secret.txt");

    EXPECT_TRUE(ProbeSaysNone(dir.path("ram")));
    EXPECT_FALSE(ProbeSaysNone(dir.root()));
    EXPECT_FALSE(ProbeSaysNone(dir.path("ram/inner")));

    const std::map<std::string, ULONG> expected = {
        {"plain.txt", 0}, {"inner", FILE_DIRECTORY | FILE_HIDDEN}, {"tosecret", FILE_HIDDEN}};
    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative ? "relative to the directory" : "by path");
        filesys::SetXattrAtForTests(relative);
        std::vector<FILEFINDBUF3> read;
        ASSERT_EQ(DosReadDirectory("C:\\ram", &read), NO_ERROR);
        std::map<std::string, ULONG> listed;
        for (const FILEFINDBUF3& e : read)
            listed[e.achName] = e.attrFile;
        EXPECT_EQ(listed, expected);

        // A search with wildcards leaves the hidden ones out.
        std::set<std::string> found;
        HDIR h = HDIR_CREATE;
        FILEFINDBUF3 buf;
        ASSERT_EQ(DosFindFirst("C:\\ram\\*", &h, FILE_DIRECTORY, &buf), NO_ERROR);
        do
            found.insert(buf.achName);
        while (DosFindNext(h, &buf) == NO_ERROR);
        EXPECT_EQ(DosFindClose(h), NO_ERROR);
        EXPECT_EQ(found, (std::set<std::string>{".", "..", "plain.txt"}));
    }
    filesys::SetXattrAtForTests(true);
}

}  // namespace

int main(int argc, char** argv)
{
    g_noNamespace = EnterPrivateMountNamespace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
