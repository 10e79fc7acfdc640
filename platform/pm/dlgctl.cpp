/*
 * Lets dialog code work on Qt controls through window handles and item numbers. Item and List turn
 * these into widgets, and a missing or wrong kind of control comes out of the casts as null, which
 * the entry field, button and list functions answer with false, LIT_NONE, zero or an empty text. A
 * list's texts, handles and selection live in the QListWidget's own items, so they stay with an
 * item when rows are inserted or deleted above it.
 */
#include "platform/pm/pmdlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

namespace {

QWidget* Item(HWND hwndDlg, ULONG idItem)
{
    return reinterpret_cast<QWidget*>(WinWindowFromID(hwndDlg, idItem));
}

// The handle must be null or a live QWidget, since the inner cast checks nothing; qobject_cast
// then gives null for a widget that is no list.
QListWidget* List(HWND hwndLbox)
{
    return qobject_cast<QListWidget*>(reinterpret_cast<QWidget*>(hwndLbox));
}

}  // namespace

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, const std::string& text)
{
    return WinSetWindowText(reinterpret_cast<HWND>(Item(hwndDlg, idItem)), text);
}

std::string WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchMax)
{
    QWidget* w = Item(hwndDlg, idItem);
    if (!w)
        return {};
    QString text = QString::fromStdString(WinQueryWindowText(reinterpret_cast<HWND>(w)));
    // The limit counts UTF-16 units, not bytes of the returned text; a negative one means no
    // limit.
    if (cchMax >= 0)
        text.truncate(cchMax);
    return text.toStdString();
}

BOOL WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable)
{
    return WinEnableWindow(reinterpret_cast<HWND>(Item(hwndDlg, idItem)), fEnable);
}

BOOL WinSetEntryFieldTextLimit(HWND hwndDlg, ULONG idItem, LONG cchLimit)
{
    auto* edit = qobject_cast<QLineEdit*>(Item(hwndDlg, idItem));
    if (!edit || cchLimit < 0)
        return false;
    edit->setMaxLength(static_cast<int>(cchLimit));
    return true;
}

BOOL WinCheckButton(HWND hwndDlg, ULONG idItem, USHORT usChkstate)
{
    auto* button = qobject_cast<QAbstractButton*>(Item(hwndDlg, idItem));
    if (!button || !button->isCheckable())
        return false;
    button->setChecked(usChkstate != 0);
    return true;
}

USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG idItem)
{
    auto* button = qobject_cast<QAbstractButton*>(Item(hwndDlg, idItem));
    return button && button->isChecked() ? 1 : 0;
}

LONG WinInsertLboxItem(HWND hwndLbox, LONG index, const std::string& text)
{
    QListWidget* list = List(hwndLbox);
    if (!list)
        return LIT_NONE;
    // A negative index or one past the end appends, and the returned row tells where: index 9 in a
    // list of 3 gives 3.
    const int row = (index < 0 || index > list->count()) ? list->count() : static_cast<int>(index);
    list->insertItem(row, QString::fromStdString(text));
    return row;
}

BOOL WinDeleteLboxItem(HWND hwndLbox, LONG index)
{
    QListWidget* list = List(hwndLbox);
    if (!list || index < 0 || index >= list->count())
        return false;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list->takeItem(static_cast<int>(index));
    return true;
}

LONG WinQueryLboxCount(HWND hwndLbox)
{
    QListWidget* list = List(hwndLbox);
    return list ? list->count() : 0;
}

std::string WinQueryLboxItemText(HWND hwndLbox, LONG index)
{
    QListWidget* list = List(hwndLbox);
    QListWidgetItem* item = list && index >= 0 ? list->item(static_cast<int>(index)) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

BOOL WinSetLboxItemHandle(HWND hwndLbox, LONG index, LONG handle)
{
    QListWidget* list = List(hwndLbox);
    QListWidgetItem* item = list && index >= 0 ? list->item(static_cast<int>(index)) : nullptr;
    if (!item)
        return false;
    item->setData(Qt::UserRole, static_cast<qlonglong>(handle));
    return true;
}

LONG WinQueryLboxItemHandle(HWND hwndLbox, LONG index)
{
    QListWidget* list = List(hwndLbox);
    QListWidgetItem* item = list && index >= 0 ? list->item(static_cast<int>(index)) : nullptr;
    // An item never given a handle reads as 0, the same as a missing row.
    return item ? static_cast<LONG>(item->data(Qt::UserRole).toLongLong()) : 0;
}

BOOL WinSelectLboxItem(HWND hwndLbox, LONG index, BOOL fSelect)
{
    QListWidget* list = List(hwndLbox);
    if (!list)
        return false;
    // LIT_NONE names no row, so it can only take the selection away, and the current item with it.
    if (index == LIT_NONE) {
        if (fSelect)
            return false;
        list->clearSelection();
        list->setCurrentItem(nullptr, QItemSelectionModel::Clear);
        return true;
    }
    QListWidgetItem* item = index >= 0 ? list->item(static_cast<int>(index)) : nullptr;
    if (!item)
        return false;
    if (fSelect)
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    else
        item->setSelected(false);
    return true;
}

LONG WinQueryLboxSelectedItem(HWND hwndLbox)
{
    QListWidget* list = List(hwndLbox);
    if (!list)
        return LIT_NONE;
    // Goes by the selection, not the current item, which stays in place when WinSelectLboxItem
    // deselects it. With several rows selected the lowest wins.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            return row;
    }
    return LIT_NONE;
}
