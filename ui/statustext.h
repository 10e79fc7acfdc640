// The status bar's report of the file list's selection.
#pragma once

#include <string>

#include "platform/os2types.h"

// "No objects selected", "1 object selected -- 2 KB", "3 objects selected
// -- 12 KB": the sum of the sizes in whole thousands of bytes. The sum is
// 64-bit: a selection of a few large files passes 4 GB.
std::string SelectionStatusText(LONG nSelected, ULONGLONG cbSelected);
