// Shared inside the engine (source module FILETOOL); not for other folders.
#pragma once

#include <string>

#include "platform/asker.h"
#include "platform/filesys/dosfile.h"
#include "platform/os2types.h"

struct FILEOPBLOCK;
struct OPLISTS;

// A broken invariant stops the program and names the module.
[[noreturn]] void FiletoolAssertFailed(const char* expression, int line);
#define FILETOOL_ASSERT(expr) ((expr) ? void(0) : FiletoolAssertFailed(#expr, __LINE__))

// Asks through the request's asker (which every request must have).
ULONG AskUser(const FILEOPBLOCK& op, std::string text, const char* caption, ULONG style);

// The system's error behind the failure rc of the file service called last
// on this thread (after ClearFileError): what the system said, or, where
// the service found nothing to act on without asking the system, "no such
// file"; 0 where it refused on its own terms.
int FailureError(APIRET rc);
// The text with the system's reason for the failure appended, when there is
// one: "Error copying file: A\n to B. (Permission denied)".
std::string WithReason(std::string text, int err);

// The progress line of the request, and whether the user has pressed
// Cancel (or Escape) meanwhile.
void ShowProgress(const FILEOPBLOCK& op, std::string text);
bool CancelPressed(const FILEOPBLOCK& op);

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
void ShowPathOverLimit(ASKER& asker, const std::string& path);
