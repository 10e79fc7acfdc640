// Message boxes: the real box answers the keys of the OS/2 desktop, and
// every box goes through the responder with owner, text, caption and style.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// Shows the real box, hands it to look once it is up, then answers it.
void LookAtRealBox(const std::string& caption, const std::string& text,
                   const std::function<void(QMessageBox&)>& look)
{
    QTimer::singleShot(0, [&look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        look(*box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, caption, 0, MB_OK | MB_ICONEXCLAMATION);
}

int BoldWidth(const QWidget& w, const QString& text)
{
    QFont font = w.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace

// Regression: boxes were as wide as their text, and the window manager cut
// a longer caption ("Invali... ctory"). The caption is drawn in the bold
// title font beside an icon and the title-bar buttons, each at least a line
// high and wide. Boxes have no minimize or maximize button.
TEST(MessageBox, RealBoxIsWideEnoughForItsCaption)
{
    const struct { const char* caption; const char* text; } cases[] = {
        {"Invalid Target Directory", "Invalid drive Q:"},
        {"No Files Selected", "Select some files first!"},
        {"Can't Copy Dropped Files", "x"},
        {"Error", "Bad command in DFileChangeDlg::SetupWindow()!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        LookAtRealBox(c.caption, c.text, [&](QMessageBox& box) {
            const int line = QFontMetrics(box.font()).height();
            EXPECT_GE(box.width(), BoldWidth(box, c.caption) + 4 * line);
            EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(c.text));
            EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
        });
    }
}

// Regression: a name such as "<i>tag" was drawn as markup, "tag" in italics.
TEST(MessageBox, RealBoxShowsItsTextAsPlainText)
{
    const QString text = "Directory C:\\<i>tag already exists";
    LookAtRealBox("Directory Found", text.toStdString(), [&](QMessageBox& box) {
        QLabel* shown = nullptr;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == text)
                shown = label;
        }
        ASSERT_NE(shown, nullptr);
        // Drawn as markup the text would be narrower: "<i>" is not shown.
        EXPECT_GE(shown->sizeHint().width(), shown->fontMetrics().horizontalAdvance(text));
    });
}

// A screen reader announces an alert by its name and reads its description.
TEST(MessageBox, RealBoxIsReadAsAnAlertWithItsText)
{
    LookAtRealBox("Confirm Copy", "Copy C:\\README.TXT?", [](QMessageBox& box) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
        EXPECT_EQ(iface->text(QAccessible::Name), "Confirm Copy");
        EXPECT_EQ(iface->text(QAccessible::Description), "Copy C:\\README.TXT?");
    });
}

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
