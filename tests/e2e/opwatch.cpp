// What the end-to-end test of a long operation measures from outside the
// program.
//
//   opwatch ping WINDOW COUNT
//       sends the window manager's ping (_NET_WM_PING) to WINDOW COUNT
//       times, one after the other answer, and prints the slowest answer
//       in milliseconds, or "unanswered" when one took more than 5 s.
//   opwatch digest DIR
//       prints the number of entries of DIR and a digest of their names,
//       kinds, sizes and contents, so that a directory can be compared with
//       itself before and after.
//   opwatch whole SRC DST
//       every entry of DST is a regular file of the same name in SRC with
//       the same bytes; prints their number, or names the first that is not
//       and exits 1.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: opwatch ping WINDOW COUNT | digest DIR | whole SRC DST\n");
    return 2;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

// As a window manager pings: WM_PROTOCOLS with _NET_WM_PING to the
// client's window; the client sends it back to the root window, to those
// who select structure or substructure events there (Qt sends it with
// StructureNotify and SubstructureRedirect, others with SubstructureNotify).
int Ping(xcb_window_t window, int count)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "opwatch: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    long slowest = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t stamp = std::uint32_t(1000 + i);
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = stamp;
        event.data.data32[2] = window;
        const auto sent = std::chrono::steady_clock::now();
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        bool answered = false;
        while (!answered) {
            const long waited = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - sent)
                                          .count());
            if (waited > 5000) {
                std::printf("unanswered\n");
                return 1;
            }
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(xcb_poll_for_event(c), &std::free);
            if (!e) {
                if (xcb_connection_has_error(c))
                    return 1;
                usleep(1000);
                continue;
            }
            if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(e.get());
            answered = reply->type == protocols && reply->data.data32[0] == ping && reply->data.data32[1] == stamp;
            if (answered)
                slowest = std::max(slowest, waited);
        }
    }
    std::printf("%ld\n", slowest);
    xcb_disconnect(c);
    return 0;
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    while (const dirent* entry = ::readdir(d)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadAll(const std::string& path, std::string* pData)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    pData->clear();
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        pData->append(buffer, std::size_t(n));
    ::close(fd);
    return n == 0;
}

// FNV-1a, 64 bits.
void Mix(std::uint64_t* pHash, const std::string& data)
{
    for (unsigned char ch : data)
        *pHash = (*pHash ^ ch) * 1099511628211ull;
}

int Digest(const std::string& dir)
{
    std::uint64_t hash = 14695981039346656037ull;
    const std::vector<std::string> names = Names(dir);
    std::string data;
    for (const std::string& name : names) {
        struct stat st;
        if (::lstat((dir + "/" + name).c_str(), &st) != 0)
            return 1;
        Mix(&hash, name + '\0' + std::to_string(st.st_mode & S_IFMT) + '\0' + std::to_string(st.st_size));
        if (S_ISREG(st.st_mode)) {
            if (!ReadAll(dir + "/" + name, &data))
                return 1;
            Mix(&hash, data);
        }
    }
    std::printf("%zu %016llx\n", names.size(), static_cast<unsigned long long>(hash));
    return 0;
}

int Whole(const std::string& src, const std::string& dst)
{
    const std::vector<std::string> names = Names(dst);
    std::string theirs, ours;
    for (const std::string& name : names) {
        struct stat st;
        if (::lstat((dst + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::printf("not a file: %s\n", name.c_str());
            return 1;
        }
        if (!ReadAll(src + "/" + name, &theirs)) {
            std::printf("not in the source: %s\n", name.c_str());
            return 1;
        }
        if (!ReadAll(dst + "/" + name, &ours) || ours != theirs) {
            std::printf("not whole: %s (%zu of %zu bytes)\n", name.c_str(), ours.size(), theirs.size());
            return 1;
        }
    }
    std::printf("%zu\n", names.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "ping" && argc == 4)
        return Ping(xcb_window_t(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
    if (what == "digest" && argc == 3)
        return Digest(argv[2]);
    if (what == "whole" && argc == 4)
        return Whole(argv[2], argv[3]);
    return Usage();
}
