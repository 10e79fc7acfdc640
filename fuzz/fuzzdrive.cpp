/*
 * Builds a temporary tree, maps it as drive C: and reads and writes files below it; a failed
 * mkdtemp, map or write aborts through FuzzFail.
 */
#include "fuzz/fuzzdrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/filesys/dosfile.h"

namespace fs = std::filesystem;

FuzzDrive::FuzzDrive(std::initializer_list<const char*> subdirs)
{
    // mkdtemp replaces the X's in place, so the template must be a writable string.
    std::string templ = (fs::temp_directory_path() / "dorvant-fuzz-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
        FuzzFail("mkdtemp failed");
    root_ = templ;
    for (const char* dir : subdirs)
        fs::create_directories(path(dir));
    if (!DrvSetMap("C=" + root_))
        FuzzFail("the drive map was refused");
}

FuzzDrive::~FuzzDrive()
{
    std::error_code ec;
    // The error_code overload reports failure without throwing out of the destructor.
    fs::remove_all(root_, ec);
}

void FuzzDrive::write(const std::string& rel, const std::string& text) const
{
    const std::string file = path(rel);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // open applies its mode only to a file it creates; fchmod gives an existing one 0600 too.
    if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size()))
        FuzzFail("cannot write the input file");
    ::close(fd);
}

std::string FuzzDrive::read(const std::string& rel) const
{
    std::ifstream in(path(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void FuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    // abort runs no destructors, so the temporary tree stays on disk.
    std::abort();
}
