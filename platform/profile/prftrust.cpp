/*
 * Remembers which content of a found profile the user has allowed, in a profile of its own.
 * JudgeFoundProfile compares the stored digest with the one just read and yields a state, which
 * AnswerTrust and NoteProfileSaved later move on. The store is opened afresh for each lookup and
 * each write, so nothing is cached between calls.
 */
#include "platform/profile/prftrust.h"

#include <vector>

#include "platform/profile/prf.h"
#include "platform/profile/sha256.h"

namespace {

constexpr const char* kApplication = "trusted";

// The path as it stands in a value: one line, and read back the same way.
std::string EncodePath(const std::string& path)
{
    std::string out;
    for (char c : path) {
        // The percent sign is encoded too, so a path holding the literal text %0A becomes %250A
        // and can't be mistaken for one with a newline.
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::string QueryValue(HINI hini, const std::string& key)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, kApplication, key.c_str(), &size))
        return {};
    std::vector<char> buffer(size);
    PrfQueryProfileString(hini, kApplication, key.c_str(), "", buffer.data(), size);
    return buffer.data();
}

// The content digest allowed for the path; empty when none is.
std::string AllowedDigest(const std::string& linuxPath)
{
    const std::string store = TrustStorePath();
    if (store.empty())
        return {};
    HINI hini = PrfOpenProfile(nullptr, store);
    if (!hini)
        return {};
    const std::string value = QueryValue(hini, Sha256Hex(linuxPath));
    PrfDiscardProfile(hini);
    // A value of another path under the key would be a collision of SHA-256
    // or a hand-made line: it allows nothing.
    const std::size_t blank = value.find(' ');
    // A missing value has no blank, so find gives npos, which fails the test against 64 as well.
    if (blank != 64 || value.substr(blank + 1) != EncodePath(linuxPath))
        return {};
    return value.substr(0, blank);
}

bool Record(const std::string& linuxPath, const std::string& digest)
{
    const std::string store = TrustStorePath();
    if (store.empty())
        return false;
    HINI hini = PrfOpenProfile(nullptr, store);
    if (!hini)
        return false;
    // The key depends on the path alone, so a path has one entry, for the content last allowed.
    const std::string value = digest + " " + EncodePath(linuxPath);
    if (!PrfWriteProfileString(hini, kApplication, Sha256Hex(linuxPath).c_str(), value.c_str())) {
        PrfDiscardProfile(hini);
        return false;
    }
    // The store reaches the disk only in this close, so its result decides whether the answer was
    // kept.
    return PrfCloseProfile(hini);
}

}  // namespace

std::string TrustStorePath()
{
    const std::string state = QueryUserDirectory("XDG_STATE_HOME", ".local/state");
    return state.empty() ? std::string() : state + "/dorvant/trusted.ini";
}

PROFILETRUST JudgeFoundProfile(const std::string& linuxPath, const std::string& digest, bool fStartsPrograms)
{
    PROFILETRUST trust;
    trust.linuxPath = linuxPath;
    trust.digest = digest;
    if (!fStartsPrograms) {
        trust.state = TRUST_NOTHING;
        return trust;
    }
    const std::string allowed = AllowedDigest(linuxPath);
    trust.state = !allowed.empty() && allowed == digest ? TRUST_ALLOWED : TRUST_ASK;
    // Stored digest A and current digest B give TRUST_ASK with fChanged set; no stored digest
    // gives TRUST_ASK without it.
    trust.fChanged = trust.state == TRUST_ASK && !allowed.empty();
    return trust;
}

bool AnswerTrust(PROFILETRUST* pTrust, bool fYes)
{
    if (pTrust->state != TRUST_ASK)
        return true;
    pTrust->fChanged = false;
    if (!fYes) {
        pTrust->state = TRUST_REFUSED;
        return true;
    }
    pTrust->state = TRUST_ALLOWED;
    return Record(pTrust->linuxPath, pTrust->digest);
}

bool NoteProfileSaved(PROFILETRUST* pTrust, const std::string& digest)
{
    // CloseProfile reports an empty digest when it removed an emptied profile, which leaves no
    // content to allow.
    if ((pTrust->state != TRUST_ALLOWED && pTrust->state != TRUST_NOTHING) || digest.empty()
        || digest == pTrust->digest)
        return true;
    pTrust->state = TRUST_ALLOWED;
    pTrust->digest = digest;
    return Record(pTrust->linuxPath, digest);
}
