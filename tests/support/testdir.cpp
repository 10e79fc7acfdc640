/*
 * Builds a throwaway directory tree and points the process at it through two global settings, the
 * environment variables and the drive map. The constructor makes the directories, then saves and
 * replaces the variables, then sets the map from the finished paths. The file helpers take paths
 * relative to root_ and work on the Linux side, without going through the drive map. The
 * destructor puts the variables back and then deletes the directories.
 */
#include "tests/support/testdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/filesys/dosfile.h"

namespace fs = std::filesystem;

std::vector<std::string> Listing(const std::string& linuxPath)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(linuxPath))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

TestDir::TestDir(const std::string& extraDrives)
{
    for (const auto& [made, prefix] : {std::pair<std::string*, const char*>{&root_, "dorvant-test-XXXXXX"},
                                       {&configHome_, "dorvant-config-XXXXXX"},
                                       {&dataHome_, "dorvant-data-XXXXXX"},
                                       {&stateHome_, "dorvant-state-XXXXXX"}}) {
        std::string templ = (fs::temp_directory_path() / prefix).string();
        // mkdtemp overwrites the X's in place, so templ holds the real name afterwards.
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        *made = templ;
    }
    for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"XDG_CONFIG_HOME", configHome_},
                                      {"XDG_DATA_HOME", dataHome_},
                                      {"XDG_STATE_HOME", stateHome_},
                                      {"HOME", root_}}) {
        const char* old = std::getenv(name);
        // nullopt keeps an unset variable apart from an empty one, so that the destructor can
        // unset it again.
        oldEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    std::string driveMap = "C=" + root_;
    std::stringstream extra(extraDrives);
    std::string pair;
    while (std::getline(extra, pair, ';')) {
        if (pair.size() < 3 || pair[1] != '=')
            continue;
        // With root_ "/tmp/r", "D=sub/d" becomes "D=/tmp/r/sub/d"; the length test above skips a
        // bare "D=", for which path() would give the root itself.
        std::string dir = path(pair.substr(2));
        fs::create_directories(dir);
        driveMap += ";" + pair.substr(0, 2) + dir;
    }
    if (!DrvSetMap(driveMap))
        throw std::runtime_error("DrvSetMap refused " + driveMap);
}

namespace {

void RemoveTree(const std::string& root)
{
    // Give write permission back first so that read-only fixtures go too.
    std::error_code ec;
    // The iterator returns a directory before opening it, so the chmod takes effect before
    // increment descends. Links are left out because chmod follows them and could change a
    // directory outside the tree.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(root, ec);
}

}  // namespace

TestDir::~TestDir()
{
    for (const auto& [name, old] : oldEnv_) {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(configHome_, ec);
    fs::remove_all(stateHome_, ec);
    RemoveTree(dataHome_);
    RemoveTree(root_);
    if (!other_.empty())
        RemoveTree(other_);
}

std::string TestDir::mapOtherFileSystem(char letter)
{
    struct stat mine;
    if (::stat(root_.c_str(), &mine) != 0)
        return {};
    std::vector<std::string> candidates;
    if (const char* chosen = std::getenv("DORVANT_TEST_OTHER_FS"))
        candidates.emplace_back(chosen);
    candidates.emplace_back("/dev/shm");
    candidates.emplace_back("/run/user/" + std::to_string(::getuid()));
    for (const std::string& place : candidates) {
        struct stat st;
        // A different st_dev marks another file system; a candidate that is missing, not writable
        // or on the tree's own is passed over.
        if (::stat(place.c_str(), &st) != 0 || st.st_dev == mine.st_dev || ::access(place.c_str(), W_OK) != 0)
            continue;
        std::string templ = place + "/dorvant-test-XXXXXX";
        if (!mkdtemp(templ.data()))
            continue;
        // Stored before the map is set, so that the destructor removes the directory even when
        // DrvSetMap refuses and this throws.
        other_ = templ;
        if (!DrvSetMap(DrvMapText() + ";" + std::string(1, letter) + "=" + other_))
            throw std::runtime_error("DrvSetMap refused the other file system");
        return other_;
    }
    return {};
}

std::string TestDir::path(const std::string& rel) const
{
    return rel.empty() ? root_ : root_ + "/" + rel;
}

void TestDir::createFile(const std::string& rel, const std::string& content)
{
    fs::create_directories(fs::path(path(rel)).parent_path());
    std::ofstream out(path(rel), std::ios::binary);
    out << content;
}

void TestDir::createDir(const std::string& rel)
{
    fs::create_directories(path(rel));
}

void TestDir::createSymlink(const std::string& rel, const std::string& target)
{
    fs::create_directories(fs::path(path(rel)).parent_path());
    fs::create_symlink(target, path(rel));
}

bool TestDir::exists(const std::string& rel) const
{
    struct stat st;
    return ::lstat(path(rel).c_str(), &st) == 0;
}

std::string TestDir::read(const std::string& rel) const
{
    // A file that can't be opened reads as an empty string, so use exists() to tell the two apart.
    std::ifstream in(path(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
