// Directories watched for the changes anyone makes in them, this program or
// another: entries created, deleted, renamed, written and closed, or
// changed in their attributes, and the directory itself removed or moved.
//
// Changes are gathered and handed to the window's handler on the window
// thread, as the names of the watched directories they happened in. A
// burst (an archive of 100,000 files unpacked into a listed directory) is
// handed on at most once per GATHER_MS, however many changes it makes, so
// that re-reading the directory cannot take the window thread for itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"

class DirectoryWatch {
public:
    // The first change after a quiet spell is handed on FIRST_MS after it
    // came (the few changes of one save come together); after each hand-over
    // the next comes no sooner than GATHER_MS after the handler returned.
    static constexpr int FIRST_MS = 100;
    static constexpr int GATHER_MS = 500;

    // dirs: the watched directories (as given to Watch) in which something
    // changed, each once. The handler returns false when it can not take
    // them now (the window is in a drag); they are offered again later,
    // with what changed meanwhile.
    using HANDLER = std::function<bool(const std::vector<std::string>& dirs)>;

    // Changes are handed on only while hwnd takes input: while a modal
    // window (a dialog, a message box) is open over it, they wait. Whoever
    // opened that window may hold the rows a re-read would replace.
    DirectoryWatch(HWND hwnd, HANDLER handler);
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // The directories to watch from now on (OS/2 paths); those no longer
    // named are let go, with the changes still waiting for them. One that
    // can not be watched (gone, unreadable, beyond the system's limit of
    // watches) is left out: it then simply shows no changes.
    void Watch(const std::vector<std::string>& os2Dirs);
    // The directories watched now, sorted.
    std::vector<std::string> Watched() const;
    // How often changes were kept back for a modal window or a handler
    // that could not take them (tests wait for it).
    ULONG Deferrals() const;

private:
    struct IMPL;
    std::unique_ptr<IMPL> p;
};
