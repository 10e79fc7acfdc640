#include "fileops/confirm.h"

#include "fileops/formats.h"

int bDeleteToTrash = 0;

bool OverwriteQuestionDue(const CONFIRMFLAGS& f) { return f.bConfirmOverwrite || f.bConfirmAll; }
bool CopyQuestionDue(const CONFIRMFLAGS& f) { return f.bConfirmCopy || f.bConfirmAll; }
bool DialogMoveQuestionDue(const CONFIRMFLAGS& f) { return f.bConfirmCopy || f.bConfirmDeleteMove || f.bConfirmAll; }
bool DropMoveQuestionDue(const CONFIRMFLAGS& f) { return f.bConfirmDeleteMove || f.bConfirmAll; }
bool DeleteQuestionDue(const CONFIRMFLAGS& f) { return f.bConfirmDeleteMove || f.bConfirmAll; }

std::string ObjectCountText(ULONG count)
{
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
    return "Are you sure you want to delete " + ObjectCountText(count) + " ("
        + SizeText(totalBytes) + ") from " + sourceDir
        + (bToTrash ? " to the Trash?" : "?  This action can't be undone.");
}
