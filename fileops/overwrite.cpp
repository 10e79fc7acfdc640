#include "fileops/overwrite.h"

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/filetool_p.h"
#include "fileops/formats.h"
#include "platform/filesys/dosfile.h"

std::string OverwriteFileText(const std::string& path)
{
    FILESTATUS3 info;
    std::string date;
    if (DosQueryPathInfo(path, FIL_STANDARD, &info) == NO_ERROR)
        date = DateTimeText(info.fdateLastWrite, info.ftimeLastWrite);
    else
        info.cbFile = 0;
    return path + " (" + SizeText(info.cbFile) + ", " + date + ")";
}

int AskOverwrite(HWND hwndOwner, const std::string& target, const std::string& sourceText)
{
    if (!OverwriteQuestionDue())
        return COPYMOVE_DONE;
    const ULONG answer =
        FiletoolBox(hwndOwner, "Replace file: " + OverwriteFileText(target) + "\n    With file: " + sourceText + "?",
                    "Confirm Overwrite", MB_YESNOCANCEL | MB_NOICON);
    if (answer == MBID_CANCEL)
        return COPYMOVE_CANCELLED;
    return answer == MBID_YES ? COPYMOVE_DONE : COPYMOVE_NOT_DONE;
}
