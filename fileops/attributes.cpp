#include "fileops/attributes.h"

#include "fileops/filetool_p.h"
#include "model/fileentry.h"
#include "platform/filesys/dosfile.h"

namespace {

void SetWait(const SELECTIONCONTEXT& context, bool bWait)
{
    if (context.setWaitPointer)
        context.setWaitPointer(bWait);
}

void SetStatus(const SELECTIONCONTEXT& context, const std::string& text)
{
    if (context.setStatusText)
        context.setStatusText(text);
}

}  // namespace

bool SetSelectionAttributes(const std::vector<FILEENTRY*>& selection, const std::string& dir,
                            ULONG attributes, const SELECTIONCONTEXT& context)
{
    SetWait(context, true);
    SetStatus(context, "Changing attributes...");
    for (const FILEENTRY* entry : selection) {
        if (!entry)
            continue;
        const std::string path = dir + "\\" + entry->name;
        FILESTATUS3 info;
        APIRET rc = DosQueryPathInfo(path, FIL_STANDARD, &info);
        if (rc == NO_ERROR) {
            // The directory bit is the file system's, not the user's to set.
            info.attrFile = (attributes & ~FILE_DIRECTORY) | (info.attrFile & FILE_DIRECTORY);
            rc = DosSetPathInfo(path, FIL_STANDARD, info);
        }
        if (rc == NO_ERROR)
            continue;
        if (!context.hwndOwner)
            break;
        const ULONG answer = FiletoolBox(context.hwndOwner,
                                         "Can't set attributes for file: " + entry->name
                                             + ". Continue anyway?",
                                         "Can't Set Properties", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer != MBID_YES)
            break;
        SetWait(context, true);
    }
    SetStatus(context, "");
    SetWait(context, false);
    return true;
}
