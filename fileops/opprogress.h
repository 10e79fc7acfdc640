// What a running operation shares with the window that started it: the
// progress line, the counts of files and bytes, and the Cancel flag. The
// worker writes, the window thread reads on a timer; neither waits for the
// other.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/os2types.h"

struct OPPROGRESS {
    OPPROGRESS() = default;
    OPPROGRESS(const OPPROGRESS&) = delete;
    OPPROGRESS& operator=(const OPPROGRESS&) = delete;

    // The line the status gadget or the dialog's status field shows
    // ("Copying to file C:\T\A.TXT..."). The last line given stays.
    void SetLine(std::string text)
    {
        std::lock_guard guard(lock_);
        line_ = std::move(text);
    }
    std::string Line() const
    {
        std::lock_guard guard(lock_);
        return line_;
    }

    // Bytes of finished files and of the files being copied now.
    ULONGLONG BytesDone() const { return cbDone.load(std::memory_order_relaxed) + cbInFlight.load(std::memory_order_relaxed); }
    bool Cancelled() const { return fCancel.load(std::memory_order_relaxed); }

    // The totals the operation lists count, set before the files are taken.
    std::atomic<ULONGLONG> cFilesTotal{0};
    std::atomic<ULONGLONG> cbTotal{0};
    // Files taken (done, skipped or failed), and their bytes.
    std::atomic<ULONGLONG> cFilesDone{0};
    std::atomic<ULONGLONG> cbDone{0};
    // Bytes written so far of copies still running; each copy takes back
    // what it added when it ends.
    std::atomic<ULONGLONG> cbInFlight{0};
    // Set by Cancel and Escape: the operation ends as Cancel in the
    // overwrite question ends it, within one chunk of the copy.
    std::atomic<bool> fCancel{false};

private:
    mutable std::mutex lock_;
    std::string line_;
};
