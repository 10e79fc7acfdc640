// The attribute change of the Properties dialog, over the selection.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os2types.h"
#include "platform/pm/pmwin.h"

struct FILEENTRY;

// What the main window lends to a long operation on the selection. Any part
// may be missing; without an owner a failure ends the loop unasked.
struct SELECTIONCONTEXT {
    HWND hwndOwner = nullptr;
    std::function<void(bool bWait)> setWaitPointer;   // true: wait pointer, false: arrow
    std::function<void(const std::string&)> setStatusText;
};

// Sets the attribute word of every selected entry of directory dir to
// exactly attributes (previous bits are replaced, not combined). Always
// true: each failure is reported with a question.
bool SetSelectionAttributes(const std::vector<FILEENTRY*>& selection, const std::string& dir,
                            ULONG attributes, const SELECTIONCONTEXT& context);
