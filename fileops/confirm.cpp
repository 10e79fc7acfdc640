/*
 * Holds the confirmation switches as globals and derives from them which questions are due and how
 * they read. While bConfirmAll is set every question is due, so the single switches matter only
 * once it is cleared. The initial values are repeated in ResetConfirmationFlags, and the two must
 * change together.
 */
#include "fileops/confirm.h"

#include "fileops/formats.h"

int bConfirmDeleteMove = 0;
int bConfirmOverwrite = 0;
int bConfirmCopy = 0;
int bConfirmAll = 1;
int bDeleteToTrash = 0;

bool OverwriteQuestionDue() { return bConfirmOverwrite || bConfirmAll; }
bool CopyQuestionDue() { return bConfirmCopy || bConfirmAll; }
bool DialogMoveQuestionDue() { return bConfirmCopy || bConfirmDeleteMove || bConfirmAll; }
bool DropMoveQuestionDue() { return bConfirmDeleteMove || bConfirmAll; }
bool DeleteQuestionDue() { return bConfirmDeleteMove || bConfirmAll; }

std::string ObjectCountText(ULONG count)
{
    // Zero takes the plural as well: "0 objects".
    return std::to_string(count) + " object" + (count == 1 ? "" : "s");
}

std::string CopyMoveQuestionText(bool move, ULONG count, ULONGLONG totalBytes,
                                 const std::string& targetDir)
{
    return std::string("Are you sure you want to ") + (move ? "move " : "copy ")
        + ObjectCountText(count) + " (" + SizeText(totalBytes) + ") to " + targetDir + "?";
}

std::string DeleteQuestionText(ULONG count, ULONGLONG totalBytes, const std::string& sourceDir,
                               bool bToTrash)
{
    // The question mark belongs to each ending, because the trash wording goes on after sourceDir.
    return "Are you sure you want to delete " + ObjectCountText(count) + " ("
        + SizeText(totalBytes) + ") from " + sourceDir
        + (bToTrash ? " to the Trash?" : "?  This action can't be undone.");
}

void ResetConfirmationFlags()
{
    bConfirmDeleteMove = 0;
    bConfirmOverwrite = 0;
    bConfirmCopy = 0;
    bConfirmAll = 1;
    bDeleteToTrash = 0;
}
