// Posted messages, timers and the nested message loop.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <thread>
#include <vector>

#include "platform/pm/pmwin.h"

namespace {

// A window that records the messages it is handed.
struct Recorder {
    Recorder()
    {
        // The fixed answer 42 lets a sender recognise that the result came from this handler. Of
        // the parameters just the first is kept, as a LONG.
        WinSubclassWindow(hwnd(), [this](HWND, ULONG msg, MPARAM mp1, MPARAM) {
            received.push_back({msg, LONGFROMMP(mp1)});
            return MRFROMLONG(42);
        });
    }
    // The handle is the widget's address, so a widget built later at the same place has the same
    // handle.
    HWND hwnd() { return reinterpret_cast<HWND>(&widget); }
    QWidget widget;
    std::vector<std::pair<ULONG, LONG>> received;
};

constexpr ULONG WM_TESTDONE = WM_USER + 8;

}  // namespace

TEST(Messages, SendIsHandledAtOnce)
{
    Recorder window;
    // The handler has run by the time WinSendMsg returns, so its 42 comes straight back and no
    // loop is needed.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(window.hwnd(), WM_COMMAND, MPFROMSHORT(403), nullptr)), 42);
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0], (std::pair<ULONG, LONG>{WM_COMMAND, 403}));
}

TEST(Messages, PostedMessagesArriveLaterInOrder)
{
    Recorder window;
    for (LONG i = 0; i < 5; ++i)
        ASSERT_TRUE(WinPostMsg(window.hwnd(), WM_COMMAND, MPFROMLONG(100 + i), nullptr));
    EXPECT_TRUE(window.received.empty()) << "a posted message was handled before the loop ran";
    // The 2000 ms are an upper limit; the wait ends as soon as the fifth message is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.received.size() == 5; }, 2000));
    for (LONG i = 0; i < 5; ++i)
        EXPECT_EQ(window.received[i].second, 100 + i);
}

TEST(Messages, PostFromAnotherThreadIsHandledOnTheMainThread)
{
    Recorder window;
    std::thread::id handledOn;
    // Takes the place of the Recorder's own handler, which doesn't note the thread.
    WinSubclassWindow(window.hwnd(), [&](HWND, ULONG msg, MPARAM mp1, MPARAM) {
        handledOn = std::this_thread::get_id();
        window.received.push_back({msg, LONGFROMMP(mp1)});
        return MRESULT(nullptr);
    });
    std::thread worker([&] { WinPostMsg(window.hwnd(), WM_TESTDONE, MPFROMLONG(7), nullptr); });
    // After the join the post has been made and the worker is gone, so the message is left for the
    // main thread to handle in the wait below.
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.received.empty(); }, 2000));
    EXPECT_EQ(window.received[0], (std::pair<ULONG, LONG>{WM_TESTDONE, 7}));
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST(Messages, MessageForADestroyedWindowIsDropped)
{
    Recorder survivor;
    auto* doomed = new Recorder;
    WinPostMsg(doomed->hwnd(), WM_COMMAND, MPFROMLONG(1), nullptr);
    // Posted second, so its arrival shows that the loop got past the message for the deleted
    // window.
    WinPostMsg(survivor.hwnd(), WM_COMMAND, MPFROMLONG(2), nullptr);
    delete doomed;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !survivor.received.empty(); }, 2000));
}

// A window made at the address of a destroyed one is another window: a
// message posted to the first reached the second.
TEST(Messages, AMessageForADestroyedWindowNeverReachesItsSuccessor)
{
    Recorder survivor;
    // Placing both Recorders in one buffer gives them the same address for certain, which new and
    // delete can't promise. The buffer needs a Recorder's alignment.
    alignas(Recorder) unsigned char place[sizeof(Recorder)];
    auto* first = new (place) Recorder;
    const HWND hwnd = first->hwnd();
    WinPostMsg(hwnd, WM_COMMAND, MPFROMLONG(1), nullptr);
    // An object made by placement new has to be destroyed by hand; the buffer does it neither here
    // nor at the end.
    first->~Recorder();
    auto* second = new (place) Recorder;
    ASSERT_EQ(hwnd, second->hwnd());
    WinPostMsg(survivor.hwnd(), WM_COMMAND, MPFROMLONG(2), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !survivor.received.empty(); }, 2000));
    // The survivor's message came later in the queue, so the first one has had its turn. An equal
    // handle must not be enough to deliver it.
    EXPECT_TRUE(second->received.empty());
    // Posts made to it from now on are its own.
    WinPostMsg(hwnd, WM_COMMAND, MPFROMLONG(3), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->received.empty(); }, 2000));
    EXPECT_EQ(second->received[0].second, 3);
    second->~Recorder();
}

TEST(Timers, WindowTimerArrivesAfterItsPeriodUntilStopped)
{
    Recorder window;
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(WinStartTimer(NULLHAB, window.hwnd(), 5, 50), 5u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.received.size() >= 2; }, 2000));
    // Two ticks have come by now, so one full period has passed even if a tick is slightly early.
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_EQ(window.received[0], (std::pair<ULONG, LONG>{WM_TIMER, 5}));
    EXPECT_TRUE(WinStopTimer(NULLHAB, window.hwnd(), 5));
    // The timer is already gone, and stopping it again reports false.
    EXPECT_FALSE(WinStopTimer(NULLHAB, window.hwnd(), 5));
    // A later timer of twice the period arrives alone: the first is stopped.
    window.received.clear();
    WinStartTimer(NULLHAB, window.hwnd(), 6, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.received.empty(); }, 2000));
    WinStopTimer(NULLHAB, window.hwnd(), 6);
    EXPECT_EQ(window.received, (std::vector<std::pair<ULONG, LONG>>{{WM_TIMER, 6}}));
}

TEST(Timers, WindowlessTimerEndsTheNestedLoopWhileOtherWindowsAreServed)
{
    Recorder window;
    WinPostMsg(window.hwnd(), WM_COMMAND, MPFROMLONG(9), nullptr);
    // Without a window the 0 passed in is no usable id; the returned value is needed to recognise
    // the timer and to stop it.
    const ULONG id = WinStartTimer(NULLHAB, NULLHANDLE, 0, 30);
    ASSERT_NE(id, 0u);
    QMSG qmsg;
    // Blocks until a message without a window turns up. The earlier post belongs to a window and
    // is dispatched inside the call, so the timer and not WM_COMMAND is what comes back.
    ASSERT_TRUE(WinGetMsg(NULLHAB, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, WM_TIMER);
    EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), id);
    WinDispatchMsg(NULLHAB, &qmsg);  // belongs to no window: nothing to do
    EXPECT_TRUE(WinStopTimer(NULLHAB, NULLHANDLE, id));
    // The post was dispatched while the nested loop waited.
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].second, 9);
}
