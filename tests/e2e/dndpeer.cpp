// A small application of our own at the other end of a drag, for the
// end-to-end tests of drags between Dorvant and other programs.
//
//   dndpeer target OUT          a window "DndPeer Target" that takes any drop
//                               of URLs and writes them, one a line, to OUT
//   dndpeer source OUT PATH...  a window "DndPeer Source" that drags the
//                               files and folders PATH... as file:// URLs
//                               when pressed (a folder's with a trailing
//                               slash, as some file managers write it) and
//                               writes to OUT the action the target agreed:
//                               copy, move, link or ignore
//
// OUT is written whole under another name and renamed into place, so a
// script that waits for it never reads half of it.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

void WriteWhole(const QString& path, const QByteArray& data)
{
    QFile out(path + ".part");
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(data);
    out.close();
    QFile::remove(path);
    QFile::rename(path + ".part", path);
}

class Target : public QWidget {
public:
    explicit Target(QString out) : out_(std::move(out))
    {
        setWindowTitle("DndPeer Target");
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent* e) override
    {
        QByteArray lines;
        for (const QUrl& url : e->mimeData()->urls())
            lines += url.toEncoded() + '\n';
        lines += "text:" + e->mimeData()->text().toUtf8() + '\n';
        e->acceptProposedAction();
        WriteWhole(out_, lines);
    }

private:
    QString out_;
};

class Source : public QWidget {
public:
    Source(QString out, QStringList paths) : out_(std::move(out)), paths_(std::move(paths))
    {
        setWindowTitle("DndPeer Source");
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths_) {
            const bool folder = QFileInfo(path).isDir() && !path.endsWith('/');
            urls.push_back(QUrl::fromLocalFile(folder ? path + '/' : path));
        }
        mime->setUrls(urls);
        drag->setMimeData(mime);
        // Proposes a move, as a file manager does on one file system: the
        // target must still tell it "copy" when it moves the files itself.
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        const char* name = action == Qt::CopyAction ? "copy"
            : action == Qt::MoveAction ? "move"
            : action == Qt::LinkAction ? "link" : "ignore";
        WriteWhole(out_, QByteArray(name) + '\n');
    }

private:
    QString out_;
    QStringList paths_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == "target") {
        Target w(args[2]);
        w.resize(300, 250);
        w.show();
        return app.exec();
    }
    if (args.size() >= 4 && args[1] == "source") {
        Source w(args[2], args.mid(3));
        w.resize(300, 250);
        w.show();
        return app.exec();
    }
    return 2;
}
