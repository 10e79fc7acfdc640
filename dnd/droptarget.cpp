/*
 * Answers drags over the main window and follows a drop through to its report. DropTargetMessage
 * sends each message on: DragOverAnswer judges a drag-over and its operation is kept in
 * usDropOperation, while Drop hands the items to RenderDrop or NamedFilesDrop. WM_DROPDONE leads
 * to EndDropConversation, which takes the finished job back, lowers DragConversations and names
 * what failed. DropTargetDestroy settles the same count for jobs still in flight when the window
 * goes.
 */
#include "dnd/droptarget.h"

#include <memory>

#include "dnd/dragconv.h"
#include "dnd/dragout.h"
#include "dnd/dropjob.h"
#include "dnd/namedrop.h"
#include "dnd/renderdrop.h"
#include "mainwnd/dmainwnd.h"
#include "resources/cmids.h"

USHORT usDropOperation = 0;

namespace {

bool RemovableDrive(char letter)
{
    return letter == 'A' || letter == 'B' || letter == 'a' || letter == 'b';
}

bool Supports(const DRAGITEM& item, USHORT usOperation)
{
    if (!(item.fsSupportedOps & DO_COPYABLE))
        return false;
    return usOperation != DO_MOVE || (item.fsSupportedOps & DO_MOVEABLE);
}

void DropHelp(const DRAGINFO* pdinfo)
{
    if (!pdinfo)
        ReportDragError(20);
    const USHORT op = pdinfo ? pdinfo->usOperation : 0;
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, DropHelpText(op), "", 0,
                  MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
}

void Drop(DMainWindow& win, const DRAGINFO* pdinfo)
{
    if (!pdinfo) {
        ReportDragError(20);
        return;
    }
    // A drag that DragFilesOut started came back: nothing is copied or moved.
    const HWND hwndSource = pdinfo->hwndSource ? pdinfo->hwndSource : DrgQueryActiveSource();
    if (hwndSource == win.HWindow()) {
        // This lowers the count at once; the call that DragFilesOut makes after DrgDrag then finds
        // the flag cleared and does nothing.
        EndSourceConversation(win.HWindow());
        return;
    }
    std::vector<DRAGITEM> items = DrgQueryDragitems(pdinfo);
    // Anything that is neither a named local file nor written by its
    // source was refused at the drag-over already.
    std::erase_if(items, [](const DRAGITEM& item) { return !item.bOs2File; });
    if (items.empty())
        return;
    // The first item decides for the whole drop: without a source name there is no file to copy
    // from, so its source has to write it.
    if (items[0].sourceName.empty()) {
        RenderDrop(win, items);
        return;
    }
    NamedFilesDrop(win, items);
}

void EndDropConversation(DMainWindow& win, const DROPJOB* pJob)
{
    // The thread is joined before the job is read. A pointer that is no longer in the job list
    // gives null, so a repeated message cannot lower the count twice.
    std::unique_ptr<DROPJOB> job = FinishDropJob(pJob);
    if (!job)
        return;
    --DragConversations;
    UpdateCloseItem(win.HWindow());
    // Sent rather than posted, so that the refresh command is handled before the failure box
    // opens.
    WinSendMsg(win.HWindow(), WM_COMMAND, MPFROMSHORT(CM_REFRESHFILES), MPFROMSHORT(CMDSRC_OTHER));
    // Every item that did not arrive is named once, at the end of the drop:
    // a silent failure would look like a completed move.
    const std::string failures = DropFailureText(*job);
    if (!failures.empty())
        WinMessageBox(HWND_DESKTOP, win.HWindow(), failures, DropFailureCaption(*job), 0,
                      MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

DRAGOVERREPLY DragOverAnswer(const std::vector<DRAGITEM>& items, USHORT usUserOperation,
                             const std::string& currentDir)
{
    DRAGOVERREPLY reply;
    // Before a directory is listed there is nowhere to drop into.
    if (currentDir.empty())
        return reply;
    // A move is the starting point; for a default drag it stands unless one of the cases below
    // picks a copy.
    USHORT op = DO_MOVE;
    if (usUserOperation == DO_COPY || usUserOperation == DO_MOVE) {
        op = usUserOperation;
    } else if (usUserOperation == DO_DEFAULT) {
        if (items.empty() || !items[0].bOs2File) {
            reply.usIndicator = DOR_NODROPOP;
            reply.usOperation = DO_MOVE;
            return reply;
        }
        // Example: with C:\WORK listed, a named file from A: on removable media is copied, while
        // one from D: without that flag is moved. With A: listed, a file from C: is copied.
        const char cur = currentDir.empty() ? '\0' : currentDir[0];
        // An item that its source writes is a copy: the source keeps it.
        if (items[0].sourceName.empty())
            op = DO_COPY;
        else if (cur != items[0].container[0] && (RemovableDrive(cur) || (items[0].fsControl & DC_REMOVEABLEMEDIA)))
            op = DO_COPY;
    } else if (usUserOperation == DO_UNKNOWN) {
        return reply;
    }
    // The operation is filled in even if an item is refused below, so DM_DRAGOVER records it
    // either way.
    reply.usOperation = op;
    reply.usIndicator = items.empty() ? DOR_NODROPOP : DOR_DROP;
    for (const DRAGITEM& item : items) {
        // The first item that fails ends the check. Support is tested before the format, so an
        // item failing both is answered DOR_NODROP.
        if (!Supports(item, op)) {
            reply.usIndicator = DOR_NODROP;
            break;
        }
        if (!DrgVerifyRMF(item, "DRM_OS2FILE", "DRF_UNKNOWN")) {
            reply.usIndicator = DOR_NODROPOP;
            break;
        }
    }
    return reply;
}

std::string DropHelpText(USHORT usOperation)
{
    std::string text = "Dropping here would perform ";
    switch (usOperation) {
    case DO_COPY: text += "a copy "; break;
    case DO_MOVE: text += "a move "; break;
    case DO_DEFAULT: text += "the default "; break;
    case DO_UNKNOWN: text += "an unknown (private) "; break;
    // A code outside these four adds no words, and the text reads "Dropping here would perform
    // operation."
    default: break;
    }
    return text + "operation.";
}

MRESULT DropTargetMessage(DMainWindow& win, ULONG msg, MPARAM mp1, MPARAM)
{
    const auto* pdinfo = static_cast<const DRAGINFO*>(PVOIDFROMMP(mp1));
    switch (msg) {
    case DM_DRAGOVER: {
        if (!pdinfo) {
            ReportDragError(20);
            return MRFROM2SHORT(DOR_NODROP, 0);
        }
        const DRAGOVERREPLY reply =
            DragOverAnswer(DrgQueryDragitems(pdinfo), pdinfo->usOperation, win.CurrentDir());
        // An answer without an operation, as when no directory is listed, leaves the previous one
        // in place.
        if (reply.usOperation)
            usDropOperation = reply.usOperation;
        return MRFROM2SHORT(reply.usIndicator, reply.usOperation);
    }
    case DM_DROPHELP:
        DropHelp(pdinfo);
        return nullptr;
    case DM_DROP:
        Drop(win, pdinfo);
        return nullptr;
    case WM_DROPDONE:
        EndDropConversation(win, static_cast<const DROPJOB*>(PVOIDFROMMP(mp1)));
        return nullptr;
    case DM_DRAGLEAVE:
    default:
        return nullptr;
    }
}

// With two jobs in flight, both threads are joined and the count drops by 2.
MRESULT DropTargetDestroy(DMainWindow&, ULONG, MPARAM, MPARAM)
{
    // Each job held a target conversation open.
    DragConversations -= FinishAllDropJobs();
    return nullptr;
}
