/*
 * Pairs a Qt cursor with an optional picture behind each pointer handle, and shows one pointer
 * over the whole application through Qt's override cursor. System pointers are made on first
 * request, cached by index and freed by a post routine when the application object goes; loaded
 * pointers belong to the caller. g_current holds the pointer on show and is null while the arrow
 * is in force, and setting, querying and destroying all rely on that.
 */
#include "platform/pm/pmptr.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <map>

#include "platform/pm/pmqt.h"

// pixmap stays null for the stock shapes. system marks the handles owned by the cache, which
// WinDestroyPointer refuses to delete.
struct HPOINTER__ {
    QCursor cursor;
    QPixmap pixmap;
    bool system = false;
};

namespace {

// Shapes the desktop has no cursor for are drawn from the style's icons:
// they are the drag images of files leaving the window.
QPixmap StylePixmap(QStyle::StandardPixmap sp, bool multiple)
{
    const QPixmap one = QApplication::style()->standardIcon(sp).pixmap(24, 24);
    if (!multiple)
        return one;
    // Two 24-pixel icons set 8 pixels apart just fill the 32 x 32 picture (8 + 24 = 32). The top
    // left one is drawn last, so it lies in front.
    QPixmap two(32, 32);
    two.fill(Qt::transparent);
    QPainter p(&two);
    p.drawPixmap(8, 8, one);
    p.drawPixmap(0, 0, one);
    return two;
}

HPOINTER__* MakeSystemPointer(LONG iptr)
{
    auto* ptr = new HPOINTER__;
    ptr->system = true;
    switch (iptr) {
    case SPTR_TEXT: ptr->cursor = QCursor(Qt::IBeamCursor); break;
    case SPTR_WAIT: ptr->cursor = QCursor(Qt::WaitCursor); break;
    case SPTR_SIZEWE: ptr->cursor = QCursor(Qt::SizeHorCursor); break;
    case SPTR_FILE:
    case SPTR_FOLDER:
    case SPTR_MULTFILE:
        ptr->pixmap = StylePixmap(iptr == SPTR_FOLDER ? QStyle::SP_DirIcon : QStyle::SP_FileIcon, iptr == SPTR_MULTFILE);
        ptr->cursor = QCursor(ptr->pixmap, 0, 0);
        break;
    default: ptr->cursor = QCursor(Qt::ArrowCursor); break;
    }
    return ptr;
}

HPOINTER__* Arrow()
{
    return WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
}

HPOINTER g_current = nullptr;

// The hot spot from the XPM header ("w h colours chars x y"); (0, 0) without one.
QPoint XpmHotSpot(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Needs six numbers after the opening quote: "32 32 3 1 5 7" gives (5, 7), while a header of
    // four numbers does not match and leaves the hot spot at (0, 0).
    static const QRegularExpression header(QStringLiteral("\"\\s*\\d+\\s+\\d+\\s+\\d+\\s+\\d+\\s+(\\d+)\\s+(\\d+)"));
    const QRegularExpressionMatch m = header.match(QString::fromLatin1(file.read(4096)));
    if (!m.hasMatch())
        return {};
    return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
}

// System pointers live as long as the application; they go with it, while
// their cursors can still be released.
std::map<LONG, HPOINTER__*>& SystemPointers()
{
    static std::map<LONG, HPOINTER__*> pointers;
    return pointers;
}

void FreeSystemPointers()
{
    for (auto& [id, ptr] : SystemPointers())
        delete ptr;
    SystemPointers().clear();
    // g_current may name one of the handles just deleted.
    g_current = nullptr;
}

}  // namespace

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL)
{
    std::map<LONG, HPOINTER__*>& pointers = SystemPointers();
    switch (iptr) {
    case SPTR_ARROW: case SPTR_TEXT: case SPTR_WAIT: case SPTR_SIZEWE:
    case SPTR_FILE: case SPTR_FOLDER: case SPTR_MULTFILE:
        break;
    default:
        return nullptr;
    }
    if (!qApp)
        return nullptr;
    // An empty map means no post routine is pending for it. The entry added below makes the map
    // non-empty, so the routine is registered once until FreeSystemPointers clears the map again.
    if (pointers.empty())
        qAddPostRoutine(FreeSystemPointers);
    HPOINTER__*& ptr = pointers[iptr];
    if (!ptr)
        ptr = MakeSystemPointer(iptr);
    return ptr;
}

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG idPointer)
{
    if (!qApp)
        return nullptr;
    const QString path = QStringLiteral(":/pointers/%1.xpm").arg(idPointer);
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return nullptr;
    auto* ptr = new HPOINTER__;
    ptr->pixmap = pixmap;
    const QPoint hot = XpmHotSpot(path);
    ptr->cursor = QCursor(pixmap, hot.x(), hot.y());
    return ptr;
}

BOOL WinDestroyPointer(HPOINTER hptr)
{
    if (!hptr || hptr->system)
        return false;
    // Must come before the delete, or g_current would go on naming a freed handle.
    if (g_current == hptr)
        WinSetPointer(HWND_DESKTOP, Arrow());
    delete hptr;
    return true;
}

BOOL WinSetPointer(HWND, HPOINTER hptr)
{
    if (!qApp || !hptr)
        return false;
    // The arrow is the absence of an override. Qt keeps overrides on a stack and each restore pops
    // one, so the loop runs until none is left.
    if (hptr == Arrow()) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        g_current = nullptr;
        return true;
    }
    // Changing the top entry instead of pushing another keeps repeated calls from piling up
    // overrides.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(hptr->cursor);
    else
        QGuiApplication::setOverrideCursor(hptr->cursor);
    g_current = hptr;
    return true;
}

HPOINTER WinQueryPointer(HWND)
{
    return g_current ? g_current : Arrow();
}

QCursor CursorOf(HPOINTER hptr)
{
    return hptr ? hptr->cursor : QCursor();
}

QPixmap PixmapOf(HPOINTER hptr)
{
    if (!hptr)
        return {};
    // A stock shape has no picture in either place, so the result for it is a null pixmap.
    return hptr->pixmap.isNull() ? hptr->cursor.pixmap() : hptr->pixmap;
}
