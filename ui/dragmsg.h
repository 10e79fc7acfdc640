// The drag messages and drag information now live with the drag services.
#pragma once

#include "platform/drag/pmdrag.h"

// Posted by a drop's copy thread to the window of its job when it has
// finished (mp1: the job).
constexpr ULONG WM_DROPDONE = WM_USER + 8;
