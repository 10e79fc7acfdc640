// A drag source that writes its item itself (XdndDirectSave0), for the
// end-to-end tests of such drops. Plain xcb, so that the test decides every
// answer, refusals and large transfers in pieces included.
//
//   xdssource OUT NAME MODE [CONTENT]
//
// shows a window "XdsSource". A press of a mouse button on it starts a drag
// of one item with the suggested file name NAME; the release over a window
// that takes drops drops it there. MODE says how the source answers the
// target's request to write the item:
//   S        writes CONTENT into the file the target names, answers "S"
//   E        answers "E" (it would have told its user why)
//   F        answers "F" and offers nothing else
//   F+data   answers "F" and hands over CONTENT as application/octet-stream,
//            in pieces of 64 KiB (INCR) when it is larger than that
//   busy:N   refuses the request N times, then acts as S
// CONTENT is the text itself, or @FILE for the bytes of FILE.
//
// When the drag ends OUT receives a line per event: "uri URI" for every
// request to write, "answer X" (X the letter, or "refused"), "data N" for
// N bytes handed over, and last "finished ACCEPTED" or "cancelled". OUT is
// written whole under another name and renamed into place, so a script
// that waits for it never reads half of it.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPiece = 65536;

xcb_connection_t* c = nullptr;
xcb_window_t root = XCB_NONE;
xcb_window_t self = XCB_NONE;

std::string out;
std::string suggested;
std::string mode;
std::string content;
int busy = 0;
std::string events;

// A large value on its way in pieces.
struct INCRTRANSFER {
    bool active = false;
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    std::size_t offset = 0;
} incr;

xcb_atom_t Atom(const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

void Note(const std::string& line)
{
    events += line + '\n';
}

[[noreturn]] void Finish(const std::string& last)
{
    Note(last);
    {
        std::ofstream file(out + ".part", std::ios::binary);
        file << events;
    }
    std::rename((out + ".part").c_str(), out.c_str());
    std::exit(0);
}

std::string Property(xcb_window_t window, xcb_atom_t property)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                               nullptr),
        &std::free);
    if (!reply)
        return "";
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

void SetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, const void* data,
                 std::size_t count)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, format, std::uint32_t(count), data);
}

// The local path of a file:// URI (with or without a host), "" for any other.
std::string PathOf(const std::string& uri)
{
    if (uri.rfind("file://", 0) != 0)
        return "";
    const std::size_t slash = uri.find('/', 7);
    if (slash == std::string::npos)
        return "";
    std::string path;
    for (std::size_t i = slash; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size()) {
            path += char(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

void SendMessage(xcb_window_t target, const char* type, std::uint32_t d1, std::uint32_t d2 = 0,
                 std::uint32_t d3 = 0, std::uint32_t d4 = 0)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target;
    event.type = Atom(type);
    event.data.data32[0] = self;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

std::vector<xcb_atom_t> Types()
{
    std::vector<xcb_atom_t> types = {Atom("XdndDirectSave0")};
    if (mode == "F+data")
        types.push_back(Atom("application/octet-stream"));
    return types;
}

// The window under the pointer that takes drops, none over this one.
xcb_window_t TargetAt(std::int16_t x, std::int16_t y)
{
    const xcb_atom_t aware = Atom("XdndAware");
    xcb_window_t window = root;
    for (int depth = 0; depth < 16; ++depth) {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, root, window, x, y), nullptr),
            &std::free);
        if (!reply || reply->child == XCB_NONE || reply->child == self)
            return XCB_NONE;
        window = reply->child;
        if (!Property(window, aware).empty())
            return window;
    }
    return XCB_NONE;
}

struct DRAG {
    bool active = false;
    xcb_window_t target = XCB_NONE;
    bool accepted = false;
} drag;

void StartDrag(xcb_timestamp_t time)
{
    const std::uint16_t grabbed = XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    xcb_grab_pointer(c, 0, self, grabbed, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, time);
    xcb_set_selection_owner(c, self, Atom("XdndSelection"), time);
    SetProperty(self, Atom("XdndDirectSave0"), Atom("text/plain"), 8, suggested.data(), suggested.size());
    const std::vector<xcb_atom_t> types = Types();
    SetProperty(self, Atom("XdndTypeList"), XCB_ATOM_ATOM, 32, types.data(), types.size());
    xcb_flush(c);
    drag.active = true;
}

void MoveTo(std::int16_t x, std::int16_t y, xcb_timestamp_t time)
{
    const xcb_window_t target = TargetAt(x, y);
    if (target != drag.target) {
        if (drag.target != XCB_NONE)
            SendMessage(drag.target, "XdndLeave", 0);
        drag.target = target;
        drag.accepted = false;
        if (target != XCB_NONE) {
            const std::vector<xcb_atom_t> types = Types();
            SendMessage(target, "XdndEnter", 5u << 24, types[0], types.size() > 1 ? types[1] : 0);
        }
    }
    if (drag.target != XCB_NONE)
        SendMessage(drag.target, "XdndPosition", 0, (std::uint32_t(x) << 16) | std::uint16_t(y), time,
                    Atom("XdndActionCopy"));
}

void Release(xcb_timestamp_t time)
{
    xcb_ungrab_pointer(c, time);
    drag.active = false;
    if (drag.target == XCB_NONE || !drag.accepted) {
        if (drag.target != XCB_NONE)
            SendMessage(drag.target, "XdndLeave", 0);
        Finish("cancelled");
    }
    SendMessage(drag.target, "XdndDrop", 0, time);
}

// Writes the item where the target says and tells the answer.
char WriteItem()
{
    const std::string uri = Property(self, Atom("XdndDirectSave0"));
    Note("uri " + uri);
    if (mode == "E" || mode == "F" || mode == "F+data")
        return mode[0];
    const std::string path = PathOf(uri);
    std::ofstream file(path, std::ios::binary);
    file << content;
    file.close();
    return !path.empty() && file ? 'S' : 'E';
}

void Answer(const xcb_selection_request_event_t* request)
{
    xcb_selection_notify_event_t notify = {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = XCB_NONE;
    const xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;

    if (request->target == Atom("XdndDirectSave0")) {
        if (busy > 0) {
            --busy;
            Note("uri " + Property(self, Atom("XdndDirectSave0")));
            Note("answer refused");
        } else {
            const char answer = WriteItem();
            Note(std::string("answer ") + answer);
            SetProperty(request->requestor, property, XCB_ATOM_STRING, 8, &answer, 1);
            notify.property = property;
        }
    } else if (request->target == Atom("application/octet-stream") && mode == "F+data") {
        if (content.size() <= kPiece) {
            SetProperty(request->requestor, property, request->target, 8, content.data(), content.size());
            Note("data " + std::to_string(content.size()));
        } else {
            // Each deletion of the property by the requestor asks for the
            // next piece.
            const std::uint32_t changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &changes);
            const std::uint32_t size = std::uint32_t(content.size());
            SetProperty(request->requestor, property, Atom("INCR"), 32, &size, 1);
            incr = {true, request->requestor, property, 0};
        }
        notify.property = property;
    }
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

void NextPiece(const xcb_property_notify_event_t* change)
{
    if (!incr.active || change->window != incr.requestor || change->atom != incr.property
        || change->state != XCB_PROPERTY_DELETE)
        return;
    const std::size_t n = std::min(kPiece, content.size() - incr.offset);
    SetProperty(incr.requestor, incr.property, Atom("application/octet-stream"), 8, content.data() + incr.offset, n);
    incr.offset += n;
    if (n == 0) {
        incr.active = false;
        Note("data " + std::to_string(content.size()));
    }
    xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: xdssource OUT NAME MODE [CONTENT]\n");
        return 2;
    }
    out = argv[1];
    suggested = argv[2];
    mode = argv[3];
    content = argc > 4 ? argv[4] : "";
    if (content.rfind('@', 0) == 0) {
        std::ifstream file(content.substr(1), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        content = bytes.str();
    }
    if (mode.rfind("busy:", 0) == 0) {
        busy = std::atoi(mode.c_str() + 5);
        mode = "S";
    }

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root = screen->root;
    self = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS
                                                             | XCB_EVENT_MASK_BUTTON_RELEASE
                                                             | XCB_EVENT_MASK_POINTER_MOTION};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, self, root, 0, 0, 300, 250, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string title = "XdsSource";
    SetProperty(self, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.data(), title.size());
    SetProperty(self, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8, title.data(), title.size());
    xcb_map_window(c, self);
    xcb_flush(c);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> guard(event, &std::free);
        switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
            if (!drag.active)
                StartDrag(reinterpret_cast<xcb_button_press_event_t*>(event)->time);
            break;
        case XCB_MOTION_NOTIFY:
            if (drag.active) {
                auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                MoveTo(motion->root_x, motion->root_y, motion->time);
            }
            break;
        case XCB_BUTTON_RELEASE:
            if (drag.active)
                Release(reinterpret_cast<xcb_button_release_event_t*>(event)->time);
            break;
        case XCB_CLIENT_MESSAGE: {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == Atom("XdndStatus") && message->data.data32[0] == drag.target)
                drag.accepted = (message->data.data32[1] & 1) != 0;
            else if (message->type == Atom("XdndFinished"))
                Finish("finished " + std::to_string(message->data.data32[1] & 1));
            break;
        }
        case XCB_SELECTION_REQUEST:
            Answer(reinterpret_cast<xcb_selection_request_event_t*>(event));
            break;
        case XCB_PROPERTY_NOTIFY:
            NextPiece(reinterpret_cast<xcb_property_notify_event_t*>(event));
            break;
        default:
            break;
        }
    }
    return 1;
}
