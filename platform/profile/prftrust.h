// Trust in a profile found in the directory the program was started from.
//
// Such a profile passes the checks of prf.h when it is the user's own file
// in the user's own directories, and that is also what a profile that came
// in an archive is once unpacked: owning it says nothing about the programs
// its associations start. So before the first program starts from it, the
// user is asked whether to use it, once for each content: the answer Yes is
// kept with the file's path and the SHA-256 of its content in the user's
// state directory, and a changed file is asked about again. The user's own
// profile (in ~/.config) is never asked about.
//
// The answers are a profile of their own, $XDG_STATE_HOME/dorvant/trusted.ini
// (~/.local/state/dorvant/trusted.ini), in the application "trusted": one key
// per profile path (the SHA-256 of the path), its value the SHA-256 of the
// content allowed, a blank, and the path ('%', CR and LF as %25, %0D, %0A).
// Deleting a line takes the answer back.
#pragma once

#include <string>

enum TRUSTSTATE {
    TRUST_OWN,      // the user's own profile: nothing to ask
    TRUST_NOTHING,  // found, but it loaded no association, so it starts nothing
    TRUST_ALLOWED,  // found, and the user allowed this content (in this run or before)
    TRUST_ASK,      // found, with associations the user has not allowed: ask before the first start
    TRUST_REFUSED,  // the user said No: the run uses the user's own profile
};

struct PROFILETRUST {
    TRUSTSTATE state = TRUST_OWN;
    bool fChanged = false;  // TRUST_ASK: another content of this file was allowed before
    std::string linuxPath;
    std::string digest;     // SHA-256 of the content judged
};

// Where the answers are kept; empty when no home directory is known.
std::string TrustStorePath();

// The trust in the profile found at linuxPath with the content digest;
// fStartsPrograms: at least one association loaded from it.
PROFILETRUST JudgeFoundProfile(const std::string& linuxPath, const std::string& digest, bool fStartsPrograms);

// Whether the user must be asked before a program starts from the profile.
inline bool MustAskTrust(const PROFILETRUST& trust)
{
    return trust.state == TRUST_ASK;
}

// The user's answer to the question. Yes allows the content and keeps the
// answer (false when it could not be kept: the answer then holds for this
// run alone); No refuses the profile for the run and keeps nothing.
bool AnswerTrust(PROFILETRUST* pTrust, bool fYes);

// The profile was saved and its content now has the digest. What the user
// allowed, or what started nothing before the run, is the user's own work
// once saved: the new content is allowed too. A profile still to be asked
// about, or refused, gains nothing. Returns false when the answer could not
// be kept.
bool NoteProfileSaved(PROFILETRUST* pTrust, const std::string& digest);
