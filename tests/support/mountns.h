// A mount namespace of the test program's own, so that the file systems a
// test mounts are seen by nobody else.
#pragma once

#include <string>

// As root it makes one; any other user makes a user namespace first,
// mapped to the same user, which gives the right to mount there without
// becoming root. Returns why none could be made, empty when there is one.
// Only a process with one thread may enter a new user namespace: call it
// from main, before anything starts a thread.
std::string EnterPrivateMountNamespace();

// A small tmpfs (or another file system that needs no device: type
// "ramfs") mounted on an existing directory, unmounted on every way out
// (before the tree under it is removed). mounted() is false, and error()
// says why, where the mount was refused.
class ScopedTmpfs {
public:
    explicit ScopedTmpfs(const std::string& directory, const char* type = "tmpfs");
    ~ScopedTmpfs();
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

    bool mounted() const { return !path_.empty(); }
    const std::string& error() const { return error_; }
    // Unmounts now; false (with error()) when the kernel refused.
    bool unmount();
    // Detaches it now, as umount -l does: it goes from the path at once,
    // and whoever still holds something in it keeps that.
    bool detach();

private:
    std::string path_;
    std::string error_;
};
