// The list box as screen readers see it: a tree or a list whose children are
// its rows, named by the owner (owner-drawn rows hold no text), with the
// cursor row as the focus and the selection bitmap as the selected rows.
//
// A pane may hold 100,000 rows, so a row's interface is made only when a
// screen reader asks for that row, kept by row index, and dropped when the
// rows change. Qt makes the list box's own interface when the list box is
// shown, screen reader or not; without one, a row changing costs a test of
// an empty cache and no event.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <unordered_map>

#include "platform/toolkit/tlistbox.h"

// Installs the factory that makes the interface of every list box; the
// program does it before it makes its first window, and more calls do
// nothing. A list box whose interface was asked for before is read as a
// plain scroll area.
void InstallListBoxAccessibility();

// The list boxes' events go to the screen reader through Qt while one runs.
// Qt's headless platforms have no accessibility to switch on, so a test
// listens here instead; an empty listener gives the events back to Qt.
using LBEVENTLISTENER = std::function<void(QAccessibleEvent&)>;
LBEVENTLISTENER SetListBoxEventListener(LBEVENTLISTENER listener);

class TListBoxAccessible final : public QAccessibleWidget,
                                 public QAccessibleTableInterface,
                                 public TListBoxObserver {
public:
    explicit TListBoxAccessible(TListBox* listBox);
    ~TListBoxAccessible() override;

    // TListBoxObserver. Changed rows drop the cached ones at once; a screen
    // reader hears of them once per batch. On focus-in Qt reports the list
    // box itself as the focus once the list box's own handling is done; the
    // cursor row, which is what the user is on, is reported after that.
    void RowsChanged() override;
    void SelectionChanged(int row) override;
    void CaretMoved() override;
    void FocusIn() override;
    void Renamed() override;
    void ListBoxGone() override;

    // The number of row interfaces made and kept.
    std::size_t CachedRowCount() const { return rowIds.size(); }

    // QAccessibleInterface
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface: one column, a row per row.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedCellCount(); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    TListBox* ListBox() const { return listBox; }
    void DropRows();
    void ReportRowsChanged();
    // Whether anyone hears the events, and sending one there.
    static bool Listening();
    static void Send(QAccessibleEvent& event);

    QPointer<TListBox> listBox;
    mutable std::unordered_map<int, QAccessible::Id> rowIds;
    bool bReportPending = false;
};
