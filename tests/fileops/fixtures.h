// Small helpers shared by the engine tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileops/fileopblock.h"
#include "model/fileentry.h"

// The records of a selection, owned by the test as the file list owns them.
class Selection {
public:
    Selection& file(const std::string& name, ULONGLONG size = 0);
    Selection& dir(const std::string& name);
    Selection& link(const std::string& name, bool toDirectory);
    const std::vector<FILEENTRY*>& list() const { return pointers_; }

private:
    FILEENTRY& add(const std::string& name);
    std::vector<std::unique_ptr<FILEENTRY>> entries_;
    std::vector<FILEENTRY*> pointers_;
};

FILEOPBLOCK Request(int nFileOp, const std::string& sourceDir, const std::string& targetDir = "",
                    const std::string& pattern = "");

// Linux helpers for fixtures the test tree helper does not make.
bool IsSymlinkTo(const std::string& linuxPath, const std::string& target);
// The immutable flag of ext4 and others: even root can then not delete the
// file, which stands in for a file in use. False where it cannot be set.
bool SetImmutable(const std::string& linuxPath, bool on);
