// What an operation leaves out of its lists, told to the user: directories
// that can not be read and names holding a backslash. Nothing of them is
// copied, moved or deleted, and the user hears so before anything is done
// and again at the end, instead of finding an empty copy or a directory
// left behind.
#pragma once

#include <string>
#include <vector>

#include "platform/asker.h"

struct OPLISTS;

// Asks once per kind, after the lists are built and before anything is
// done; false when the user answers No to either (the whole operation is
// then cancelled). True at once when nothing is left out.
bool AskAboutLeftOut(ASKER& asker, const OPLISTS& lists);

// Says it once more when the operation has run to its end.
void ReportLeftOut(ASKER& asker, const OPLISTS& lists);

// Names, once at the end of a move, the sources that changed while they
// were moved (a program saved them anew after their copy was made): each
// stays where it was, beside its copy. Nothing is shown for none.
void ReportChangedSources(ASKER& asker, const std::vector<std::string>& changedSources);
// The same for a report that names them beside other things: the sources
// of a move into targetDir; empty for none.
std::string ChangedSourcesText(const std::vector<std::string>& changedSources, const std::string& targetDir);

// The texts of ReportLeftOut for these lists, for a report that names them
// beside other things; empty where a list is empty.
std::string LeftOutUnreadableText(const std::vector<std::string>& unreadableDirs);
std::string LeftOutUnusableText(const std::vector<std::string>& unusableNames);
