#include "platform/profile/prf.h"

#include <fcntl.h>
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
    using KEYS = std::vector<std::pair<std::string, std::string>>;
    std::string linuxPath;
    std::vector<std::pair<std::string, KEYS>> apps;  // in file order
    bool fChanged = false;
};

namespace {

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

PRFPROFILE::KEYS* FindApp(PRFPROFILE* p, const std::string& app)
{
    for (auto& [name, keys] : p->apps) {
        if (name == app)
            return &keys;
    }
    return nullptr;
}

// Lines that are neither "[app]" nor "key=value" inside an application are
// skipped; of a key given twice the first counts.
void Parse(PRFPROFILE* p, const std::string& text)
{
    PRFPROFILE::KEYS* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A carriage return ends a line as well, so no value ever holds one
        // (values with line breaks are refused when written).
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;

        std::string trimmed = TrimBlanks(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            std::string app = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
            if (app.empty()) {
                current = nullptr;
                continue;
            }
            current = FindApp(p, app);
            if (!current) {
                p->apps.emplace_back(app, PRFPROFILE::KEYS{});
                current = &p->apps.back().second;
            }
            continue;
        }
        std::size_t eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        std::string key = TrimBlanks(line.substr(0, eq));
        if (key.empty())
            continue;
        bool known = false;
        for (const auto& kv : *current)
            known = known || kv.first == key;
        if (!known)
            current->emplace_back(key, line.substr(eq + 1));
    }
    // An application whose every line was malformed holds nothing.
    std::erase_if(p->apps, [](const auto& app) { return app.second.empty(); });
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
    for (const auto& [app, keys] : p->apps) {
        if (!out.empty())
            out += '\n';
        out += '[' + app + "]\n";
        for (const auto& [key, value] : keys)
            out += key + '=' + value + '\n';
    }
    return out;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the file through a new file in the same directory and a rename, so
// that readers and a failure part-way never see a half-written profile.
bool ReplaceFile(const std::string& target, const std::string& data)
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
    if (os2Path.empty())
        return false;
    if (!IsDrivePath(os2Path)) {
        std::string rel = os2Path;
        for (char& c : rel) {
            if (c == '\\')
                c = '/';
        }
        *pLinux = rel;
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
    int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return p;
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

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, char* pBuffer,
                            ULONG cchBufferMax)
{
    if (!pBuffer || cchBufferMax == 0)
        return 0;
    const char* value = pszDefault;
    std::size_t length = pszDefault ? std::strlen(pszDefault) : 0;
    if (hini && pszApp && pszKey) {
        if (PRFPROFILE::KEYS* keys = FindApp(hini, pszApp)) {
            for (const auto& [key, text] : *keys) {
                if (key == pszKey) {
                    value = text.c_str();
                    length = std::strlen(value);  // up to the first NUL byte
                    break;
                }
            }
        }
    }
    if (!value)
        return 0;
    length = std::min<std::size_t>(length, cchBufferMax - 1);
    std::memcpy(pBuffer, value, length);
    pBuffer[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData)
{
    if (!hini || !pszApp)
        return false;
    const std::string app = pszApp;
    if (app.empty() || app != TrimBlanks(app) || app.find(']') != std::string::npos || HasLineBreak(app))
        return false;

    if (!pszKey) {
        std::size_t before = hini->apps.size();
        std::erase_if(hini->apps, [&](const auto& a) { return a.first == app; });
        hini->fChanged = hini->fChanged || hini->apps.size() != before;
        return true;
    }
    const std::string key = pszKey;
    if (key.empty() || key != TrimBlanks(key) || key.front() == '[' || key.find('=') != std::string::npos
        || HasLineBreak(key))
        return false;
    if (pszData && HasLineBreak(pszData))
        return false;

    PRFPROFILE::KEYS* keys = FindApp(hini, app);
    if (!pszData) {
        if (keys) {
            std::size_t before = keys->size();
            std::erase_if(*keys, [&](const auto& kv) { return kv.first == key; });
            hini->fChanged = hini->fChanged || keys->size() != before;
            if (keys->empty())
                std::erase_if(hini->apps, [&](const auto& a) { return a.first == app; });
        }
        return true;
    }
    if (!keys) {
        hini->apps.emplace_back(app, PRFPROFILE::KEYS{});
        keys = &hini->apps.back().second;
    }
    hini->fChanged = true;
    for (auto& kv : *keys) {
        if (kv.first == key) {
            kv.second = pszData;
            return true;
        }
    }
    keys->emplace_back(key, pszData);
    return true;
}

BOOL PrfCloseProfile(HINI hini)
{
    if (!hini)
        return false;
    bool ok = true;
    if (hini->fChanged) {
        if (hini->apps.empty())
            ok = ::unlink(hini->linuxPath.c_str()) == 0 || errno == ENOENT;
        else
            ok = ReplaceFile(hini->linuxPath, Serialize(hini));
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
