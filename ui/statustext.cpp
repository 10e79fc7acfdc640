/*
 * Words a selection's count and byte total as one line, with its own text for none and one.
 */
#include "ui/statustext.h"

std::string SelectionStatusText(LONG nSelected, ULONGLONG cbSelected)
{
    if (nSelected <= 0)
        return "No objects selected";
    // The remainder is dropped: 1999 bytes give "1 KB".
    const std::string kb = std::to_string(cbSelected / 1000) + " KB";
    if (nSelected == 1)
        return "1 object selected -- " + kb;
    return std::to_string(nSelected) + " objects selected -- " + kb;
}
