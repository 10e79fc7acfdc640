// A tree copied by the engine compared with cp -a of the same tree: mode,
// owner, times, user extended attributes and allocated size.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fileops/copymove.h"
#include "fileops/oplists.h"
#include "resources/cmids.h"
#include "tests/fileops/fixtures.h"
#include "tests/filesys/xattrprobe.h"
#include "tests/support/fileattrs.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

// Describes the entry itself, so a symbolic link is not followed. A failed lstat marks the test as
// failed without stopping it: the zeroed struct is returned and the comparison goes on with zeros.
struct stat LstatOf(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// What a copy of one entry differs in from its cp -a copy, one line each.
std::vector<std::string> Differences(const std::string& rel, const std::string& ours, const std::string& theirs)
{
    std::vector<std::string> found;
    const struct stat a = LstatOf(ours);
    const struct stat b = LstatOf(theirs);
    // Adds a line only when the two values are unequal. With rel "D/readonly.txt", modes 0644 and
    // 0444 and octal set, it reads "D/readonly.txt: mode 644, cp -a 444".
    auto differ = [&](const char* what, auto x, auto y, bool octal = false) {
        if (x == y)
            return;
        std::ostringstream line;
        line << rel << ": " << what << (octal ? std::oct : std::dec) << ' ' << x << ", cp -a " << y;
        found.push_back(line.str());
    };
    differ("type", a.st_mode & S_IFMT, b.st_mode & S_IFMT, true);
    // On Linux a symbolic link has no permission bits of its own to set, so there is nothing a
    // copy could keep.
    if (!S_ISLNK(b.st_mode))
        differ("mode", a.st_mode & 07777, b.st_mode & 07777, true);
    differ("owner", a.st_uid, b.st_uid);
    differ("group", a.st_gid, b.st_gid);
    differ("mtime s", a.st_mtim.tv_sec, b.st_mtim.tv_sec);
    differ("mtime ns", a.st_mtim.tv_nsec, b.st_mtim.tv_nsec);
    // Directories are left out, as these numbers depend on the file system there. For a file,
    // st_blocks shows a hole that was filled with written zeros although st_size is equal, and
    // st_nlink shows a hard link that became a separate file.
    if (S_ISREG(b.st_mode)) {
        differ("size", a.st_size, b.st_size);
        differ("blocks", a.st_blocks, b.st_blocks);
        differ("links", a.st_nlink, b.st_nlink);
    }
    if (S_ISLNK(b.st_mode) && fs::read_symlink(ours) != fs::read_symlink(theirs))
        found.push_back(rel + ": link text");
    if (UserXattrs(ours) != UserXattrs(theirs))
        found.push_back(rel + ": user extended attributes");
    return found;
}

// Differences compares modification times down to the nanosecond, so the fraction exposes a copy
// that keeps whole seconds only. Without AT_SYMLINK_NOFOLLOW the stamp for sub/link would land on
// readonly.txt.
void SetTimes(const std::string& path, time_t mtime)
{
    const timespec times[2] = {{mtime - 1000, 0}, {mtime, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(TreeCopy, KeepsWhatCpAKeeps)
{
    TestDir tree;
    const bool root = ::geteuid() == 0;
    const bool xattrs = HasUserXattrs(tree.root());
    // The tree: a 700 directory, a read-only file with user attributes, a
    // sparse file, two hard links, a dot-file, and (as root) files, a link
    // and a directory of other users; a normal user's file of a second group
    // where there is one.
    tree.createFile("S/D/private/notes.txt", "notes");
    tree.createFile("S/D/readonly.txt", "read-only");
    tree.createFile("S/D/sub/theirs.txt", "theirs");
    tree.createFile("S/D/sub/group.txt", "group");
    tree.createSymlink("S/D/sub/link", "../readonly.txt");
    tree.createFile("S/D/linked", "two names");
    ASSERT_EQ(::link(tree.path("S/D/linked").c_str(), tree.path("S/D/sub/linked-too").c_str()), 0);
    tree.createFile("S/D/.hidden", "dot");
    ASSERT_TRUE(CreateSparseFile(tree.path("S/D/sparse.bin"), 16 << 20, {1 << 20, 9 << 20}));
    const std::string d = tree.path("S/D");
    // The attributes go on before the chmod to 0444 below, because a normal user needs write
    // permission on a file to set them. The lengths leave out the terminating null.
    if (xattrs) {
        ASSERT_EQ(::setxattr((d + "/readonly.txt").c_str(), "user.DOSATTRIB", "0x20", 4, 0), 0);
        ASSERT_EQ(::setxattr((d + "/readonly.txt").c_str(), "user.note", "kept", 4, 0), 0);
        ASSERT_EQ(::setxattr((d + "/private").c_str(), "user.note", "private", 7, 0), 0);
    }
    if (root) {
        ASSERT_EQ(::chown((d + "/sub/theirs.txt").c_str(), 12345, 54321), 0);
        // lchown changes the link, where chown would follow it and change readonly.txt.
        ASSERT_EQ(::lchown((d + "/sub/link").c_str(), 12345, 54321), 0);
        ASSERT_EQ(::chown((d + "/private").c_str(), 23456, 65432), 0);
    } else if (const gid_t group = OtherGroupOfProcess()) {
        // uid_t(-1) leaves the owner as it is; a normal user may only hand a file to a group he
        // belongs to.
        ASSERT_EQ(::chown((d + "/sub/group.txt").c_str(), uid_t(-1), group), 0);
    }
    ASSERT_EQ(::chmod((d + "/readonly.txt").c_str(), 0444), 0);
    ASSERT_EQ(::chmod((d + "/private/notes.txt").c_str(), 0600), 0);
    ASSERT_EQ(::chmod((d + "/sub").c_str(), 0750), 0);
    ASSERT_EQ(::chmod((d + "/private").c_str(), 0700), 0);
    // Enough directories for the workers to set their attributes.
    for (int i = 0; i < 40; ++i)
        tree.createFile("S/D/many/d" + std::to_string(i) + "/f", "f");
    // Times last, the directories after what they hold.
    time_t mtime = 1400000000;
    // Each entry gets a day of its own, so a time taken from the wrong entry shows. The addition
    // comes before the call: d0/f gets 1400086400 and d0 itself 1400172800. Odd directories are
    // 0700 and even ones 0755, so swapped modes show too.
    for (int i = 0; i < 40; ++i) {
        const std::string dir = d + "/many/d" + std::to_string(i);
        ASSERT_EQ(::chmod(dir.c_str(), i % 2 ? 0700 : 0755), 0);
        SetTimes(dir + "/f", mtime += 86400);
        SetTimes(dir, mtime += 86400);
    }
    SetTimes(d + "/many", mtime += 86400);
    for (const char* rel : {"private/notes.txt", "readonly.txt", "sparse.bin", "sub/theirs.txt", "sub/group.txt",
                            "sub/link", "linked", ".hidden", "private", "sub", ""})
        SetTimes(d + "/" + rel, mtime += 86400);

    const std::string cpa = tree.path("CPA");
    // Must exist before cp runs, so that D lands inside it as CPA/D and its relative names match
    // those below T.
    tree.createDir("CPA");
    ASSERT_EQ(std::system(("cp -a '" + d + "' '" + cpa + "/'").c_str()), 0);
    {
        ScriptedAsker boxes;
        Selection sel;
        sel.dir("D");
        FILEOPBLOCK op = Request(CM_COPY, "C:\\S", "C:\\T");
        // As the Copy dialog builds them: no attribute word is read.
        op.lists.bAttributeWords = WantsAttributeWords(op.nFileOp);
        BuildOperationLists(op.lists, sel.list(), "C:\\S", "*.*", "C:\\S");
        ASSERT_TRUE(CopyMoveTree(op));
    }

    std::vector<std::string> differences;
    std::set<std::string> theirs;
    for (auto it = fs::recursive_directory_iterator(cpa); it != fs::recursive_directory_iterator(); ++it)
        theirs.insert(fs::relative(it->path(), cpa).string());
    std::set<std::string> ours;
    for (auto it = fs::recursive_directory_iterator(tree.path("T")); it != fs::recursive_directory_iterator(); ++it)
        ours.insert(fs::relative(it->path(), tree.path("T")).string());
    // A mismatch has to end the test here, since Differences looks up every name in both trees.
    ASSERT_EQ(ours, theirs);
    for (const std::string& rel : theirs) {
        std::vector<std::string> found = Differences(rel, tree.path("T/" + rel), cpa + "/" + rel);
        differences.insert(differences.end(), found.begin(), found.end());
    }
    std::string text;
    for (const std::string& line : differences)
        text += "\n  " + line;
    EXPECT_TRUE(differences.empty()) << "the copy differs from cp -a:" << text;
    // Equal link counts do not prove that these two names share one file; equal inode numbers do,
    // as both lie in the same copied tree.
    EXPECT_EQ(LstatOf(tree.path("T/D/linked")).st_ino, LstatOf(tree.path("T/D/sub/linked-too")).st_ino);
}

}  // namespace
