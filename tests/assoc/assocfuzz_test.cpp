// Bounded randomized robustness of the profile reading: arbitrary bytes,
// very long lines and missing fields never crash the parser, and whatever
// loads is saved and loaded back unchanged. The seed is fixed, so a failure
// repeats.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "assoc/assocprofile.h"
#include "platform/filesys/dosfile.h"
#include "tests/assoc/assoctestutil.h"
#include "tests/support/testdir.h"

namespace {

// Bytes that mean something to the reader come often; the rest at random.
std::string RandomText(std::mt19937& rng, std::size_t length)
{
    static const char special[] = ",,,,=[]\r\n\t -+0123456789TypeTXT";
    std::string s;
    s.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        unsigned r = rng() % 4;
        if (r == 0)
            s += static_cast<char>(rng() % 256);
        else
            s += special[rng() % (sizeof special - 1)];
    }
    return s;
}

std::size_t RandomLength(std::mt19937& rng)
{
    switch (rng() % 20) {
    case 0: return 1000 + rng() % 2000;     // around the 1024-byte value buffer
    case 1: return 100000 + rng() % 100000;  // very long lines
    default: return rng() % 80;
    }
}

TEST(AssocRobustness, ParserTakesArbitraryBytes)
{
    std::mt19937 rng(20261222);
    for (int i = 0; i < 20000; ++i) {
        std::string text = RandomText(rng, RandomLength(rng) % 3000);
        FILEASSOCIATION record;
        if (!ParseAssociation(text.c_str(), &record))
            continue;
        SCOPED_TRACE("input #" + std::to_string(i));
        const std::size_t ext = std::strlen(record.szExt);
        ASSERT_TRUE(ext >= 1 && ext <= MAX_EXTENSION);
        ASSERT_LE(std::strlen(record.szDescription), 127u);
        ASSERT_LE(std::strlen(record.szProgram), 255u);
        ASSERT_EQ(std::strpbrk(record.szExt, ","), nullptr);
        ASSERT_EQ(std::strpbrk(record.szProgram, ","), nullptr);
        // What was read is written so that it reads back the same.
        std::string again = std::string(record.szExt) + "," + record.szDescription + "," + record.szProgram + ","
            + std::to_string(record.nKind);
        FILEASSOCIATION second;
        ASSERT_TRUE(ParseAssociation(again.c_str(), &second));
        ASSERT_STREQ(second.szExt, record.szExt);
        ASSERT_STREQ(second.szDescription, record.szDescription);
        ASSERT_STREQ(second.szProgram, record.szProgram);
        ASSERT_EQ(second.nKind, record.nKind);
    }
}

TEST(AssocRobustness, ArbitraryProfilesLoadSaveAndLoadBackUnchanged)
{
    CwdGuard cwd;
    TestDir dir;
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    std::mt19937 rng(1987);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("profile #" + std::to_string(i));
        std::string file;
        const int lines = static_cast<int>(rng() % 12);
        for (int l = 0; l < lines; ++l) {
            switch (rng() % 5) {
            case 0: file += "[filetypes]\n"; break;
            case 1: file += "[" + RandomText(rng, rng() % 10) + "]\n"; break;
            case 2:
            case 3: file += "Type" + std::to_string(1 + rng() % 4) + "=" + RandomText(rng, RandomLength(rng)) + "\n"; break;
            default: file += RandomText(rng, RandomLength(rng)); break;
            }
        }
        dir.createFile("DORVANT.INI", file);
        Associations.Flush();
        LoadAssociations(nullptr);
        const std::string loaded = AssociationsText();
        ASSERT_TRUE(SaveAssociations(nullptr));
        LoadAssociations(nullptr);
        ASSERT_EQ(AssociationsText(), loaded);
        ASSERT_TRUE(SaveAssociations(nullptr));
    }
    Associations.Flush();
}

}  // namespace
