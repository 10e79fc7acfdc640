/*
 * Words the overwrite question and turns its answer into a COPYMOVE_ code for the caller.
 * AskOverwrite looks the target up for its text and leaves the asking to AskOverwriteText.
 */
#include "fileops/overwrite.h"

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/filetool_p.h"
#include "fileops/formats.h"
#include "platform/filesys/dosfile.h"

std::string OverwriteFileText(const std::string& shown, const FILESTATUS3& info)
{
    return shown + " (" + SizeText(info.cbFile) + ", " + DateTimeText(info.tLastWrite) + ")";
}

std::string OverwriteFileText(const std::string& path)
{
    FILESTATUS3 info;
    if (DosQueryPathInfo(path, FIL_STANDARD, &info) == NO_ERROR)
        return OverwriteFileText(path, info);
    // A failed look-up still yields a text, with size zero and no date, so the question can be
    // asked.
    return path + " (" + SizeText(0) + ", )";
}

int AskOverwrite(HWND hwndOwner, const std::string& target, const std::string& sourceText)
{
    return AskOverwriteText(hwndOwner, OverwriteFileText(target), sourceText);
}

int AskOverwriteText(HWND hwndOwner, const std::string& targetText, const std::string& sourceText)
{
    // Not due counts as Yes, so the caller goes ahead.
    if (!OverwriteQuestionDue())
        return COPYMOVE_DONE;
    const ULONG answer = FiletoolBox(hwndOwner, "Replace file: " + targetText + "\n    With file: " + sourceText + "?",
                                     "Confirm Overwrite", MB_YESNOCANCEL | MB_NOICON);
    if (answer == MBID_CANCEL)
        return COPYMOVE_CANCELLED;
    // Any answer but Yes or Cancel counts as No.
    return answer == MBID_YES ? COPYMOVE_DONE : COPYMOVE_NOT_DONE;
}
