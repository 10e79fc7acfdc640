#include "platform/toolkit/tlistboxaccessible.h"

#include <QAccessibleTableCellInterface>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// One row: a tree item or a list item, and the one cell of its table row.
// It holds the row index only and reads everything else from the list box
// when asked, so a row that changes its record needs no new interface.
class TListBoxRowAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TListBoxRowAccessible(TListBox* listBox, int row) : listBox_(listBox), row_(row) {}

    const TListBox* ListBox() const { return listBox_; }
    int Row() const { return row_; }

    bool isValid() const override { return listBox_ && row_ < listBox_->GetCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return listBox_ ? listBox_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(listBox_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return QString::fromStdString(listBox_->ItemName(row_));
        if (t != QAccessible::Description)
            return {};
        const LBITEMINFO info = Info();
        // The level of a tree row is read out as part of its description:
        // the bridge of this Qt passes no attributes.
        QString description;
        if (listBox_->IsAccessibleTree() && info.level > 0)
            description = QStringLiteral("level %1").arg(info.level);
        if (!info.description.empty()) {
            if (!description.isEmpty())
                description += QStringLiteral(", ");
            description += QString::fromStdString(info.description);
        }
        return description;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const RECTL rc = listBox_->GetItemRect(row_);
        const QPoint topLeft = listBox_->viewport()->mapToGlobal(QPoint(rc.xLeft, rc.yTop));
        return {topLeft, QSize(rc.xRight - rc.xLeft, rc.yBottom - rc.yTop)};
    }

    QAccessible::Role role() const override
    {
        return listBox_ && listBox_->IsAccessibleTree() ? QAccessible::TreeItem : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.multiSelectable = (listBox_->GetStyle() & LS_MULTIPLESEL) != 0;
        state.selected = listBox_->GetSel(row_) == 1;
        state.focusable = true;
        state.focused = listBox_->hasFocus() && listBox_->GetCaretIndex() == row_;
        const int top = listBox_->GetTopIndex();
        state.invisible = !listBox_->isVisible();
        state.offscreen = row_ < top || row_ >= top + listBox_->GetVisibleRowCount();
        if (listBox_->IsAccessibleTree()) {
            const int expansion = Info().expansion;
            state.expandable = expansion != 0;
            state.collapsed = expansion == 1;
            state.expanded = expansion == 2;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return isValid() && listBox_->GetSel(row_) == 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    LBITEMINFO Info() const
    {
        LBITEMINFO info;
        if (TListBoxOwner* owner = listBox_->GetOwner())
            owner->LbItemInfo(listBox_->GetId(), row_, info);
        return info;
    }

    QPointer<TListBox> listBox_;
    int row_;
};

LBEVENTLISTENER& Listener()
{
    static LBEVENTLISTENER listener;
    return listener;
}

// The interface of the list box once it exists: an event timer outlives
// neither the list box (its context) nor, through this, the interface.
TListBoxAccessible* AccessibleOf(const TListBox* lb)
{
    return dynamic_cast<TListBoxAccessible*>(lb->GetObserver());
}

QAccessibleInterface* ListBoxAccessibleFactory(const QString&, QObject* object)
{
    auto* listBox = qobject_cast<TListBox*>(object);
    return listBox ? new TListBoxAccessible(listBox) : nullptr;
}

}  // namespace

void InstallListBoxAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ListBoxAccessibleFactory);
        return true;
    }();
    (void)installed;
}

LBEVENTLISTENER SetListBoxEventListener(LBEVENTLISTENER listener)
{
    return std::exchange(Listener(), std::move(listener));
}

bool TListBoxAccessible::Listening()
{
    return Listener() || QAccessible::isActive();
}

void TListBoxAccessible::Send(QAccessibleEvent& event)
{
    if (Listener())
        Listener()(event);
    else
        QAccessible::updateAccessibility(&event);
}

TListBoxAccessible::TListBoxAccessible(TListBox* lb)
    : QAccessibleWidget(lb, lb->IsAccessibleTree() ? QAccessible::Tree : QAccessible::List), listBox(lb)
{
    lb->SetObserver(this);
    // Made for Qt's report of the list box as the new focus: the cursor row
    // follows that report.
    if (lb->hasFocus())
        FocusIn();
}

TListBoxAccessible::~TListBoxAccessible()
{
    DropRows();
    if (listBox && listBox->GetObserver() == this)
        listBox->SetObserver(nullptr);
}


void TListBoxAccessible::ListBoxGone()
{
    DropRows();
    listBox = nullptr;
}

// Runs for every row a fill appends. The map gives back its buckets too:
// emptying one that once held many rows would clear them all again for
// each row appended.
void TListBoxAccessible::DropRows()
{
    if (rowIds.empty())
        return;
    for (const auto& [row, id] : rowIds)
        QAccessible::deleteAccessibleInterface(id);
    rowIds = decltype(rowIds)();
}

// ---------------------------------------------------------------- events

// A fill appends its rows one by one; the screen reader hears of them once,
// after the batch, and never of each row.
void TListBoxAccessible::RowsChanged()
{
    DropRows();
    if (bReportPending || !Listening())
        return;
    bReportPending = true;
    TListBox* lb = ListBox();
    QTimer::singleShot(0, lb, [lb] {
        if (TListBoxAccessible* self = AccessibleOf(lb))
            self->ReportRowsChanged();
    });
}

// The rows round the cursor changed (a tree row expanded or collapsed, the
// list refilled): the screen reader reads the cursor row afresh.
void TListBoxAccessible::ReportRowsChanged()
{
    bReportPending = false;
    QAccessibleTableModelChangeEvent event(ListBox(), QAccessibleTableModelChangeEvent::ModelReset);
    Send(event);
    CaretMoved();
}

void TListBoxAccessible::CaretMoved()
{
    TListBox* lb = ListBox();
    if (!Listening() || !lb || !lb->hasFocus() || lb->GetCount() == 0)
        return;
    QAccessibleEvent event(lb, QAccessible::Focus);
    event.setChild(lb->GetCaretIndex());
    Send(event);
}

void TListBoxAccessible::FocusIn()
{
    TListBox* lb = ListBox();
    if (!Listening() || !lb)
        return;
    QTimer::singleShot(0, lb, [lb] {
        if (TListBoxAccessible* self = AccessibleOf(lb))
            self->CaretMoved();
    });
}

void TListBoxAccessible::Renamed()
{
    if (!Listening() || !ListBox())
        return;
    QAccessibleEvent event(ListBox(), QAccessible::NameChanged);
    Send(event);
}

void TListBoxAccessible::SelectionChanged(int row)
{
    TListBox* lb = ListBox();
    if (!Listening() || !lb)
        return;
    if (row < 0 || row >= lb->GetCount()) {
        QAccessibleEvent event(lb, QAccessible::SelectionWithin);
        Send(event);
        return;
    }
    // In a single-selection list box the row is now the selection; in a
    // multiple-selection one it joined or left it.
    const bool on = lb->GetSel(row) == 1;
    const QAccessible::Event type = !on ? QAccessible::SelectionRemove
                                    : (lb->GetStyle() & LS_MULTIPLESEL) ? QAccessible::SelectionAdd
                                                                        : QAccessible::Selection;
    QAccessibleEvent event(lb, type);
    event.setChild(row);
    Send(event);
}

void TListBoxAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    DropRows();
}

// ---------------------------------------------------------------- the list box

QAccessible::Role TListBoxAccessible::role() const
{
    const TListBox* lb = ListBox();
    return lb && lb->IsAccessibleTree() ? QAccessible::Tree : QAccessible::List;
}

QAccessible::State TListBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (const TListBox* lb = ListBox())
        state.multiSelectable = (lb->GetStyle() & LS_MULTIPLESEL) != 0;
    return state;
}

// The list box's name is its window text, which a child window does not
// show (the main window draws the panes' captions above them); a name set
// for screen readers alone comes first.
QString TListBoxAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty() && ListBox())
        text = ListBox()->windowTitle();
    return text;
}

int TListBoxAccessible::childCount() const
{
    return ListBox() ? ListBox()->GetCount() : 0;
}

QAccessibleInterface* TListBoxAccessible::child(int index) const
{
    TListBox* lb = ListBox();
    if (!lb || index < 0 || index >= lb->GetCount())
        return nullptr;
    if (const auto it = rowIds.find(index); it != rowIds.end())
        return QAccessible::accessibleInterface(it->second);
    auto* row = new TListBoxRowAccessible(lb, index);
    rowIds.emplace(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int TListBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const TListBoxRowAccessible*>(child);
    return row && row->ListBox() == ListBox() && row->isValid() ? row->Row() : -1;
}

QAccessibleInterface* TListBoxAccessible::childAt(int x, int y) const
{
    TListBox* lb = ListBox();
    if (!lb)
        return nullptr;
    return child(lb->RowAt(lb->MapToClient(QPoint(x, y))));
}

QAccessibleInterface* TListBoxAccessible::focusChild() const
{
    const TListBox* lb = ListBox();
    if (lb && lb->hasFocus() && lb->GetCount() > 0)
        return child(lb->GetCaretIndex());
    return QAccessibleWidget::focusChild();
}

void* TListBoxAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

// ---------------------------------------------------------------- table

QAccessibleInterface* TListBoxAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int TListBoxAccessible::selectedCellCount() const
{
    return ListBox() ? ListBox()->GetSelCount() : 0;
}

QList<int> TListBoxAccessible::selectedRows() const
{
    QList<int> rows;
    const TListBox* lb = ListBox();
    if (!lb)
        return rows;
    for (int row = 0; row < lb->GetCount() && rows.size() < lb->GetSelCount(); ++row) {
        if (lb->GetSel(row) == 1)
            rows.append(row);
    }
    return rows;
}

QList<QAccessibleInterface*> TListBoxAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows())
        cells.append(child(row));
    return cells;
}

bool TListBoxAccessible::isRowSelected(int row) const
{
    return ListBox() && ListBox()->GetSel(row) == 1;
}

bool TListBoxAccessible::selectRow(int row)
{
    return ListBox() && ListBox()->SetSel(row, true) == 0;
}

bool TListBoxAccessible::unselectRow(int row)
{
    return ListBox() && ListBox()->SetSel(row, false) == 0;
}
