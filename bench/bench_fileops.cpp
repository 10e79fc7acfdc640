// dorvant-bench copy SRC DSTDIR, move SRC DSTDIR, delete SRC: the copy,
// move and delete engines as the file operation dialog runs them, headless,
// on a worker thread with a progress record, every question answered Yes
// and none of the operation questions due (so the count they show is not
// made). SRC (a file or a directory) is selected as one entry of its parent
// directory's listing; DSTDIR receives it. --no-progress before SRC runs
// them without the progress record, to show what it costs.
// dorvant-bench drop copy|move SRC DSTDIR: the same as a drop from another
// application does it, agreed first and then run on a thread of its own.
#include <cstdio>
#include <filesystem>

#include "bench/bench.h"
#include "fileops/agreedcopy.h"
#include "fileops/copymove.h"
#include "fileops/deltree.h"
#include "fileops/fileopblock.h"
#include "fileops/oplists.h"
#include "fileops/opprogress.h"
#include "fileops/opworker.h"
#include "model/entryorder.h"
#include "model/listdir.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"

namespace fs = std::filesystem;

namespace {

// Every question answered Yes, as a user who agrees to everything.
class YESASKER final : public ASKER {
public:
    ULONG Ask(const QUESTION&) override { return MBID_YES; }
};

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
bool RunAgreed(const OPLISTS& lists, bool bCopy, const std::string& target)
{
    HHELD hTarget;
    if (DosHoldDirectory(target, HOLD_EXACT, &hTarget) != NO_ERROR)
        return false;
    AGREEDCOPY agreed;
    YESASKER asker;
    if (AgreeCopyMove(asker, CONFIRMFLAGS{}, bCopy, lists, hTarget, &agreed) != COPYMOVE_DONE)
        return false;
    std::vector<std::string> notCopied, notRemoved;
    OPWORKER worker;
    if (!worker.Start([&] { RunAgreedCopyMove(agreed, &notCopied, &notRemoved); }, nullptr))
        return false;
    worker.Join();
    return notCopied.empty() && notRemoved.empty();
}

int RunOperation(int nFileOp, const std::string& source, const std::string& targetDir, bool bDrop = false,
                 bool bProgress = true)
{
    // Relative arguments are taken before the drive map resets the current
    // directories to the roots.
    const std::string absSource = fs::absolute(source).string();
    const std::string absTarget = targetDir.empty() ? "" : fs::absolute(targetDir).string();
    if (!DrvSetMap("C=/"))
        return 1;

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

    FILEOPBLOCK op;
    YESASKER asker;
    OPPROGRESS progress;
    op.nFileOp = nFileOp;
    op.sourceDir = parent;
    op.targetDir = target;
    op.pAsker = &asker;
    op.pProgress = bProgress ? &progress : nullptr;
    // As the file operation dialog builds them with no question due: a move
    // reads only what it does not rename whole.
    op.lists.bAttributeWords = WantsAttributeWords(nFileOp);
    if (nFileOp == CM_MOVE && !bDrop)
        BuildOperationListsDeferred(op.lists, selection, parent, "*.*", parent);
    else
        BuildOperationLists(op.lists, selection, parent, "*.*", parent);
    const std::size_t files = op.lists.OpFileList.size();
    if (bDrop) {
        const bool ok = RunAgreed(op.lists, nFileOp == CM_COPY, target);
        std::printf("%zu\n", files);
        return ok ? 0 : 1;
    }
    // On a worker thread of its own, as the dialog runs it.
    bool ok = false;
    OPWORKER worker;
    if (!worker.Start([&] { ok = nFileOp == CM_DELETE ? DeleteTree(op) : CopyMoveTree(op); }, nullptr))
        return 1;
    worker.Join();
    std::printf("%zu\n", files);
    return ok ? 0 : 1;
}

// "--no-progress" in front of the arguments: cleared from them.
bool TakeNoProgress(int* pArgc, char*** pArgv)
{
    if (*pArgc > 0 && std::string((*pArgv)[0]) == "--no-progress") {
        --*pArgc;
        ++*pArgv;
        return true;
    }
    return false;
}

}  // namespace

int BenchCopy(int argc, char** argv)
{
    const bool bNoProgress = TakeNoProgress(&argc, &argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvant-bench copy [--no-progress] SRC DSTDIR\n");
        return 2;
    }
    return RunOperation(CM_COPY, argv[0], argv[1], false, !bNoProgress);
}

int BenchMove(int argc, char** argv)
{
    const bool bNoProgress = TakeNoProgress(&argc, &argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvant-bench move [--no-progress] SRC DSTDIR\n");
        return 2;
    }
    return RunOperation(CM_MOVE, argv[0], argv[1], false, !bNoProgress);
}

int BenchDelete(int argc, char** argv)
{
    const bool bNoProgress = TakeNoProgress(&argc, &argv);
    if (argc != 1) {
        std::fprintf(stderr, "usage: dorvant-bench delete [--no-progress] SRC\n");
        return 2;
    }
    return RunOperation(CM_DELETE, argv[0], "", false, !bNoProgress);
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
