// The control-program file services, provided over POSIX.
//
// Every path given to or returned from these calls is an OS/2 path
// ("C:\WORK\A.TXT", a drive root written "C:" or "C:\"). Only this layer
// knows the Linux paths behind them, through the drive map.
//
// Path forms accepted everywhere: "C:" and "C:\" are the root of C:;
// "C:\DIR" and "c:\dir\" the same directory (letters of the drive and of
// names in any case); "C:DIR" is relative to the current directory of C:,
// "\DIR" is on the current drive and "DIR" is relative to the current
// directory, as on OS/2. '/' separates like '\'; "." and ".." are resolved
// in the path itself and never lead above the drive's root. A path holding
// a NUL is refused (ERROR_INVALID_NAME), one longer than MAX_PATH_BYTES,
// before or after translation, with ERROR_FILENAME_EXCED_RANGE.
//
// Linux names holding a backslash can not be written in an OS/2 path: they
// are left out of every listing and no path ever resolves to them.
#pragma once

#include <atomic>
#include <functional>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/os2types.h"

// ---------------------------------------------------------------- searches

using HDIR = ULONG;
constexpr HDIR HDIR_CREATE = 0xFFFFFFFFu;

// One result of a directory search (standard level of information).
struct FILEFINDBUF3 {
    USHORT fdateLastWrite = 0;  // packed: day 0-4, month 5-8, years since 1980 9-15
    USHORT ftimeLastWrite = 0;  // packed: seconds/2 0-4, minutes 5-10, hours 11-15
    // The last write as the disk holds it, in seconds since 1970 (UTC): the
    // packed words clamp to 1980..2107, this does not.
    LONGLONG tLastWrite = 0;
    ULONGLONG cbFile = 0;       // data length in bytes
    ULONG attrFile = 0;         // attribute word (FILE_*)
    // The entry is a symbolic link. attrFile, cbFile and the date describe
    // what it points to (so a link to a directory can be browsed); a dangling
    // link is a plain file of size 0. Operations on selections check this
    // and never follow the link.
    bool fLink = false;
    std::string achName;        // the name alone, no directory part
};

// Starts a search. pszFileSpec is a directory path, a backslash and a name
// pattern; only the last component is a pattern ("*", "?", and "*.*" matching
// every name, with or without a dot), compared without regard to ASCII case.
// flAttribute is a may-have mask: entries with none of FILE_HIDDEN,
// FILE_SYSTEM, FILE_DIRECTORY are always found; an entry with any of them
// only when every one of its bits among them is in the mask. *phdir must be
// HDIR_CREATE on entry; it receives the handle. "." and ".." are reported as
// the platform reports them. Errors: ERROR_NO_MORE_FILES when nothing
// matches, ERROR_PATH_NOT_FOUND when the directory cannot be searched.
APIRET DosFindFirst(const std::string& pszFileSpec, HDIR* phdir, ULONG flAttribute,
                    FILEFINDBUF3* pfindbuf);
APIRET DosFindNext(HDIR hdir, FILEFINDBUF3* pfindbuf);
APIRET DosFindClose(HDIR hdir);

// One read of a whole directory: every entry (without "." and "..") with the
// information of a search result, in the order the directory delivers them.
// Callers that need several filtered passes over one directory read it once
// with this and filter with DosEntryMatches, which applies exactly the rules
// of DosFindFirst. Names that cannot be written in an OS/2 path (holding a
// backslash) are left out, as they are by DosFindFirst.
APIRET DosReadDirectory(const std::string& pszDir, std::vector<FILEFINDBUF3>* pEntries);
// The same read, handing each entry to visit (which may move from it) in
// the directory's order, so that a caller that keeps only what it makes of
// the entries never holds the search results of the whole directory. The
// directory is read to its end before the first entry is handed out: one
// that fails to read hands out nothing.
APIRET DosReadDirectory(const std::string& pszDir, const std::function<void(FILEFINDBUF3&)>& visit);
// What a directory is whatever name reaches it: its device and inode. A
// mount that comes or goes on its path, or another directory put in its
// place, gives the path another identity.
struct DIRIDENTITY {
    bool fValid = false;  // false: nothing was read
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
};
inline bool operator==(const DIRIDENTITY& a, const DIRIDENTITY& b)
{
    return a.fValid == b.fValid && a.device == b.device && a.inode == b.inode;
}
// The same read; *pRead receives the identity of the directory that was
// read, taken from the descriptor the entries came from.
APIRET DosReadDirectory(const std::string& pszDir, const std::function<void(FILEFINDBUF3&)>& visit,
                        DIRIDENTITY* pRead);
bool DosEntryMatches(const FILEFINDBUF3& entry, const std::string& pszPattern, ULONG flAttribute);
// The wildcard rule alone: name against a pattern of one component.
bool DosWildcardMatch(const std::string& name, const std::string& pattern);

// Whether the directory holds at least one entry that a search of
// pszDir + "\*.*" with the may-have mask flAttribute would report as a
// directory other than "." and "..", a link to a directory counting as one:
// with FILE_DIRECTORY alone, not hidden (a name beginning with a dot is) and
// not system. An entry whose path pszDir + "\" + name would not fit
// MAX_PATH_BYTES does not count. Stops at the first such entry and looks
// only at entries that may be directories, so a directory full of files
// costs no stat per file. False also when the directory cannot be searched.
bool DosHasSubdirectory(const std::string& pszDir, ULONG flAttribute = FILE_DIRECTORY);

// ---------------------------------------------------------------- files

constexpr ULONG DCPY_EXISTING = 0x01;
constexpr ULONG DCPY_APPEND = 0x02;
constexpr ULONG DCPY_FAILEAS = 0x04;

// Copies one regular file (the program calls it with option 5). Replaces an
// existing target unless it is read-only (ERROR_ACCESS_DENIED). Refuses a
// copy of a file onto itself, by device and inode (ERROR_ACCESS_DENIED), and
// leaves it untouched. Writes into a file without a name in the target
// directory (or, where the file system has none, a temporary file) and
// gives it the target's name only when complete, so a failure leaves an
// existing target whole and no partial file. A full disk is ERROR_DISK_FULL.
// A FIFO, socket or device is never opened (ERROR_ACCESS_DENIED). A symbolic
// link source is copied as a link. Keeps what cp -a keeps where the
// process may: the last-write time, permission bits (not set-id bits), user
// extended attributes, the holes of a sparse file, and owner and group (all
// of them as root, else the group where the copier belongs to it; a link's
// too). Without DCPY_EXISTING an existing target is refused
// (ERROR_ACCESS_DENIED); with DCPY_FAILEAS a user extended attribute the
// target cannot hold is dropped and the others are copied, without it the
// copy then fails (ERROR_EAS_NOT_SUPPORTED); any other failure to copy one
// fails the copy. DCPY_APPEND is not offered (ERROR_INVALID_PARAMETER).
APIRET DosCopy(const std::string& pszSource, const std::string& pszTarget, ULONG option);

// Deletes one file (or symbolic link). Fails for a read-only file
// (ERROR_ACCESS_DENIED) even where Linux would unlink it, and for a
// directory.
APIRET DosDelete(const std::string& pszFile);

// One level at a time. DosDeleteDir fails while the directory is not empty
// or is the current directory of its drive; a symbolic link is not a
// directory here.
APIRET DosCreateDir(const std::string& pszDir);
APIRET DosDeleteDir(const std::string& pszDir);

// For a directory that a copy created, once its contents are written: gives
// pszTargetDir the permission bits (a 700 directory stays 700), last-write
// time, user extended attributes (those the target cannot hold are
// dropped), and owner and group of pszSourceDir, as DosCopy keeps them for
// files. Neither may be a symbolic link (ERROR_PATH_NOT_FOUND, as for a
// missing directory).
APIRET DosCopyDirectoryAttributes(const std::string& pszSourceDir, const std::string& pszTargetDir);

// ---------------------------------------------------------------- identity

// The safety questions of copies and moves. Both compare device and inode,
// never names: a case variant, a path through a linked directory or a bind
// mount reaches the same directory under another name. Links are followed.

// Both paths name the same existing directory.
bool DosSameDirectory(const std::string& pszA, const std::string& pszB);
// pszPath is the directory pszDir or lies below it. pszPath need not exist
// yet: its nearest existing ancestor decides, taken with every link on its
// way resolved. False when pszDir is no existing directory.
bool DosIsInsideDirectory(const std::string& pszPath, const std::string& pszDir);

// ---------------------------------------------------------------- attributes

constexpr ULONG FIL_STANDARD = 1;

struct FILESTATUS3 {
    USHORT fdateLastWrite = 0;
    USHORT ftimeLastWrite = 0;
    LONGLONG tLastWrite = 0;  // unclamped, as in FILEFINDBUF3
    ULONGLONG cbFile = 0;
    ULONG attrFile = 0;
};

// Read and replace the attribute word (read-only is the owner's write
// permission; hidden, system and archived are kept in user.DOSATTRIB, hidden
// also from a leading dot). DosSetPathInfo replaces only the attribute word.
// Neither follows a symbolic link. Where user.DOSATTRIB cannot be stored
// (a file system without user extended attributes, or a link) setting
// hidden or system fails with ERROR_EAS_NOT_SUPPORTED; archived alone is
// then dropped without failing, since a move sets its source to archived
// only before deleting it. A name with a leading dot stays hidden.
APIRET DosQueryPathInfo(const std::string& pszPath, ULONG ulInfoLevel, FILESTATUS3* pInfo);
APIRET DosSetPathInfo(const std::string& pszPath, ULONG ulInfoLevel, const FILESTATUS3& info);

// ---------------------------------------------------------------- held directories
//
// The copy, move and delete engines work beneath directories they open once
// and hold for the whole operation, as rm -r and cp -a do. A path below a
// held directory is relative, in the form of the operation lists ("\NAME",
// "\SUB\NAME"; "" is the held directory itself), and is resolved name by
// name from the held descriptor:
// - exactly: a name read from the disk never stands for a case variant, so
//   "Makefile" and "makefile", "Sub" and "SUB" stay two entries;
// - never through a symbolic link: a directory that another program swaps
//   for a link while a question is open, or a link that stands in a target
//   tree, is not entered (ERROR_PATH_NOT_FOUND for what lies below it), so
//   nothing outside the held directories is written or removed.
// "." and ".." are no names here (ERROR_INVALID_NAME). The descriptors stay
// valid when the directories are renamed meanwhile: the operation goes on
// in the directories it started in.

struct HELDDIR;
using HHELD = std::shared_ptr<HELDDIR>;

constexpr ULONG HOLD_EXACT = 0x0;  // a path made of names read from the disk
constexpr ULONG HOLD_TYPED = 0x1;  // typed text: a unique case-insensitive match per component

// Holds the directory an OS/2 path names. Links on the way to it are
// followed: it is the directory the user browsed to or typed. Errors as
// for DosReadDirectory; ERROR_PATH_NOT_FOUND for anything but a directory.
APIRET DosHoldDirectory(const std::string& pszDir, ULONG flHold, HHELD* phHeld);
// The OS/2 path the directory was held under.
const std::string& DosHeldPath(const HHELD& hDir);
// The identity of the held directory.
DIRIDENTITY DosHeldIdentity(const HHELD& hDir);
// Both held directories lie on one file system (a rename between them can
// work; a bind mount may still refuse it, which the caller must expect).
bool DosHeldOnOneDevice(const HHELD& hA, const HHELD& hB);

// The entries of the directory rel below hDir, as DosReadDirectory gives
// them; links are reported as themselves (fLink, no FILE_DIRECTORY), never
// as what they point to. *pUnusable, when given, receives the names left
// out because they hold a backslash. bDosAttributes false: the attribute
// words hold only what the mode and the name tell (directory, read-only,
// hidden for a dot-name); the extended attribute with the rest is not read.
APIRET DosReadDirectoryAt(const HHELD& hDir, const std::string& rel, std::vector<FILEFINDBUF3>* pEntries,
                          std::vector<std::string>* pUnusable = nullptr, bool bDosAttributes = true);
// Whether the subtree rel holds an entry other than a directory whose name
// matches the pattern (a link counts as such an entry), read only as far as
// the first one and without looking at the entries themselves where the
// directory says what they are.
bool DosSubtreeHasFileAt(const HHELD& hDir, const std::string& rel, const std::string& pszPattern);
// The attribute word, size and date of the entry itself (a link is a file).
APIRET DosQueryPathInfoAt(const HHELD& hDir, const std::string& rel, FILESTATUS3* pInfo);
APIRET DosSetPathInfoAt(const HHELD& hDir, const std::string& rel, const FILESTATUS3& info);
// As DosDelete and DosDeleteDir; DosDeleteDirAt also refuses the current
// directory of the held directory's drive.
APIRET DosDeleteAt(const HHELD& hDir, const std::string& rel);
// DosDeleteAt in two steps, for a caller that looks at several files before
// it removes any: DosCheckDeleteAt answers as DosDeleteAt would and changes
// nothing; DosRemoveCheckedAt then removes the entry without looking at it
// again (a file made read-only between the two goes all the same).
APIRET DosCheckDeleteAt(const HHELD& hDir, const std::string& rel);
APIRET DosRemoveCheckedAt(const HHELD& hDir, const std::string& rel);
APIRET DosDeleteDirAt(const HHELD& hDir, const std::string& rel);
// Makes the directory rel, whose parent exists, or finds it there as a real
// directory (*pfCreated tells which). A link standing in its place is
// refused with ERROR_DIRECTORY and never entered; a file there with
// ERROR_ACCESS_DENIED.
APIRET DosCreateDirAt(const HHELD& hDir, const std::string& rel, bool* pfCreated);

// Hard links among the files of one operation: the first copy of a file
// with several names is remembered, and its further names become links to
// that copy, as cp -a keeps them. One per operation; safe between threads.
class DOSLINKS {
public:
    DOSLINKS();
    ~DOSLINKS();
    DOSLINKS(const DOSLINKS&) = delete;
    DOSLINKS& operator=(const DOSLINKS&) = delete;
    struct IMPL;
    std::unique_ptr<IMPL> pImpl;
};

// What the caller of a long copy lends it. The data goes in chunks of at
// most COPY_CHUNK_BYTES, and between two chunks the copy stops when
// *pfCancel is set (ERROR_INTERRUPT: the unfinished copy is dropped, an
// existing target stays whole). *pcbInFlight grows by every chunk written
// and is given back what the copy added when it ends, done or not, so that
// a progress count adds it to the bytes of the files finished. Either may
// be null.
constexpr std::size_t COPY_CHUNK_BYTES = std::size_t(4) << 20;
struct COPYWATCH {
    const std::atomic<bool>* pfCancel = nullptr;
    std::atomic<ULONGLONG>* pcbInFlight = nullptr;
};

// One state of a file: what a copy saw of its source. A file replaced
// since (a program that saves by writing a new file and renaming it over
// the old), written to, or swapped for a link is in another state.
struct FILESTAMP {
    bool fValid = false;  // false: there is no state to compare with (a source written to while it was copied)
    ULONGLONG device = 0;
    ULONGLONG inode = 0;
    ULONGLONG size = 0;
    ULONGLONG links = 0;  // its number of names
    timespec modified{};
    timespec changed{};
};

// DosCopy of relSource below hSource onto relTarget below hTarget, with the
// same guarantees, resolved as said above. pLinks may be null. *pCopied,
// when given, receives the state of the source that the copy holds (of a
// link: the link's own); a source written to while it was copied has none.
// pWatch, when given, is what the caller lends a long copy (COPYWATCH).
// DCPY_NEW_TARGET (here alone): the caller knows no entry of the target's
// name exists (the operation made its directory and has put nothing of
// that name there), so it is not looked up; one that appears meanwhile is
// refused as without DCPY_EXISTING, never replaced.
constexpr ULONG DCPY_NEW_TARGET = 0x100;
APIRET DosCopyAt(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                 const std::string& relTarget, ULONG option, DOSLINKS* pLinks, FILESTAMP* pCopied = nullptr,
                 const COPYWATCH* pWatch = nullptr);

// Deletes the file or link rel below hDir only while it is in the state
// copied describes: the same device and inode, size, last-write time and
// change time (a change time moved on only by other names of the file
// going, as a move of those names does). Otherwise nothing is done and the
// result is ERROR_FILE_CHANGED: whoever saved a newer version meanwhile
// keeps it. With DELETE_CLEAR_PROTECTION a read-only, hidden or system file
// is set to archived only first (read-only alone cleared where archived
// can not be stored), as a move does; without it a read-only file is
// refused (ERROR_ACCESS_DENIED). Every step goes through the entry opened
// once without following it.
constexpr ULONG DELETE_CLEAR_PROTECTION = 0x1;
APIRET DeleteIfUnchangedAt(const HHELD& hDir, const std::string& rel, const FILESTAMP& copied, ULONG flDelete);

// Moves a file, link or whole directory by renaming it, which keeps inode,
// owner, links and times and needs no free space. Without MOVE_REPLACE the
// target must not exist (ERROR_ACCESS_DENIED otherwise, decided by the
// kernel in the same step). MOVE_REPLACE replaces an existing file on the
// terms of DosCopy (never a directory, a read-only file or the source
// itself). ERROR_NOT_SAME_DEVICE where the two lie on different file
// systems or the file system cannot rename that way: the caller copies.
constexpr ULONG MOVE_REPLACE = 0x1;
APIRET DosMoveAt(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                 const std::string& relTarget, ULONG flMove);

// Gives the directory relTarget what a copy keeps of the directory
// relSource: permission bits, last-write time, user extended attributes,
// and owner and group where the process may. Called once its contents are
// written, since writing them changes its time.
// pTimesBefore, when given, are the source's times as they were before the
// operation changed it (a move takes out what the directory held, which
// changes its last-write time): those are kept instead.
struct DOSDIRTIMES {
    timespec atime{};
    timespec mtime{};
};
APIRET DosQueryDirTimesAt(const HHELD& hDir, const std::string& rel, DOSDIRTIMES* pTimes);
APIRET DosCopyDirAttributesAt(const HHELD& hSource, const std::string& relSource, const HHELD& hTarget,
                              const std::string& relTarget, const DOSDIRTIMES* pTimesBefore = nullptr);

// ---------------------------------------------------------------- reasons

// The system's error number behind the last failure of a file service on
// this thread, so that a message can say why ("Permission denied"). 0 where
// the service refused on its own terms (a read-only file, a copy onto
// itself) or nothing failed since ClearFileError: a caller that reports a
// failure clears it before the call it reports on.
void ClearFileError();
int LastFileError();
// The system's text for an error number; empty for 0.
std::string FileErrorText(int err);

// ---------------------------------------------------------------- drives

// Current drive, 1 = A:; *plogical receives the bit map of the drives that
// exist in the drive map (bit 0 = A:).
APIRET DosQueryCurrentDisk(ULONG* pdisknum, ULONG* plogical);
APIRET DosSetDefaultDisk(ULONG disknum);
// Current directory of drive disknum (0 = the current drive), without drive
// and leading backslash ("" for the root). Fails (ERROR_INVALID_DRIVE,
// ERROR_NOT_READY) for a drive that does not answer. A current directory
// removed by another program falls back to the drive's root.
APIRET DosQueryCurrentDir(ULONG disknum, std::string* pszDir);
// Full or drive-relative path; changes that drive's entry and, for the
// current drive, the process's working directory.
APIRET DosSetCurrentDir(const std::string& pszDir);

constexpr ULONG FSAIL_QUERYNAME = 1;
// Name of the file-system driver of a drive ("C:"): "CDFS" for ISO 9660 and
// UDF, "NFS" and "CIFS" for network drives, otherwise the file system's own
// name in capitals ("EXT4", "BTRFS", "TMPFS").
APIRET DosQueryFSAttach(const std::string& pszDevice, ULONG ulOrdinal, ULONG ulInfoLevel,
                        std::string* pszFSDName);

constexpr ULONG FERR_DISABLEHARDERR = 0x0000;
constexpr ULONG FERR_ENABLEHARDERR = 0x0001;
// Accepted; Linux has no hard-error windows, so errors always come back as codes.
APIRET DosError(ULONG error);

// ---------------------------------------------------------------- drive map

// The drive map: letter -> absolute Linux directory. Read at first use from
// DORVANT_DRIVES ("C=/;D=/home/ann"), else from the mount table with C: = /
// and further real mounts from D: in mount-point order. A DORVANT_DRIVES
// that cannot be read as a map is ignored. The run starts on the drive and
// directory holding the process's working directory.
// DrvSetMap replaces it (tests map their temporary trees this way) and
// resets the per-drive current directories to the roots.
bool DrvSetMap(const std::string& mapText);
std::string DrvMapText();
// Reads the mount table again when the map came from it (Refresh All
// Folders): drives still mounted keep their letters and current
// directories, a new mount takes the lowest free letter, an unmounted one
// goes. A map from DORVANT_DRIVES or DrvSetMap stays as it is. When the
// current drive goes, C: becomes current.
void DrvRereadMounts();
// The mount points that the latest read of the mount table left without a
// drive letter (all 26 in use), and so out of the drives, each returned
// once per run: the program names them to the user once.
std::vector<std::string> NewMountsWithoutLetter();

// Translation of an OS/2 path to the Linux path behind it: exact first, then
// a unique case-insensitive match per component. Fails (returns the error)
// for an unmapped drive, a path over MAX_PATH_BYTES, or a component that
// does not exist or matches more than one name; *pLinux then is empty. A
// path whose last component does not exist yet translates with that
// component as written (for creating it).
APIRET DosToLinuxPath(const std::string& os2Path, std::string* pLinux);
// The OS/2 path of a Linux path inside a mapped drive (the longest mapped
// prefix wins); fails for a path outside every drive.
APIRET DosFromLinuxPath(const std::string& linuxPath, std::string* pOs2);
