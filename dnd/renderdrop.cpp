#include "dnd/renderdrop.h"

#include <memory>

#include "dnd/dragconv.h"
#include "dnd/dropjob.h"
#include "dnd/droptarget.h"
#include "fileops/copymove.h"
#include "fileops/overwrite.h"
#include "platform/pm/windowasker.h"
#include "mainwnd/dmainwnd.h"
#include "platform/filesys/doswrite.h"
#include "platform/filesys/staging.h"

namespace {

// The mechanism and format of a render request.
constexpr const char* kSelectedRMF = "<DRM_OS2FILE, DRF_UNKNOWN>";

enum RENDERRESULT {
    RENDER_WRITTEN,
    RENDER_NOT_WRITTEN,  // to be named in the report
    RENDER_LEFT,         // No in the question, or the source has told the user
    RENDER_CANCELLED,    // Cancel in the question: the drop ends
};

// What stands after "With file:" in the overwrite question: the source has
// no file of its own to show, only the name it gives the item.
std::string DroppedItemText(const std::string& name)
{
    return name + " (dropped from another application)";
}

// The item's bytes from its source, into a file that takes the name only
// when every byte has arrived: a failed or partial transfer leaves no file
// and the file that was there whole.
APIRET WriteItemData(const std::string& dir, const DRAGITEM& item)
{
    HNEWFILE hf = nullptr;
    APIRET rc = DosOpenNewFile(dir, item.targetName, DCPY_EXISTING, &hf);
    if (rc != NO_ERROR)
        return rc;
    APIRET writeRc = NO_ERROR;
    const BOOL complete = DrgReadItemData(item, [hf, &writeRc](const char* p, ULONG n) {
        writeRc = DosWriteNewFile(hf, p, n);
        return BOOL(writeRc == NO_ERROR);
    });
    rc = DosCloseNewFile(hf, complete && writeRc == NO_ERROR);
    if (writeRc != NO_ERROR)
        return writeRc;
    return complete ? rc : ERROR_READ_FAULT;
}

RENDERRESULT RenderItem(HWND hwnd, const CONFIRMFLAGS& flags, const std::string& currentDir, const DRAGITEM& item,
                        std::string* pReason)
{
    const std::string renderTo = RenderToName(currentDir, item.targetName);
    if (renderTo.empty()) {
        if (!item.targetName.empty())
            *pReason = " (not a file name)";
        return RENDER_NOT_WRITTEN;
    }
    if (renderTo.size() > MAX_PATH_BYTES) {
        *pReason = " (Path too long)";
        return RENDER_NOT_WRITTEN;
    }
    const std::string dir = WithoutTrailingBackslash(currentDir);
    FILEFINDBUF3 existing;
    const APIRET found = DosQueryEntryInfo(dir, item.targetName, &existing);
    if (found == NO_ERROR) {
        // The source writes through whatever has the name: a link would
        // lead it out of the directory, and a read-only file is never
        // replaced.
        if (existing.fLink || (existing.attrFile & (FILE_DIRECTORY | FILE_READONLY))) {
            *pReason = " (a directory, link or read-only file has that name)";
            return RENDER_NOT_WRITTEN;
        }
        WINDOWASKER asker(hwnd, hwnd);
        const int asked = AskOverwrite(asker, flags, renderTo, DroppedItemText(item.targetName));
        if (asked == COPYMOVE_CANCELLED)
            return RENDER_CANCELLED;
        if (asked != COPYMOVE_DONE)
            return RENDER_LEFT;
    } else if (found != ERROR_FILE_NOT_FOUND) {
        return RENDER_NOT_WRITTEN;
    }

    // The source writes into a place of its own beside the directory, and
    // the file moves in from there: told the name in the directory itself,
    // it wrote through a link that another user put there meanwhile.
    STAGINGDIR staging;
    if (staging.Make(dir) != NO_ERROR) {
        *pReason = " (no room to write it)";
        return RENDER_NOT_WRITTEN;
    }
    DRAGTRANSFER xfer;
    xfer.hwndClient = hwnd;
    xfer.pditem = &item;
    xfer.selectedRMF = kSelectedRMF;
    xfer.renderToName = staging.Os2Path() + "\\" + item.targetName;
    xfer.usOperation = usDropOperation;
    if (xfer.renderToName.size() > MAX_PATH_BYTES) {
        *pReason = " (Path too long)";
        return RENDER_NOT_WRITTEN;
    }
    // Looked at again before each request, the waits between included.
    bool moved = !staging.StillLeadsHere();
    const BOOL accepted = !moved && RequestRender(&xfer, [&staging, &moved] {
        if (!WaitBeforeRenderRetry())
            return false;
        moved = !staging.StillLeadsHere();
        return !moved;
    });
    if (moved) {
        *pReason = " (the directory changed meanwhile)";
        return RENDER_NOT_WRITTEN;
    }
    if (accepted) {
        if (xfer.fsReply & DMFL_RENDERFAIL)
            return RENDER_LEFT;
        const bool bAgreedToReplace = found == NO_ERROR;  // else the question returned above
        switch (staging.Place(item.targetName, bAgreedToReplace)) {
        case NO_ERROR:
            return RENDER_WRITTEN;
        case ERROR_FILE_NOT_FOUND:
            *pReason = " (the application said it was written, but no file arrived)";
            return RENDER_NOT_WRITTEN;
        case ERROR_ACCESS_DENIED:
            *pReason = " (a directory, link or read-only file has that name)";
            return RENDER_NOT_WRITTEN;
        default:
            return RENDER_NOT_WRITTEN;
        }
    }
    if (!(xfer.fsReply & DMFL_NATIVERENDER) || !item.bData)
        return RENDER_NOT_WRITTEN;
    const APIRET rc = WriteItemData(dir, item);
    if (rc == ERROR_DISK_FULL)
        *pReason = " (Out of disk space?)";
    return rc == NO_ERROR ? RENDER_WRITTEN : RENDER_NOT_WRITTEN;
}

}  // namespace

std::string RenderToName(const std::string& currentDir, const std::string& targetName)
{
    static const std::string kSeparators("/\\\0", 3);
    if (targetName.empty() || targetName == "." || targetName == ".."
        || targetName.find_first_of(kSeparators) != std::string::npos)
        return "";
    return WithoutTrailingBackslash(currentDir) + "\\" + targetName;
}

bool WaitBeforeRenderRetry()
{
    const ULONG idTimer = WinStartTimer(NULLHAB, NULLHANDLE, 0, RENDER_RETRY_WAIT_MS);
    if (!idTimer)
        return false;
    QMSG qmsg;
    bool running = true;
    for (;;) {
        if (!WinGetMsg(NULLHAB, &qmsg, NULLHANDLE, 0, 0)) {
            running = false;
            break;
        }
        if (qmsg.msg == WM_TIMER && !qmsg.hwnd && SHORT1FROMMP(qmsg.mp1) == USHORT(idTimer))
            break;
        WinDispatchMsg(NULLHAB, &qmsg);
    }
    WinStopTimer(NULLHAB, NULLHANDLE, idTimer);
    return running;
}

BOOL RequestRender(PDRAGTRANSFER pdxfer, const std::function<bool()>& wait)
{
    for (int nTry = 1;; ++nTry) {
        pdxfer->fsReply = 0;
        if (LONGFROMMR(DrgSendTransferMsg(NULLHANDLE, DM_RENDER, MPFROMP(pdxfer), nullptr)))
            return true;
        if (!(pdxfer->fsReply & DMFL_RENDERRETRY) || nTry >= MAX_RENDER_TRIES || !wait())
            return false;
    }
}

void RenderDrop(DMainWindow& win, const std::vector<DRAGITEM>& items)
{
    auto job = std::make_unique<DROPJOB>();
    job->hwnd = win.HWindow();
    job->usOperation = DO_COPY;
    // Taken once: the waits below let the user list another directory.
    job->targetDir = win.CurrentDir();
    // The questions and waits run nested message loops inside the drop;
    // the frame must not close under them.
    ++DragConversations;
    UpdateCloseItem(win.HWindow());
    for (const DRAGITEM& item : items) {
        std::string reason;
        const RENDERRESULT result = RenderItem(win.HWindow(), win.Confirmation(), job->targetDir, item, &reason);
        if (result == RENDER_CANCELLED)
            break;
        if (result == RENDER_NOT_WRITTEN)
            job->notWritten.push_back((item.targetName.empty() ? "(no name)" : item.targetName) + reason);
    }
    // The rest after the drop has returned, so that the source hears the
    // end of the drag before the report waits for the user.
    EndDropJob(std::move(job));
}
