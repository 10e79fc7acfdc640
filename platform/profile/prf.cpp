#include "platform/profile/prf.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/filesys/dosfile.h"
#include "platform/filesys/doswrite.h"
#include "platform/profile/sha256.h"

struct PRFPLACE {
    ~PRFPLACE()
    {
        if (dirFd >= 0)
            ::close(dirFd);
    }
    int dirFd = -1;          // held (O_PATH); -1 while the directory does not exist yet
    std::string dirPath;     // its Linux path: where it is made at the first write, when fMakeDirs
    std::string name;
    bool fMakeDirs = false;  // the user's own profile: directories missing on the way are made
};

struct PRFPROFILE {
    // One key line, or a run of lines that hold no key. A run is kept as it
    // was read, its lines joined by '\n' (a run of n lines holds n - 1 of
    // them), so that a profile of many comment or blank lines costs little
    // more memory than its size.
    struct LINE {
        std::string text;             // as it is written back: as read, or key=value once written
        std::uint32_t keyBegin = 0;
        std::uint32_t keyLength = 0;  // 0: no key
        std::uint32_t valueBegin = 0;
        // A second line of a key already given is never read but kept as
        // written; it goes when its key is deleted, since it would otherwise
        // come to life as the key's value at the next reading.
        bool fSecond = false;

        bool IsKey() const { return keyLength != 0; }
        std::string_view Key() const { return std::string_view(text).substr(keyBegin, keyLength); }
        std::string_view Value() const { return std::string_view(text).substr(valueBegin); }
    };
    // A "[name]" line and the lines up to the next one. The first section
    // holds the lines before the first "[name]" and has no header; a section
    // without a name (that one, or "[]") is never looked up. An application
    // written twice in the file has two sections of that name.
    struct SECTION {
        std::string name;
        std::string header;  // as read; "[name]" for a new application
        std::list<LINE> lines;
    };
    struct LINEREF {
        SECTION* section = nullptr;
        std::list<LINE>::iterator line;
    };
    // What is known of one application without looking through the file:
    // lists keep every section and line where they are while others are
    // added or removed.
    struct APP {
        std::unordered_map<std::string, std::vector<LINEREF>> keys;  // the value's line first, then second ones
        std::size_t nonBlank = 0;  // lines that keep the application when its keys go
        // Where a new key goes, when known: after insertAfter, or at the
        // start of insertAfter.section when fAtStart.
        bool fInsertKnown = false;
        bool fAtStart = false;
        LINEREF insertAfter;
    };

    HPRFPLACE place;
    std::list<SECTION> sections;
    std::unordered_map<std::string, APP> apps;
    std::string digest;  // of the bytes read
    bool fChanged = false;
};

namespace {

using LINE = PRFPROFILE::LINE;
using SECTION = PRFPROFILE::SECTION;
using LINEREF = PRFPROFILE::LINEREF;
using APP = PRFPROFILE::APP;

// ---------------------------------------------------------------- lines

std::string_view TrimBlanks(std::string_view s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool IsBlank(const LINE& line)
{
    return !line.IsKey() && line.text.find_first_not_of(" \t\n") == std::string::npos;
}

// Whether the last line of a run is blank (a key line is not).
bool EndsBlank(const LINE& line)
{
    if (line.IsKey())
        return false;
    const std::size_t last = line.text.rfind('\n');
    return line.text.find_first_not_of(" \t", last == std::string::npos ? 0 : last + 1) == std::string::npos;
}

LINE KeyLine(const std::string& key, std::string_view value)
{
    LINE line;
    line.text = key + '=';
    line.text += value;
    line.keyLength = std::uint32_t(key.size());
    line.valueBegin = std::uint32_t(key.size() + 1);
    return line;
}

const LINE* FindKey(const PRFPROFILE* p, const std::string& app, const std::string& key)
{
    if (app.empty())
        return nullptr;
    auto a = p->apps.find(app);
    if (a == p->apps.end())
        return nullptr;
    auto k = a->second.keys.find(key);
    return k == a->second.keys.end() ? nullptr : &*k->second.front().line;
}

void Parse(PRFPROFILE* p, const std::string& text)
{
    p->sections.emplace_back();
    SECTION* section = &p->sections.back();
    APP* app = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // CR LF, a lone LF and a lone CR each end a line, so no value ever
        // holds a line break (values with line breaks are refused when written).
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;

        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            std::string name(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
            app = name.empty() ? nullptr : &p->apps[name];
            p->sections.push_back({std::move(name), std::string(line), {}});
            section = &p->sections.back();
            continue;
        }
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, eq));
        // Lines outside an application, without a key, or with a NUL in the
        // key (no caller could name it, and it would end the list of key
        // names) are no keys; they stay as they are.
        if (!app || key.empty() || key.find('\0') != std::string_view::npos) {
            if (!section->lines.empty() && !section->lines.back().IsKey()) {
                LINE& run = section->lines.back();
                const bool wasBlank = IsBlank(run);
                run.text += '\n';
                run.text += line;
                if (app && wasBlank && !IsBlank(run))
                    ++app->nonBlank;
            } else {
                section->lines.push_back({std::string(line)});
                if (app && !IsBlank(section->lines.back()))
                    ++app->nonBlank;
            }
            continue;
        }
        LINE keyLine;
        keyLine.text = line;
        keyLine.keyBegin = std::uint32_t(line.find_first_not_of(" \t"));
        keyLine.keyLength = std::uint32_t(key.size());
        keyLine.valueBegin = std::uint32_t(eq + 1);
        std::vector<LINEREF>& refs = app->keys[std::string(key)];
        keyLine.fSecond = !refs.empty();
        section->lines.push_back(std::move(keyLine));
        refs.push_back({section, std::prev(section->lines.end())});
        ++app->nonBlank;
    }
}

// Where a new key of app goes: after the application's last key, else after
// the last line that is not blank in its last section, so that a blank line
// before the next application stays where it is. Looked for only when a
// deletion made it unknown; each key added keeps it.
void FindInsertPlace(PRFPROFILE* p, const std::string& name, APP& app)
{
    if (app.fInsertKnown)
        return;
    LINEREF lastKey, lastText;
    SECTION* lastSection = nullptr;
    for (SECTION& section : p->sections) {
        if (section.name != name)
            continue;
        lastSection = &section;
        lastText = {};
        for (auto it = section.lines.begin(); it != section.lines.end(); ++it) {
            if (it->IsKey() && !it->fSecond)
                lastKey = {&section, it};
            if (!IsBlank(*it))
                lastText = {&section, it};
        }
    }
    app.fInsertKnown = true;
    app.fAtStart = false;
    if (lastKey.section) {
        app.insertAfter = lastKey;
        return;
    }
    if (!lastText.section) {
        app.fAtStart = true;
        app.insertAfter = {lastSection, lastSection->lines.end()};
        return;
    }
    // A run that ends in blank lines is split after its last line with text.
    LINE& run = *lastText.line;
    if (EndsBlank(run)) {
        std::size_t cut = run.text.size();
        std::size_t lineStart = run.text.rfind('\n');
        while (lineStart != std::string::npos && run.text.find_first_not_of(" \t", lineStart + 1) >= cut) {
            cut = lineStart;
            lineStart = lineStart == 0 ? std::string::npos : run.text.rfind('\n', lineStart - 1);
        }
        LINE rest{run.text.substr(cut + 1)};
        run.text.resize(cut);
        lastText.section->lines.insert(std::next(lastText.line), std::move(rest));
    }
    app.insertAfter = lastText;
}

void AddKey(PRFPROFILE* p, const std::string& name, const std::string& key, const std::string& value)
{
    auto found = p->apps.find(name);
    if (found == p->apps.end()) {
        // A new application, set off from what comes before by a blank line.
        SECTION& last = p->sections.back();
        const bool empty = p->sections.size() == 1
            && std::all_of(last.lines.begin(), last.lines.end(), [](const LINE& l) { return IsBlank(l); });
        if (!empty && (last.lines.empty() || !EndsBlank(last.lines.back())))
            last.lines.push_back({});
        p->sections.push_back({name, "[" + name + "]", {}});
        SECTION* section = &p->sections.back();
        found = p->apps.emplace(name, APP{}).first;
        found->second.fInsertKnown = true;
        found->second.fAtStart = true;
        found->second.insertAfter = {section, section->lines.end()};
    }
    APP& app = found->second;
    FindInsertPlace(p, name, app);
    std::list<LINE>& lines = app.insertAfter.section->lines;
    auto line = lines.insert(app.fAtStart ? lines.begin() : std::next(app.insertAfter.line), KeyLine(key, value));
    app.insertAfter.line = line;
    app.fAtStart = false;
    app.keys[key].push_back({app.insertAfter.section, line});
    ++app.nonBlank;
}

// An application without keys and without any other line but blank ones is
// gone, as on the platform where an application exists through its keys.
void DropAppIfEmpty(PRFPROFILE* p, const std::string& name)
{
    auto found = p->apps.find(name);
    if (found == p->apps.end() || found->second.nonBlank > 0)
        return;
    p->sections.remove_if([&](const SECTION& s) { return !s.name.empty() && s.name == name; });
    p->apps.erase(found);
}

bool IsEmpty(const PRFPROFILE* p)
{
    return p->sections.size() <= 1
        && std::all_of(p->sections.front().lines.begin(), p->sections.front().lines.end(),
                       [](const LINE& l) { return IsBlank(l); });
}

std::string Serialize(const PRFPROFILE* p)
{
    std::string out;
    bool first = true;
    for (const SECTION& section : p->sections) {
        if (!first) {
            out += section.header;
            out += '\n';
        }
        first = false;
        for (const LINE& line : section.lines) {
            out += line.text;
            out += '\n';
        }
    }
    // Blank lines left at the end by a deleted application go with it.
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    return out;
}

// The key names of app, each followed by a NUL, and one NUL more; empty
// when the application has no keys.
std::string KeyList(const PRFPROFILE* p, const std::string& app)
{
    std::string list;
    if (app.empty() || !p->apps.count(app))
        return list;
    for (const SECTION& section : p->sections) {
        if (section.name != app)
            continue;
        for (const LINE& line : section.lines) {
            if (line.IsKey() && !line.fSecond) {
                list += line.Key();
                list += '\0';
            }
        }
    }
    if (!list.empty())
        list += '\0';
    return list;
}

// ---------------------------------------------------------------- files

// A descriptor closed when it goes out of scope.
struct FD {
    explicit FD(int f) : fd(f) {}
    ~FD()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FD(const FD&) = delete;
    FD& operator=(const FD&) = delete;
    int fd;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads the open file whole, unless it is larger than MAX_PROFILE_BYTES: a
// size that fstat does not tell (or that grows meanwhile) still stops the
// read one byte past the limit.
PRFTRUST ReadBounded(int fd, const struct stat& st, std::string* pText)
{
    if (std::uint64_t(st.st_size) > MAX_PROFILE_BYTES)
        return PRFTRUST_TOO_LARGE;
    pText->clear();
    pText->reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const std::size_t room = MAX_PROFILE_BYTES + 1 - pText->size();
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, room));
        if (n == 0)
            return PRFTRUST_OWN;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return PRFTRUST_UNREADABLE;
        }
        pText->append(buf, std::size_t(n));
        if (pText->size() > MAX_PROFILE_BYTES)
            return PRFTRUST_TOO_LARGE;
    }
}

PRFTRUST OpenError(int err)
{
    switch (err) {
    case ENOENT: return PRFTRUST_MISSING;
    case ELOOP: return PRFTRUST_LINK;
    case ENXIO:
    case ENODEV:
    case EOPNOTSUPP: return PRFTRUST_NOT_FILE;
    default: return PRFTRUST_UNREADABLE;
    }
}

// Opens name beneath the directory without following a link and without
// waiting on a FIFO. What is no regular file is turned away before it is
// opened (opening a device may act on it), and again by the descriptor.
PRFTRUST OpenFileAt(int dirFd, const std::string& name, int* pFd, struct stat* pSt)
{
    struct stat before;
    if (::fstatat(dirFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        return OpenError(errno);
    if (S_ISLNK(before.st_mode))
        return PRFTRUST_LINK;
    if (!S_ISREG(before.st_mode))
        return PRFTRUST_NOT_FILE;
    *pFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (*pFd < 0)
        return OpenError(errno);
    if (::fstat(*pFd, pSt) != 0 || !S_ISREG(pSt->st_mode)) {
        ::close(*pFd);
        *pFd = -1;
        return PRFTRUST_NOT_FILE;
    }
    return PRFTRUST_OWN;
}

HINI NewProfile(const HPRFPLACE& place, const std::string* pText)
{
    auto* p = new PRFPROFILE;
    p->place = place;
    if (pText) {
        Parse(p, *pText);
        p->digest = Sha256Hex(*pText);
    } else {
        p->sections.emplace_back();
    }
    return p;
}

// Reads the profile at its place; a file that is not there is an empty
// profile, a directory not made yet too.
HINI ReadProfileAt(const HPRFPLACE& place, PRFTRUST* pWhy)
{
    PRFTRUST why = PRFTRUST_OWN;
    HINI hini = nullptr;
    if (place->dirFd < 0) {
        hini = NewProfile(place, nullptr);
    } else {
        int fd = -1;
        struct stat st;
        why = OpenFileAt(place->dirFd, place->name, &fd, &st);
        FD guard(fd);
        std::string text;
        if (why == PRFTRUST_OWN)
            why = ReadBounded(fd, st, &text);
        if (why == PRFTRUST_MISSING) {
            why = PRFTRUST_OWN;
            hini = NewProfile(place, nullptr);
        } else if (why == PRFTRUST_OWN) {
            hini = NewProfile(place, &text);
        }
    }
    if (pWhy)
        *pWhy = why;
    return hini;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the directories missing on the way to dir, each readable by the
// user alone (the desktop's rule for configuration directories).
bool MakeDirs(const std::string& dir)
{
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string prefix = dir.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

int HoldDirectory(const std::string& dir)
{
    return ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool EnsureDirectory(PRFPLACE* place)
{
    if (place->dirFd >= 0)
        return true;
    if (!place->fMakeDirs || !MakeDirs(place->dirPath))
        return false;
    place->dirFd = HoldDirectory(place->dirPath);
    return place->dirFd >= 0;
}

// The process id in the name ".DORVANT.INI.new<pid>-<n>" that earlier saves
// of the profile gave their temporary file; 0 for any other name.
long EarlierTempPid(const std::string& name, const std::string& profileName)
{
    const std::string prefix = "." + profileName + ".new";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    long pid = 0;
    std::size_t i = prefix.size();
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1L << 30; ++i)
        pid = pid * 10 + (name[i] - '0');
    if (i == prefix.size() || i >= name.size() || name[i] != '-' || i + 1 == name.size())
        return 0;
    for (std::size_t j = i + 1; j < name.size(); ++j) {
        if (name[j] < '0' || name[j] > '9')
            return 0;
    }
    return pid;
}

// Every write of a profile goes here: the data becomes the file only once it
// is whole, through the one safe-new-file routine, beneath the held
// directory. A link in the file's place is refused: renaming over it would
// be safe, but the profile the user has is not the one that would be
// written. The new file keeps the old one's mode and owner (a profile of
// 0600 stays unreadable to others).
bool ReplaceFileAt(PRFPLACE* place, const std::string& data)
{
    if (!EnsureDirectory(place))
        return false;
    const std::string profileName = place->name;
    RemoveStaleTemporaries(place->dirFd, [&](const std::string& name) { return EarlierTempPid(name, profileName); });
    struct stat old;
    const bool existed = ::fstatat(place->dirFd, place->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && S_ISLNK(old.st_mode))
        return false;
    HNEWFILE hf = nullptr;
    if (OpenNewFileAt(place->dirFd, place->name, DCPY_EXISTING | NEWFILE_DURABLE,
                      existed && S_ISREG(old.st_mode) ? &old : nullptr, &hf)
        != NO_ERROR)
        return false;
    APIRET rc = NO_ERROR;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    for (std::size_t done = 0; rc == NO_ERROR && done < data.size(); done += kPiece)
        rc = DosWriteNewFile(hf, data.data() + done, ULONG(std::min(kPiece, data.size() - done)));
    const APIRET closed = DosCloseNewFile(hf, rc == NO_ERROR);
    return rc == NO_ERROR && closed == NO_ERROR;
}

// Removes the profile that was emptied, on the terms of a delete: a
// read-only file stays (the kernel would let root remove it), and so does a
// link.
bool RemoveFileAt(const PRFPLACE* place)
{
    if (place->dirFd < 0)
        return true;
    struct stat st;
    if (::fstatat(place->dirFd, place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
        return false;
    return ::unlinkat(place->dirFd, place->name.c_str(), 0) == 0 || errno == ENOENT;
}

bool IsDrivePath(const std::string& p)
{
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool LinuxPathOf(const std::string& os2Path, std::string* pLinux)
{
    if (os2Path.empty() || os2Path.find('\0') != std::string::npos)
        return false;
    if (!IsDrivePath(os2Path)) {
        *pLinux = os2Path;
        return true;
    }
    // "C:\\DORVANT.INI" (the root directory's form) names C:\DORVANT.INI.
    std::string collapsed;
    for (char c : os2Path) {
        if (c == '\\' && !collapsed.empty() && collapsed.back() == '\\')
            continue;
        collapsed += c;
    }
    return DosToLinuxPath(collapsed, pLinux) == NO_ERROR && !pLinux->empty();
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    std::string dir = home && home[0] == '/' ? home : "";
    if (dir.empty()) {
        if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            dir = pw->pw_dir;
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// ssh's rule for the directories of a file it trusts: each one, from the
// file's own up to the home directory (or / for a file outside it), is owned
// by the user or root and writable by neither group nor others. A writable
// directory anywhere on the way lets another user swap what lies below it.
// The walk goes up through ".." from the held directory, so it judges the
// directories that hold it now, not those a path named a moment ago; dir is
// its path, for naming the one refused.
PRFTRUST JudgeDirectories(int dirFd, std::string dir, std::string* pWhere)
{
    const uid_t uid = ::geteuid();
    struct stat home;
    const std::string homeDir = HomeDirectory();
    const bool haveHome = !homeDir.empty() && ::stat(homeDir.c_str(), &home) == 0;
    FD current(::openat(dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (bool first = true;; first = false) {
        struct stat st;
        if (current.fd < 0 || ::fstat(current.fd, &st) != 0) {
            *pWhere = dir;
            return first ? PRFTRUST_MISSING : PRFTRUST_ABOVE_UNSEEN;
        }
        if (st.st_uid != uid && st.st_uid != 0) {
            *pWhere = dir;
            return first ? PRFTRUST_DIR_OTHER_OWNER : PRFTRUST_ABOVE_OTHER_OWNER;
        }
        if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            *pWhere = dir;
            return first ? PRFTRUST_DIR_WRITABLE : PRFTRUST_ABOVE_WRITABLE;
        }
        if (haveHome && SameFile(st, home))
            return PRFTRUST_OWN;
        FD parent(::openat(current.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat up;
        if (parent.fd >= 0 && ::fstat(parent.fd, &up) == 0 && SameFile(up, st))
            return PRFTRUST_OWN;  // the root
        std::swap(current.fd, parent.fd);
        dir = DirectoryOf(dir);
    }
}

// The working directory as the kernel names it (no link on the way).
std::string WorkingDirectory()
{
    std::vector<char> buf(PATH_MAX);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return ".";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

}  // namespace

// ---------------------------------------------------------------- services

HINI OpenProfile(const std::string& pszFileName, PRFTRUST* pWhy)
{
    PRFTRUST why = PRFTRUST_MISSING;
    if (!pWhy)
        pWhy = &why;
    std::string path;
    if (!LinuxPathOf(pszFileName, &path)) {
        *pWhy = PRFTRUST_MISSING;
        return nullptr;
    }
    // A link is followed here, once: the profile is what it points to, and
    // is written there.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    auto place = std::make_shared<PRFPLACE>();
    place->dirPath = DirectoryOf(path);
    place->name = BaseOf(path);
    place->fMakeDirs = !IsDrivePath(pszFileName) && pszFileName.front() == '/';
    place->dirFd = HoldDirectory(place->dirPath);
    if (place->dirFd < 0 && errno != ENOENT) {
        *pWhy = errno == ENOTDIR ? PRFTRUST_NOT_FILE : PRFTRUST_UNREADABLE;
        return nullptr;
    }
    return ReadProfileAt(place, pWhy);
}

HINI PrfOpenProfile(HAB, const std::string& pszFileName)
{
    return OpenProfile(pszFileName, nullptr);
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, char* pBuffer,
                            ULONG cchBufferMax)
{
    if (!pBuffer || cchBufferMax == 0)
        return 0;
    std::string_view value;
    bool haveValue = pszDefault != nullptr;
    if (pszDefault)
        value = pszDefault;
    if (hini && pszApp && !pszKey) {
        const std::string list = KeyList(hini, pszApp);
        if (!list.empty()) {
            // The list is one block of names and NULs, the last NUL its end.
            const std::size_t length = std::min<std::size_t>(list.size(), cchBufferMax);
            std::memcpy(pBuffer, list.data(), length);
            if (length == cchBufferMax)
                pBuffer[length - 1] = '\0';
            return static_cast<ULONG>(length);
        }
    } else if (hini && pszApp && pszKey) {
        if (const LINE* line = FindKey(hini, pszApp, pszKey)) {
            value = line->Value();
            value = value.substr(0, value.find('\0'));  // up to the first NUL byte
            haveValue = true;
        }
    }
    if (!haveValue)
        return 0;
    const std::size_t length = std::min<std::size_t>(value.size(), cchBufferMax - 1);
    std::memcpy(pBuffer, value.data(), length);
    pBuffer[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen)
{
    if (!hini || !pszApp || !pulReqLen)
        return false;
    std::size_t size = 0;
    if (!pszKey) {
        size = KeyList(hini, pszApp).size();
    } else if (const LINE* line = FindKey(hini, pszApp, pszKey)) {
        const std::string_view value = line->Value();
        size = value.substr(0, value.find('\0')).size() + 1;
    }
    if (size == 0)
        return false;
    *pulReqLen = static_cast<ULONG>(size);
    return true;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData)
{
    if (!hini || !pszApp)
        return false;
    const std::string app = pszApp;
    if (app.empty() || app != TrimBlanks(app) || app.find(']') != std::string::npos || HasLineBreak(app))
        return false;

    if (!pszKey) {
        if (hini->apps.erase(app)) {
            hini->sections.remove_if([&](const SECTION& s) { return s.name == app; });
            hini->fChanged = true;
        }
        return true;
    }
    const std::string key = pszKey;
    if (key.empty() || key != TrimBlanks(key) || key.front() == '[' || key.find('=') != std::string::npos
        || HasLineBreak(key))
        return false;
    if (pszData && HasLineBreak(pszData))
        return false;

    auto found = hini->apps.find(app);
    auto refs = found == hini->apps.end() ? decltype(found->second.keys.end())() : found->second.keys.find(key);
    const bool exists = found != hini->apps.end() && refs != found->second.keys.end();
    if (!pszData) {
        if (exists) {
            APP& a = found->second;
            for (const LINEREF& ref : refs->second)
                ref.section->lines.erase(ref.line);
            a.nonBlank -= refs->second.size();
            a.keys.erase(refs);
            a.fInsertKnown = false;
            DropAppIfEmpty(hini, app);
            hini->fChanged = true;
        }
        return true;
    }
    if (!exists) {
        AddKey(hini, app, key, pszData);
        hini->fChanged = true;
    } else if (LINE& line = *refs->second.front().line; line.Value() != pszData) {
        const bool fSecond = line.fSecond;
        line = KeyLine(key, pszData);
        line.fSecond = fSecond;
        hini->fChanged = true;
    }
    return true;
}

BOOL CloseProfile(HINI hini, std::string* pDigest)
{
    if (!hini)
        return false;
    bool ok = true;
    std::string digest = hini->digest;
    if (hini->fChanged) {
        if (IsEmpty(hini)) {
            ok = RemoveFileAt(hini->place.get());
            digest.clear();
        } else {
            const std::string data = Serialize(hini);
            ok = ReplaceFileAt(hini->place.get(), data);
            digest = Sha256Hex(data);
        }
    }
    if (pDigest)
        *pDigest = ok ? digest : hini->digest;
    delete hini;
    return ok;
}

BOOL PrfCloseProfile(HINI hini)
{
    return CloseProfile(hini, nullptr);
}

BOOL PrfDiscardProfile(HINI hini)
{
    if (!hini)
        return false;
    delete hini;
    return true;
}

const std::string& ProfileDigest(HINI hini)
{
    static const std::string kNone;
    return hini ? hini->digest : kNone;
}

std::string QueryUserDirectory(const char* xdgVariable, const char* belowHome)
{
    std::string dir;
    if (const char* xdg = std::getenv(xdgVariable); xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        dir = HomeDirectory();
        if (dir.empty())
            return {};
        if (dir != "/")
            dir += '/';
        dir += belowHome;
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string PrfQueryUserProfile(const std::string& szDirectory, const std::string& szFile)
{
    const std::string config = QueryUserDirectory("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/" + szDirectory + "/" + szFile;
}

// ---------------------------------------------------------------- found profiles

PRFFOUND FindProfileInWorkingDirectory(const std::string& pszFileName)
{
    PRFFOUND found;
    std::string text;
    if (!LinuxPathOf(pszFileName, &text))
        return found;
    const std::string cwd = WorkingDirectory();
    const std::string name = BaseOf(IsDrivePath(pszFileName) ? pszFileName.substr(pszFileName.rfind('\\') + 1) : text);
    found.linuxPath = !text.empty() && text.front() == '/' ? text : cwd + (cwd == "/" ? "" : "/") + name;
    if (name.empty() || name == "." || name == "..")
        return found;

    auto place = std::make_shared<PRFPLACE>();
    place->dirPath = cwd;
    place->name = name;
    place->dirFd = HoldDirectory(".");
    if (place->dirFd < 0)
        return found;

    // The file's kind first, without opening it; then the directories, so
    // that nothing in a directory others may change is opened at all; then
    // the file itself by its descriptor, which is the one read.
    struct stat st;
    if (::fstatat(place->dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        found.trust = errno == ENOENT ? PRFTRUST_MISSING : PRFTRUST_UNREADABLE;
        return found;
    }
    if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) {
        found.trust = S_ISLNK(st.st_mode) ? PRFTRUST_LINK : PRFTRUST_NOT_FILE;
        return found;
    }
    found.trust = JudgeDirectories(place->dirFd, cwd, &found.where);
    if (found.trust != PRFTRUST_OWN)
        return found;
    int fd = -1;
    found.trust = OpenFileAt(place->dirFd, name, &fd, &st);
    FD guard(fd);
    if (found.trust != PRFTRUST_OWN)
        return found;
    if (st.st_uid != ::geteuid())
        found.trust = PRFTRUST_OTHER_OWNER;
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        found.trust = PRFTRUST_FILE_WRITABLE;
    else
        found.trust = ReadBounded(fd, st, &text);
    if (found.trust != PRFTRUST_OWN)
        return found;
    found.hini = NewProfile(place, &text);
    found.place = place;
    return found;
}

HINI OpenProfileAt(const HPRFPLACE& place, PRFTRUST* pWhy)
{
    if (!place) {
        if (pWhy)
            *pWhy = PRFTRUST_MISSING;
        return nullptr;
    }
    return ReadProfileAt(place, pWhy);
}

bool ProfilePlaceHolds(const HPRFPLACE& place, const std::string& linuxPath)
{
    struct stat here, there;
    return place && place->dirFd >= 0
        && ::fstatat(place->dirFd, place->name.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0
        && ::stat(linuxPath.c_str(), &there) == 0 && SameFile(here, there);
}
