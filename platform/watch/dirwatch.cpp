#include "platform/watch/dirwatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/filesys/dosfile.h"
#include "platform/pm/pmqt.h"

namespace {

// What changes a listing. Not IN_MODIFY: a file being written would hand
// on a change every GATHER_MS for as long as it grows; its new size shows
// when it is closed (IN_CLOSE_WRITE).
constexpr uint32_t WATCH_MASK = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE
                                | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

struct DirectoryWatch::IMPL {
    QPointer<QWidget> window;
    HANDLER handler;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer timer;
    QElapsedTimer clock;
    qint64 nsNextAllowed = 0;  // on clock
    std::unordered_map<int, std::vector<std::string>> dirsOf;  // watch descriptor: the directories behind it
    std::map<std::string, int> watchOf;                         // directory: its watch descriptor
    std::set<std::string> changed;
    ULONG nDeferrals = 0;

    void Read();
    void Schedule(qint64 msAtLeast);
    void HandOn();
    bool TakesInput() const;
    void Forget(int wd);
};

// Everything waiting in the queue at once: an unpacked archive puts
// thousands of events there between two reads.
void DirectoryWatch::IMPL::Read()
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: every directory may have changed.
                for (const auto& [dir, wd] : watchOf)
                    changed.insert(dir);
                continue;
            }
            const auto it = dirsOf.find(event->wd);
            if (it == dirsOf.end())
                continue;
            changed.insert(it->second.begin(), it->second.end());
            // The directory is gone (or its file system): the watch with it.
            if (event->mask & IN_IGNORED)
                Forget(event->wd);
        }
    }
    Schedule(FIRST_MS);
}

void DirectoryWatch::IMPL::Forget(int wd)
{
    const auto it = dirsOf.find(wd);
    if (it == dirsOf.end())
        return;
    for (const std::string& dir : it->second)
        watchOf.erase(dir);
    dirsOf.erase(it);
}

void DirectoryWatch::IMPL::Schedule(qint64 msAtLeast)
{
    if (changed.empty() || timer.isActive())
        return;
    // Rounded up: GATHER_MS is a lower bound.
    const qint64 msLeft = (nsNextAllowed - clock.nsecsElapsed() + 999'999) / 1'000'000;
    timer.start(static_cast<int>(std::max<qint64>(std::max(msAtLeast, msLeft), 0)));
}

bool DirectoryWatch::IMPL::TakesInput() const
{
    return window && window->isEnabled() && !QApplication::activeModalWidget();
}

void DirectoryWatch::IMPL::HandOn()
{
    if (changed.empty())
        return;
    if (!TakesInput()) {
        ++nDeferrals;
        Schedule(FIRST_MS);
        return;
    }
    const std::vector<std::string> dirs(changed.begin(), changed.end());
    changed.clear();
    if (!handler(dirs)) {
        ++nDeferrals;
        changed.insert(dirs.begin(), dirs.end());
        Schedule(FIRST_MS);
        return;
    }
    // Measured from the end of the hand-over: a re-read that takes long
    // still leaves the window thread GATHER_MS for the user.
    nsNextAllowed = clock.nsecsElapsed() + qint64(GATHER_MS) * 1'000'000;
    Schedule(0);
}

DirectoryWatch::DirectoryWatch(HWND hwnd, HANDLER handler) : p(std::make_unique<IMPL>())
{
    p->window = WidgetOf(hwnd);
    p->handler = std::move(handler);
    p->clock.start();
    p->timer.setSingleShot(true);
    // A coarse timer may fire 5% early, and GATHER_MS is a lower bound.
    p->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&p->timer, &QTimer::timeout, [impl = p.get()] { impl->HandOn(); });
    p->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (p->fd >= 0) {
        p->notifier = new QSocketNotifier(p->fd, QSocketNotifier::Read);
        QObject::connect(p->notifier, &QSocketNotifier::activated, [impl = p.get()] { impl->Read(); });
    }
}

DirectoryWatch::~DirectoryWatch()
{
    delete p->notifier;
    if (p->fd >= 0)
        ::close(p->fd);
}

void DirectoryWatch::Watch(const std::vector<std::string>& os2Dirs)
{
    if (p->fd < 0)
        return;
    const std::set<std::string> wanted(os2Dirs.begin(), os2Dirs.end());
    for (auto it = p->watchOf.begin(); it != p->watchOf.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        const int wd = it->second;
        p->changed.erase(it->first);
        std::vector<std::string>& dirs = p->dirsOf[wd];
        dirs.erase(std::remove(dirs.begin(), dirs.end(), it->first), dirs.end());
        if (dirs.empty()) {
            p->dirsOf.erase(wd);
            ::inotify_rm_watch(p->fd, wd);
        }
        it = p->watchOf.erase(it);
    }
    for (const std::string& dir : wanted) {
        std::string linuxPath;
        if (p->watchOf.count(dir) || DosToLinuxPath(dir, &linuxPath) != NO_ERROR)
            continue;
        // A directory reached by two paths (a link) has one watch for both.
        const int wd = ::inotify_add_watch(p->fd, linuxPath.c_str(), WATCH_MASK);
        if (wd < 0)
            continue;
        p->watchOf[dir] = wd;
        p->dirsOf[wd].push_back(dir);
    }
}

std::vector<std::string> DirectoryWatch::Watched() const
{
    std::vector<std::string> dirs;
    for (const auto& [dir, wd] : p->watchOf)
        dirs.push_back(dir);
    return dirs;
}

ULONG DirectoryWatch::Deferrals() const
{
    return p->nDeferrals;
}
