/*
 * Searches the constant table linearly and returns a pointer into it.
 */
#include "resources/pointers.h"

const POINTERHOTSPOT *FindPointerHotSpot(int id)
{
    for (const POINTERHOTSPOT &spot : PointerHotSpots) {
        if (spot.id == id)
            return &spot;
    }
    return nullptr;
}
