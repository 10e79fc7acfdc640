/*
 * Polls for what a started process leaves behind and turns state into strings that tests can
 * compare. WaitForRecord lets WaitUntil see the record file appear, then cuts its NUL-ended fields
 * into cwd, pid, sid and argv. The other helpers put the working directory back, resolve links in
 * a path and print the Associations table.
 */
#include "tests/assoc/assoctestutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "assoc/fileassociation.h"

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the clock, so `done` runs at least once even with a zero timeout.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::optional<RECORD> WaitForRecord(const std::string& file)
{
    struct stat st;
    if (!WaitUntil([&] { return ::stat(file.c_str(), &st) == 0; }))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string data = s.str();
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t nul = data.find('\0', pos);
        // A tail without its NUL is dropped: "a\0b" gives the one field "a".
        if (nul == std::string::npos)
            break;
        fields.push_back(data.substr(pos, nul - pos));
        pos = nul + 1;
    }
    // Three fixed fields and at least argv[0], so a returned record never has an empty argv.
    if (fields.size() < 4)
        return std::nullopt;
    RECORD record;
    record.cwd = fields[0];
    record.pid = std::stol(fields[1]);
    record.sid = std::stol(fields[2]);
    record.argv.assign(fields.begin() + 3, fields.end());
    return record;
}

CwdGuard::CwdGuard()
{
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf))
        cwd_ = buf;
}

CwdGuard::~CwdGuard()
{
    if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) {
        // The directory went away; the next test sets its own.
    }
}

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which has to be freed here.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out = real;
    std::free(real);
    return out;
}

std::string AssociationsText()
{
    std::string out;
    for (std::size_t i = 0; i < Associations.size(); ++i) {
        const FILEASSOCIATION* r = Associations[i];
        out += std::string(r->szExt) + "|" + r->szDescription + "|" + r->szProgram + "|" + std::to_string(r->nKind)
            + ";";
    }
    return out;
}
