// dorvant-bench profile DIR: DIR/DORVANT.INI as the profile of the start
// directory, loaded as at the program's start (LoadAssociations) and saved
// back as at its exit (SaveAssociations), which reads it again, looks up
// every key and writes the file only when something changed. DIR is drive
// C:, the working directory and the home directory (so that the profile is
// judged up to there, as one in a directory of one's own); the user's own
// profile and state are looked for below DIR too, never in the real home.
// Any message box ends the run as a failure.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "assoc/assocprofile.h"
#include "bench/bench.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmwin.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int BenchProfile(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: dorvant-bench profile DIR\n");
        return 2;
    }
    std::string os2;
    if (!MapBenchDirectory(argv[0], &os2))
        return 1;
    const std::string dir = argv[0];
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/.bench-config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir + "/.bench-state").c_str(), 1);
    if (DosSetCurrentDir(os2 + "\\") != NO_ERROR) {
        std::fprintf(stderr, "dorvant-bench profile: cannot enter %s\n", dir.c_str());
        return 1;
    }
    int boxes = 0;
    WinSetMessageBoxResponder([&](const MESSAGEBOXCALL& call) -> ULONG {
        std::fprintf(stderr, "dorvant-bench profile: %s: %s\n", call.caption.c_str(), call.text.c_str());
        ++boxes;
        return MBID_OK;
    });
    const auto start = std::chrono::steady_clock::now();
    const int loaded = LoadAssociations(nullptr);
    const double load = SecondsSince(start);
    const auto saveStart = std::chrono::steady_clock::now();
    const bool saved = SaveAssociations(nullptr);
    const double save = SecondsSince(saveStart);
    std::printf("%d associations: load %.3f s, save %.3f s\n", loaded, load, save);
    return saved && boxes == 0 ? 0 : 1;
}
