/*
 * Runs a Qt dialog modally and turns the signals of its controls into WM_COMMAND and WM_CONTROL
 * messages to the dialog's own window. The form must be set up before Execute, because the
 * controls are found there by their id property. Execute connects them, calls SetupWindow and then
 * enters the modal loop, and CloseWindow works in either stage. Queued test scripts run inside
 * that loop and act on the same widgets a user would.
 */
#include "platform/toolkit/tdialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <deque>

#include "platform/pm/pmqt.h"
#include "platform/toolkit/toolkit_p.h"

namespace {

// One queue serves all dialogs, so a dialog opened by another one takes the next script. As a
// local static it exists from the first call on.
std::deque<std::function<void(TDialog&)>>& TestScripts()
{
    static std::deque<std::function<void(TDialog&)>> scripts;
    return scripts;
}

}  // namespace

// Qt calls this for Escape and for the window's Close. Sending a command instead of ending the
// dialog lets CmCancel decide; CloseWindow ends it through done(), which does not come back here.
void TDialogWidget::reject()
{
    if (owner)
        WinSendMsg(owner->HWindow(), WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, 0));
    else
        QDialog::reject();
}

TDialog::TDialog(TWindow* parent, ULONG resId)
    : TWindow(parent, new TDialogWidget(parent ? parent->Widget() : nullptr)), resId_(resId)
{
    static_cast<TDialogWidget*>(Widget())->owner = this;
}

TDialog::~TDialog()
{
    // The widget can outlive this destructor's body; without an owner, a late reject() falls back
    // to Qt's own.
    if (auto* w = static_cast<TDialogWidget*>(Widget()))
        w->owner = nullptr;
}

QDialog* TDialog::Dialog() const
{
    return static_cast<QDialog*>(Widget());
}

void TDialog::ConnectControls()
{
    // A second Execute must not connect again, or each click would send its message twice.
    if (connected_ || !Dialog())
        return;
    connected_ = true;
    const HWND hwnd = HWindow();
    auto control = [hwnd](int id, USHORT code) {
        WinSendMsg(hwnd, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(id), code), nullptr);
    };
    for (QWidget* w : Dialog()->findChildren<QWidget*>()) {
        bool ok = false;
        const int id = w->property("id").toInt(&ok);
        // A widget without the property leaves ok false and stays unconnected.
        if (!ok || id <= 0)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A checkable push button counts as a check control: it notifies with BN_CLICKED and
            // issues no command.
            if (qobject_cast<QPushButton*>(w) && !button->isCheckable()) {
                QObject::connect(button, &QAbstractButton::clicked, Dialog(), [hwnd, id] {
                    WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(id)),
                               MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
                });
            } else {
                QObject::connect(button, &QAbstractButton::clicked, Dialog(), [control, id] { control(id, BN_CLICKED); });
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QObject::connect(edit, &QLineEdit::textChanged, Dialog(), [control, id] { control(id, EN_CHANGE); });
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, Dialog(), [control, id] { control(id, LN_SELECT); });
            QObject::connect(list, &QListWidget::itemActivated, Dialog(), [control, id] { control(id, LN_ENTER); });
        }
    }
}

int TDialog::Execute()
{
    QDialog* dialog = Dialog();
    if (!dialog)
        return -1;
    if (dialog->property("id").toUInt() != resId_)
        qWarning("dialog template %u carries id %u", resId_, dialog->property("id").toUInt());
    // Connected before SetupWindow, so that filling the controls already notifies EvControl.
    ConnectControls();
    // -1 means not ended. If SetupWindow calls CloseWindow(2), running_ is still false, the 2
    // lands here, and Execute returns it without showing the dialog or using up a test script.
    pendingResult_ = -1;
    SetupWindow();
    if (pendingResult_ >= 0)
        return pendingResult_;
    if (!TestScripts().empty()) {
        auto script = std::move(TestScripts().front());
        TestScripts().pop_front();
        // The timer fires only once exec() runs its event loop, so the script finds the dialog on
        // screen.
        QTimer::singleShot(0, dialog, [this, script] {
            script(*this);
            if (IsRunning() && !IsBusy()) {
                qWarning("test script left dialog %u open; cancelled", resId_);
                CloseWindow(DID_CANCEL);
            }
        });
    }
    running_ = true;
    const int result = dialog->exec();
    running_ = false;
    return result;
}

void TDialog::CloseWindow(int retVal)
{
    if (running_ && Dialog())
        Dialog()->done(retVal);
    else
        pendingResult_ = retVal;
}

bool TDialog::IsRunning() const
{
    return running_ && Dialog() && Dialog()->isVisible();
}

HWND TDialog::GetItem(ULONG id) const
{
    return WinWindowFromID(HWindow(), id);
}

QWidget* TDialog::Control(ULONG id) const
{
    return WidgetOf(GetItem(id));
}

void TDialog::SetItemText(ULONG id, const std::string& text)
{
    WinSetDlgItemText(HWindow(), id, text);
}

std::string TDialog::GetItemText(ULONG id, LONG cchMax) const
{
    return WinQueryDlgItemText(HWindow(), id, cchMax);
}

void TDialog::SetTextLimit(ULONG id, LONG cchLimit)
{
    WinSetEntryFieldTextLimit(HWindow(), id, cchLimit);
}

int TDialog::GetCheck(ULONG id) const
{
    return WinQueryButtonCheckstate(HWindow(), id);
}

void TDialog::SetCheck(ULONG id, int state)
{
    WinCheckButton(HWindow(), id, static_cast<USHORT>(state != 0));
}

void TDialog::EnableItem(ULONG id, bool enable)
{
    WinEnableControl(HWindow(), id, enable);
}

bool TDialog::IsItemEnabled(ULONG id) const
{
    return WinIsWindowEnabled(GetItem(id));
}

void TDialog::ShowItem(ULONG id, bool show)
{
    WinShowWindow(GetItem(id), show);
}

bool TDialog::IsItemShown(ULONG id) const
{
    QWidget* w = Control(id);
    // isHidden tells only whether the control itself was hidden, so the answer also holds before
    // the dialog is shown.
    return w && !w->isHidden();
}

void TDialog::SetBusy(bool busy)
{
    // A repeated SetBusy(true) would record the cleared flags as the original ones, and the
    // buttons would never get theirs back.
    if (busy == busy_ || !Dialog())
        return;
    busy_ = busy;
    if (busy) {
        for (QPushButton* button : Dialog()->findChildren<QPushButton*>()) {
            autoDefaults_.emplace_back(button, button->autoDefault());
            button->setAutoDefault(false);
        }
    } else {
        for (const auto& [button, autoDefault] : autoDefaults_)
            button->setAutoDefault(autoDefault);
        autoDefaults_.clear();
    }
}

void TDialog::SetItemProgress(ULONG id, ULONG permille)
{
    if (auto* bar = qobject_cast<QProgressBar*>(Control(id))) {
        bar->setRange(0, 1000);
        // QProgressBar ignores a value outside its range, so 1200 is cut to 1000 to show a full
        // bar.
        bar->setValue(static_cast<int>(permille > 1000 ? 1000 : permille));
    }
}

ULONG TDialog::GetItemProgress(ULONG id) const
{
    auto* bar = qobject_cast<QProgressBar*>(Control(id));
    // A bar that was never set holds -1, which is reported as 0.
    return bar && bar->value() > 0 ? static_cast<ULONG>(bar->value()) : 0;
}

void TDialog::QueueTestScript(std::function<void(TDialog&)> script)
{
    TestScripts().push_back(std::move(script));
}

int TDialog::PendingTestScripts()
{
    return static_cast<int>(TestScripts().size());
}

void TDialog::Type(ULONG id, const std::string& text)
{
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    if (!edit || !edit->isEnabled() || edit->isReadOnly())
        return;
    edit->setFocus(Qt::OtherFocusReason);
    // With everything selected, insert replaces the old text and keeps to the field's maximum
    // length.
    edit->selectAll();
    edit->insert(QString::fromStdString(text));
}

void TDialog::Press(ULONG id)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (button && button->isEnabled() && button->isVisibleTo(Dialog()))
        button->click();
}

void TDialog::SelectRow(ULONG id, LONG index)
{
    auto* list = qobject_cast<QListWidget*>(Control(id));
    if (list && list->isEnabled() && index >= 0 && index < list->count())
        list->setCurrentRow(static_cast<int>(index), QItemSelectionModel::ClearAndSelect);
}

void TDialog::CloseFromSystemMenu()
{
    // Closing a visible QDialog calls reject(), so this takes the same way to CmCancel as Escape.
    if (Dialog())
        Dialog()->close();
}

MRESULT TDialog::WindowProc(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return TWindow::WindowProc(msg, mp1, mp2);
}

// Other ids are dropped here; an override must pass OK and Cancel on to this one to keep CmOk and
// CmCancel working.
void TDialog::EvCommand(USHORT id)
{
    if (id == DID_OK)
        CmOk();
    else if (id == DID_CANCEL)
        CmCancel();
}
