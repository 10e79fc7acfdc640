/*
 * Builds Qt menus and keyboard shortcuts from the program's templates and turns the user's choices
 * into messages. One recursive routine fills both pulldowns and pop-up menus and stores id and
 * check mark on the actions, where the message handler later finds them by id. Choosing an item or
 * pressing an accelerator posts WM_COMMAND, its source code telling the two apart. WM_INITMENU is
 * sent synchronously before a menu shows, so the owner can still adjust its items.
 */
#include "platform/pm/pmmenu.h"

#include <QAction>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "platform/pm/pm_p.h"

namespace {

// The item's id and its check state as the program set it; Qt flips a
// checkable action on every click, but only the program sets check marks.
const char* const IdProperty = "id";
const char* const CheckedProperty = "pm.checked";

// The order of the replacements matters: literal ampersands are doubled before tildes become Qt's
// mnemonic mark, so "~Cut & paste" gives "&Cut && paste". The other way round, the new marks would
// be doubled too. Null text gives an empty string.
QString MenuText(const char* text)
{
    QString s = QString::fromUtf8(text ? text : "");
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    s.replace(QLatin1Char('~'), QLatin1Char('&'));
    return s;
}

USHORT IdOf(const QAction* action)
{
    return static_cast<USHORT>(action->property(IdProperty).toUInt());
}

void SetChecked(QAction* action, bool checked)
{
    // This property is the lasting record of the mark; Qt's own checked flag is restored from it
    // after a click.
    action->setProperty(CheckedProperty, checked);
    // Only a checked item is checkable, so unchecked items show no empty box.
    action->setCheckable(checked);
    action->setChecked(checked);
}

// Searches depth first and returns the first match. An action that opens a submenu is never a
// match itself, only the items below it are.
QAction* FindItem(const QList<QAction*>& actions, USHORT id)
{
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (action->menu()) {
            if (QAction* found = FindItem(action->menu()->actions(), id))
                return found;
        } else if (IdOf(action) == id) {
            return action;
        }
    }
    return nullptr;
}

void FillPulldown(QMenu* menu, HWND hwndOwner, const std::vector<MENUITEMTEMPLATE>& items)
{
    for (const MENUITEMTEMPLATE& item : items) {
        // An entry with children becomes a submenu; its own id and attributes are not stored.
        if (!item.items.empty()) {
            QMenu* sub = menu->addMenu(MenuText(item.text));
            FillPulldown(sub, hwndOwner, item.items);
            continue;
        }
        // Both conditions count: an entry with id 0 but a text is still an ordinary item.
        if (item.id == 0 && !item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(MenuText(item.text));
        action->setProperty(IdProperty, item.id);
        SetChecked(action, item.afAttribute & MIA_CHECKED);
        action->setEnabled(!(item.afAttribute & MIA_DISABLED));
        // Copied because the template may be gone by the time the item is clicked.
        const USHORT id = item.id;
        QObject::connect(action, &QAction::triggered, action, [action, hwndOwner, id] {
            // Qt has already flipped a checkable action when triggered arrives, so the recorded
            // state is put back before the owner hears of the click.
            SetChecked(action, action->property(CheckedProperty).toBool());
            WinPostMsg(hwndOwner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, 0));
        });
    }
}

QList<QAction*> ActionsOf(QWidget* w)
{
    if (auto* bar = qobject_cast<QMenuBar*>(w))
        return bar->actions();
    if (auto* menu = qobject_cast<QMenu*>(w))
        return menu->actions();
    return {};
}

}  // namespace

HWND WinLoadMenu(HWND hwndFrame, HWND hwndOwner, const MENUTEMPLATE& mt)
{
    auto* frame = reinterpret_cast<QWidget*>(hwndFrame);
    if (!frame)
        return nullptr;
    auto* bar = new QMenuBar;
    bar->setProperty(IdProperty, static_cast<int>(FID_MENU));
    bar->setProperty("pm.menuid", mt.idMenu);
    USHORT index = 0;
    for (const MENUITEMTEMPLATE& pulldown : mt.pulldowns) {
        QMenu* menu = bar->addMenu(MenuText(pulldown.text));
        // WM_INITMENU identifies a pulldown by its position from zero: the third one reports 2.
        const USHORT id = index++;
        FillPulldown(menu, hwndOwner, pulldown.items);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, hwndOwner, id] {
            WinSendMsg(hwndOwner, WM_INITMENU, MPFROMSHORT(id), MPFROMP(menu));
        });
    }
    // A main window takes ownership of the bar; any other frame becomes its parent, and its
    // layout, if it has one, reserves the space.
    if (auto* main = qobject_cast<QMainWindow*>(frame)) {
        main->setMenuBar(bar);
    } else {
        bar->setParent(frame);
        if (frame->layout())
            frame->layout()->setMenuBar(bar);
    }
    return reinterpret_cast<HWND>(bar);
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, const MENUITEMTEMPLATE& menuTemplate, LONG x, LONG y)
{
    auto* parent = reinterpret_cast<QWidget*>(hwndParent);
    if (!parent)
        return false;
    auto* menu = new QMenu(parent);
    // The menu outlives this call, since popup() returns at once, so it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setProperty(IdProperty, menuTemplate.id);
    FillPulldown(menu, hwndOwner, menuTemplate.items);
    WinSendMsg(hwndOwner, WM_INITMENU, MPFROMSHORT(menuTemplate.id), MPFROMP(menu));
    menu->popup(parent->mapToGlobal(QPoint(x, y)));
    return true;
}

bool pm::MenuWindowProc(QWidget* w, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result)
{
    // False lets WinSendMsg go on to the window's own procedure; true ends the handling, even for
    // an unknown id, which answers 0.
    if (msg != MM_SETITEMATTR && msg != MM_QUERYITEMATTR)
        return false;
    if (!qobject_cast<QMenuBar*>(w) && !qobject_cast<QMenu*>(w))
        return false;
    *result = MRFROMLONG(0);
    QAction* action = FindItem(ActionsOf(w), SHORT1FROMMP(mp1));
    if (!action)
        return true;
    // The low half of mp2 selects the attributes and the high half holds their new values. Mask
    // MIA_CHECKED with value 0 removes the check mark and leaves the enabled state alone.
    const USHORT mask = SHORT1FROMMP(mp2);
    if (msg == MM_SETITEMATTR) {
        const USHORT values = SHORT2FROMMP(mp2);
        if (mask & MIA_CHECKED)
            SetChecked(action, values & MIA_CHECKED);
        if (mask & MIA_DISABLED)
            action->setEnabled(!(values & MIA_DISABLED));
        *result = MRFROMLONG(1);
    } else {
        USHORT attrs = 0;
        if (action->property(CheckedProperty).toBool())
            attrs |= MIA_CHECKED;
        if (!action->isEnabled())
            attrs |= MIA_DISABLED;
        *result = MRFROMLONG(attrs & mask);
    }
    return true;
}

// Lists direct items only, without separators, submenus or items of id 0.
std::vector<USHORT> WinQueryMenuItemIds(HWND hwndPulldown)
{
    std::vector<USHORT> ids;
    for (QAction* action : ActionsOf(reinterpret_cast<QWidget*>(hwndPulldown))) {
        if (!action->isSeparator() && !action->menu() && IdOf(action))
            ids.push_back(IdOf(action));
    }
    return ids;
}

std::string WinQueryMenuItemText(HWND hwndMenu, USHORT id)
{
    QAction* action = FindItem(ActionsOf(reinterpret_cast<QWidget*>(hwndMenu)), id);
    return action ? action->text().toStdString() : std::string();
}

// ---------------------------------------------------------------- accelerators

namespace {

// Returns the Qt key code combined with its modifier bits, or 0 for a virtual key that has no
// mapping here. VK_F1 + 4 becomes Qt::Key_F5.
int QtKeyOf(const ACCEL& accel)
{
    int key = 0;
    if (accel.fs & AF_VIRTUALKEY) {
        if (accel.key == VK_DELETE)
            key = Qt::Key_Delete;
        else if (accel.key >= VK_F1 && accel.key < VK_F1 + 24)
            key = Qt::Key_F1 + (accel.key - VK_F1);
        else
            return 0;
    } else {
        // Qt's letter codes are those of the capitals, so 's' with AF_CONTROL becomes Ctrl+S.
        key = QChar(accel.key).toUpper().unicode();
    }
    if (accel.fs & AF_SHIFT)
        key |= Qt::SHIFT;
    if (accel.fs & AF_CONTROL)
        key |= Qt::CTRL;
    if (accel.fs & AF_ALT)
        key |= Qt::ALT;
    return key;
}

}  // namespace

BOOL WinSetAccelTable(HWND hwnd, const ACCELTABLE& table)
{
    auto* w = reinterpret_cast<QWidget*>(hwnd);
    if (!w)
        return false;
    const QString name = QStringLiteral("pm.accel");
    // The previous table goes first, because two shortcuts on the same key would be ambiguous and
    // not activate. The object name keeps the window's other shortcuts out of this.
    for (QShortcut* old : w->findChildren<QShortcut*>(name, Qt::FindDirectChildrenOnly))
        delete old;
    for (const ACCEL& accel : table.aaccel) {
        const int key = QtKeyOf(accel);
        if (!key)
            continue;
        auto* shortcut = new QShortcut(QKeySequence(key), w);
        shortcut->setObjectName(name);
        // The shortcut works while its window is active, whichever child has the focus.
        shortcut->setContext(Qt::WindowShortcut);
        const USHORT cmd = accel.cmd;
        QObject::connect(shortcut, &QShortcut::activated, w, [hwnd, cmd] {
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
        });
    }
    return true;
}
