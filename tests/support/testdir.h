// A temporary directory tree for one test, mapped as drives.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The names in a Linux directory, sorted: a leftover temporary file shows.
std::vector<std::string> Listing(const std::string& linuxPath);

class TestDir {
public:
    // Makes a fresh directory under the system's temporary directory and maps
    // it as drive C: (and, when given, further drives on subdirectories:
    // extraDrives like "D=sub/d;E=other", relative to the tree's root).
    // XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME point into fresh
    // directories of their own meanwhile, and HOME to the root, so that no
    // test reads or writes the real user's profile or state or puts anything
    // into the user's trash, and the tree lies in the home directory (a
    // profile found there is judged up to it, not up to a shared /tmp).
    explicit TestDir(const std::string& extraDrives = "");
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    // Linux path of the root, and of a relative path below it.
    const std::string& root() const { return root_; }
    // XDG_CONFIG_HOME and XDG_STATE_HOME while the object lives.
    const std::string& configHome() const { return configHome_; }
    const std::string& stateHome() const { return stateHome_; }
    // XDG_DATA_HOME while the object lives (the home trash is its Trash),
    // on the tree's file system.
    const std::string& dataHome() const { return dataHome_; }
    std::string path(const std::string& rel) const;

    // rel uses '/' and is relative to the root; parents are created.
    void createFile(const std::string& rel, const std::string& content = "");
    void createDir(const std::string& rel);
    void createSymlink(const std::string& rel, const std::string& target);
    bool exists(const std::string& rel) const;  // without following a final link
    std::string read(const std::string& rel) const;

    // A fresh directory on another file system than the tree (a tmpfs such
    // as /dev/shm, or DORVANT_TEST_OTHER_FS), mapped as drive `letter` too;
    // its Linux path, or empty where the machine offers none (the test then
    // skips). Removed with the tree.
    std::string mapOtherFileSystem(char letter);

private:
    std::string root_;
    std::string other_;
    std::string configHome_;
    std::string dataHome_;
    std::string stateHome_;
    // The environment as it was before: name and value (none: unset).
    std::vector<std::pair<std::string, std::optional<std::string>>> oldEnv_;
};
