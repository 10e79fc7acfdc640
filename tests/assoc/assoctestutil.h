// Small helpers shared by the association and launcher tests.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scopedenv.h"

// Waits until `done` holds, checking every few milliseconds; false after
// `timeout`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// What argv-recorder wrote.
struct RECORD {
    std::string cwd;
    long pid = 0;
    long sid = 0;
    std::vector<std::string> argv;
};
// Waits for the record file and reads it.
std::optional<RECORD> WaitForRecord(const std::string& file);

// Restores the process's working directory, which DosSetCurrentDir changes.
class CwdGuard {
public:
    CwdGuard();
    ~CwdGuard();

private:
    std::string cwd_;
};

// The Linux path with every symbolic link resolved, as getcwd reports it.
std::string RealPath(const std::string& path);

// The table Associations as "ext|description|program|kind;" per record, in
// table order.
std::string AssociationsText();
