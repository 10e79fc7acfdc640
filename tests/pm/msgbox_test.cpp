// Message boxes: the real box answers the keys of the OS/2 desktop, and
// every box goes through the responder with owner, text, caption and style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/pm/pmwin.h"
#include "tests/support/responder.h"

namespace {

// Shows the real box and answers it with one key once it is up.
ULONG AnswerWithKey(ULONG style, Qt::Key key, QString* shownIcon = nullptr)
{
    QTimer::singleShot(0, [key, shownIcon] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        if (shownIcon)
            *shownIcon = QString::number(static_cast<QMessageBox*>(box)->icon());
        QTest::keyClick(box, key);
    });
    return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 0, style);
}

}  // namespace

TEST(MessageBox, RealBoxAnswersKeys)
{
    struct Case { ULONG style; Qt::Key key; ULONG answer; };
    const Case cases[] = {
        {MB_YESNOCANCEL, Qt::Key_Y, MBID_YES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, Qt::Key_N, MBID_NO},
        {MB_YESNOCANCEL | MB_MOVEABLE, Qt::Key_Escape, MBID_CANCEL},
        {MB_YESNOCANCEL, Qt::Key_Return, MBID_YES},  // the first button is the default
        {MB_OK | MB_ICONHAND, Qt::Key_Return, MBID_OK},
        {MB_OK | MB_ICONEXCLAMATION, Qt::Key_Escape, MBID_OK},  // a one-button box takes Escape
        {MB_OKCANCEL, Qt::Key_Escape, MBID_CANCEL},
        {MB_YESNO, Qt::Key_N, MBID_NO},
        {MB_ENTER, Qt::Key_Return, MBID_ENTER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerWithKey(c.style, c.key), c.answer) << "style " << std::hex << c.style;
}

TEST(MessageBox, RealBoxShowsTheIconOfTheStyle)
{
    struct Case { ULONG style; QMessageBox::Icon icon; };
    const Case cases[] = {
        {MB_OK, QMessageBox::NoIcon},
        {MB_OK | MB_ICONQUESTION, QMessageBox::Question},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_OK | MB_ICONHAND, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        QString icon;
        AnswerWithKey(c.style, Qt::Key_Return, &icon);
        EXPECT_EQ(icon, QString::number(c.icon)) << "style " << std::hex << c.style;
    }
}

TEST(MessageBox, RealBoxIsModalToItsOwner)
{
    QWidget owner;
    owner.show();
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        modality = box->windowModality();
        parent = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    WinMessageBox(HWND_DESKTOP, reinterpret_cast<HWND>(&owner), "t", "c", 0, MB_OK);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(parent, &owner);
}

TEST(MessageBox, ResponderSeesEveryCallAndAnswers)
{
    QWidget owner;
    ScriptedBoxes boxes;
    boxes.expect("Confirm Delete", MBID_NO).expect("Error", MBID_OK);
    const auto hwnd = reinterpret_cast<HWND>(&owner);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, hwnd, "Remove?", "Confirm Delete", 0, MB_YESNOCANCEL), MBID_NO);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, hwnd, "Bad data", "Error", 0, MB_OK | MB_ICONHAND), MBID_OK);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].hwndOwner, hwnd);
    EXPECT_EQ(boxes.shown()[0].text, "Remove?");
    EXPECT_EQ(boxes.shown()[1].flStyle, MB_OK | MB_ICONHAND);
}
