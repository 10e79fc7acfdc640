// The switches kept in the profile beside the associations: read as on
// only from "1", written without disturbing anything else in the file, and
// leaving no file behind when they are off and nothing else is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "assoc/assocprofile.h"
#include "assoc/profileswitch.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ProfileSwitch : public ::testing::Test {
protected:
    ProfileSwitch() { szProfilePath = dir_.configHome() + "/dorvant/DORVANT.INI"; }
    TestDir dir_;
};

TEST_F(ProfileSwitch, OnlyOneMeansOn)
{
    struct Case {
        const char* file;  // nullptr: no profile
        bool on;
    };
    const Case cases[] = {
        {nullptr, false},
        {"[options]\nDeleteToTrash=1\n", true},
        {"[options]\nDeleteToTrash=0\n", false},
        {"[options]\nDeleteToTrash=yes\n", false},
        {"[options]\nDeleteToTrash=10\n", false},
        {"[filetypes]\nDeleteToTrash=1\n", false},  // another application's key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no profile");
        std::filesystem::remove(szProfilePath);
        if (c.file)
            WriteText(szProfilePath, c.file);
        EXPECT_EQ(LoadProfileSwitch(PROFILE_DELETETOTRASH), c.on);
    }
}

TEST_F(ProfileSwitch, SavingKeepsEverythingElseAndOffLeavesNoFile)
{
    ScriptedBoxes boxes;  // no box
    const std::string kept = "; my notes\n[filetypes]\nType1=TXT,Text,E.EXE,6\n";
    WriteText(szProfilePath, kept);
    ASSERT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, true));
    EXPECT_EQ(ReadText(szProfilePath), kept + "\n[options]\nDeleteToTrash=1\n");
    ASSERT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, false));
    EXPECT_EQ(ReadText(szProfilePath), kept);

    std::filesystem::remove(szProfilePath);
    ASSERT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, false));
    EXPECT_FALSE(std::filesystem::exists(szProfilePath));
    ASSERT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, true));
    ASSERT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, false));
    EXPECT_FALSE(std::filesystem::exists(szProfilePath)) << "an emptied profile is removed";
}

TEST_F(ProfileSwitch, AProfileThatCanNotBeWrittenIsReported)
{
    // A directory where the file should be: neither read nor replaced, by
    // root or anyone.
    std::filesystem::create_directories(szProfilePath);
    {
        ScriptedBoxes boxes;
        boxes.expect("Can't Save File", MBID_OK);
        EXPECT_FALSE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, true));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Can't save options to .INI file.");
        EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONHAND);
    }
    ScriptedBoxes none;  // off: there is nothing to keep, and nothing to say
    EXPECT_TRUE(SaveProfileSwitch(nullptr, PROFILE_DELETETOTRASH, false));
    EXPECT_FALSE(LoadProfileSwitch(PROFILE_DELETETOTRASH));
}

}  // namespace
