#include "platform/pm/pmwin.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

QMessageBox::StandardButtons ButtonsOf(ULONG style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_CANCEL: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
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

ULONG AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MBID_OK;
    case QMessageBox::Cancel: return MBID_CANCEL;
    case QMessageBox::Abort: return MBID_ABORT;
    case QMessageBox::Retry: return MBID_RETRY;
    case QMessageBox::Ignore: return MBID_IGNORE;
    case QMessageBox::Yes: return MBID_YES;
    case QMessageBox::No: return MBID_NO;
    default: return MBID_ERROR;
    }
}

ULONG RealMessageBox(const MESSAGEBOXCALL& call)
{
    if (!qApp)
        return MBID_ERROR;
    QMessageBox box(IconOf(call.flStyle), QString::fromStdString(call.caption),
                    QString::fromStdString(call.text), ButtonsOf(call.flStyle),
                    reinterpret_cast<QWidget*>(call.hwndOwner));
    box.setWindowModality(Qt::WindowModal);
    // Escape answers Cancel where there is one, as on the original desktop.
    if (box.standardButtons() & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    return AnswerOf(box.exec());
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
