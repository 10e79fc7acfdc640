/*
 * Helpers that carry out a move to the trash and check what it left on disk. Trashed takes a new
 * hold on the directory for each move and hands back where the entry went; ExpectInfo builds the
 * info file's path from that result and checks its text, date and mode. Failures are reported as
 * test expectations, so a helper still returns a value after one.
 */
#include "tests/filesys/trashfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are; a file that can not be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t Mode(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, not at its target.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

ino_t Inode(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

HHELD TrashTest::Hold(const std::string& os2Dir)
{
    HHELD held;
    EXPECT_EQ(DosHoldDirectory(os2Dir, HOLD_EXACT, &held), NO_ERROR);
    return held;
}

TRASHED TrashTest::Trashed(const std::string& rel)
{
    TRASHED where;
    std::string reason;
    EXPECT_EQ(MoveToTrashAt(Hold(), rel, &where, &reason), NO_ERROR) << rel << ": " << reason;
    EXPECT_EQ(reason, "");
    return where;
}

std::string TrashTest::RealTree() const
{
    return std::filesystem::canonical(dir_.root()).string();
}

void TrashTest::ExpectInfo(const TRASHED& where, const std::string& path, std::time_t before)
{
    const std::time_t after = std::time(nullptr);
    const std::string info = where.trashDir + "/info/" + where.name + ".trashinfo";
    const std::string text = ReadFile(info);
    std::smatch m;
    const std::regex format("\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=(\\d{4})-(\\d{2})-(\\d{2})"
                            "T(\\d{2}):(\\d{2}):(\\d{2})\n");
    ASSERT_TRUE(std::regex_match(text, m, format)) << text;
    EXPECT_EQ(m[1].str(), TrashEscapePath(path));
    std::tm local{};
    local.tm_year = std::stoi(m[2].str()) - 1900;
    local.tm_mon = std::stoi(m[3].str()) - 1;
    local.tm_mday = std::stoi(m[4].str());
    local.tm_hour = std::stoi(m[5].str());
    local.tm_min = std::stoi(m[6].str());
    local.tm_sec = std::stoi(m[7].str());
    // A negative value lets mktime work out whether summer time applied, since the text does not
    // say.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_GE(when, before) << text;
    EXPECT_LE(when, after) << text;
    EXPECT_EQ(Mode(info) & 0777, 0600u);
}
