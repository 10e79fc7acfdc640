// The shell on a temporary tree, with the mouse driven as the platform
// drives it: the pointer is put where the event happens (the drag code asks
// the system where the pointer is), then the event goes to the widget.
#pragma once

#include <QMimeData>
#include <QPoint>
#include <QUrl>

#include <filesystem>

#include "dnd/dragconv.h"
#include "dnd/dropjob.h"
#include "platform/drag/pmdrag.h"
#include "platform/filesys/dosfile.h"
#include "tests/ui/uifixture.h"

class DragTest : public ShellTest {
protected:
    ~DragTest() override;

    // Button 1 or 2 of TWindow; pt in the widget's own coordinates.
    void Press(QWidget* w, int button, QPoint pt, Qt::KeyboardModifiers mods = {});
    void Move(QWidget* w, QPoint pt, Qt::KeyboardModifiers mods = {});
    void Release(QWidget* w, int button, QPoint pt, Qt::KeyboardModifiers mods = {});

    QWidget* MainWidget() const;
    QWidget* TreeClient() const;
    QWidget* FileClient() const;
    // Centre of a tree row in the tree pane's client coordinates.
    QPoint TreeRowPoint(int row) const;
    // A point of the file pane below its last row.
    QPoint FilePaneBlank() const;
    void SelectFiles(std::initializer_list<const char*> names);

private:
    Qt::MouseButtons held_;
};

// The main window with C:\DEST listed; drive D: and A: hold the other
// applications' files.
class DropTest : public DragTest {
protected:
    void SetUp() override
    {
        dir.createDir("DEST");
        Start();
        SelectTreeRow(0);
        PressEnterInTree();
        SelectTreeRow(TreeRow("DEST"));
        ASSERT_EQ("C:\\DEST", main->current.szCurrentDir);
    }

    // Data as a file manager offers it: file:// URLs of Linux paths.
    void Offer(QMimeData& mime, std::initializer_list<std::string> rels)
    {
        QList<QUrl> urls;
        for (const std::string& rel : rels)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(dir.path(rel))));
        mime.setUrls(urls);
    }

    DRAGINFO Info(const QMimeData& mime, USHORT op = DO_DEFAULT)
    {
        DRAGINFO info;
        info.usOperation = op;
        info.pMimeData = &mime;
        info.cditem = static_cast<ULONG>(mime.urls().size());
        return info;
    }

    // Sent as the pane sends them: over the file list, then the drop.
    MRESULT DragOver(DRAGINFO& info) { return main->FilePane()->DragMsg(DM_DRAGOVER, &info); }
    void Drop(DRAGINFO& info) { main->FilePane()->DragMsg(DM_DROP, &info); }

    // Further drives on subdirectories of the tree: "D=d;A=a".
    void MapDrives(const std::string& extra)
    {
        std::string mapText = "C=" + dir.root();
        for (std::size_t at = 0; at < extra.size();) {
            const std::size_t end = std::min(extra.find(';', at), extra.size());
            const std::string pair = extra.substr(at, end - at);
            std::filesystem::create_directories(dir.path(pair.substr(2)));
            mapText += ";" + pair.substr(0, 2) + dir.path(pair.substr(2));
            at = end + 1;
        }
        ASSERT_TRUE(DrvSetMap(mapText));
    }

    bool AllDone() { return WaitFor([] { return RunningDropJobs() == 0 && DragConversations == 0; }); }
};
