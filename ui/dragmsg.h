// The drag messages and drag information of the drag services, and the
// message that ends a drop's copy.
#pragma once

#include "platform/drag/pmdrag.h"

// Posted by a drop's copy thread to the window of its job when it has
// finished (mp1: the job).
constexpr ULONG WM_DROPDONE = WM_USER + 8;
