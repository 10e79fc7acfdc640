// Drops of items that the dragging application writes itself: the
// render-to name, the retries and the wait between them, the overwrite
// question, the program's own writing from the item's data, and the one
// report. The other application is scripted (the X conversation itself
// runs in the end-to-end tests).
#include "tests/dnd/dndfixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "dnd/droptarget.h"
#include "dnd/renderdrop.h"
#include "platform/drag/pmclose.h"

namespace {

struct REPLY {
    BOOL accepted;
    USHORT fsReply;
};
const REPLY kWritten = {true, DMFL_RENDEROK};
const REPLY kFailedAndSaidSo = {true, DMFL_RENDERFAIL};  // "E"
const REPLY kWriteItYourself = {false, DMFL_NATIVERENDER};  // "F"
const REPLY kAskAgain = {false, DMFL_RENDERRETRY};
const REPLY kNoAnswer = {false, 0};

// The other application: its replies to the render requests in turn (the
// last one repeats), the file it writes when it says it has, and the data
// it hands over.
class ScriptedSource {
public:
    ScriptedSource()
    {
        previous_ = DrgSetRenderSource({[this](PDRAGTRANSFER p) { return Render(p); },
                                        [this](const DRAGITEM&, const DATASINK& sink) { return Data(sink); }});
    }
    ~ScriptedSource() { DrgSetRenderSource(previous_); }

    std::vector<REPLY> replies = {kWritten};
    std::string content = "rendered";
    bool writesFile = true;  // false: says "S" but writes nothing
    std::optional<std::string> data;  // none: the source refuses to hand it over
    bool dataBreaks = false;          // half of it arrives, then the source stops
    std::function<void()> whileRendering;
    std::vector<DRAGTRANSFER> seen;

private:
    MRESULT Render(PDRAGTRANSFER pdxfer)
    {
        seen.push_back(*pdxfer);
        const REPLY reply = replies[std::min(seen.size(), replies.size()) - 1];
        pdxfer->fsReply = reply.fsReply;
        if ((reply.fsReply & DMFL_RENDEROK) && writesFile) {
            // As the file:// URI names it: the directory, and the name exactly.
            const std::size_t slash = pdxfer->renderToName.rfind('\\');
            std::string linuxDir;
            EXPECT_EQ(NO_ERROR, DosToLinuxPath(pdxfer->renderToName.substr(0, slash), &linuxDir));
            std::ofstream(linuxDir + "/" + pdxfer->renderToName.substr(slash + 1), std::ios::binary) << content;
        }
        if (whileRendering)
            whileRendering();
        return MRFROMLONG(reply.accepted);
    }

    BOOL Data(const DATASINK& sink)
    {
        if (!data)
            return false;
        const std::size_t half = data->size() / 2;
        if (!sink(data->data(), ULONG(half)))
            return false;
        if (dataBreaks)
            return false;
        return sink(data->data() + half, ULONG(data->size() - half));
    }

    RENDERSOURCE previous_;
};

class RenderDropTest : public DropTest {
protected:
    // A drag whose source writes its item under the suggested name, and
    // hands over its bytes when offersData.
    DRAGINFO RenderInfo(QMimeData& mime, const std::string& name, bool offersData = false)
    {
        mime.setData("XdndDirectSave0", QByteArray());
        if (offersData)
            mime.setData("application/octet-stream", QByteArray());
        DRAGINFO info = Info(mime);
        info.renderName = name;
        return info;
    }

    // Over the file list, the drop, and the end of the conversation.
    void DropRendered(const std::string& name, bool offersData = false)
    {
        QMimeData mime;
        DRAGINFO info = RenderInfo(mime, name, offersData);
        ASSERT_EQ(DOR_DROP, SHORT1FROMMR(DragOver(info)));
        ASSERT_EQ(DO_COPY, usDropOperation);
        Drop(info);
        ASSERT_TRUE(AllDone());
    }

    // A fresh script of boxes; the old one goes first, so that it hands
    // the responder back before the new one takes it.
    void NewBoxes()
    {
        boxes.reset();
        boxes = std::make_unique<ScriptedBoxes>();
    }

    // The one report box, and its text.
    std::string Report()
    {
        EXPECT_EQ(1u, boxes->shown().size());
        if (boxes->shown().empty())
            return "";
        EXPECT_EQ("Can't Copy Dropped Files", boxes->shown()[0].caption);
        EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes->shown()[0].flStyle);
        return boxes->shown()[0].text;
    }

    ScriptedSource source;
};

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(RenderToName, TheSourceNamesTheFileNeverThePlace)
{
    const struct {
        const char* dir;
        std::string name;
        const char* renderTo;  // "" refused
    } cases[] = {
        {"C:\\DEST", "new.txt", "C:\\DEST\\new.txt"},
        {"C:\\DEST\\", "new.txt", "C:\\DEST\\new.txt"},
        {"C:", "new.txt", "C:\\new.txt"},
        {"C:\\DEST", ".hidden", "C:\\DEST\\.hidden"},
        {"C:\\DEST", "..x", "C:\\DEST\\..x"},
        {"C:\\DEST", "a b:c*.?", "C:\\DEST\\a b:c*.?"},
        {"C:\\DEST", "", ""},
        {"C:\\DEST", ".", ""},
        {"C:\\DEST", "..", ""},
        {"C:\\DEST", "../x", ""},
        {"C:\\DEST", "/etc/x", ""},
        {"C:\\DEST", "a/b", ""},
        {"C:\\DEST", "..\\x", ""},
        {"C:\\DEST", "\\x", ""},
        {"C:\\DEST", std::string("a\0b", 3), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.renderTo, RenderToName(c.dir, c.name)) << c.name;
}

TEST(RequestRender, AsksAgainOnlyWhenTheSourceSaysSoAndTenTimesAtMost)
{
    const struct {
        const char* what;
        std::vector<REPLY> replies;
        bool waitEnds;  // the application ends during the first wait
        BOOL accepted;
        std::size_t tries;
        int waits;
        USHORT fsReply;
    } cases[] = {
        {"written", {kWritten}, false, true, 1, 0, DMFL_RENDEROK},
        {"failed and said so", {kFailedAndSaidSo}, false, true, 1, 0, DMFL_RENDERFAIL},
        {"twice busy, then written", {kAskAgain, kAskAgain, kWritten}, false, true, 3, 2, DMFL_RENDEROK},
        {"always busy", {kAskAgain}, false, false, 10, 9, DMFL_RENDERRETRY},
        {"write it yourself", {kWriteItYourself}, false, false, 1, 0, DMFL_NATIVERENDER},
        {"no answer", {kNoAnswer}, false, false, 1, 0, 0},
        {"busy, then refused", {kAskAgain, kNoAnswer}, false, false, 2, 1, 0},
        {"the application ends while waiting", {kAskAgain}, true, false, 1, 1, DMFL_RENDERRETRY},
    };
    TestDir dir;
    for (const auto& c : cases) {
        ScriptedSource source;
        source.replies = c.replies;
        DRAGTRANSFER xfer;
        xfer.renderToName = "C:\\new.txt";
        int waits = 0;
        EXPECT_EQ(c.accepted, RequestRender(&xfer, [&] { return ++waits, !c.waitEnds; })) << c.what;
        EXPECT_EQ(c.tries, source.seen.size()) << c.what;
        EXPECT_EQ(c.waits, waits) << c.what;
        EXPECT_EQ(c.fsReply, xfer.fsReply) << c.what;
    }
}

TEST(WaitBeforeRenderRetry, LastsASecondWhileTheWindowsPaint)
{
    PaintCounter w;
    w.resize(50, 50);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return w.paints > 0; }));
    const int before = w.paints;
    QTimer::singleShot(10, &w, [&w] { w.update(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WaitBeforeRenderRetry());
    // The timer may be up to 5% early.
    EXPECT_GE(clock.elapsed(), qint64(RENDER_RETRY_WAIT_MS * 95 / 100));
    EXPECT_GT(w.paints, before);
}

// The Linux path of the directory an OS/2 render-to name lies in.
std::string LinuxDirOf(const std::string& renderToName)
{
    std::string linux;
    EXPECT_EQ(NO_ERROR, DosToLinuxPath(renderToName.substr(0, renderToName.rfind('\\')), &linux));
    return linux;
}

TEST_F(RenderDropTest, TheSourceWritesTheFileIntoTheCurrentDirectoryAndTheListShowsIt)
{
    source.whileRendering = [this] {
        // The conversation is open: the window must not close under it.
        EXPECT_EQ(1, DragConversations);
        EXPECT_FALSE(WinIsCloseItemEnabled(main->HWindow()));
        // The source writes in a place of the program's own: two fresh
        // directories that nobody else may enter.
        const std::string inner = LinuxDirOf(source.seen.back().renderToName);
        for (const std::string& place : {inner, inner.substr(0, inner.rfind('/'))}) {
            struct stat st;
            ASSERT_EQ(0, ::lstat(place.c_str(), &st)) << place;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << place;
            EXPECT_EQ(0700u, st.st_mode & 07777) << place;
            EXPECT_EQ(::geteuid(), st.st_uid) << place;
        }
        EXPECT_EQ(dir.path("DEST"), inner.substr(0, inner.rfind('/', inner.rfind('/') - 1)));
    };
    DropRendered("new.txt");
    ASSERT_EQ(1u, source.seen.size());
    const DRAGTRANSFER& xfer = source.seen[0];
    EXPECT_EQ(0u, xfer.renderToName.find("C:\\DEST\\.dorvant-drop-")) << xfer.renderToName;
    EXPECT_EQ(xfer.renderToName.size() - 8, xfer.renderToName.rfind("\\new.txt")) << xfer.renderToName;
    EXPECT_EQ(std::vector<std::string>{"new.txt"}, Listing(dir.path("DEST")));
    EXPECT_EQ("<DRM_OS2FILE, DRF_UNKNOWN>", xfer.selectedRMF);
    EXPECT_EQ(main->HWindow(), xfer.hwndClient);
    EXPECT_EQ(DO_COPY, xfer.usOperation);
    EXPECT_EQ(28u, xfer.cb);
    EXPECT_EQ("rendered", dir.read("DEST/new.txt"));
    EXPECT_GE(FileRow("new.txt"), 0);
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_TRUE(WinIsCloseItemEnabled(main->HWindow()));
}

TEST_F(RenderDropTest, NamesThatLeadElsewhereAreNeverPassedOnAndAreReportedOnce)
{
    dir.createFile("x", "outside");
    const struct {
        std::string name;
        const char* line;
    } cases[] = {
        {"../x", "../x (not a file name)"},
        {"/etc/x", "/etc/x (not a file name)"},
        {"a/b", "a/b (not a file name)"},
        {"..\\x", "..\\x (not a file name)"},
        {"..", ".. (not a file name)"},
        {"", "(no name)"},
    };
    for (const auto& c : cases) {
        NewBoxes();
        boxes->expect("Can't Copy Dropped Files", MBID_OK);
        DropRendered(c.name);
        EXPECT_EQ(std::string("These files were not written to C:\\DEST:\n    ") + c.line, Report()) << c.name;
    }
    EXPECT_TRUE(source.seen.empty());
    EXPECT_EQ("outside", dir.read("x"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("DEST")));
}

TEST_F(RenderDropTest, AnExistingFileIsAskedAboutFirst)
{
    const struct {
        ULONG answer;
        std::size_t asked;
        const char* content;
    } cases[] = {
        {MBID_NO, 0, "old"},
        {MBID_CANCEL, 0, "old"},
        {MBID_YES, 1, "rendered"},
    };
    for (const auto& c : cases) {
        dir.createFile("DEST/A.TXT", "old");
        source.seen.clear();
        NewBoxes();
        boxes->expect("Confirm Overwrite", c.answer);
        DropRendered("A.TXT");
        ASSERT_EQ(1u, boxes->shown().size());
        const std::string& text = boxes->shown()[0].text;
        const std::string prefix = "Replace file: C:\\DEST\\A.TXT (3 bytes, ";
        EXPECT_EQ(prefix, text.substr(0, prefix.size()));
        const std::string suffix = ")\n    With file: A.TXT (dropped from another application)?";
        EXPECT_EQ(suffix, text.substr(text.size() - suffix.size()));
        EXPECT_EQ(c.asked, source.seen.size());
        EXPECT_EQ(c.content, dir.read("DEST/A.TXT"));
    }

    // A case variant is another file: nothing to ask, both stay.
    NewBoxes();
    DropRendered("a.txt");
    EXPECT_EQ("rendered", dir.read("DEST/A.TXT"));
    EXPECT_EQ("rendered", dir.read("DEST/a.txt"));
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(RenderDropTest, ADirectoryALinkOrAReadOnlyFileIsNotOffered)
{
    dir.createDir("DEST/SUB");
    dir.createFile("OUTSIDE.TXT", "outside");
    dir.createSymlink("DEST/LINK", dir.path("OUTSIDE.TXT"));
    dir.createFile("DEST/RO.TXT", "ro");
    ::chmod(dir.path("DEST/RO.TXT").c_str(), 0444);
    for (const char* name : {"SUB", "LINK", "RO.TXT"}) {
        NewBoxes();
        boxes->expect("Can't Copy Dropped Files", MBID_OK);
        DropRendered(name);
        EXPECT_EQ(std::string("These files were not written to C:\\DEST:\n    ") + name
                      + " (a directory, link or read-only file has that name)",
                  Report());
    }
    EXPECT_TRUE(source.seen.empty());
    EXPECT_EQ("outside", dir.read("OUTSIDE.TXT"));
    EXPECT_EQ("ro", dir.read("DEST/RO.TXT"));
}

// Another user puts a link at the item's name while the program waits to
// ask the source again, or while the overwrite question is open: the
// source wrote through it, outside the directory, and no box said so.
TEST_F(RenderDropTest, ALinkPutAtTheNameMeanwhileIsNeverWrittenThrough)
{
    dir.createFile("OUTSIDE.TXT", "outside");
    const std::string link = dir.path("DEST/new.txt");
    auto putLink = [this, link] {
        std::filesystem::remove(link);
        std::filesystem::create_symlink(dir.path("OUTSIDE.TXT"), link);
    };
    for (const bool bDuringQuestion : {false, true}) {
        SCOPED_TRACE(bDuringQuestion ? "during the question" : "during the wait");
        std::filesystem::remove(link);
        source.seen.clear();
        NewBoxes();
        if (bDuringQuestion) {
            dir.createFile("DEST/new.txt", "old");
            source.replies = {kWritten};
            source.whileRendering = {};
            boxes->expect("Confirm Overwrite", MBID_YES, putLink);
        } else {
            source.replies = {kAskAgain, kWritten};
            source.whileRendering = [this, putLink] {
                if (source.seen.size() == 1)
                    putLink();
            };
        }
        boxes->expect("Can't Copy Dropped Files", MBID_OK);
        DropRendered("new.txt");
        EXPECT_EQ("outside", dir.read("OUTSIDE.TXT"));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        ASSERT_FALSE(boxes->shown().empty());
        EXPECT_EQ("These files were not written to C:\\DEST:\n    new.txt (a directory, link or read-only file has "
                  "that name)",
                  boxes->shown().back().text);
        EXPECT_EQ(std::vector<std::string>{"new.txt"}, Listing(dir.path("DEST")));
    }
}

// A source that says it wrote the file ("S") but left none got no word.
TEST_F(RenderDropTest, ASourceThatSaysItWroteButLeftNoFileIsReported)
{
    source.writesFile = false;
    boxes->expect("Can't Copy Dropped Files", MBID_OK);
    DropRendered("new.txt");
    EXPECT_EQ("These files were not written to C:\\DEST:\n    new.txt (the application said it was written, but no "
              "file arrived)",
              Report());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path("DEST")));
}

TEST_F(RenderDropTest, WhatTheSourceAnswersDecidesWhoWritesAndWhatIsReported)
{
    const struct {
        const char* what;
        std::vector<REPLY> replies;
        bool offersData;
        std::optional<std::string> data;
        bool dataBreaks;
        const char* existing;  // a file already there, replaced after Yes
        const char* content;   // afterwards; nullptr: no file
        bool reported;
    } cases[] = {
        // The source has told the user; a second report would be one too many.
        {"failed and said so", {kFailedAndSaidSo}, false, std::nullopt, false, nullptr, nullptr, false},
        {"the program writes the data", {kWriteItYourself}, true, "from data", false, nullptr, "from data", false},
        {"empty data is an empty file", {kWriteItYourself}, true, "", false, nullptr, "", false},
        {"the data replaces a file after Yes", {kWriteItYourself}, true, "from data", false, "old", "from data", false},
        {"no data offered", {kWriteItYourself}, false, std::nullopt, false, nullptr, nullptr, true},
        {"the data is refused", {kWriteItYourself}, true, std::nullopt, false, nullptr, nullptr, true},
        {"the data breaks off", {kWriteItYourself}, true, "from data", true, nullptr, nullptr, true},
        {"the data breaks off over a file", {kWriteItYourself}, true, "from data", true, "old", "old", true},
        {"no answer", {kNoAnswer}, false, std::nullopt, false, nullptr, nullptr, true},
        // One real one-second wait between the two requests.
        {"busy once, then written", {kAskAgain, kWritten}, false, std::nullopt, false, nullptr, "rendered", false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir.path("DEST/new.bin"));
        if (c.existing)
            dir.createFile("DEST/new.bin", c.existing);
        source.seen.clear();
        source.replies = c.replies;
        source.data = c.data;
        source.dataBreaks = c.dataBreaks;
        NewBoxes();
        if (c.existing)
            boxes->expect("Confirm Overwrite", MBID_YES);
        if (c.reported)
            boxes->expect("Can't Copy Dropped Files", MBID_OK);
        DropRendered("new.bin", c.offersData);
        if (c.content) {
            EXPECT_EQ(c.content, dir.read("DEST/new.bin")) << c.what;
        } else {
            EXPECT_FALSE(dir.exists("DEST/new.bin")) << c.what;
        }
        // No partial or temporary file is left beside it.
        EXPECT_EQ(c.content ? 1 : 0, std::distance(std::filesystem::directory_iterator(dir.path("DEST")),
                                                   std::filesystem::directory_iterator()))
            << c.what;
        const std::size_t boxesShown = (c.existing ? 1 : 0) + (c.reported ? 1 : 0);
        ASSERT_EQ(boxesShown, boxes->shown().size()) << c.what;
        if (c.reported) {
            EXPECT_EQ("These files were not written to C:\\DEST:\n    new.bin", boxes->shown().back().text) << c.what;
        }
    }
}

TEST_F(RenderDropTest, LocalFilesComeFirstAndOnlyCopyingIsOffered)
{
    dir.createFile("d/F.TXT", "f");
    // A source that has the file already and offers to write it as well.
    QMimeData both;
    Offer(both, {"d/F.TXT"});
    DRAGINFO info = RenderInfo(both, "suggested.txt");
    std::vector<DRAGITEM> items = DrgQueryDragitems(&info);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("F.TXT", items[0].sourceName);

    // A web page's image: a web address, and a source that writes the file.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/cat.png")});
    info = RenderInfo(web, "cat.png", true);
    info.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    items = DrgQueryDragitems(&info);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(1u, DrgQueryDragitemCount(&info));
    EXPECT_EQ("", items[0].sourceName);
    EXPECT_EQ("", items[0].container);
    EXPECT_EQ("cat.png", items[0].targetName);
    EXPECT_TRUE(items[0].bData);
    EXPECT_EQ(DO_COPYABLE, items[0].fsSupportedOps);
    EXPECT_EQ(DO_COPY, SHORT2FROMMR(DragOver(info)));
    info.usOperation = DO_MOVE;
    EXPECT_EQ(DOR_NODROP, SHORT1FROMMR(DragOver(info)));
}
