#include "platform/toolkit/tlistbox.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <new>

#include "platform/pm/pmqt.h"
#include "platform/toolkit/toolkit_p.h"

TListBox::TListBox(QWidget* parent, int id, int x, int y, int w, int h, ULONG style,
                   TListBoxOwner* owner)
    : QAbstractScrollArea(parent), nId(id), flStyle(style)
{
    setGeometry(x, y, w, h);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Whole rows only: no horizontal scrolling, and the vertical bar always
    // shown (disabled when all rows fit), so that a range change never
    // lays the children out again in the middle of a paint.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(1);
    // Mouse moves without a button pressed raise the pointer-shape request
    // and reach the drag tracking of the panes.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    nItemHeight = fontMetrics().height() + 2;

    // The control id, by which WinWindowFromID finds the list box.
    setProperty("id", id);
    SetOwner(owner);
    // Hidden explicitly, so that showing the parent does not show it.
    setVisible(style & WS_VISIBLE);
}

TListBox::~TListBox()
{
    if (pObserver)
        pObserver->ListBoxGone();
}

HWND TListBox::GetHandle() const
{
    return HwndOf(this);
}

HWND TListBox::GetParentHandle() const
{
    return parentWidget() ? HwndOf(parentWidget()) : nullptr;
}

void TListBox::SetOwner(TListBoxOwner* owner)
{
    pOwner = owner;
    MeasureRows();
}

void TListBox::MeasureRows()
{
    if (pOwner && (flStyle & LS_OWNERDRAW)) {
        const int height = pOwner->LbMeasureItem(nId);
        if (height > 0)
            SetItemHeight(height);
    }
}

// ---------------------------------------------------------------- rows

TListBox::TEXT* TListBox::HoldText(const std::string& text)
{
    TEXT& held = *texts.try_emplace(text, 0).first;
    ++held.second;
    return &held;
}

void TListBox::ReleaseText(TEXT* text)
{
    if (--text->second == 0)
        texts.erase(texts.find(text->first));
}

int TListBox::InsertString(const std::string& text, int position)
{
    if (position == LIT_END)
        position = GetCount();
    if (position < 0 || position > GetCount())
        return LIT_ERROR;
    TEXT* held = nullptr;
    try {
        held = HoldText(text);
        rows.insert(rows.begin() + position, ROW{held, nullptr});
        try {
            selected.insert(selected.begin() + position, false);
        } catch (const std::bad_alloc&) {
            rows.erase(rows.begin() + position);
            throw;
        }
    } catch (const std::bad_alloc&) {
        if (held)
            ReleaseText(held);
        return LIT_MEMERROR;
    }
    if (nSingleSel >= position)
        ++nSingleSel;
    if (nCaret >= position && GetCount() > 1)
        ++nCaret;
    RowsChanged();
    return position;
}

int TListBox::DeleteString(int row)
{
    if (!ValidRow(row))
        return LIT_ERROR;
    if (selected[row])
        --nSelCount;
    if (nSingleSel == row)
        nSingleSel = -1;
    else if (nSingleSel > row)
        --nSingleSel;
    if (nCaret > row)
        --nCaret;
    ReleaseText(rows[row].text);
    rows.erase(rows.begin() + row);
    selected.erase(selected.begin() + row);
    nCaret = std::clamp(nCaret, 0, std::max(0, GetCount() - 1));
    RowsChanged();
    return GetCount();
}

void TListBox::ClearList()
{
    // The rows' memory goes with them: a pane left after a million rows
    // would keep 16 MB.
    std::vector<ROW>().swap(rows);
    texts.clear();
    std::vector<bool>().swap(selected);
    nSelCount = 0;
    nSingleSel = -1;
    nTop = 0;
    nCaret = 0;
    RowsChanged();
}

std::string TListBox::GetString(int row) const
{
    return ValidRow(row) ? rows[row].text->first : std::string();
}

const std::string& TListBox::ItemName(int row) const
{
    static const std::string none;
    if (!ValidRow(row))
        return none;
    const std::string* name = pOwner ? pOwner->LbItemName(nId, row) : nullptr;
    return name ? *name : rows[row].text->first;
}

void* TListBox::GetItemData(int row) const
{
    return ValidRow(row) ? rows[row].data : nullptr;
}

int TListBox::SetItemData(int row, void* pData)
{
    if (!ValidRow(row))
        return LIT_ERROR;
    rows[row].data = pData;
    UpdateRow(row);
    return 0;
}

void TListBox::SetItemHeight(int height)
{
    if (height <= 0 || height == nItemHeight)
        return;
    nItemHeight = height;
    RowsChanged();
}

// ---------------------------------------------------------------- selection

bool TListBox::ChangeSel(int row, bool on)
{
    if (selected[row] == on)
        return false;
    selected[row] = on;
    nSelCount += on ? 1 : -1;
    UpdateRow(row);
    return true;
}

void TListBox::Notify(int code, int row)
{
    if (pOwner)
        pOwner->LbNotify(nId, code, row);
}

int TListBox::GetSelIndex() const
{
    return IsMultiple() ? LIT_NONE : nSingleSel;
}

int TListBox::SetSelIndex(int row)
{
    if (IsMultiple())
        return LIT_ERROR;
    if (row == LIT_NONE)
        return SetSel(LIT_NONE, false);
    return SetSel(row, true);
}

int TListBox::GetSel(int row) const
{
    return ValidRow(row) ? (selected[row] ? 1 : 0) : LIT_ERROR;
}

int TListBox::GetSelIndexes(int* indexes, int max) const
{
    if (!IsMultiple())
        return -1;
    if (!indexes || max <= 0)
        return 0;
    int n = 0;
    const int count = GetCount();
    for (int row = 0; row < count && n < max && n < nSelCount; ++row) {
        if (selected[row])
            indexes[n++] = row;
    }
    return n;
}

int TListBox::SetSel(int row, bool on)
{
    if (row == LIT_NONE) {
        // Selecting every row at once is a multiple-selection request.
        if (on && !IsMultiple())
            return -1;
        bool changed = false;
        if (on) {
            for (int i = 0; i < GetCount(); ++i)
                changed |= ChangeSel(i, true);
        } else if (nSelCount > 0) {
            // Only the selected rows need a repaint.
            for (int i = 0; i < GetCount() && nSelCount > 0; ++i)
                changed |= ChangeSel(i, false);
        }
        nSingleSel = -1;
        if (changed)
            SelectionChanged(LIT_NONE);
        return 0;
    }
    if (!ValidRow(row))
        return -1;
    bool changed = false;
    if (IsMultiple()) {
        changed = ChangeSel(row, on);
    } else if (on) {
        if (nSingleSel != row) {
            if (nSingleSel >= 0)
                ChangeSel(nSingleSel, false);
            ChangeSel(row, true);
            nSingleSel = row;
            changed = true;
        }
        MoveCaret(row);
    } else if (nSingleSel == row) {
        ChangeSel(row, false);
        nSingleSel = -1;
        changed = true;
    }
    if (changed)
        SelectionChanged(row);
    return 0;
}

void TListBox::SelectionChanged(int row)
{
    if (pObserver)
        pObserver->SelectionChanged(row);
    Notify(LN_SELECT, row);
}

int TListBox::SetSelItemRange(bool on, int first, int last)
{
    if (!ValidRow(first) || !ValidRow(last) || first > last)
        return -1;
    for (int row = first; row <= last; ++row) {
        if (SetSel(row, on) < 0)
            return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- scrolling

int TListBox::GetVisibleRowCount() const
{
    return std::max(1, viewport()->height() / nItemHeight);
}

int TListBox::MaxTopIndex() const
{
    return std::max(0, GetCount() - GetVisibleRowCount());
}

int TListBox::SetTopIndex(int row)
{
    row = std::clamp(row, 0, MaxTopIndex());
    if (row != nTop) {
        nTop = row;
        viewport()->update();
    }
    SyncScrollBar();
    return nTop;
}

int TListBox::GetCaretIndex() const
{
    return GetCount() > 0 ? nCaret : -1;
}

int TListBox::SetCaretIndex(int row)
{
    if (!ValidRow(row))
        return LIT_ERROR;
    MoveCaret(row);
    return 0;
}

void TListBox::MoveCaret(int row)
{
    if (row != nCaret) {
        UpdateRow(nCaret);
        nCaret = row;
        UpdateRow(nCaret);
        if (pObserver)
            pObserver->CaretMoved();
    }
    if (nCaret < nTop)
        SetTopIndex(nCaret);
    else if (nCaret >= nTop + GetVisibleRowCount())
        SetTopIndex(nCaret - GetVisibleRowCount() + 1);
}

void TListBox::scrollContentsBy(int, int)
{
    if (bSyncingScrollBar)
        return;
    nTop = std::clamp(verticalScrollBar()->value(), 0, MaxTopIndex());
    viewport()->update();
}

void TListBox::SyncScrollBar()
{
    bScrollSyncPending = false;
    QScrollBar* bar = verticalScrollBar();
    bSyncingScrollBar = true;
    bar->setPageStep(GetVisibleRowCount());
    bar->setRange(0, MaxTopIndex());
    bar->setValue(nTop);
    bSyncingScrollBar = false;
}

// Row changes come in batches (a directory of 100,000 entries is appended
// row by row), so the scroll bar follows once, after the batch.
void TListBox::RowsChanged()
{
    if (pObserver)
        pObserver->RowsChanged();
    nTop = std::clamp(nTop, 0, MaxTopIndex());
    viewport()->update();
    if (!bScrollSyncPending) {
        bScrollSyncPending = true;
        QTimer::singleShot(0, this, [this] {
            if (bScrollSyncPending)
                SyncScrollBar();
        });
    }
}

void TListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    nTop = std::clamp(nTop, 0, MaxTopIndex());
    SyncScrollBar();
}

void TListBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    SyncScrollBar();
}

// ---------------------------------------------------------------- geometry

QRect TListBox::GetClientRect() const
{
    return viewport()->rect();
}

QPoint TListBox::MapToClient(const QPoint& global) const
{
    return viewport()->mapFromGlobal(global);
}

int TListBox::RowAt(const QPoint& pt) const
{
    if (!GetClientRect().contains(pt))
        return -1;
    const int row = nTop + pt.y() / nItemHeight;
    return row < GetCount() ? row : -1;
}

RECTL TListBox::GetItemRect(int row) const
{
    RECTL rc;
    rc.xLeft = 0;
    rc.xRight = viewport()->width();
    rc.yTop = (row - nTop) * nItemHeight;
    rc.yBottom = rc.yTop + nItemHeight;
    return rc;
}

void TListBox::UpdateRow(int row)
{
    if (!ValidRow(row) || row < nTop || !updatesEnabled() || !isVisible())
        return;
    const RECTL rc = GetItemRect(row);
    if (rc.yTop < viewport()->height())
        viewport()->update(0, rc.yTop, rc.xRight, nItemHeight);
}

// ---------------------------------------------------------------- painting

void TListBox::paintEvent(QPaintEvent* event)
{
    if (bScrollSyncPending)
        SyncScrollBar();
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int width = viewport()->width();
    const int first = nTop + std::max(0, area.top()) / nItemHeight;
    const int last = std::min(GetCount() - 1, nTop + area.bottom() / nItemHeight);
    for (int row = first; row <= last; ++row)
        PaintRow(painter, row, QRect(0, (row - nTop) * nItemHeight, width, nItemHeight));

    const int below = (last - nTop + 1) * nItemHeight;
    if (below <= area.bottom())
        painter.fillRect(QRect(0, below, width, area.bottom() - below + 1),
                         palette().brush(QPalette::Base));
}

void TListBox::PaintRow(QPainter& painter, int row, const QRect& rc)
{
    const bool isSelected = selected[row];
    bool drawn = false;
    bool invert = false;
    if (pOwner && (flStyle & LS_OWNERDRAW)) {
        OWNERITEM item;
        item.hwnd = GetHandle();
        item.fsState = isSelected ? 1 : 0;
        item.fsStateOld = 0;
        item.rclItem = RECTL{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
        item.idItem = row;
        item.hItem = rows[row].data;
        painter.save();
        item.hps = GpiCreatePSForPainter(&painter);
        drawn = pOwner->LbDrawItem(nId, item);
        GpiDestroyPSForPainter(item.hps);
        painter.restore();
        // An owner that left the state words apart has not drawn the
        // highlight: the list box inverts the row for it.
        invert = drawn && item.fsState != item.fsStateOld;
    }
    if (!drawn) {
        const QPalette& pal = palette();
        painter.fillRect(rc, pal.brush(isSelected ? QPalette::Highlight : QPalette::Base));
        painter.setPen(pal.color(isSelected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rc.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(rows[row].text->first));
    } else if (invert) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(rc, Qt::white);
        painter.restore();
    }
    // The keyboard cursor of a multiple-selection list box, where it is not
    // the selection: a dotted frame round the row.
    if (IsMultiple() && row == nCaret && hasFocus()) {
        painter.save();
        QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rc.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

// ---------------------------------------------------------------- keyboard

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // Any key but a character (and the modifiers typed with one) ends the
    // name typed so far.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        break;
    default:
        if (event->text().size() != 1 || !event->text().at(0).isPrint() || event->text().at(0).isSpace()
            || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            strTyped.clear();
        break;
    }
    const int count = GetCount();
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up: target = nCaret - 1; break;
    case Qt::Key_Down: target = nCaret + 1; break;
    case Qt::Key_PageUp: target = nCaret - GetVisibleRowCount(); break;
    case Qt::Key_PageDown: target = nCaret + GetVisibleRowCount(); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    case Qt::Key_Space:
        if (count > 0) {
            if (IsMultiple())
                SetSel(nCaret, !selected[nCaret]);
            else
                SetSel(nCaret, true);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Notify(LN_ENTER, GetCaretIndex());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Backspace: {
        const USHORT vk = event->key() == Qt::Key_Left ? VK_LEFT : event->key() == Qt::Key_Right ? VK_RIGHT : VK_BACKSPACE;
        if (!pOwner || !pOwner->LbVirtualKey(nId, vk))
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    case Qt::Key_F10:
        if (event->modifiers() == Qt::ShiftModifier) {
            if (pOwner)
                pOwner->LbContextMenu(nId, GetCaretIndex());
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        // A typed character; with Ctrl or Alt the key is a command.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const int named = TypeAhead(event->text(), static_cast<ULONG>(event->timestamp()));
            if (named >= 0) {
                MoveCursor(named);
                return;
            }
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (count == 0)
        return;
    MoveCursor(std::clamp(target, 0, count - 1));
}

// The menu key arrives as a context-menu request of the keyboard; one of
// the mouse (Qt's, at the press of the right button) is left alone: the
// owner opens its menu at the release, when the press was no drag.
void TListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard && pOwner)
        pOwner->LbContextMenu(nId, GetCaretIndex());
    event->accept();
}

// The screen reader's focus is the cursor row, not the list box.
void TListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    if (pObserver)
        pObserver->FocusIn();
    if (pOwner)
        pOwner->LbFocus(nId, true);
}

void TListBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    if (pOwner)
        pOwner->LbFocus(nId, false);
}

void TListBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && pObserver)
        pObserver->Renamed();
}

void TListBox::MoveCursor(int row)
{
    // In a single-selection list box the selection moves with the cursor;
    // in a multiple-selection one only the cursor moves, Space toggles.
    if (IsMultiple())
        MoveCaret(row);
    else
        SetSel(row, true);
}

int TListBox::TypeAhead(const QString& typed, ULONG msTime)
{
    if (typed.size() != 1 || !typed.at(0).isPrint() || typed.at(0).isSpace())
        return -1;
    // Key events carry the window system's time; one made without it is
    // timed here.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    if (msTime == 0)
        msTime = static_cast<ULONG>(clock.elapsed()) + 1;
    const bool goesOn = !strTyped.empty() && msTime - msLastTyped <= static_cast<ULONG>(TYPEAHEAD_MS);
    const std::string key = typed.toStdString();
    strTyped = goesOn ? strTyped + key : key;
    msLastTyped = msTime;

    if (strTyped == key)
        return NextRowNamed(key, nCaret + 1);
    const int row = NextRowNamed(strTyped, nCaret);
    // "fff" goes on from f to f, as long as no name begins with "fff".
    const bool oneCharacter = std::all_of(strTyped.begin(), strTyped.end(), [&key](char c) {
        return key.size() == 1 && std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(key[0]));
    });
    if (row < 0 && oneCharacter)
        return NextRowNamed(key, nCaret + 1);
    return row;
}

int TListBox::NextRowNamed(const std::string& key, int from) const
{
    // Letters match in either case, as names compare; other characters
    // (and the bytes of a non-ASCII one) exactly.
    auto begins = [&key](const std::string& name) {
        if (name.size() < key.size())
            return false;
        for (std::size_t i = 0; i < key.size(); ++i) {
            const unsigned char a = static_cast<unsigned char>(name[i]);
            const unsigned char b = static_cast<unsigned char>(key[i]);
            if (a != b && !(a < 0x80 && b < 0x80 && std::tolower(a) == std::tolower(b)))
                return false;
        }
        return true;
    };
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const int row = (from + i) % count;
        if (begins(ItemName(row)))
            return row;
    }
    return -1;
}

// ---------------------------------------------------------------- mouse

void TListBox::mousePressEvent(QMouseEvent* event)
{
    EvButtonDown(ButtonOf(event->button()), PointOf(event), KeysOf(event->modifiers()));
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    EvButtonUp(ButtonOf(event->button()), PointOf(event), KeysOf(event->modifiers()));
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    EvButtonDblClk(ButtonOf(event->button()), PointOf(event), KeysOf(event->modifiers()));
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    const POINTL ptl = PointOf(event);
    EvMouseMove(ptl, KeysOf(event->modifiers()));
    EvControlPointer(ptl);
}

// Button 1 selects: the row under the pointer in a single-selection list
// box, a toggle of that one row in a multiple-selection one.
void TListBox::EvButtonDown(int button, const POINTL& ptl, USHORT)
{
    if (button != TWindow::BUTTON1)
        return;
    setFocus(Qt::MouseFocusReason);
    const int row = RowAt(QPoint(ptl.x, ptl.y));
    if (row < 0)
        return;
    MoveCaret(row);
    if (IsMultiple())
        SetSel(row, !selected[row]);
    else
        SetSel(row, true);
}

void TListBox::EvButtonUp(int, const POINTL&, USHORT) {}

// The first click of a double click has already selected; the second
// arrives as the double click alone (no press), so it only reports Enter
// for the row under the pointer and does not toggle the row back.
void TListBox::EvButtonDblClk(int button, const POINTL& ptl, USHORT)
{
    if (button != TWindow::BUTTON1)
        return;
    const int row = RowAt(QPoint(ptl.x, ptl.y));
    if (row >= 0)
        Notify(LN_ENTER, row);
}

void TListBox::EvMouseMove(const POINTL&, USHORT) {}

bool TListBox::EvControlPointer(const POINTL&)
{
    viewport()->setCursor(Qt::ArrowCursor);
    return true;
}
