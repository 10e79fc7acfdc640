// dorvant-bench COMMAND ARGS...: runs one of the program's code paths
// headless, for timing as a whole process.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench/bench.h"
#include "platform/filesys/dosfile.h"

namespace {

const BENCHCOMMAND kCommands[] = {
    {"list", "DIR name|date|type|size", BenchList},
    {"copy", "[--no-progress] SRC DSTDIR", BenchCopy},
    {"move", "[--no-progress] SRC DSTDIR", BenchMove},
    {"delete", "[--no-progress] SRC", BenchDelete},
    {"drop", "copy|move SRC DSTDIR", BenchDrop},
    {"fill", "DIR", BenchFill},
    {"resort", "DIR", BenchResort},
    {"selectall", "DIR", BenchSelectAll},
    {"leave", "DIR", BenchLeave},
    {"watch", "DIR [COUNT]", BenchWatch},
    {"profile", "DIR", BenchProfile},
};

int Usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const BENCHCOMMAND& c : kCommands)
        std::fprintf(stderr, "  dorvant-bench %s %s\n", c.name, c.usage);
    return 2;
}

}  // namespace

// Without startDir, linuxDir becomes drive C:. With it, startDir is C: and linuxDir D:, so "/a"
// and "/b" give the map "C=/b;D=/a". Returns false after a message on stderr, and *pOs2Path is
// written only on success.
bool MapBenchDirectory(const std::string& linuxDir, std::string* pOs2Path, const std::string& startDir)
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::canonical(linuxDir, ec);
    // The error_code overloads report a missing or unreadable path through ec instead of throwing,
    // so it ends in the message below.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "dorvant-bench: %s is no directory\n", linuxDir.c_str());
        return false;
    }
    std::filesystem::path start;
    if (!startDir.empty()) {
        start = std::filesystem::canonical(startDir, ec);
        if (ec || !std::filesystem::is_directory(start, ec)) {
            std::fprintf(stderr, "dorvant-bench: %s is no directory\n", startDir.c_str());
            return false;
        }
    }
    const std::string map = start.empty() ? "C=" + dir.string() : "C=" + start.string() + ";D=" + dir.string();
    std::string os2;
    if (!DrvSetMap(map) || DosFromLinuxPath(dir.string(), &os2) != NO_ERROR) {
        std::fprintf(stderr, "dorvant-bench: cannot map %s as a drive\n", dir.c_str());
        return false;
    }
    // A drive root "C:\" is cut to "C:", since BenchProfile appends its own backslash. The size
    // test keeps a bare two-character drive whole.
    if (os2.size() > 2 && os2.back() == '\\')
        os2.pop_back();
    *pOs2Path = os2;
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    for (const BENCHCOMMAND& c : kCommands) {
        // The command gets only its own arguments: for "dorvant-bench list DIR name" argc is 4, so
        // BenchList sees 2, with DIR as argv[0]. Its return value becomes the exit status.
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(argc - 2, argv + 2);
    }
    return Usage();
}
