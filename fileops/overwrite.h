// The question asked before an existing file is replaced, for everything
// that writes files over others: the copy and move engine, and drops of
// items that another application writes.
#pragma once

#include <string>

#include "platform/asker.h"
#include "fileops/confirm.h"
#include "platform/filesys/dosfile.h"

// "C:\S\A.TXT (5 bytes,  2/26/96  2:05:08 PM)": a file as the question
// names it. A hidden or system file is named with its size and date like
// any other. The first form looks the path up; the second takes what a
// look-up beneath a held directory found.
std::string OverwriteFileText(const std::string& path);
std::string OverwriteFileText(const std::string& shown, const FILESTATUS3& info);

// When the overwrite question is due by flags (OverwriteQuestionDue), asks
// "Replace file: " + the target's OverwriteFileText + "\n    With file: " +
// sourceText + "?" with caption "Confirm Overwrite", Yes, No and Cancel and
// no icon. sourceText is the source's OverwriteFileText for a copy, or what
// stands for data that has no file yet. Returns COPYMOVE_DONE for Yes (and
// when the question is not due), COPYMOVE_NOT_DONE for No and
// COPYMOVE_CANCELLED for Cancel.
int AskOverwrite(ASKER& asker, const CONFIRMFLAGS& flags, const std::string& target, const std::string& sourceText);
// The same with the target already named as OverwriteFileText names it.
int AskOverwriteText(ASKER& asker, const CONFIRMFLAGS& flags, const std::string& targetText,
                     const std::string& sourceText);
