// The drive map, the current drive and the per-drive current directories.
//
// OS/2 keeps a current directory per drive, Linux one per process. The map
// keeps the per-drive entries itself; the process's working directory always
// follows the current directory of the current drive.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/filesys/filesys_p.h"

namespace filesys {
namespace {

// The whole drive map, kept in one g_state behind g_lock. Both arrays are indexed by letter minus
// 'A', and an entry of current is a path relative to the root of the same index. Whoever changes a
// root must clear or replace that entry, or it names a directory of the former place.
struct DRIVESTATE {
    std::array<std::string, 26> root;                       // "" = not mapped
    std::array<std::vector<std::string>, 26> current;       // components below the root
    char currentDrive = 'C';
    bool ready = false;
    bool fromMountTable = false;  // read again by DrvRereadMounts; a chosen map is fixed
    std::vector<std::string> unlettered;  // mounts of the latest read that got no letter
    // Grows only, until the state is reset for tests, so a mount that goes away and comes back is
    // not returned a second time.
    std::set<std::string> named;          // those NewMountsWithoutLetter has returned
};

// Not recursive. Functions ending in Locked expect the caller to hold it, and the public ones take
// it themselves, so calling a public one with the lock held would deadlock.
std::mutex g_lock;
DRIVESTATE g_state;

// Folds case in ASCII only and gives 0 to 25 ('d' becomes 'D', then 3). Anything else gives -1,
// which callers must test before they index with it.
int Index(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = char(letter - 'a' + 'A');
    return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
}

// A file that can not be opened gives an empty string, the same as an empty one. For the mount
// table that means no mounts, so just C: is mapped.
std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mount points in the table escape blanks, tabs, newlines and backslashes
// as octal (\040).
std::string Unescape(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The bound lets an escape end the field: "\040" alone has size 4, and 0 + 3 < 4. A
        // backslash without three octal digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank. The loop's own step skips the
            // backslash and i += 3 the digits.
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The slash test keeps "/mnt/usb2" from counting as below "/mnt/usb". It also means dir must not
// end in a slash, and that "/" does not contain "/home" here; FromLinuxLocked handles that root
// itself.
bool IsBelow(const std::string& path, const std::string& dir)
{
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                           path[dir.size()] == '/');
}

// Drive letters go to places a user keeps files, not to the kernel's and the
// container runtime's own mounts.
bool IsSystemMount(const std::string& mountPoint, const std::string& fsType)
{
    // These types are refused wherever they are mounted. tmpfs and squashfs are absent because
    // only their mounts below /run and /snap are refused; a tmpfs on /tmp may have a letter.
    static const std::set<std::string> pseudo = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "debugfs", "tracefs",
        "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs", "autofs",
        "binfmt_misc", "rpc_pipefs", "nsfs", "efivarfs", "selinuxfs", "devtmpfs", "nfsd",
        "overlay", "ramfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs",
    };
    if (pseudo.count(fsType))
        return true;
    for (const char* dir : {"/proc", "/sys", "/dev", "/var/lib/docker", "/var/lib/containers"})
        if (IsBelow(mountPoint, dir))
            return true;
    if (fsType == "tmpfs" && IsBelow(mountPoint, "/run"))
        return true;
    if (fsType == "squashfs" && IsBelow(mountPoint, "/snap"))
        return true;
    return false;
}

// Call it after the new roots are in place, since it picks among them: the preferred drive, else
// C:, else the first mapped letter. With only D: and F: mapped and 'E' preferred, D: is chosen. It
// does not move the process; that is left to the caller.
void ResetCurrentLocked(char preferred)
{
    for (auto& dir : g_state.current)
        dir.clear();
    int idx = Index(preferred);
    if (idx < 0 || g_state.root[idx].empty()) {
        idx = g_state.root[2].empty() ? -1 : 2;
        for (int i = 0; idx < 0 && i < 26; ++i)
            if (!g_state.root[i].empty())
                idx = i;
    }
    // With nothing mapped the letter is still 'C', so Index of currentDrive is valid at all times
    // even though its root may be empty.
    g_state.currentDrive = idx < 0 ? 'C' : char('A' + idx);
}

// Reads "C=/;D=/mnt/data". One bad pair rejects the whole text, and *pRoots is written only on
// success. Empty pairs are skipped, so a trailing ';' does no harm, and a letter given twice takes
// the later directory.
bool ParseMapText(const std::string& mapText, std::array<std::string, 26>* pRoots)
{
    std::array<std::string, 26> roots;
    bool any = false;
    std::stringstream text(mapText);
    std::string pair;
    while (std::getline(text, pair, ';')) {
        if (pair.empty())
            continue;
        int idx = Index(pair[0]);
        if (idx < 0 || pair.size() < 3 || pair[1] != '=' || pair[2] != '/')
            return false;
        std::string dir = pair.substr(2);
        // "/mnt/data//" becomes "/mnt/data", the form IsBelow needs. Stopping at one character
        // keeps "/" from becoming empty, which would mean not mapped.
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        roots[idx] = dir;
        any = true;
    }
    if (!any)
        return false;
    *pRoots = roots;
    return true;
}

// The OS/2 drive and components of a Linux path, the longest mapped root
// winning. Caller holds the lock.
bool FromLinuxLocked(const std::string& linuxPath, char* pDrive, std::vector<std::string>* pComponents)
{
    if (linuxPath.empty() || linuxPath[0] != '/')
        return false;
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = g_state.root[i];
        if (root.empty())
            continue;
        // Each absolute path lies inside "/", but IsBelow would look for a second slash right
        // after it.
        bool inside = root == "/" || IsBelow(linuxPath, root);
        // With C=/ and D=/mnt/usb, "/mnt/usb/a" fits both, and length 8 beats 1, so D: wins. Of
        // two equal roots the lower letter is kept, because the comparison is strict.
        if (inside && (best < 0 || root.size() > bestLength)) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best < 0)
        return false;
    std::vector<std::string> components;
    // Below a longer root the rest still begins with a slash. That yields an empty first name,
    // which the loop skips.
    std::stringstream rest(linuxPath.substr(g_state.root[best] == "/" ? 0 : bestLength));
    std::string name;
    while (std::getline(rest, name, '/')) {
        if (name.empty() || name == ".")
            continue;
        // A name holding a backslash can not be written in an OS/2 path.
        if (name == ".." || name.find('\\') != std::string::npos)
            return false;
        components.push_back(name);
    }
    *pDrive = char('A' + best);
    *pComponents = components;
    return true;
}

std::vector<std::string> MountedDriveRoots()
{
    auto isDirectory = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    return DriveRootsFromMountInfo(ReadWholeFile("/proc/self/mountinfo"), isDirectory);
}

// Sets the map up on first use, so each public function that reads it calls this first.
// DORVANT_DRIVES wins if it parses; when it is unset or malformed the mount table is read instead.
void EnsureReadyLocked()
{
    if (g_state.ready)
        return;
    g_state.ready = true;
    std::array<std::string, 26> roots;
    const char* env = std::getenv("DORVANT_DRIVES");
    g_state.fromMountTable = !(env && ParseMapText(env, &roots));
    if (g_state.fromMountTable) {
        const std::vector<std::string> mounts = MountedDriveRoots();
        // No old roots means no letters to keep, so the mounts get D: onwards in the order of
        // their paths.
        roots = RemapDriveRoots({}, mounts);
        g_state.unlettered = MountsWithoutLetter(roots, mounts);
    }
    g_state.root = roots;
    ResetCurrentLocked('C');
    // The program starts in the directory the process was started in.
    char cwd[MAX_PATH_BYTES + 1];
    char drive = 0;
    std::vector<std::string> components;
    // With D=/mnt/usb and a start in /mnt/usb/a, the run begins on D: with "a" as its directory.
    // If the directory can not be read or lies under no root, the drive chosen above stays at its
    // root.
    if (::getcwd(cwd, sizeof cwd) && FromLinuxLocked(cwd, &drive, &components)) {
        g_state.currentDrive = drive;
        g_state.current[Index(drive)] = components;
    }
}

std::string LinuxOfCurrentLocked(int idx)
{
    return JoinLinux(g_state.root[idx], g_state.current[idx]);
}

// Opening asks more than that the path exists: a plain file fails, and so does a directory this
// process may not read.
bool Answers(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}  // namespace

// A line such as "40 25 8:17 / /mnt/my\040disk rw shared:5 - ext4 /dev/sdb1 rw" gives "/mnt/my
// disk", "8:17" and "ext4". Splitting at blanks works because those inside a mount point are
// escaped. The results are written only when the line is accepted.
bool ParseMountInfoLine(const std::string& line, std::string* pMountPoint, std::string* pDevice,
                        std::string* pFsType)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::stringstream fields(line);
    std::vector<std::string> field;
    std::string word;
    while (fields >> word)
        field.push_back(word);
    // The number of optional fields varies, so the type is found by the "-" before it. The search
    // starts after the six fixed fields; the minimum keeps a short line from running past the end.
    auto dash = std::find(field.begin() + std::min<std::ptrdiff_t>(6, std::ptrdiff_t(field.size())), field.end(), "-");
    if (field.size() < 5 || dash == field.end() || dash + 1 == field.end())
        return false;
    *pDevice = field[2];
    *pMountPoint = Unescape(field[4]);
    *pFsType = *(dash + 1);
    return true;
}

std::vector<std::string> DriveRootsFromMountInfo(const std::string& mountInfo,
                                                 const std::function<bool(const std::string&)>& isDirectory)
{
    // Two mounts stacked on one place count once, and the sorted order makes the letters
    // independent of the order of mounting.
    std::set<std::string> roots;  // ordered by mount point, each place once
    std::stringstream lines(mountInfo);
    std::string line, mountPoint, device, fsType;
    while (std::getline(lines, line)) {
        if (!ParseMountInfoLine(line, &mountPoint, &device, &fsType))
            continue;
        // "/" is left out because RemapDriveRoots gives it C: in any case.
        if (mountPoint == "/" || mountPoint.empty() || mountPoint[0] != '/' || IsSystemMount(mountPoint, fsType))
            continue;
        // Drops a single file that is bind-mounted. Asked last, so that system mounts are not
        // touched.
        if (!isDirectory(mountPoint))
            continue;
        roots.insert(mountPoint);
    }
    return {roots.begin(), roots.end()};
}

// A mount that is still there keeps its letter, and new ones fill the gaps from D:. With old
// D=/mnt/a and E=/mnt/b and mounts /mnt/b and /mnt/c, E: stays and D: becomes /mnt/c. A: and B:
// are never given out.
std::array<std::string, 26> RemapDriveRoots(const std::array<std::string, 26>& oldRoots,
                                            const std::vector<std::string>& mounts)
{
    std::array<std::string, 26> roots;
    roots[2] = "/";
    const std::set<std::string> mounted(mounts.begin(), mounts.end());
    for (int i = 3; i < 26; ++i)
        if (mounted.count(oldRoots[i]))
            roots[i] = oldRoots[i];
    int next = 3;
    for (const std::string& mount : mounts) {
        if (std::find(roots.begin(), roots.end(), mount) != roots.end())
            continue;
        while (next < 26 && !roots[next].empty())
            ++next;
        // All 23 letters from D: to Z: are taken; MountsWithoutLetter picks up the mounts left
        // over.
        if (next >= 26)
            break;
        roots[next] = mount;
    }
    return roots;
}

std::vector<std::string> MountsWithoutLetter(const std::array<std::string, 26>& roots,
                                             const std::vector<std::string>& mounts)
{
    std::vector<std::string> left;
    for (const std::string& mount : mounts) {
        if (std::find(roots.begin(), roots.end(), mount) == roots.end())
            left.push_back(mount);
    }
    return left;
}

void ResetDriveMapForTests()
{
    std::lock_guard guard(g_lock);
    g_state = DRIVESTATE();
}

// Gives an empty string both for a character that is no drive letter and for a drive that is not
// mapped.
std::string DriveRoot(char letter)
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    int idx = Index(letter);
    return idx < 0 ? std::string() : g_state.root[idx];
}

char CurrentDriveLetter()
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    return g_state.currentDrive;
}

// An empty result may mean the root, an unmapped drive or no letter at all; DriveRoot tells these
// apart.
std::vector<std::string> CurrentDirComponents(char letter)
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    int idx = Index(letter);
    return idx < 0 ? std::vector<std::string>() : g_state.current[idx];
}

}  // namespace filesys

using namespace filesys;

// Parsed before the lock is taken, so a malformed text leaves the old map and the current
// directories as they were.
bool DrvSetMap(const std::string& mapText)
{
    std::array<std::string, 26> roots;
    if (!ParseMapText(mapText, &roots))
        return false;
    std::lock_guard guard(g_lock);
    // Being ready keeps EnsureReadyLocked from later replacing this map with the environment's or
    // the mount table's.
    g_state.ready = true;
    g_state.fromMountTable = false;
    g_state.root = roots;
    // The current drive is kept if the new map has it: from E:, the map "C=/;D=/srv" leads to C:.
    ResetCurrentLocked(g_state.currentDrive);
    // Best effort: a root that does not answer leaves the process where it is.
    (void)::chdir(g_state.root[Index(g_state.currentDrive)].c_str());
    return true;
}

void DrvRereadMounts()
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    if (!g_state.fromMountTable)
        return;
    const std::vector<std::string> mounts = MountedDriveRoots();
    const std::array<std::string, 26> roots = RemapDriveRoots(g_state.root, mounts);
    g_state.unlettered = MountsWithoutLetter(roots, mounts);
    // Must run before the new roots are stored, as it compares the two. Drives whose root is
    // unchanged keep their current directory.
    for (int i = 0; i < 26; ++i)
        if (roots[i] != g_state.root[i])
            g_state.current[i].clear();
    g_state.root = roots;
    // The current drive was unmounted: the run goes on from C:.
    const int current = Index(g_state.currentDrive);
    if (g_state.root[current].empty()) {
        g_state.currentDrive = 'C';
        (void)::chdir(LinuxOfCurrentLocked(2).c_str());
    }
}

std::vector<std::string> NewMountsWithoutLetter()
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    std::vector<std::string> fresh;
    for (const std::string& mount : g_state.unlettered) {
        // The insertion succeeds just once for each mount point, so repeated calls report only
        // what has not been told before. The mounts themselves are read again by DrvRereadMounts,
        // not here.
        if (g_state.named.insert(mount).second)
            fresh.push_back(mount);
    }
    return fresh;
}

std::string DrvMapText()
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    std::string text;
    for (int i = 0; i < 26; ++i) {
        if (g_state.root[i].empty())
            continue;
        if (!text.empty())
            text += ';';
        text += char('A' + i);
        text += '=';
        text += g_state.root[i];
    }
    return text;
}

// Works on the text alone and does not ask whether the path exists. With D=/mnt/usb,
// "/mnt/usb/a/b" becomes "D:\a\b", and the root itself "D:" without a backslash. On failure *pOs2
// is left empty.
APIRET DosFromLinuxPath(const std::string& linuxPath, std::string* pOs2)
{
    pOs2->clear();
    char drive = 0;
    std::vector<std::string> components;
    {
        std::lock_guard guard(g_lock);
        EnsureReadyLocked();
        if (!FromLinuxLocked(linuxPath, &drive, &components))
            return ERROR_PATH_NOT_FOUND;
    }
    std::string os2 = {drive, ':'};
    for (const std::string& name : components)
        os2 += "\\" + name;
    if (os2.size() > MAX_PATH_BYTES)
        return ERROR_FILENAME_EXCED_RANGE;
    *pOs2 = os2;
    return NO_ERROR;
}

// Drives count from 1 and the map has bit 0 for A:. With C: and D: mapped and C: current, the
// number is 3 and the map 4 + 8 = 12. Either pointer may be null.
APIRET DosQueryCurrentDisk(ULONG* pdisknum, ULONG* plogical)
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    ULONG map = 0;
    for (int i = 0; i < 26; ++i)
        if (!g_state.root[i].empty())
            map |= 1u << i;
    if (pdisknum)
        *pdisknum = ULONG(g_state.currentDrive - 'A' + 1);
    if (plogical)
        *plogical = map;
    return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum)
{
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    if (disknum < 1 || disknum > 26 || g_state.root[disknum - 1].empty())
        return ERROR_INVALID_DRIVE;
    g_state.currentDrive = char('A' + disknum - 1);
    // A drive without a medium is still made current, as on OS/2; the
    // process stays where it is until the drive answers.
    (void)::chdir(LinuxOfCurrentLocked(int(disknum - 1)).c_str());
    return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, std::string* pszDir)
{
    pszDir->clear();
    std::lock_guard guard(g_lock);
    EnsureReadyLocked();
    int idx = disknum == 0 ? Index(g_state.currentDrive) : int(disknum) - 1;
    if (idx < 0 || idx >= 26 || g_state.root[idx].empty())
        return ERROR_INVALID_DRIVE;
    // A failure here can mean that just the current directory is gone or that the whole drive is.
    // The root is tried next, and only when it fails too, or was what failed, is the drive not
    // ready.
    if (!Answers(LinuxOfCurrentLocked(idx))) {
        // On OS/2 a current directory cannot be removed; here another
        // program can. The drive then answers from its root, so that it
        // does not vanish from the tree.
        if (g_state.current[idx].empty() || !Answers(g_state.root[idx]))
            return ERROR_NOT_READY;
        // Forgotten only once the root has answered, so a medium that is out for a while does not
        // cost the drive its directory.
        g_state.current[idx].clear();
        if (idx == Index(g_state.currentDrive))
            (void)::chdir(g_state.root[idx].c_str());
    }
    // The result has neither drive nor leading backslash: "a\b" for two components, empty at the
    // root.
    std::string dir;
    for (const std::string& name : g_state.current[idx])
        dir += (dir.empty() ? "" : "\\") + name;
    *pszDir = dir;
    return NO_ERROR;
}

APIRET DosSetCurrentDir(const std::string& pszDir)
{
    RESOLVED path;
    APIRET rc = ResolvePath(pszDir, false, &path);
    // The target has to be a directory, so a missing last component is reported as a missing path.
    if (rc != NO_ERROR)
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
    struct stat st;
    if (::stat(path.linuxPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    std::lock_guard guard(g_lock);
    int idx = Index(path.drive);
    // Only the current drive moves the process; for another drive the entry alone changes, and
    // DosSetDefaultDisk follows it later. The move comes before the entry is stored, so a failure
    // leaves the two in step.
    if (path.drive == g_state.currentDrive && ::chdir(path.linuxPath.c_str()) != 0)
        return FromErrno(errno, ERROR_PATH_NOT_FOUND);
    g_state.current[idx] = path.components;
    return NO_ERROR;
}

APIRET DosQueryFSAttach(const std::string& pszDevice, ULONG /*ulOrdinal*/, ULONG ulInfoLevel,
                        std::string* pszFSDName)
{
    pszFSDName->clear();
    if (ulInfoLevel != FSAIL_QUERYNAME)
        return ERROR_INVALID_LEVEL;
    // Accepts "D:" and "D:\" and nothing longer. The length is tested first, so the characters
    // read here exist.
    if (pszDevice.size() < 2 || pszDevice[1] != ':' || pszDevice.size() > 3 ||
        (pszDevice.size() == 3 && pszDevice[2] != '\\'))
        return ERROR_INVALID_DRIVE;
    std::string root = DriveRoot(pszDevice[0]);
    if (root.empty())
        return ERROR_INVALID_DRIVE;
    struct statfs fsInfo;
    struct stat st;
    if (::statfs(root.c_str(), &fsInfo) != 0 || ::stat(root.c_str(), &st) != 0)
        return ERROR_NOT_READY;
    switch (static_cast<unsigned long>(fsInfo.f_type)) {
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
        *pszFSDName = "CDFS";
        return NO_ERROR;
    case 0x6969:      // NFS
        *pszFSDName = "NFS";
        return NO_ERROR;
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
        *pszFSDName = "CIFS";
        return NO_ERROR;
    default:
        break;
    }
    // Any other file system answers with its own name, found in the mount
    // table by the device number of the drive's root.
    std::stringstream lines(ReadWholeFile("/proc/self/mountinfo"));
    // Built in the "major:minor" form of the table's third field, such as "8:17", so that the two
    // compare as text.
    const std::string rootDevice = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    std::string line, mountPoint, device, fsType, name;
    while (std::getline(lines, line))
        if (ParseMountInfoLine(line, &mountPoint, &device, &fsType) && device == rootDevice)
            name = fsType;
    // No line may match even for a mounted drive: btrfs, for one, can report a device number for
    // its files that the table does not list.
    if (name.empty())
        name = "UNKNOWN";
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    *pszFSDName = name;
    return NO_ERROR;
}

// Accepts any setting, changes nothing and reports success.
APIRET DosError(ULONG /*error*/)
{
    return NO_ERROR;
}
