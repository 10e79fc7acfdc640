// Hot spots of the program's pointers (:/pointers/ID.xpm), in pixels from
// the top-left corner of the 32x32 image. The XPM headers carry the same
// values; the pointer loader takes them from this table.
#pragma once

struct POINTERHOTSPOT {
    int id;
    int x;
    int y;
};

constexpr POINTERHOTSPOT PointerHotSpots[] = {
    {1000, 16, 16}, // frame icon: it has no point of its own, its centre serves
    {2100, 0, 0},   // move files: the arrow tip
    {2200, 0, 0},   // copy files: the arrow tip
};

// The hot spot of pointer id, or nullptr when the program has no such pointer.
const POINTERHOTSPOT *FindPointerHotSpot(int id);
