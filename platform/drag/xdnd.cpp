#include "platform/drag/xdnd_p.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace xdnd {
namespace {

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    static std::map<std::string, xcb_atom_t> atoms;
    const auto it = atoms.find(name);
    if (it != atoms.end())
        return it->second;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    atoms[name] = atom;
    return atom;
}

// Sees every event of the connection before Qt does. It notes the source
// window and the time of the drop from the XDND client messages (and leaves
// them to Qt), and takes the events of the program's own requestor window,
// which Qt knows nothing of, for the conversation that waits for them.
class Watcher : public QAbstractNativeEventFilter {
public:
    explicit Watcher(xcb_connection_t* c)
        : enter_(Atom(c, "XdndEnter")), position_(Atom(c, "XdndPosition")), drop_(Atom(c, "XdndDrop")),
          leave_(Atom(c, "XdndLeave"))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            auto* cm = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (cm->format != 32)
                return false;
            if (cm->type == enter_ || cm->type == position_)
                source = cm->data.data32[0];
            else if (cm->type == drop_) {
                source = cm->data.data32[0];
                dropTime = cm->data.data32[2];
            } else if (cm->type == leave_)
                source = 0;
            return false;
        }
        case XCB_SELECTION_NOTIFY:
            if (reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor != requestor)
                return false;
            break;
        case XCB_PROPERTY_NOTIFY:
            if (reinterpret_cast<xcb_property_notify_event_t*>(event)->window != requestor)
                return false;
            break;
        default:
            return false;
        }
        // Core events are 32 bytes.
        pending.push_back(*event);
        if (waiting)
            waiting->quit();
        return true;
    }

    std::uint32_t source = 0;
    std::uint32_t dropTime = XCB_CURRENT_TIME;
    xcb_window_t requestor = XCB_NONE;  // receives the values the program asks for
    std::deque<xcb_generic_event_t> pending;
    QEventLoop* waiting = nullptr;

private:
    const xcb_atom_t enter_, position_, drop_, leave_;
};

Watcher* TheWatcher()
{
    static Watcher* watcher = [] {
        xcb_connection_t* c = Connection();
        if (!c)
            return static_cast<Watcher*>(nullptr);
        auto* w = new Watcher(c);
        QCoreApplication::instance()->installNativeEventFilter(w);
        return w;
    }();
    return watcher;
}

xcb_window_t Requestor(xcb_connection_t* c, Watcher* w)
{
    if (w->requestor == XCB_NONE) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        w->requestor = xcb_generate_id(c);
        // Property changes: a large value comes in pieces, each announced
        // by a change of the property.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w->requestor, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    return w->requestor;
}

// The next event of the requestor window. Meanwhile the application paints
// and answers the window system, but user input waits: the drop that asks
// is still being handled.
bool NextEvent(xcb_connection_t* c, Watcher* w, int timeoutMs, xcb_generic_event_t* pEvent)
{
    xcb_flush(c);
    if (w->pending.empty()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        w->waiting = &loop;
        // A loop that returns at once below 0 means the application ends.
        while (w->pending.empty() && deadline.isActive() && loop.exec(QEventLoop::ExcludeUserInputEvents) >= 0) {
        }
        w->waiting = nullptr;
    }
    if (w->pending.empty())
        return false;
    *pEvent = w->pending.front();
    w->pending.pop_front();
    return true;
}

struct PROPERTY {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    std::string value;
};

std::optional<PROPERTY> GetProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, bool fDelete)
{
    // All of it at once: the server sends what there is.
    xcb_get_property_cookie_t cookie =
        xcb_get_property(c, fDelete, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    PROPERTY p;
    p.type = reply->type;
    p.format = reply->format;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    p.value.assign(data, std::size_t(xcb_get_property_value_length(reply.get())));
    return p;
}

}  // namespace

bool Available()
{
    return Connection() != nullptr;
}

void Watch()
{
    TheWatcher();
}

std::uint32_t DragSource()
{
    Watcher* w = TheWatcher();
    return w ? w->source : 0;
}

std::optional<std::string> ReadProperty(std::uint32_t window, const char* name)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return std::nullopt;
    std::optional<PROPERTY> p = GetProperty(c, window, Atom(c, name), false);
    if (!p || p->format != 8)
        return std::nullopt;
    return p->value;
}

bool WriteProperty(std::uint32_t window, const char* name, const std::string& text)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return false;
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        c, XCB_PROP_MODE_REPLACE, window, Atom(c, name), Atom(c, "text/plain"), 8, std::uint32_t(text.size()),
        text.data());
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
}

CONVERSION ConvertSelection(const char* target, const std::function<bool(const char*, std::size_t)>& sink,
                            int timeoutMs)
{
    xcb_connection_t* c = Connection();
    Watcher* w = TheWatcher();
    if (!c || !w)
        return CONVERSION::NO_ANSWER;
    const xcb_atom_t selection = Atom(c, "XdndSelection");
    const xcb_atom_t type = Atom(c, target);
    const xcb_atom_t property = Atom(c, "DORVANT_XDND_VALUE");
    const xcb_atom_t incr = Atom(c, "INCR");
    const xcb_window_t requestor = Requestor(c, w);
    // What an earlier conversation left, an answer that came too late
    // included, is not this one's.
    xcb_delete_property(c, requestor, property);
    w->pending.clear();
    xcb_convert_selection(c, requestor, selection, type, property, w->dropTime);

    xcb_generic_event_t event;
    for (;;) {
        if (!NextEvent(c, w, timeoutMs, &event))
            return CONVERSION::NO_ANSWER;
        if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(&event);
        if (notify->selection != selection || notify->target != type)
            continue;
        if (notify->property == XCB_NONE)
            return CONVERSION::REFUSED;
        break;
    }
    std::optional<PROPERTY> value = GetProperty(c, requestor, property, true);
    if (!value)
        return CONVERSION::REFUSED;
    if (value->type != incr)
        return value->value.empty() || sink(value->value.data(), value->value.size()) ? CONVERSION::DONE
                                                                                        : CONVERSION::STOPPED;
    // A large value comes in pieces: each time the property is deleted,
    // the source puts the next piece there; an empty piece ends it. Reading
    // a piece deletes it, which asks for the next.
    for (;;) {
        if (!NextEvent(c, w, timeoutMs, &event))
            return CONVERSION::NO_ANSWER;
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(&event);
        if (change->atom != property || change->state != XCB_PROPERTY_NEW_VALUE)
            continue;
        std::optional<PROPERTY> piece = GetProperty(c, requestor, property, true);
        if (!piece)
            continue;
        if (piece->value.empty())
            return CONVERSION::DONE;
        if (!sink(piece->value.data(), piece->value.size()))
            return CONVERSION::STOPPED;
    }
}

}  // namespace xdnd
