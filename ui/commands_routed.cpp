// The handlers the routing table reaches that other subsystems carry out:
// the file operation commands and dialogs, the internal drag, and drag and
// drop with other applications (the open action is in openentry.cpp).
#include "ui/dframe.h"

#include "dialogs/dialogcommands.h"
#include "dnd/droptarget.h"
#include "dnd/internaldrag.h"
#include "fileops/filecommands.h"

// File operation commands and dialogs.
void DFrame::CmMove() { RunMoveCommand(*this); }
void DFrame::CmCopy() { RunCopyCommand(*this); }
void DFrame::CmDelete() { RunDeleteCommand(*this); }
void DFrame::CmProperties() { RunPropertiesCommand(*this); }
void DFrame::CmRun() { RunRunCommand(*this); }
void DFrame::CmAssociate() { RunAssociateCommand(*this); }
void DFrame::CmCreateDir() { RunCreateDirCommand(*this); }
void DFrame::CmSelectFiles() { RunSelectFilesCommand(*this); }
void DFrame::CmViewPartialDetails() { RunPartialDetailsCommand(*this); }
void DFrame::CmShowFileTypes() { RunShowFileTypesCommand(*this); }
void DFrame::CmConfirmation() { RunConfirmationCommand(*this); }

// The internal drag: splitter, expander boxes, files onto the tree.
void DFrame::DragButtonDown(int, const POINTL& ptl, USHORT fsKeys)
{
    DragButtonDownHandling(*this, ptl, fsKeys);
}

void DFrame::DragButtonUp(int, const POINTL& ptl, USHORT fsKeys)
{
    if (DragButtonUpHandling(*this, ptl, fsKeys))
        LayoutPanes(cxClient, cyClient);
}

void DFrame::DragMouseMove(const POINTL& ptl, USHORT fsKeys)
{
    DragMouseMoveHandling(*this, ptl, fsKeys);
}

// Drag and drop with other applications, and the end of a drop's copy.
MRESULT DFrame::DragFromOtherApp(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return DropTargetMessage(*this, msg, mp1, mp2);
}
