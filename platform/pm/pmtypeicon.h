// Pictures of file types from the desktop's icon theme.
#pragma once

#include <string>

#include "platform/pm/pmgpi.h"

// The icon theme's 16 x 16 picture for an entry of that name: a directory's
// folder, else the picture of the MIME type the name gives (its extension,
// or a whole name such as "Makefile"). Only the name is looked at, never
// the content, so a list of 100,000 entries costs no file read for it.
// Each type is looked up once and kept (until the theme changes).
// NULLHANDLE for a name of no known type, or a type the theme has no
// picture for: the caller draws its own. Draw it with WinDrawBitmap
// without a source rectangle: on a screen of twice the scale it holds
// twice the pixels. The bitmap belongs to the cache; never delete it.
HBITMAP QueryTypeIcon(const std::string& name, bool fDirectory);
