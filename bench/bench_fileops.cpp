// dorvant-bench copy SRC DSTDIR, move SRC DSTDIR, delete SRC: the copy,
// move and delete engines as the file operation dialog runs them, headless,
// with every question answered Yes and none of the operation questions due
// (so the count they show is not made). SRC (a file or a directory) is selected
// as one entry of its parent directory's listing; DSTDIR receives it.
// dorvant-bench drop copy|move SRC DSTDIR: the same as a drop from another
// application does it, agreed first and then run on a thread of its own.
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bench/bench.h"
#include "fileops/agreedcopy.h"
#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/fileopblock.h"
#include "fileops/oplists.h"
#include "model/entryorder.h"
#include "model/listdir.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmwin.h"
#include "resources/cmids.h"

namespace fs = std::filesystem;

namespace {

// The whole file system as drive C:, so that source and target both have
// OS/2 paths.
bool Os2PathOf(const std::string& linuxPath, std::string* pOs2)
{
    std::string text = fs::path(linuxPath).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (DosFromLinuxPath(text, pOs2) != NO_ERROR) {
        std::fprintf(stderr, "dorvant-bench: cannot reach %s\n", linuxPath.c_str());
        return false;
    }
    if (pOs2->size() > 2 && pOs2->back() == '\\')
        pOs2->pop_back();
    return true;
}

// The lists of a drop, agreed with every question answered Yes, and run
// on a worker thread as the drop runs them.
bool RunAgreed(bool bCopy, const std::string& target)
{
    HHELD hTarget;
    if (DosHoldDirectory(target, HOLD_EXACT, &hTarget) != NO_ERROR)
        return false;
    AGREEDCOPY agreed;
    const int result = AgreeCopyMove(nullptr, bCopy, hTarget, &agreed);
    ClearOperationLists();
    if (result != COPYMOVE_DONE)
        return false;
    std::vector<std::string> notCopied, notRemoved;
    std::thread worker(RunAgreedCopyMove, std::cref(agreed), &notCopied, &notRemoved);
    worker.join();
    return notCopied.empty() && notRemoved.empty();
}

int RunOperation(int nFileOp, const std::string& source, const std::string& targetDir, bool bDrop = false)
{
    // Relative arguments are taken before the drive map resets the current
    // directories to the roots.
    const std::string absSource = fs::absolute(source).string();
    const std::string absTarget = targetDir.empty() ? "" : fs::absolute(targetDir).string();
    if (!DrvSetMap("C=/"))
        return 1;
    WinSetMessageBoxResponder([](const MESSAGEBOXCALL&) -> ULONG { return MBID_YES; });

    std::string sourcePath;
    std::string target;
    if (!Os2PathOf(absSource, &sourcePath) || (!absTarget.empty() && !Os2PathOf(absTarget, &target)))
        return 1;
    const std::size_t slash = sourcePath.rfind('\\');
    if (slash == std::string::npos) {
        std::fprintf(stderr, "dorvant-bench: %s has no parent directory\n", source.c_str());
        return 1;
    }
    const std::string parent = sourcePath.substr(0, slash);
    const std::string name = sourcePath.substr(slash + 1);

    // The listing the file pane would show, hidden and system entries included.
    FILEENTRYLIST listing = ListDirectory(parent, "*.*", true, SORT_NAME);
    std::vector<FILEENTRY*> selection;
    for (FILEENTRY* entry : listing) {
        if (entry->name == name)
            selection.push_back(entry);
    }
    if (selection.empty()) {
        std::fprintf(stderr, "dorvant-bench: %s is not in the listing of its directory\n", source.c_str());
        return 1;
    }

    // As the file operation dialog builds them with no question due: a move
    // reads only what it does not rename whole.
    if (nFileOp == CM_MOVE && !bDrop)
        BuildOperationListsDeferred(selection, parent, "*.*", parent);
    else
        BuildOperationLists(selection, parent, "*.*", parent);
    const std::size_t files = OpFileList.size();
    if (bDrop) {
        const bool ok = RunAgreed(nFileOp == CM_COPY, target);
        std::printf("%zu\n", files);
        return ok ? 0 : 1;
    }
    FILEOPBLOCK op;
    op.nFileOp = nFileOp;
    op.sourceDir = parent;
    op.targetDir = target;
    const bool ok = nFileOp == CM_DELETE ? DeleteTree(op) : CopyMoveTree(op);
    ClearOperationLists();
    std::printf("%zu\n", files);
    return ok ? 0 : 1;
}

}  // namespace

int BenchCopy(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvant-bench copy SRC DSTDIR\n");
        return 2;
    }
    return RunOperation(CM_COPY, argv[0], argv[1]);
}

int BenchMove(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvant-bench move SRC DSTDIR\n");
        return 2;
    }
    return RunOperation(CM_MOVE, argv[0], argv[1]);
}

int BenchDelete(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: dorvant-bench delete SRC\n");
        return 2;
    }
    return RunOperation(CM_DELETE, argv[0], "");
}

int BenchDrop(int argc, char** argv)
{
    const std::string op = argc == 3 ? argv[0] : "";
    if (op != "copy" && op != "move") {
        std::fprintf(stderr, "usage: dorvant-bench drop copy|move SRC DSTDIR\n");
        return 2;
    }
    return RunOperation(op == "copy" ? CM_COPY : CM_MOVE, argv[1], argv[2], true);
}
