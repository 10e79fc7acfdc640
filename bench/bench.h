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
// trailing backslash ("C:" for the directory itself). False, with a message
// on stderr, when the directory cannot be mapped.
bool MapBenchDirectory(const std::string& linuxDir, std::string* pOs2Path);

int BenchList(int argc, char** argv);
int BenchCopy(int argc, char** argv);
int BenchMove(int argc, char** argv);
int BenchDelete(int argc, char** argv);
int BenchFill(int argc, char** argv);       // bench_ui.cpp
int BenchResort(int argc, char** argv);
int BenchSelectAll(int argc, char** argv);
