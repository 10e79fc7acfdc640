#include "fileops/overwrite.h"

#include "fileops/copymove.h"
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
    return path + " (" + SizeText(0) + ", )";
}

int AskOverwrite(ASKER& asker, const CONFIRMFLAGS& flags, const std::string& target, const std::string& sourceText)
{
    return AskOverwriteText(asker, flags, OverwriteFileText(target), sourceText);
}

int AskOverwriteText(ASKER& asker, const CONFIRMFLAGS& flags, const std::string& targetText,
                     const std::string& sourceText)
{
    if (!OverwriteQuestionDue(flags))
        return COPYMOVE_DONE;
    const ULONG answer = Ask(asker, "Replace file: " + targetText + "\n    With file: " + sourceText + "?",
                             "Confirm Overwrite", MB_YESNOCANCEL | MB_NOICON);
    if (answer == MBID_CANCEL)
        return COPYMOVE_CANCELLED;
    return answer == MBID_YES ? COPYMOVE_DONE : COPYMOVE_NOT_DONE;
}
