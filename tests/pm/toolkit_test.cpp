// The application shell: run and close, the frame's paint rule seeing the
// minimized state, and the status text gadget.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/pm/pmsys.h"
#include "platform/toolkit/tapplication.h"
#include "platform/toolkit/tdecoratedframe.h"
#include "platform/toolkit/tstatusbar.h"

namespace {

// Runs the window toolkit through real Qt widgets: an application from start to close, a frame
// brought to the minimized state, and a text gadget whose label changes. The Client and Frame
// classes below record the calls the toolkit makes on them, and the tests compare those records
// once the event loop or a wait has let the calls happen. g_events outlives each test and is
// shared by all clients, so a test that compares it has to clear it first.
std::vector<std::string> g_events;

class Client : public TWindow {
public:
    // No test deletes its client, so this entry shows that the toolkit did.
    ~Client() override { g_events.push_back("client destroyed"); }
    bool allowClose = true;
    LONG sizeCx = 0;

protected:
    void SetupWindow() override { g_events.push_back("client set up"); }
    // Logged before the answer is given, so a refused close leaves an entry too.
    bool CanClose() override { g_events.push_back("client asked"); return allowClose; }
    void EvSize(LONG cx, LONG) override { sizeCx = cx; }
};

class Frame : public TDecoratedFrame {
public:
    explicit Frame(Client* client) : TDecoratedFrame(nullptr, "Dorvant", client) {}
    TStatusBar* bar = nullptr;
    int minimizedPaints = 0;

protected:
    // The rule of the program's frame: a frame no larger than its icon is
    // minimized, and the status bar is hidden.
    bool PreProcessMsg(QMSG& msg) override
    {
        if (msg.msg != WM_PAINT)
            return false;
        RECTL rcl;
        WinQueryWindowRect(HWindow(), &rcl);
        // Both sides have to fit: a frame that is narrow but still tall is not counted.
        if (rcl.xRight <= WinQuerySysValue(HWND_DESKTOP, SV_CXICON) &&
            rcl.yBottom <= WinQuerySysValue(HWND_DESKTOP, SV_CYICON)) {
            ++minimizedPaints;
            // Null in the frame that App makes, which has no status bar.
            if (bar)
                WinShowWindow(bar->HWindow(), false);
        }
        return false;
    }
};

class App : public TApplication {
public:
    Client* client = nullptr;
    Frame* frame = nullptr;

protected:
    void InitMainWindow() override
    {
        client = new Client;
        frame = new Frame(client);
        SetMainWindow(frame);
    }
};

}  // namespace

TEST(Application, RunsUntilTheMainWindowClosesAndDestroysIt)
{
    g_events.clear();
    App app;
    // Queued before Run but called from its event loop, when InitMainWindow has filled client and
    // frame.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(app.frame->Widget()->isVisible());
        EXPECT_GT(app.client->sizeCx, 0) << "the client had its first size change";
        EXPECT_EQ(app.frame->Widget()->windowTitle(), "Dorvant");
        app.client->allowClose = false;
        app.frame->CloseWindow(3);  // refused by the client
        EXPECT_TRUE(app.frame->Widget()->isVisible());
        app.client->allowClose = true;
        app.frame->CloseWindow(0);
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    // One "client asked" is the refused close, the other the accepted one. The last entry is there
    // while app is still in scope.
    EXPECT_EQ(g_events, (std::vector<std::string>{"client set up", "client asked", "client asked", "client destroyed"}));
}

TEST(Frame, MinimizedStateReachesThePaintRule)
{
    auto* client = new Client;
    Frame frame(client);
    frame.bar = new TStatusBar;
    frame.Insert(*frame.bar);
    frame.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.Widget()));
    EXPECT_TRUE(frame.bar->Widget()->isVisible());
    frame.Widget()->showMinimized();
    // The change of state and the paint arrive as events, so the test lets them run for up to two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.minimizedPaints > 0; }, 2000));
    EXPECT_TRUE(frame.IsMinimized());
    EXPECT_FALSE(frame.bar->Widget()->isVisible());
}

TEST(StatusBar, TextGadgetShowsTextAtOnce)
{
    auto* client = new Client;
    TDecoratedFrame frame(nullptr, "Dorvant", client);
    auto* bar = new TStatusBar(nullptr, TStatusBar::TBorderStyle::Recessed, 0, 10);
    auto* gadget = new TTextGadget(70);
    bar->Insert(*gadget);
    frame.Insert(*bar);
    frame.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.Widget()));
    EXPECT_EQ(bar->GadgetCount(), 1);
    EXPECT_TRUE(gadget->Label()->text().isEmpty());

    // Count the label's paints: the new text must be painted before the
    // caller goes on, without the event loop running.
    struct PaintCounter : QObject {
        int paints = 0;
        // The comparison adds 1 for a paint and 0 for other events; returning false lets the label
        // handle the event.
        bool eventFilter(QObject*, QEvent* e) override { paints += e->type() == QEvent::Paint; return false; }
    } counter;
    // Installed after the window is exposed, so paints before this point are not counted.
    gadget->Label()->installEventFilter(&counter);
    gadget->SetText("No objects selected");
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(gadget->Label()->text(), "No objects selected");
    EXPECT_EQ(gadget->GetText(), "No objects selected");
    gadget->Label()->removeEventFilter(&counter);

    // Regression: progress lines naming "<i>tag" were drawn as markup.
    gadget->SetText("Copying to file C:\\<i>tag...");
    EXPECT_EQ(gadget->Label()->textFormat(), Qt::PlainText);
}
