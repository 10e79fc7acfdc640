// The attribute change of the Properties dialog, over the selection.
#pragma once

#include <string>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/os2types.h"

class ASKER;
struct FILEENTRY;
struct OPPROGRESS;

// Sets the attribute word of every selected entry of directory dir to
// exactly attributes (previous bits are replaced, not combined). Always
// true: each failure is reported with a question through pAsker, whose No
// or Cancel ends the loop (without an asker the failure ends it unasked).
// pProgress, when given, shows "Changing attributes..." and the count, and
// its Cancel flag ends the loop too. hDir, when given, is dir as the file
// list holds it: the entries are changed beneath it, never looked up by path.
bool SetSelectionAttributes(const std::vector<FILEENTRY*>& selection, const std::string& dir, ULONG attributes,
                            ASKER* pAsker, OPPROGRESS* pProgress, const HHELD& hDir = {});
