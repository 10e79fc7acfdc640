// Shared inside the engine (source module FILETOOL); not for other folders.
#pragma once

#include <string>

#include "platform/filesys/dosfile.h"
#include "platform/os2types.h"
#include "platform/pm/pmwin.h"

// A broken invariant stops the program and names the module.
[[noreturn]] void FiletoolAssertFailed(const char* expression, int line);
#define FILETOOL_ASSERT(expr) ((expr) ? void(0) : FiletoolAssertFailed(#expr, __LINE__))

ULONG FiletoolBox(HWND owner, const std::string& text, const char* caption, ULONG style);

// Clears read-only, hidden and system so that the file can be deleted: the
// attribute word becomes archived only. A plain file is left as it is, so
// that links and file systems without extended attributes (where archived
// cannot be stored) do not fail here; where archived cannot be stored, the
// read-only bit alone is cleared.
APIRET ClearProtectionAt(const HHELD& hDir, const std::string& rel);

// An attribute word of the operation lists that names a plain file: known,
// and neither read-only, hidden, system nor a directory.
bool IsPlainFile(ULONG attributes);

// The operation is refused as a whole, before anything is touched, when a
// path is longer than the program handles.
void ShowPathOverLimit(HWND owner, const std::string& path);
