#include "platform/drag/pmdrag.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/drag/xdnd_p.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmqt.h"

namespace {

// The type a source offers when it writes its item itself.
constexpr const char* kDirectSave = "XdndDirectSave0";

// The window whose DrgDrag runs. Qt runs one drag at a time in a process,
// and while it runs the pointer belongs to it: every drop that reaches this
// program meanwhile is that drag.
HWND hwndActiveSource = nullptr;

USHORT OperationOf(Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl && shift)
        return DO_LINK;
    if (ctrl)
        return DO_COPY;
    if (shift)
        return DO_MOVE;
    return DO_DEFAULT;
}

USHORT OpsOf(Qt::DropActions actions)
{
    USHORT ops = 0;
    if (actions & Qt::CopyAction)
        ops |= DO_COPYABLE;
    if (actions & Qt::MoveAction)
        ops |= DO_MOVEABLE;
    return ops;
}

bool RemovableDrive(char letter)
{
    return letter == 'A' || letter == 'B' || letter == 'a' || letter == 'b';
}

DRAGITEM ItemOf(const QUrl& url, USHORT fsSupportedOps)
{
    DRAGITEM item;
    item.fsSupportedOps = fsSupportedOps;
    if (!url.isLocalFile())
        return item;
    QByteArray linux = QFile::encodeName(url.toLocalFile());
    while (linux.size() > 1 && linux.endsWith('/'))
        linux.chop(1);
    std::string os2;
    if (DosFromLinuxPath(linux.toStdString(), &os2) != NO_ERROR)
        return item;
    const std::size_t slash = os2.rfind('\\');
    // A drive root has no name of its own: nothing to drop.
    if (slash == std::string::npos || slash + 1 >= os2.size())
        return item;
    item.container = os2.substr(0, slash + 1);
    item.sourceName = os2.substr(slash + 1);
    item.targetName = item.sourceName;
    item.bOs2File = true;
    const QFileInfo info(QFile::decodeName(linux));
    if (info.isDir() && !info.isSymLink())
        item.fsControl |= DC_CONTAINER;
    if (RemovableDrive(os2[0]))
        item.fsControl |= DC_REMOVEABLEMEDIA;
    return item;
}

// The one item of a drag whose source writes it: no container and no
// source name, the name the source suggests, and only copying, since the
// source keeps what it has.
DRAGITEM RenderItemOf(const DRAGINFO* pdinfo)
{
    DRAGITEM item;
    item.targetName = pdinfo->renderName;
    item.fsSupportedOps = pdinfo->fsSupportedOps & DO_COPYABLE;
    item.bOs2File = true;
    item.idRenderWindow = pdinfo->idRenderSource;
    item.bData = pdinfo->pMimeData->hasFormat(QStringLiteral("application/octet-stream"));
    return item;
}

// Named local files come first: a source that offers both has the files
// already.
bool RendersItsItem(const DRAGINFO* pdinfo)
{
    if (!pdinfo || !pdinfo->pMimeData || !pdinfo->pMimeData->hasFormat(QLatin1String(kDirectSave)))
        return false;
    const QList<QUrl> urls = pdinfo->pMimeData->urls();
    return urls.empty() || !ItemOf(urls[0], 0).bOs2File;
}

// The DRAGINFO of a Qt drag event over widget: the user's operation from
// the modifier keys (Ctrl copy, Shift move, both link, none the default),
// the pointer on the screen, the data and the actions the source allows,
// and for a source that writes its item, its window and suggested name.
DRAGINFO DrgInfoFromEvent(const QDropEvent* event, const QWidget* widget)
{
    DRAGINFO info;
    info.usOperation = OperationOf(event->modifiers());
    const QPoint global = widget->mapToGlobal(event->position().toPoint());
    info.xDrop = global.x();
    info.yDrop = global.y();
    info.pMimeData = event->mimeData();
    info.fsSupportedOps = OpsOf(event->possibleActions());
    if (event->source())
        info.hwndSource = hwndActiveSource;
    else if (info.pMimeData && info.pMimeData->hasFormat(QLatin1String(kDirectSave))) {
        info.idRenderSource = xdnd::DragSource();
        info.renderName = xdnd::ReadProperty(info.idRenderSource, kDirectSave).value_or("");
    }
    info.cditem = DrgQueryDragitemCount(&info);
    return info;
}

// The action to agree with the dragging application for an operation that
// the program accepted. A move is agreed as a copy: across processes Qt
// tells the source the action of the last drag-over, and a source told
// "move" deletes its files whether or not this program's copy succeeded.
// The program deletes each source itself, after its copy.
Qt::DropAction DrgAgreedAction(USHORT usOperation, Qt::DropAction proposed)
{
    switch (usOperation) {
    case DO_COPY:
    case DO_MOVE: return Qt::CopyAction;
    case DO_LINK: return Qt::LinkAction;
    default: return proposed;
    }
}

// Turns Qt's drag events over a widget into drag messages to the window
// that answers them (mp2 the id of the control they happened over, 0 for
// the window itself), and its answers into what the dragging application
// is told.
class DropTarget : public QObject {
public:
    DropTarget(QWidget* w, HWND hwndTarget, USHORT idControl)
        : QObject(w), window_(w), target_(hwndTarget), id_(idControl) {}

    void Retarget(HWND hwndTarget, USHORT idControl)
    {
        target_ = hwndTarget;
        id_ = idControl;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
            // Qt follows an accepted enter with a move at once; the move
            // carries the handler's answer.
            lastAnswer_ = DOR_NODROP;
            event->accept();
            return true;
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            DRAGINFO info = DrgInfoFromEvent(e, window_);
            const MRESULT reply = Send(DM_DRAGOVER, &info);
            lastAnswer_ = SHORT1FROMMR(reply);
            lastOperation_ = SHORT2FROMMR(reply);
            if (lastAnswer_ == DOR_DROP) {
                e->setDropAction(DrgAgreedAction(lastOperation_, e->proposedAction()));
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::DragLeave: {
            DRAGINFO info;
            Send(DM_DRAGLEAVE, &info);
            lastAnswer_ = DOR_NODROP;
            event->accept();
            return true;
        }
        case QEvent::Drop: {
            // The source learns the operation agreed at the last drag-over.
            auto* e = static_cast<QDropEvent*>(event);
            if (lastAnswer_ != DOR_DROP) {
                e->ignore();
                return true;
            }
            DRAGINFO info = DrgInfoFromEvent(e, window_);
            Send(DM_DROP, &info);
            e->setDropAction(DrgAgreedAction(lastOperation_, e->proposedAction()));
            e->accept();
            lastAnswer_ = DOR_NODROP;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Without a window to answer, every drag is refused (the reply is 0).
    MRESULT Send(ULONG msg, PDRAGINFO pdinfo) const
    {
        return WinSendMsg(target_, msg, MPFROMP(pdinfo), MPFROMLONG(id_));
    }

    QWidget* window_;
    HWND target_;
    USHORT id_;
    USHORT lastAnswer_ = DOR_NODROP;
    USHORT lastOperation_ = DO_DEFAULT;
};

DropTarget* DropTargetOf(QWidget* w)
{
    for (QObject* child : w->children()) {
        if (auto* target = dynamic_cast<DropTarget*>(child))
            return target;
    }
    return nullptr;
}

}  // namespace

std::vector<DRAGITEM> DrgQueryDragitems(const DRAGINFO* pdinfo)
{
    std::vector<DRAGITEM> items;
    if (!pdinfo || !pdinfo->pMimeData)
        return items;
    if (RendersItsItem(pdinfo))
        return {RenderItemOf(pdinfo)};
    const QList<QUrl> urls = pdinfo->pMimeData->urls();
    items.reserve(urls.size());
    for (const QUrl& url : urls)
        items.push_back(ItemOf(url, pdinfo->fsSupportedOps));
    return items;
}

ULONG DrgQueryDragitemCount(const DRAGINFO* pdinfo)
{
    if (RendersItsItem(pdinfo))
        return 1;
    return (pdinfo && pdinfo->pMimeData) ? static_cast<ULONG>(pdinfo->pMimeData->urls().size()) : 0;
}

BOOL DrgVerifyRMF(const DRAGITEM& item, const std::string& mechanism, const std::string& format)
{
    return item.bOs2File && mechanism == "DRM_OS2FILE" && format == "DRF_UNKNOWN";
}

QMimeData* DrgMakeMimeData(const std::vector<DRAGITEM>& items)
{
    QList<QUrl> urls;
    QStringList paths;
    for (const DRAGITEM& item : items) {
        std::string linux;
        if (DosToLinuxPath(item.container + item.sourceName, &linux) != NO_ERROR)
            continue;
        const QString path = QFile::decodeName(QByteArray::fromStdString(linux));
        urls.push_back(QUrl::fromLocalFile(path));
        paths.push_back(path);
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

HWND DrgDrag(HWND hwndSource, const std::vector<DRAGITEM>& items, HPOINTER hptrImage,
             USHORT, bool fCopy, bool* pfDropped)
{
    if (pfDropped)
        *pfDropped = false;
    QWidget* source = WidgetOf(hwndSource);
    if (!source || items.empty())
        return nullptr;
    auto* drag = new QDrag(source);
    drag->setMimeData(DrgMakeMimeData(items));
    if (hptrImage)
        drag->setPixmap(PixmapOf(hptrImage));
    hwndActiveSource = hwndSource;
    const Qt::DropAction action =
        drag->exec(Qt::CopyAction | Qt::MoveAction, fCopy ? Qt::CopyAction : Qt::MoveAction);
    hwndActiveSource = nullptr;
    if (action == Qt::IgnoreAction)
        return nullptr;
    if (pfDropped)
        *pfDropped = true;
    // Qt names the target only for a drop on this program's own widgets.
    for (auto* w = qobject_cast<QWidget*>(drag->target()); w; w = w->parentWidget()) {
        if (w->property("pm.droptarget").toBool())
            return HwndOf(w);
    }
    return nullptr;
}

HWND DrgQueryActiveSource()
{
    return hwndActiveSource;
}

BOOL DrgAcceptDroppedFiles(HWND hwnd)
{
    if (!DrgAcceptDroppedFiles(hwnd, hwnd, 0))
        return false;
    // The window answers its own drags: a drop on it, or on a child that
    // passes its drags on to it, was received by it (DrgDrag).
    WidgetOf(hwnd)->setProperty("pm.droptarget", true);
    return true;
}

BOOL DrgAcceptDroppedFiles(HWND hwnd, HWND hwndTarget, USHORT idControl)
{
    QWidget* w = WidgetOf(hwnd);
    if (!w)
        return false;
    xdnd::Watch();
    w->setAcceptDrops(true);
    // A list box's drags arrive at its rows' surface, in that surface's
    // coordinates; over its scroll bars nothing is dropped.
    QWidget* surface = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        surface = area->viewport();
        surface->setAcceptDrops(true);
    }
    if (DropTarget* filter = DropTargetOf(surface))
        filter->Retarget(hwndTarget, idControl);
    else
        surface->installEventFilter(new DropTarget(surface, hwndTarget, idControl));
    return true;
}

LONG WinGetKeyState(HWND, LONG vk)
{
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    const Qt::MouseButton button = vk == VK_BUTTON1 ? Qt::LeftButton : vk == VK_BUTTON2 ? Qt::RightButton : Qt::NoButton;
    return (button != Qt::NoButton && (buttons & button)) ? 0x8000 : 0;
}
