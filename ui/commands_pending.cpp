// Handlers that the routing table reaches but other subsystems carry out:
// the file operations, the dialogs, the launcher and both kinds of drag.
// Each is filled in where its subsystem is wired; until then the command
// or event does nothing.
#include "ui/dframe.h"

#include "dialogs/dialogcommands.h"

// The open action on the file-list row nRowToOpen (launcher).
void DFrame::OpenEntry() {}

// File operation commands and dialogs.
void DFrame::CmMove() {}
void DFrame::CmCopy() {}
void DFrame::CmDelete() {}
void DFrame::CmProperties() { RunPropertiesCommand(*this); }
void DFrame::CmRun() { RunRunCommand(*this); }
void DFrame::CmAssociate() { RunAssociateCommand(*this); }
void DFrame::CmCreateDir() { RunCreateDirCommand(*this); }
void DFrame::CmSelectFiles() { RunSelectFilesCommand(*this); }
void DFrame::CmViewPartialDetails() { RunPartialDetailsCommand(*this); }
void DFrame::CmShowFileTypes() { RunShowFileTypesCommand(*this); }
void DFrame::CmConfirmation() {}

// The internal drag: splitter, expander boxes, files onto the tree.
void DFrame::DragButtonDown(int, const POINTL&, USHORT) {}
void DFrame::DragButtonUp(int, const POINTL&, USHORT) {}
void DFrame::DragMouseMove(const POINTL&, USHORT) {}

// Drag and drop with other applications: until it is wired every drag
// over the window is answered "no drop".
MRESULT DFrame::DragFromOtherApp(ULONG, MPARAM, MPARAM)
{
    return nullptr;
}
