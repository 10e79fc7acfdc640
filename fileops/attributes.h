// The attribute change of the Properties dialog, over the selection.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

class ASKER;
struct FILEENTRY;
struct OPPROGRESS;

// Sets the attribute word of every selected entry of directory dir to
// exactly attributes (previous bits are replaced, not combined). Always
// true: each failure is reported with a question through pAsker, whose No
// or Cancel ends the loop (without an asker the failure ends it unasked).
// pProgress, when given, shows "Changing attributes..." and the count, and
// its Cancel flag ends the loop too.
bool SetSelectionAttributes(const std::vector<FILEENTRY*>& selection, const std::string& dir, ULONG attributes,
                            ASKER* pAsker, OPPROGRESS* pProgress);
