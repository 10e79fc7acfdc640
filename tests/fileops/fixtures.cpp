/*
 * Builds what an engine test needs: file records, a request block with its asker, and a run that
 * lends the lists to an engine and takes them back. Request copies the g_current pointer into the
 * block, so a ScriptedAsker must exist before the request is made and outlive its run. Two Linux
 * helpers at the end check a link and switch a file flag.
 */
#include "tests/fileops/fixtures.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "resources/cmids.h"

namespace {

ScriptedAsker* g_current = nullptr;

// Where no script lives: any question is one the test did not expect.
class UnexpectedAsker final : public ASKER {
public:
    ULONG Ask(const QUESTION& question) override
    {
        // Records a failure without leaving the function, so the engine still needs an answer.
        ADD_FAILURE() << "unexpected question \"" << question.caption << "\": " << question.text;
        return MBID_CANCEL;
    }
};
UnexpectedAsker g_unexpected;

}  // namespace

ScriptedAsker::ScriptedAsker() : previous_(g_current)
{
    // previous_ has already saved the outer asker; nested askers must die in reverse order, or
    // g_current would point at a dead one.
    g_current = this;
}

ScriptedAsker::~ScriptedAsker()
{
    g_current = previous_;
}

ULONG ScriptedAsker::Ask(const QUESTION& question)
{
    shown_.push_back(question);
    return script_.Answer(question.caption, question.text);
}

FILEENTRY& Selection::add(const std::string& name)
{
    // Each record has its own allocation, so pointers_ stays valid when entries_ grows.
    entries_.push_back(std::make_unique<FILEENTRY>());
    pointers_.push_back(entries_.back().get());
    FILEENTRY& e = *entries_.back();
    e.name = name;
    // The first dot counts: "a.tar.gz" gives "tar.gz", ".bashrc" gives "bashrc".
    const std::size_t dot = name.find('.');
    e.extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    return e;
}

Selection& Selection::file(const std::string& name, ULONGLONG size)
{
    FILEENTRY& e = add(name);
    e.size = size;
    e.kind = KIND_OTHER;
    // As the listing reports a name that begins with a dot.
    e.attributes = name[0] == '.' ? FILE_HIDDEN : 0;
    return *this;
}

Selection& Selection::dir(const std::string& name)
{
    FILEENTRY& e = add(name);
    e.kind = KIND_DIRECTORY;
    e.attributes = FILE_DIRECTORY;
    return *this;
}

Selection& Selection::link(const std::string& name, bool toDirectory)
{
    FILEENTRY& e = add(name);
    e.kind = toDirectory ? KIND_DIRECTORY : KIND_OTHER;
    e.attributes = toDirectory ? FILE_DIRECTORY : 0;
    e.isLink = true;
    return *this;
}

FILEOPBLOCK Request(int nFileOp, const std::string& sourceDir, const std::string& targetDir,
                    const std::string& pattern)
{
    FILEOPBLOCK op;
    op.nFileOp = nFileOp;
    op.sourceDir = sourceDir;
    op.targetDir = targetDir;
    op.renamePattern = pattern;
    op.pAsker = g_current ? static_cast<ASKER*>(g_current) : &g_unexpected;
    return op;
}

bool TestOperation::RunRequest(FILEOPBLOCK op)
{
    op.lists = std::move(lists);
    // Replaces whatever op.confirm held, so switches changed after Request still count.
    op.confirm = flags;
    const bool ok = op.nFileOp == CM_DELETE ? DeleteTree(op) : CopyMoveTree(op);
    lists = std::move(op.lists);
    return ok;
}

bool IsSymlinkTo(const std::string& linuxPath, const std::string& target)
{
    char buffer[4096];
    const ssize_t n = ::readlink(linuxPath.c_str(), buffer, sizeof buffer);
    // readlink adds no terminating null, so the count sets the length.
    return n >= 0 && std::string(buffer, std::size_t(n)) == target;
}

bool SetImmutable(const std::string& linuxPath, bool on)
{
    const int fd = ::open(linuxPath.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit and writes the others back as read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
