// A temporary directory mapped as drive C: for the whole run of a fuzz
// target, removed when the process ends. Targets run millions of inputs in
// one process, so the tree is made once and each input only writes what it
// needs.
#pragma once

#include <initializer_list>
#include <string>

class FuzzDrive {
public:
    // subdirs: directories made below the root ("A", "A/B"), before the map.
    explicit FuzzDrive(std::initializer_list<const char*> subdirs = {});
    ~FuzzDrive();
    FuzzDrive(const FuzzDrive&) = delete;
    FuzzDrive& operator=(const FuzzDrive&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    // Writes a file below the root, readable and writable by the user alone.
    void write(const std::string& rel, const std::string& text) const;
    // The file's content; empty when there is none.
    std::string read(const std::string& rel) const;

private:
    std::string root_;
};

// Ends the run as a crash with a message, so that libFuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* what);
