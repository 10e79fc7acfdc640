// The request handed to the copy, move and delete engines.
#pragma once

#include <string>

#include "platform/pm/pmwin.h"

class TTextGadget;

struct FILEOPBLOCK {
    int nFileOp = 0;                       // CM_MOVE, CM_COPY or CM_DELETE
    TTextGadget* pStatusGadget = nullptr;  // the status bar's text gadget, or none
    HWND hwndStatus = nullptr;             // a static text that also shows the progress line
    HWND hwndOwner = nullptr;              // owns every message box; repainted with the line
    std::string sourceDir;                 // the relative paths of the lists are below it
    std::string targetDir;                 // receives copies and moves (not read by delete)
    std::string renamePattern;             // applied to each file's name when not empty
};
