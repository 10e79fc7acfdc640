// Internals shared by the file services: the drive map and current
// directories, path resolution, attribute reading and error mapping.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filesys/dosfile.h"

namespace filesys {

// ---------------------------------------------------------------- drive map

// Linux root of drive letter 'A'..'Z'; empty when the drive is not mapped.
std::string DriveRoot(char letter);
char CurrentDriveLetter();
// Components of the drive's current directory (actual names on disk).
std::vector<std::string> CurrentDirComponents(char letter);

// The mounts that RemapDriveRoots gave no letter (all 26 taken), in
// mount-point order.
std::vector<std::string> MountsWithoutLetter(const std::array<std::string, 26>& roots,
                                             const std::vector<std::string>& mounts);

// Forget the map so that the next call reads DORVANT_DRIVES or the mount
// table again, as at the start of a run (tests only).
void ResetDriveMapForTests();

// One line of the mount table that names a place worth a drive letter.
// Pure so that the filter can be tested on a fixed table: isDirectory tells
// whether a mount point is a directory (a bind mount of a single file is not).
// The mount point (unescaped), the device ("8:17") and the file-system type
// of one line of /proc/self/mountinfo; false for a line that is none.
bool ParseMountInfoLine(const std::string& line, std::string* pMountPoint, std::string* pDevice,
                        std::string* pFsType);
std::vector<std::string> DriveRootsFromMountInfo(
    const std::string& mountInfo, const std::function<bool(const std::string&)>& isDirectory);

// The drive roots (index 0 = A:) after the mount table changed: C: is /,
// a drive whose file system is still mounted keeps its letter, one no
// longer mounted loses it, and each new mount point takes the lowest free
// letter from D: on, in mount-point order. With no old roots this is the
// map of a fresh start.
std::array<std::string, 26> RemapDriveRoots(const std::array<std::string, 26>& oldRoots,
                                            const std::vector<std::string>& mounts);

// ---------------------------------------------------------------- paths

// An OS/2 path taken apart: drive letter and the lexically normalised
// components ("." dropped, ".." taken back, never above the root).
struct OS2PATH {
    char drive = 0;
    std::vector<std::string> components;
};
// Forms: "C:" and "C:\" (the root), "C:\A\B" and "C:\A\B\" (absolute),
// "C:A" (relative to the current directory of C:), "\A" (on the current
// drive), "A" (relative to the current directory). '/' separates as '\' does.
APIRET ParseOs2Path(const std::string& os2Path, OS2PATH* pPath);

// A path resolved on disk.
struct RESOLVED {
    char drive = 0;
    std::vector<std::string> components;  // actual names where they exist
    std::string linuxPath;
    bool lastExists = false;  // false: the last component is as written
    struct stat st = {};      // lstat of the path, when lastExists
};
// Exact first, then per component a unique case-insensitive match.
// allowMissingLast: a last component that does not exist is kept as written.
APIRET ResolvePath(const std::string& os2Path, bool allowMissingLast, RESOLVED* pOut);
// Exactly as written, no case-insensitive match: for paths made of names
// read from the disk. The path must exist.
APIRET ResolveExact(const std::string& os2Path, RESOLVED* pOut);
APIRET ResolveParsed(OS2PATH path, bool allowMissingLast, RESOLVED* pOut);
std::string JoinLinux(const std::string& root, const std::vector<std::string>& components);

// The single name in directory dirPath that equals name without regard to
// ASCII case. 0 matches: ERROR_FILE_NOT_FOUND; several: ERROR_ACCESS_DENIED
// (the name does not say which one is meant). pDirStat, when given, is a
// stat of dirPath taken just before, which spares looking at it again.
APIRET FindNameIgnoreCase(const std::string& dirPath, const std::string& name, std::string* pActual,
                          const struct stat* pDirStat = nullptr);
// Our own changes to a directory keep its name index current.
void NoteNameAdded(const std::string& dirPath, const std::string& name);
void NoteNameRemoved(const std::string& dirPath, const std::string& name);

// ---------------------------------------------------------------- entries

// The DOS attribute extended attribute, as Samba and Wine name it.
constexpr const char* kDosAttribName = "user.DOSATTRIB";

// The bits kept in user.DOSATTRIB (hex text such as "0x22"); 0 when the
// attribute is absent or unreadable.
ULONG ReadDosAttrib(const char* linuxPath, bool followLink);
ULONG ParseDosAttrib(std::string_view text);
// The same for name in the open directory dirFd, followed where it is a
// link: relative to the directory where the kernel can (getxattrat), by
// dirPath + "/" + name where it can not. dirFd AT_FDCWD: name is a path.
ULONG ReadDosAttribAt(int dirFd, const char* name, const std::string& dirPath);
// Whether ReadDosAttribAt reads relative to the directory: the kernel has
// getxattrat and tests have not switched it off (SetXattrAtForTests).
bool XattrAtInUse();
void SetXattrAtForTests(bool on);

// What a listing learns once of the file system of the directory it reads.
struct DIRPROBE {
    // No entry on the directory's own mount can hold a user extended
    // attribute, so none is asked for (ProbeDirectory says when).
    bool bNoUserXattrs = false;
    unsigned long long mountId = 0;  // that mount, as statx names it
    // The caller wants no more of the attribute word than the mode and the
    // name tell.
    bool bModeOnly = false;
};
// Looks at the open directory dirFd (one that may be read, not O_PATH).
DIRPROBE ProbeDirectory(int dirFd);

// Packed OS/2 date and time words of a time in local time, clamped to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void PackDateTime(time_t t, USHORT* pDate, USHORT* pTime);

// The search information of the entry name in dirFd (dirPath is that
// directory's path; with dirFd AT_FDCWD the entry is reached through it),
// with what probe says of the directory. False when the entry has vanished.
bool FillEntry(int dirFd, const std::string& dirPath, const char* name, FILEFINDBUF3* pBuf,
               const DIRPROBE& probe = DIRPROBE());

// The entries a streaming directory read fills at a time (0: as it
// chooses), so that tests reach many batches with few files.
void SetReadBatchForTests(std::size_t entries);

// The entries of the given names, in their order; vanished ones left out.
// bDosAttributes false: see DIRPROBE::bModeOnly.
void FillEntries(int dirFd, const std::string& dirPath, const std::vector<std::string>& names,
                 std::vector<FILEFINDBUF3>* pEntries, bool bDosAttributes = true);
// Whether FillEntries of count names reads the directory's path: for the
// attribute reads by path and for the threads of a large directory, which
// open it each for itself. Otherwise dirPath may be empty.
bool FillEntriesUsePath(std::size_t count, bool bDosAttributes);

// Every name of an open directory in one getdents pass, without names that
// cannot be written in an OS/2 path (those go to *pUnusable when given).
// "." and ".." are kept.
APIRET ReadNames(int dirFd, std::vector<std::string>* pNames, std::vector<std::string>* pUnusable = nullptr);
// The same names handed one by one to visit until it returns false, none
// kept: for a directory too large to hold its names.
APIRET VisitDirectoryNames(int dirFd, const std::function<bool(const char*)>& visit);

// Opens the entry name in dirFd itself, never what it points to (O_PATH |
// O_NOFOLLOW: a link is opened as the link), and looks at it. Every change
// of an entry goes through such a descriptor: its name in /proc leads to
// that inode whatever the entry's name leads to by then. The caller closes
// *pFd.
APIRET OpenEntry(int dirFd, const std::string& name, int* pFd, struct stat* pSt);

// Replaces the attribute word of the entry name in dirFd (dotName: the
// name begins with a dot), through a descriptor of the entry itself opened
// without following: a link found there is changed as a link (it has no
// mode), never what it points to. pSeen, when given, is the entry as the
// caller looked at it: another entry there now (a link swapped in) is
// refused with ERROR_FILE_CHANGED.
APIRET SetAttributeWordAt(int dirFd, const std::string& name, const struct stat* pSeen, bool dotName,
                          const FILESTATUS3& info);
// The same for the entry on entryFd (O_PATH will do), which st describes.
APIRET SetAttributeWordFd(int entryFd, const struct stat& st, bool dotName, const FILESTATUS3& info);

// ---------------------------------------------------------------- descriptors

// A descriptor closed with its last holder.
class FDHOLD {
public:
    explicit FDHOLD(int fdOpen) : fd(fdOpen) {}
    ~FDHOLD()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FDHOLD(const FDHOLD&) = delete;
    FDHOLD& operator=(const FDHOLD&) = delete;
    const int fd;
};
using FDREF = std::shared_ptr<const FDHOLD>;

// The directory relDir ("\A\B", "" for itself) below a held directory, and
// the parent directory and last name of rel: resolved name by name, exactly,
// never through a link.
APIRET OpenHeldDir(HELDDIR& held, const std::string& relDir, FDREF* pDir);
APIRET OpenHeldParent(HELDDIR& held, const std::string& rel, FDREF* pDir, std::string* pName);
// A descriptor that may read the directory relDir (the caller closes it):
// where an unreadable directory shows.
APIRET OpenHeldDirForReading(HELDDIR& held, const std::string& relDir, int* pFd);
// The /proc name of name in the open directory dirFd (the directory itself
// when name is empty): path calls through it act in that directory.
std::string FdPath(int dirFd, const std::string& name);
// The path of the open directory dirFd while it leads there, else its
// name in /proc: for reading what only a path reaches (extended attributes
// of its entries), where a directory renamed meanwhile must not matter.
std::string PathWhileSame(int dirFd);
// The attribute word of name in dirFd, which st describes (not followed).
ULONG AttributeWord(const struct stat& st, int dirFd, const std::string& name);

// The copy service on open directories: sourceName in sourceDir onto
// targetName in targetDir, with every guarantee DosCopy gives.
// *pCopied (when given) receives what the copy saw of the source.
APIRET CopyEntry(const FDREF& sourceDir, const std::string& sourceName, const FDREF& targetDir,
                 const std::string& targetName, ULONG option, DOSLINKS* pLinks, FILESTAMP* pCopied,
                 const COPYWATCH* pWatch = nullptr);

// ---------------------------------------------------------------- copies

// What a copy keeps besides the data, through descriptors, so that the
// engines that hold the directories they walk use the same rules.

// The user extended attributes of in onto out. One the target's file system
// can not hold at all (none there, or none that large) is dropped under
// DCPY_FAILEAS, and the others still go; without it the copy fails with
// ERROR_EAS_NOT_SUPPORTED. Any other failure is reported (a move would lose
// the attribute for good). out must be writable by its owner, or the
// process be privileged: Linux refuses user.* attributes otherwise.
APIRET CopyUserXattrs(int in, int out, ULONG option);

// Owner and group of source onto the file on fd, given: its stat now,
// where the process may: root keeps both (as cp -a and mv do), others the
// group where they belong to it. What is not permitted keeps the copier's
// own without failing. Call before any chmod: chown clears set-id bits.
APIRET KeepOwner(int fd, const struct stat& source, const struct stat& given);
// The same for the symbolic link name in dirFd, and its times, never for
// what it points to (ERROR_FILE_CHANGED where name is no link).
APIRET KeepLinkOwnerAndTimes(int dirFd, const char* name, const struct stat& source);

// For a directory a copy created, once its contents are written (they
// change its last-write time): the user extended attributes, owner and
// group as KeepOwner, permission bits with set-group-ID and sticky (a 700
// directory stays 700), and the last-write time, from srcDirFd onto
// dstDirFd. Both descriptors are open directories (O_RDONLY | O_DIRECTORY;
// an O_PATH descriptor reaches no extended attributes).
// pTimes (last access, last write), when given, stand for the source's.
APIRET CopyDirectoryAttributes(int srcDirFd, int dstDirFd, const timespec* pTimes = nullptr);

// ---------------------------------------------------------------- new files

// A temporary entry of this run in a directory (a file being written, a
// link being copied), under a name that says whose it is (TempNameOf). It
// is removed on every way out of the object and by the handler of the
// signals that end the program, until it has taken its final name.
class TEMPNAME {
public:
    TEMPNAME() = default;
    ~TEMPNAME() { Remove(); }
    TEMPNAME(const TEMPNAME&) = delete;
    TEMPNAME& operator=(const TEMPNAME&) = delete;

    // Makes the entry in dirFd with make(name), which returns 0 or an errno
    // value (EEXIST: the name is taken, so another is tried). First removes
    // what killed runs left there, once per directory and run. Returns 0 or
    // the errno value of make.
    int Make(int dirFd, const std::function<int(const char*)>& make);
    bool Made() const { return dirFd_ >= 0; }
    int DirFd() const { return dirFd_; }
    const char* Name() const { return name_; }
    // The entry has taken its final name: nothing to remove.
    void Forget();
    void Remove();

private:
    int dirFd_ = -1;
    char name_[48] = {};
    int slot_ = -1;  // for the signal handler
};

// Removes what killed runs left in the directory dirFd: temporary files
// (and links) of runs of this machine that have gone, files of the names of
// earlier builds whose process has gone, and files whose name pidOf (when
// given) reads a gone process from; only the user's own, never followed.
// A process number in use again keeps its files. Without fEveryTime only
// the first call for a directory in a run looks (TEMPNAME::Make sweeps so).
void SweepStaleTemps(int dirFd, bool fEveryTime, const std::function<long(const std::string&)>& pidOf);

// The machine in temporary names: a directory on a network file system is
// shared with runs elsewhere, whose process numbers mean nothing here.
const std::string& HostTag();
// The temporary name of the run with process number pid on this machine.
std::string TempNameOf(long pid, unsigned number);

// Whether an entry st may be replaced under flCommit (NEWFILE_*, newfile.h):
// pKeep, when given, never is.
bool MayReplace(const struct stat& st, ULONG flCommit, const struct stat* pKeep);

// Renames the temporary entry onto name in its directory on the terms of
// flCommit; a failure removes the temporary entry.
APIRET PlaceTemp(TEMPNAME& temp, const std::string& name, ULONG flCommit, const struct stat* pKeep);

// The data of in onto out from their offsets, holes kept, through the
// kernel where it can.
APIRET CopyFileData(int in, int out);

// Everything but the data, in the order the kernel allows it: user
// extended attributes while out is writable, owner before mode (chown
// clears set-id bits), mode, and the times of source last. modeAsked: out
// was made asking for mode, so only a look tells whether to change it.
APIRET CopyMetadata(int in, int out, const struct stat& source, mode_t mode, ULONG option, bool modeAsked);

// ---------------------------------------------------------------- errors

// The result code of the system error err, which becomes this thread's
// LastFileError.
APIRET FromErrno(int err, APIRET fallback);
void NoteFileError(int err);

}  // namespace filesys
