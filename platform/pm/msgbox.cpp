#include "platform/pm/pmwin.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

struct BUTTONDEF {
    QMessageBox::StandardButton button;
    const char* text;  // with the mnemonic that answers the plain letter key
    ULONG answer;
};

std::vector<BUTTONDEF> ButtonsOf(ULONG style)
{
    const BUTTONDEF ok{QMessageBox::Ok, "OK", MBID_OK};
    const BUTTONDEF cancel{QMessageBox::Cancel, "Cancel", MBID_CANCEL};
    const BUTTONDEF yes{QMessageBox::Yes, "&Yes", MBID_YES};
    const BUTTONDEF no{QMessageBox::No, "&No", MBID_NO};
    const BUTTONDEF retry{QMessageBox::Retry, "&Retry", MBID_RETRY};
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_RETRYCANCEL: return {retry, cancel};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, "&Abort", MBID_ABORT}, retry, {QMessageBox::Ignore, "&Ignore", MBID_IGNORE}};
    case MB_YESNO: return {yes, no};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_CANCEL: return {cancel};
    case MB_ENTER: return {{QMessageBox::Ok, "Enter", MBID_ENTER}};
    default: return {ok};
    }
}

QMessageBox::Icon IconOf(ULONG style)
{
    switch (style & 0x00F0) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    case MB_ICONHAND: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

// The window manager draws the caption in its title font, on most desktops
// the bold desktop font, between the window's icon and its buttons. Qt sizes
// a box to its text and allows the caption little more than its width in the
// normal font, so the window manager cuts it ("Invali... ctory"). The room
// is the bold caption and four title-bar slots (icon, minimize, maximize,
// close: openbox draws all four whatever a box asks for), each twice a line
// high, which is more than a button takes in the usual themes.
int CaptionRoom(const QWidget& box, const QString& caption)
{
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics fm(font);
    constexpr int kTitleBarSlots = 4;
    return fm.horizontalAdvance(caption) + kTitleBarSlots * 2 * fm.height();
}

// The box is at least as wide as its caption needs. The button row spans
// the box, so its minimum width is the box's minimum less the margins.
void MakeRoomForCaption(QMessageBox& box)
{
    auto* buttonRow = box.findChild<QDialogButtonBox*>();
    if (!buttonRow || !box.layout())
        return;
    const QMargins margins = box.layout()->contentsMargins();
    buttonRow->setMinimumWidth(CaptionRoom(box, box.windowTitle()) - margins.left() - margins.right());
}

ULONG RealMessageBox(const MESSAGEBOXCALL& call)
{
    if (!qApp)
        return MBID_ERROR;
    auto* owner = reinterpret_cast<QWidget*>(call.hwndOwner);
    QMessageBox box(IconOf(call.flStyle), QString::fromStdString(call.caption),
                    QString::fromStdString(call.text), QMessageBox::NoButton, owner);
    // Modal to the owner's window; a box without owner blocks the whole
    // program. MB_MOVEABLE needs nothing: every box can be moved.
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // Texts name files, and a name such as "<i>x" is not markup.
    box.setTextFormat(Qt::PlainText);
    // A screen reader reads the box (an alert) by its caption and its text.
    box.setAccessibleDescription(box.text());
    const std::vector<BUTTONDEF> buttons = ButtonsOf(call.flStyle);
    for (const BUTTONDEF& def : buttons)
        box.addButton(def.button)->setText(QString::fromLatin1(def.text));
    box.setDefaultButton(buttons.front().button);
    // Escape answers Cancel where there is one; a box of one button
    // takes Escape as that button.
    if (box.standardButtons() & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons.front().button);
    MakeRoomForCaption(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const BUTTONDEF& def : buttons) {
        if (clicked && clicked == box.button(def.button))
            return def.answer;
    }
    return MBID_ERROR;
}

MessageBoxResponder& Responder()
{
    static MessageBoxResponder responder = RealMessageBox;
    return responder;
}

}  // namespace

ULONG WinMessageBox(HWND, HWND hwndOwner, const std::string& text, const std::string& caption,
                    USHORT, ULONG flStyle)
{
    return Responder()(MESSAGEBOXCALL{hwndOwner, text, caption, flStyle});
}

MessageBoxResponder WinSetMessageBoxResponder(MessageBoxResponder responder)
{
    MessageBoxResponder previous = Responder();
    Responder() = responder ? std::move(responder) : MessageBoxResponder(RealMessageBox);
    return previous;
}
