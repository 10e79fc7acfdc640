#include "platform/pm/pmwin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <mutex>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/pm/pm_p.h"

namespace {

const QEvent::Type PostedMsgEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Each window the program handles messages for gets a number of its own.
// A message posted to a window carries that number and reaches the window
// only while it still has it: a window made later at the address of a
// destroyed one is another window (a drop's WM_DROPDONE must not reach it).
// Posts come from other threads too, hence the lock.
std::mutex g_serialLock;
std::unordered_map<QWidget*, std::uint64_t> g_serials;
std::uint64_t g_nextSerial = 1;

std::uint64_t SerialOf(QWidget* w)
{
    std::lock_guard guard(g_serialLock);
    const auto it = g_serials.find(w);
    return it == g_serials.end() ? 0 : it->second;
}

struct PostedMsgEvent : QEvent {
    PostedMsgEvent(const QMSG& m, std::uint64_t s) : QEvent(PostedMsgEventType), qmsg(m), serial(s) {}
    QMSG qmsg;
    std::uint64_t serial;
};

// Everything below is touched on the main thread only: posts from other
// threads travel as events to the dispatcher, which lives there.
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override;

    std::unordered_map<QWidget*, PFNWP> procs;
    std::map<std::pair<QWidget*, ULONG>, QTimer*> windowTimers;
    std::map<ULONG, QTimer*> threadTimers;
    ULONG nextThreadTimer = 0x7F00;
    std::deque<QMSG> threadQueue;  // messages that belong to no window, for WinGetMsg
    std::vector<QEventLoop*> waiting;  // nested WinGetMsg loops, innermost last
};

Dispatcher* TheDispatcher()
{
    static Dispatcher* dispatcher = [] {
        auto* d = new Dispatcher;
        if (QCoreApplication::instance() && d->thread() != QCoreApplication::instance()->thread())
            d->moveToThread(QCoreApplication::instance()->thread());
        return d;
    }();
    return dispatcher;
}

void QueueThreadMessage(Dispatcher* d, const QMSG& qmsg)
{
    d->threadQueue.push_back(qmsg);
    if (!d->waiting.empty())
        d->waiting.back()->quit();
}

bool Dispatcher::event(QEvent* e)
{
    if (e->type() != PostedMsgEventType)
        return QObject::event(e);
    const auto* posted = static_cast<PostedMsgEvent*>(e);
    const QMSG& qmsg = posted->qmsg;
    auto* w = reinterpret_cast<QWidget*>(qmsg.hwnd);
    if (!qmsg.hwnd)
        QueueThreadMessage(this, qmsg);
    else if (procs.count(w) && posted->serial != 0 && SerialOf(w) == posted->serial)
        WinSendMsg(qmsg.hwnd, qmsg.msg, qmsg.mp1, qmsg.mp2);
    return true;
}

void ForgetWindow(QWidget* w)
{
    {
        std::lock_guard guard(g_serialLock);
        g_serials.erase(w);
    }
    Dispatcher* d = TheDispatcher();
    d->procs.erase(w);
    for (auto it = d->windowTimers.begin(); it != d->windowTimers.end();) {
        if (it->first.first == w) {
            delete it->second;
            it = d->windowTimers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return nullptr;
    Dispatcher* d = TheDispatcher();
    PFNWP previous;
    auto it = d->procs.find(w);
    if (it != d->procs.end()) {
        previous = std::move(it->second);
        d->procs.erase(it);
    }
    if (pfnwp) {
        if (!w->property("pm.watched").toBool()) {
            w->setProperty("pm.watched", true);
            QObject::connect(w, &QObject::destroyed, d, [w] { ForgetWindow(w); });
            std::lock_guard guard(g_serialLock);
            g_serials[w] = g_nextSerial++;
        }
        d->procs[w] = std::move(pfnwp);
    }
    return previous;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return nullptr;
    MRESULT result = nullptr;
    if (pm::MenuWindowProc(w, msg, mp1, mp2, &result))
        return result;
    Dispatcher* d = TheDispatcher();
    auto it = d->procs.find(w);
    if (it == d->procs.end())
        return nullptr;
    // A copy: the handler may replace itself or destroy its window.
    PFNWP proc = it->second;
    return proc(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!QCoreApplication::instance())
        return false;
    QCoreApplication::postEvent(TheDispatcher(),
                                new PostedMsgEvent(QMSG{hwnd, msg, mp1, mp2}, SerialOf(reinterpret_cast<QWidget*>(hwnd))));
    return true;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG msTimeout)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return 0;
    Dispatcher* d = TheDispatcher();
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    QTimer* timer = nullptr;
    ULONG id = idTimer;
    if (w) {
        if (!d->procs.count(w))
            return 0;
        QTimer*& slot = d->windowTimers[{w, idTimer}];
        if (!slot)
            slot = new QTimer(d);
        timer = slot;
        timer->disconnect();
        QObject::connect(timer, &QTimer::timeout, d, [hwnd, idTimer] {
            WinSendMsg(hwnd, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(idTimer)), nullptr);
        });
    } else {
        id = d->nextThreadTimer++;
        timer = new QTimer(d);
        d->threadTimers[id] = timer;
        QObject::connect(timer, &QTimer::timeout, d, [d, id] {
            // One WM_TIMER waits at most: a slow reader does not pile them up.
            for (const QMSG& q : d->threadQueue) {
                if (q.msg == WM_TIMER && SHORT1FROMMP(q.mp1) == static_cast<USHORT>(id))
                    return;
            }
            QueueThreadMessage(d, QMSG{nullptr, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(id)), nullptr});
        });
    }
    timer->start(static_cast<int>(msTimeout));
    return id;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer)
{
    Dispatcher* d = TheDispatcher();
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (w) {
        auto it = d->windowTimers.find({w, idTimer});
        if (it == d->windowTimers.end())
            return false;
        delete it->second;
        d->windowTimers.erase(it);
        return true;
    }
    auto it = d->threadTimers.find(idTimer);
    if (it == d->threadTimers.end())
        return false;
    delete it->second;
    d->threadTimers.erase(it);
    return true;
}

BOOL WinGetMsg(HAB, QMSG* pqmsg, HWND, ULONG, ULONG)
{
    if (!pqmsg || !QCoreApplication::instance())
        return false;
    Dispatcher* d = TheDispatcher();
    while (d->threadQueue.empty()) {
        QEventLoop loop;
        d->waiting.push_back(&loop);
        const int rc = loop.exec();
        d->waiting.pop_back();
        // The loop ends without a message only when the application exits.
        if (d->threadQueue.empty() || rc != 0) {
            *pqmsg = QMSG{nullptr, WM_QUIT, nullptr, nullptr};
            return false;
        }
    }
    *pqmsg = d->threadQueue.front();
    d->threadQueue.pop_front();
    return pqmsg->msg != WM_QUIT;
}

MRESULT WinDispatchMsg(HAB, const QMSG* pqmsg)
{
    if (!pqmsg || !pqmsg->hwnd)
        return nullptr;
    return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}
