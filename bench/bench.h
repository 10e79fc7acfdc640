// The sub-commands of dorvant-bench. Each group lives in its own file and
// adds its entries to the table in main.cpp.
#pragma once

#include <string>

struct BENCHCOMMAND {
    const char* name;
    const char* usage;   // arguments after the name
    int (*run)(int argc, char** argv);  // argv[0] is the first argument
};

// Maps the Linux directory as a drive and gives its OS/2 path without a
// trailing backslash ("C:" for the directory itself). With a start
// directory, that one is drive C: and the current directory and linuxDir is
// drive D:, as when the program is started in a directory of one's own and
// linuxDir opened from there. False, with a message on stderr, when a
// directory cannot be mapped.
bool MapBenchDirectory(const std::string& linuxDir, std::string* pOs2Path,
                       const std::string& startDir = std::string());

int BenchList(int argc, char** argv);
int BenchCopy(int argc, char** argv);
int BenchMove(int argc, char** argv);
int BenchDelete(int argc, char** argv);
int BenchDrop(int argc, char** argv);
int BenchFill(int argc, char** argv);       // bench_ui.cpp
int BenchResort(int argc, char** argv);
int BenchSelectAll(int argc, char** argv);
int BenchLeave(int argc, char** argv);
int BenchWatch(int argc, char** argv);
int BenchProfile(int argc, char** argv);    // bench_profile.cpp
