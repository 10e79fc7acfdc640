#include "platform/profile/prf.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/filesys/dosfile.h"

struct PRFPROFILE {
    // One line of the file. A key line holds its key and value; every other
    // line has no key and is written back exactly as it was read. A second
    // line of a key already given is never read but kept as written; it goes
    // when its key is deleted, since it would otherwise come to life as the
    // key's value at the next reading.
    struct LINE {
        std::string key;
        std::string value;
        std::string text;  // the line as read; empty for a key line written since
        bool fSecond = false;
    };
    // A "[name]" line and the lines up to the next one. sections[0] holds
    // the lines before the first "[name]" and has no header; a section
    // without a name (that one, or "[]") is never looked up. An application
    // written twice in the file has two sections of that name.
    struct SECTION {
        std::string name;
        std::string header;  // as read; "[name]" for a new application
        std::vector<LINE> lines;
    };
    std::string linuxPath;
    bool fMakeDirs = false;  // directories missing on the way are made at the first write
    std::vector<SECTION> sections;
    bool fChanged = false;
};

namespace {

using LINE = PRFPROFILE::LINE;
using SECTION = PRFPROFILE::SECTION;

std::string TrimBlanks(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool HasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

bool IsBlank(const LINE& line)
{
    return line.key.empty() && TrimBlanks(line.text).empty();
}

// The line of pszKey under app (the first, where the key is given twice).
LINE* FindKey(PRFPROFILE* p, const std::string& app, const std::string& key)
{
    for (SECTION& section : p->sections) {
        if (section.name.empty() || section.name != app)
            continue;
        for (LINE& line : section.lines) {
            if (!line.fSecond && !line.key.empty() && line.key == key)
                return &line;
        }
    }
    return nullptr;
}

bool HasApp(const PRFPROFILE* p, const std::string& app)
{
    return !app.empty()
        && std::any_of(p->sections.begin(), p->sections.end(), [&](const SECTION& s) { return s.name == app; });
}

void Parse(PRFPROFILE* p, const std::string& text)
{
    p->sections.push_back({});
    std::size_t pos = 0;
    while (pos < text.size()) {
        // CR LF, a lone LF and a lone CR each end a line, so no value ever
        // holds a line break (values with line breaks are refused when written).
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;

        std::string trimmed = TrimBlanks(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            p->sections.push_back({TrimBlanks(trimmed.substr(1, trimmed.size() - 2)), line, {}});
            continue;
        }
        const std::string& app = p->sections.back().name;
        std::size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? std::string() : TrimBlanks(line.substr(0, eq));
        // Lines outside an application, without a key, or with a NUL in the
        // key (no caller could name it, and it would end the list of key
        // names) are no keys; they stay as they are.
        if (app.empty() || key.empty() || key.find('\0') != std::string::npos)
            p->sections.back().lines.push_back({{}, {}, line});
        else if (FindKey(p, app, key))
            p->sections.back().lines.push_back({key, {}, line, true});
        else
            p->sections.back().lines.push_back({key, line.substr(eq + 1), line});
    }
}

// A new key goes after the application's last key, else after the last
// line that is not blank in its last section, so that a blank line before
// the next application stays where it is.
void AddKey(PRFPROFILE* p, const std::string& app, const std::string& key, const std::string& value)
{
    SECTION* target = nullptr;
    std::size_t at = 0;
    bool targetHasKey = false;
    for (SECTION& section : p->sections) {
        if (section.name != app)
            continue;
        std::size_t afterKey = 0, afterText = 0;
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            if (!section.lines[i].key.empty() && !section.lines[i].fSecond)
                afterKey = i + 1;
            if (!IsBlank(section.lines[i]))
                afterText = i + 1;
        }
        if (afterKey > 0) {
            target = &section;
            at = afterKey;
            targetHasKey = true;
        } else if (!targetHasKey) {
            target = &section;
            at = afterText;
        }
    }
    if (!target) {
        // A new application, set off from what comes before by a blank line.
        SECTION& last = p->sections.back();
        bool empty = p->sections.size() == 1
            && std::all_of(last.lines.begin(), last.lines.end(), [](const LINE& l) { return IsBlank(l); });
        if (!empty && (last.lines.empty() || !IsBlank(last.lines.back())))
            last.lines.push_back({});
        p->sections.push_back({app, "[" + app + "]", {}});
        target = &p->sections.back();
        at = 0;
    }
    target->lines.insert(target->lines.begin() + static_cast<std::ptrdiff_t>(at), LINE{key, value, {}});
}

// An application without keys and without any other line but blank ones is
// gone, as on the platform where an application exists through its keys.
void DropAppIfEmpty(PRFPROFILE* p, const std::string& app)
{
    for (const SECTION& section : p->sections) {
        if (section.name == app
            && std::any_of(section.lines.begin(), section.lines.end(), [](const LINE& l) { return !IsBlank(l); }))
            return;
    }
    std::erase_if(p->sections, [&](const SECTION& s) { return !s.name.empty() && s.name == app; });
}

bool IsEmpty(const PRFPROFILE* p)
{
    return p->sections.size() <= 1
        && std::all_of(p->sections.front().lines.begin(), p->sections.front().lines.end(),
                       [](const LINE& l) { return IsBlank(l); });
}

bool ReadWhole(int fd, std::string* out)
{
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out->append(buf, static_cast<std::size_t>(n));
    }
}

bool WriteWhole(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Serialize(const PRFPROFILE* p)
{
    std::string out;
    for (std::size_t i = 0; i < p->sections.size(); ++i) {
        const SECTION& section = p->sections[i];
        if (i > 0)
            out += section.header + '\n';
        for (const LINE& line : section.lines)
            out += (!line.key.empty() && line.text.empty() ? line.key + '=' + line.value : line.text) + '\n';
    }
    // Blank lines left at the end by a deleted application go with it.
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    return out;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

// Writes the file through a new file in the same directory and a rename, so
// that readers and a failure part-way never see a half-written profile.
bool ReplaceFile(const std::string& target, const std::string& data, bool fMakeDirs)
{
    // Renaming over a symbolic link would replace the link; write where it
    // points instead.
    std::string path = target;
    struct stat st;
    bool existed = ::lstat(target.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) {
            path = real;
            std::free(real);
        }
        existed = ::stat(path.c_str(), &st) == 0;
    }

    static std::atomic<unsigned> counter{0};
    const std::string dir = DirectoryOf(path);
    const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/." + base + ".new" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == ENOENT && fMakeDirs && attempt == 0) {
            fMakeDirs = false;
            if (!MakeDirs(dir))
                return false;
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    if (existed) {
        // The new file takes the old one's place: keep its permissions and owner.
        ::fchmod(fd, st.st_mode & 07777);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only root may give a file away; another user's file keeps ours.
        }
    }
    bool ok = WriteWhole(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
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

}  // namespace

HINI PrfOpenProfile(HAB, const std::string& pszFileName)
{
    std::string linuxPath;
    if (!LinuxPathOf(pszFileName, &linuxPath))
        return nullptr;
    auto* p = new PRFPROFILE;
    p->linuxPath = linuxPath;
    p->fMakeDirs = !IsDrivePath(pszFileName) && pszFileName.front() == '/';
    int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            p->sections.push_back({});
            return p;
        }
        delete p;
        return nullptr;
    }
    struct stat st;
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadWhole(fd, &text);
    ::close(fd);
    if (!ok) {
        delete p;
        return nullptr;
    }
    Parse(p, text);
    return p;
}

namespace {

// The key names of app, each followed by a NUL, and one NUL more; empty
// when the application has no keys.
std::string KeyList(PRFPROFILE* p, const std::string& app)
{
    std::string list;
    for (const SECTION& section : p->sections) {
        if (section.name.empty() || section.name != app)
            continue;
        for (const LINE& line : section.lines) {
            if (!line.key.empty() && !line.fSecond)
                list += line.key + '\0';
        }
    }
    if (!list.empty())
        list += '\0';
    return list;
}

}  // namespace

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, char* pBuffer,
                            ULONG cchBufferMax)
{
    if (!pBuffer || cchBufferMax == 0)
        return 0;
    const char* value = pszDefault;
    std::size_t length = pszDefault ? std::strlen(pszDefault) : 0;
    std::string list;
    if (hini && pszApp && !pszKey) {
        list = KeyList(hini, pszApp);
        if (!list.empty()) {
            // The list is one block of names and NULs, the last NUL its end.
            length = std::min<std::size_t>(list.size(), cchBufferMax);
            std::memcpy(pBuffer, list.data(), length);
            if (length == cchBufferMax)
                pBuffer[length - 1] = '\0';
            return static_cast<ULONG>(length);
        }
    } else if (hini && pszApp && pszKey) {
        if (const LINE* line = FindKey(hini, pszApp, pszKey)) {
            value = line->value.c_str();
            length = std::strlen(value);  // up to the first NUL byte
        }
    }
    if (!value)
        return 0;
    length = std::min<std::size_t>(length, cchBufferMax - 1);
    std::memcpy(pBuffer, value, length);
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
        size = std::strlen(line->value.c_str()) + 1;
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
        if (HasApp(hini, app)) {
            std::erase_if(hini->sections, [&](const SECTION& s) { return s.name == app; });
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

    LINE* line = FindKey(hini, app, key);
    if (!pszData) {
        if (line) {
            for (SECTION& section : hini->sections) {
                if (section.name == app)
                    std::erase_if(section.lines, [&](const LINE& l) { return l.key == key; });
            }
            DropAppIfEmpty(hini, app);
            hini->fChanged = true;
        }
        return true;
    }
    if (!line) {
        AddKey(hini, app, key, pszData);
        hini->fChanged = true;
    } else if (line->value != pszData) {
        line->value = pszData;
        line->text.clear();
        hini->fChanged = true;
    }
    return true;
}

BOOL PrfCloseProfile(HINI hini)
{
    if (!hini)
        return false;
    bool ok = true;
    if (hini->fChanged) {
        if (IsEmpty(hini))
            ok = ::unlink(hini->linuxPath.c_str()) == 0 || errno == ENOENT;
        else
            ok = ReplaceFile(hini->linuxPath, Serialize(hini), hini->fMakeDirs);
    }
    delete hini;
    return ok;
}

BOOL PrfDiscardProfile(HINI hini)
{
    if (!hini)
        return false;
    delete hini;
    return true;
}

std::string PrfQueryUserProfile(const std::string& szDirectory, const std::string& szFile)
{
    auto below = [&](std::string dir) {
        while (!dir.empty() && dir.back() == '/')
            dir.pop_back();
        return dir + "/" + szDirectory + "/" + szFile;
    };
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return below(config);
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    if (homeDir.empty()) {
        if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            homeDir = pw->pw_dir;
    }
    if (homeDir.empty())
        return {};
    while (!homeDir.empty() && homeDir.back() == '/')
        homeDir.pop_back();
    return below(homeDir + "/.config");
}

PRFTRUST PrfQueryProfileTrust(const std::string& pszFileName, std::string* pLinuxPath)
{
    std::string path;
    pLinuxPath->clear();
    if (!LinuxPathOf(pszFileName, &path))
        return PRFTRUST_MISSING;
    *pLinuxPath = path;
    // Look at both through the directory opened once, so that the file
    // judged is the one in the directory judged.
    std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return PRFTRUST_MISSING;
    struct stat dirSt, fileSt;
    bool haveDir = ::fstat(dfd, &dirSt) == 0;
    bool haveFile = ::fstatat(dfd, name.c_str(), &fileSt, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dfd);
    if (!haveDir || !haveFile)
        return PRFTRUST_MISSING;
    const uid_t uid = ::geteuid();
    if (S_ISLNK(fileSt.st_mode))
        return PRFTRUST_LINK;
    if (!S_ISREG(fileSt.st_mode))
        return PRFTRUST_NOT_FILE;
    if (fileSt.st_uid != uid)
        return PRFTRUST_OTHER_OWNER;
    if (fileSt.st_mode & (S_IWGRP | S_IWOTH))
        return PRFTRUST_FILE_WRITABLE;
    // Whoever may write the directory may put another file in the profile's
    // place; root may anyway.
    if (dirSt.st_uid != uid && dirSt.st_uid != 0)
        return PRFTRUST_DIR_OTHER_OWNER;
    if (dirSt.st_mode & (S_IWGRP | S_IWOTH))
        return PRFTRUST_DIR_WRITABLE;
    return PRFTRUST_OWN;
}
