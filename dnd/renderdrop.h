// Drops of items that the dragging application writes itself: the
// render-to name of each item, the render requests with their retries and
// waits, the program's own writing of an item from its data when the
// source cannot write it, and the end of the conversation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/drag/pmrender.h"

class DMainWindow;

// Requests of one item in all, and the wait before the next one after a
// refusal that asks for a retry.
constexpr int MAX_RENDER_TRIES = 10;
constexpr ULONG RENDER_RETRY_WAIT_MS = 1000;

// The render-to name of an item: the current directory with one trailing
// backslash removed, a backslash, and the name the source suggests. Empty
// when that name is refused: empty, "." or "..", or holding a slash, a
// backslash or a NUL. The source names the file, never the place: nothing
// it suggests leads out of the current directory.
std::string RenderToName(const std::string& currentDir, const std::string& targetName);

// Waits RENDER_RETRY_WAIT_MS on the main thread with a timer that belongs
// to no window; every other message is dispatched meanwhile, so the
// windows paint and answer. False when the application ends meanwhile.
bool WaitBeforeRenderRetry();

// Sends DM_RENDER with the transfer until the source accepts it, up to
// MAX_RENDER_TRIES times in all. After a refusal that asks for a retry
// (DMFL_RENDERRETRY) wait() runs first (false: no more tries); any other
// refusal gives the item up. TRUE when the source accepted; fsReply holds
// its last reply flags.
BOOL RequestRender(PDRAGTRANSFER pdxfer, const std::function<bool()>& wait = WaitBeforeRenderRetry);

// The drop of items whose source writes them into the main window's
// current directory, one after the other: a refused name is not passed
// on; an existing file of that name is asked about first with the
// overwrite question (Cancel ends the drop) and is never a directory, a
// link or a read-only file; the source is asked to write the item into a
// place of its own beside the directory (staging.h), from where it moves
// in, and a source that says it wrote the item but left no file is
// reported; where
// it cannot ("F") and hands over the item's bytes, the program writes them
// itself into a file that takes the name only when complete. The
// conversation stays open (Close disabled) until its WM_DROPDONE, which
// refreshes the file list and names in one box the items not written. An
// item whose source failed and said so ("E") is not named again.
void RenderDrop(DMainWindow& win, const std::vector<DRAGITEM>& items);
