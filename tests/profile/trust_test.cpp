// The trust in a profile found in the start directory: asked once for each
// content, kept in the user's state directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/profile/prftrust.h"
#include "platform/profile/sha256.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

TEST(Sha256, GivesTheDigestsOfTheStandard)
{
    const struct {
        std::string data;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256Hex(c.data), c.digest) << c.data.size() << " bytes";
}

class Trust : public ::testing::Test {
protected:
    std::string Store() const { return dir_.stateHome() + "/dorvant/trusted.ini"; }
    TestDir dir_;
};

TEST_F(Trust, IsAskedOncePerContentAndKeptForThePath)
{
    const std::string path = dir_.path("unpacked/DORVANT.INI");
    const std::string a = Sha256Hex("a"), b = Sha256Hex("b");

    PROFILETRUST trust = JudgeFoundProfile(path, a, true);
    EXPECT_EQ(trust.state, TRUST_ASK);
    EXPECT_FALSE(trust.fChanged);
    EXPECT_TRUE(MustAskTrust(trust));
    EXPECT_FALSE(fs::exists(Store())) << "judging writes nothing";

    EXPECT_TRUE(AnswerTrust(&trust, true));
    EXPECT_EQ(trust.state, TRUST_ALLOWED);
    EXPECT_FALSE(MustAskTrust(trust));
    struct stat st;
    ASSERT_EQ(::stat((dir_.stateHome() + "/dorvant").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the state directory is the user's alone";

    // The next run: the same content is allowed, another one asked about again.
    EXPECT_EQ(JudgeFoundProfile(path, a, true).state, TRUST_ALLOWED);
    trust = JudgeFoundProfile(path, b, true);
    EXPECT_EQ(trust.state, TRUST_ASK);
    EXPECT_TRUE(trust.fChanged);
    // The same content at another path is another profile.
    EXPECT_EQ(JudgeFoundProfile(dir_.path("copy/DORVANT.INI"), a, true).state, TRUST_ASK);

    // No keeps nothing: asked again at the next run.
    EXPECT_TRUE(AnswerTrust(&trust, false));
    EXPECT_EQ(trust.state, TRUST_REFUSED);
    EXPECT_FALSE(MustAskTrust(trust));
    EXPECT_EQ(JudgeFoundProfile(path, b, true).state, TRUST_ASK);
    EXPECT_EQ(JudgeFoundProfile(path, a, true).state, TRUST_ALLOWED);

    // A profile that starts nothing is not asked about.
    EXPECT_EQ(JudgeFoundProfile(dir_.path("empty/DORVANT.INI"), b, false).state, TRUST_NOTHING);
}

TEST_F(Trust, ASavedProfileKeepsTheTrustOfWhatItWasMadeFrom)
{
    const std::string path = dir_.path("w/DORVANT.INI");
    const std::string before = Sha256Hex("before"), after = Sha256Hex("after");
    struct Case {
        const char* name;
        bool fStartsPrograms;
        int answer;  // -1 not asked, 0 No, 1 Yes
        TRUSTSTATE afterSave;
        TRUSTSTATE nextRun;  // of the saved content
    };
    const Case cases[] = {
        {"allowed: the saved content is allowed too", true, 1, TRUST_ALLOWED, TRUST_ALLOWED},
        {"started nothing: what the user made is the user's", false, -1, TRUST_ALLOWED, TRUST_ALLOWED},
        {"never asked: the saved content is still to be asked about", true, -1, TRUST_ASK, TRUST_ASK},
        {"refused: nothing is allowed", true, 0, TRUST_REFUSED, TRUST_ASK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_.stateHome() + "/dorvant");
        PROFILETRUST trust = JudgeFoundProfile(path, before, c.fStartsPrograms);
        if (c.answer >= 0)
            AnswerTrust(&trust, c.answer == 1);
        EXPECT_TRUE(NoteProfileSaved(&trust, after));
        EXPECT_EQ(trust.state, c.afterSave);
        EXPECT_EQ(JudgeFoundProfile(path, after, true).state, c.nextRun);
    }
    // A profile that did not change, or was removed, records nothing new.
    fs::remove_all(dir_.stateHome() + "/dorvant");
    PROFILETRUST trust = JudgeFoundProfile(path, before, false);
    EXPECT_TRUE(NoteProfileSaved(&trust, before));
    EXPECT_TRUE(NoteProfileSaved(&trust, ""));
    EXPECT_EQ(trust.state, TRUST_NOTHING);
    EXPECT_FALSE(fs::exists(Store()));
}

TEST_F(Trust, TheStoreIsAProfileAPersonCanReadAndMend)
{
    // A path that holds a line break or a percent sign still names one file.
    const std::string odd = dir_.path("a\nb%0A/DORVANT.INI"), plain = dir_.path("a/DORVANT.INI");
    const std::string digest = Sha256Hex("x");
    PROFILETRUST trust = JudgeFoundProfile(odd, digest, true);
    ASSERT_TRUE(AnswerTrust(&trust, true));
    EXPECT_EQ(JudgeFoundProfile(odd, digest, true).state, TRUST_ALLOWED);
    EXPECT_EQ(JudgeFoundProfile(dir_.path("a\nb\n/DORVANT.INI"), digest, true).state, TRUST_ASK);

    std::ifstream in(Store());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[trusted]\n" + Sha256Hex(odd) + "=" + digest + " " + dir_.path("a%0Ab%250A/DORVANT.INI") + "\n");

    // A value that names another path allows nothing under this one.
    std::ofstream(Store()) << "[trusted]\n" << Sha256Hex(plain) << "=" << digest << " " << odd << "\n";
    EXPECT_EQ(JudgeFoundProfile(plain, digest, true).state, TRUST_ASK);
}

TEST_F(Trust, TheStoreLivesInTheUsersStateDirectory)
{
    const std::string home = dir_.path("home");
    struct Case {
        const char* xdg;
        std::string store;
    };
    const Case cases[] = {
        {nullptr, home + "/.local/state/dorvant/trusted.ini"},
        {"relative/state", home + "/.local/state/dorvant/trusted.ini"},
        {"/var/lib/ann/", "/var/lib/ann/dorvant/trusted.ini"},
    };
    const std::string oldHome = std::getenv("HOME"), oldState = std::getenv("XDG_STATE_HOME");
    ::setenv("HOME", home.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        if (c.xdg)
            ::setenv("XDG_STATE_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(TrustStorePath(), c.store);
    }
    ::setenv("HOME", oldHome.c_str(), 1);
    ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
}

}  // namespace
