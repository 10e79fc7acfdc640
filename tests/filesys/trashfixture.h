// The fixture of the trash tests: C: is the tree, C:\W the directory whose
// entries are trashed, and the home trash lies in the tree's data home.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/trash.h"
#include "tests/support/scopedenv.h"
#include "tests/support/testdir.h"

std::string ReadFile(const std::string& path);
mode_t Mode(const std::string& path);  // of the entry itself, 0 when missing
ino_t Inode(const std::string& path);

class TrashTest : public ::testing::Test {
protected:
    TrashTest() { dir_.createDir("W"); }

    HHELD Hold(const std::string& os2Dir = "C:\\W");
    // Trashes rel below C:\W and expects it done.
    TRASHED Trashed(const std::string& rel);

    std::string HomeTrash() const { return dir_.dataHome() + "/Trash"; }
    std::string RealTree() const;

    // The info file of a trashed entry, checked against the Trash standard's
    // format: three lines, the group, the escaped path and the local date,
    // which lies between the moment `before` and now.
    void ExpectInfo(const TRASHED& where, const std::string& path, std::time_t before);

    TestDir dir_;
};
