// The embedded images and pointers load under the paths the program uses,
// and every dialog template carries the controls its dialog class looks up
// by id, with their texts.
#include <gtest/gtest.h>

#include "resources/cmids.h"
#include "resources/dlgids.h"
#include "resources/pointers.h"

#include "ui_dlg1000.h"
#include "ui_dlg1001.h"
#include "ui_dlg1002.h"
#include "ui_dlg1003.h"
#include "ui_dlg1004.h"
#include "ui_dlg1005.h"
#include "ui_dlg1006.h"
#include "ui_dlg1007.h"
#include "ui_dlg1008.h"
#include "ui_dlg2000.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// DID_OK and DID_CANCEL come from the OS/2 toolkit; a template gives its buttons these numbers
// through the same "id" property as its other controls, so the lookup by id finds them too.
constexpr int OK = 1;       // DID_OK
constexpr int CANCEL = 2;   // DID_CANCEL
constexpr int NOID = -1;    // statics and group boxes without an id

// The whole QRgb value is compared, and qRgb sets alpha to 255, so a transparent pixel does not
// count as white whatever its colour.
bool IsWhite(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// The pictures are numbered 1 to 10 without a gap, and the number is the file name in the
// resource: n = 3 loads :/images/3.xpm.
TEST(Images, TenWhiteCorneredImagesEachDrawnAndDistinct)
{
    std::vector<QImage> images;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        QImage image(QStringLiteral(":/images/%1.xpm").arg(n));
        // These two ASSERTs leave the test at once, so the pixel reads below, at 0 to 15 both
        // ways, stay inside the image.
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(16, 16));
        // Rows are copied with their own background onto the pane.
        EXPECT_TRUE(IsWhite(image, 0, 0) && IsWhite(image, 15, 0)
                    && IsWhite(image, 0, 15) && IsWhite(image, 15, 15));
        // QImage takes images of different formats as unequal, whatever their pixels. One common
        // format makes the comparison with the earlier pictures a comparison of what is drawn.
        image = image.convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(image.hasAlphaChannel());
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                drawn += IsWhite(image, x, y) ? 0 : 1;
        }
        // Of the 256 pixels at least 41 must differ from white. An empty picture counts 0 and
        // fails, though its size and corners would pass.
        EXPECT_GT(drawn, 40);
        // The picture is held against those loaded before it, so each pair meets once: image 3
        // against 1 and 2. Index i holds image i + 1, hence the number in the message.
        for (size_t i = 0; i < images.size(); ++i)
            EXPECT_NE(image, images[i]) << "same picture as image " << i + 1;
        images.push_back(image);
    }
}

// The id is both the file name in the resource and the key of the hot spot table, so a pointer
// whose entry is missing from either one fails here.
TEST(Pointers, LoadAt32x32WithTheirHotSpots)
{
    for (int id : {IDP_FRAMEICON, IDP_MOVEFILES, IDP_COPYFILES}) {
        SCOPED_TRACE(id);
        const QImage image(QStringLiteral(":/pointers/%1.xpm").arg(id));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(image.hasAlphaChannel());
        // The bottom right corner must be see-through: a mask lost in loading would show the
        // pointer as a solid square.
        EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
        const POINTERHOTSPOT *spot = FindPointerHotSpot(id);
        ASSERT_NE(spot, nullptr);
        // Both coordinates must lie in 0 to 31. It is an ASSERT because the pixel at the hot spot
        // is read next.
        ASSERT_TRUE(image.rect().contains(spot->x, spot->y));
        // A drag pointer's hot spot is its visible tip.
        if (id != IDP_FRAMEICON) {
            EXPECT_EQ(qAlpha(image.pixel(spot->x, spot->y)), 255);
        }
    }
    const QImage move(":/pointers/2100.xpm");
    const QImage copy(":/pointers/2200.xpm");
    EXPECT_NE(move, copy);
    // An id without an entry gives a null pointer, not some default spot, so callers can tell the
    // two apart.
    EXPECT_EQ(FindPointerHotSpot(1), nullptr);
}

// One expected control. A row with a real id is looked up by that id; a NOID row can only be
// recognised by class and text together, so it needs a text.
struct CONTROL {
    int id;
    const char *className;
    const char *text;   // nullptr: not checked (list boxes)
};

// One expected dialog: the form that builds it and the full list of its controls that carry an id.
// The list must be complete, as the test also compares the counts.
struct TEMPLATE {
    int id;
    const char *title;
    void (*setUp)(QDialog *);
    std::vector<CONTROL> controls;
};

// The generated Ui classes share no base class. This wraps any of them in one plain function
// signature, so that the table can hold them side by side.
template <typename Form>
void SetUp(QDialog *dialog)
{
    // The Form object is only a set of pointers to the widgets and may go at once. The widgets
    // belong to the dialog, and the tests find them again by id.
    Form().setupUi(dialog);
}

// The table the template tests run through. A control added to a form with an id needs a row here,
// and a row removed from a form must go here too, or the counts no longer agree.
const std::vector<TEMPLATE> &Templates()
{
    static const std::vector<TEMPLATE> templates = {
        {IDD_FILECHANGE, "", SetUp<Ui::DFileChangeDlg>, {
            {IDC_FROMLABEL, "QLabel", "From:"},
            {IDC_FROM, "QLineEdit", ""},
            {IDC_TOLABEL, "QLabel", "To:"},
            {IDC_TO, "QLineEdit", ""},
            {NOID, "QLabel", "Current Directory:"},
            {IDC_CURDIR, "QLabel", "Current Directory:"},
            {IDC_STATUS, "QLabel", ""},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_PROPERTIES, "Properties", SetUp<Ui::DFilePropertiesDlg>, {
            {IDC_PROPFILENAME, "QLabel", "File Name"},
            {IDC_PROPSIZE, "QLabel", "Size"},
            {IDC_PROPMODIFIED, "QLabel", "Modified"},
            {IDC_PROPPATH, "QLabel", "Path"},
            {IDC_PROPBYTES, "QLabel", "Exact size"},
            {IDC_PROPOWNER, "QLabel", "Owner"},
            {IDC_PROPGROUP, "QLabel", "Group"},
            {IDC_PROPMODE, "QLabel", "Permissions"},
            {IDC_PROPLINK, "QLabel", "Link to"},
            {NOID, "QGroupBox", "Attributes:"},
            {IDC_READONLY, "QCheckBox", "Read-Only"},
            {IDC_ARCHIVE, "QCheckBox", "Archive"},
            {IDC_HIDDEN, "QCheckBox", "Hidden"},
            // Linux gives the attribute no meaning: the box says who reads it.
            {IDC_SYSTEM, "QCheckBox", "System (read by DOS and Windows programs only)"},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_RUNCMD, "Run", SetUp<Ui::DRunCmdDlg>, {
            {NOID, "QLabel", "Current Directory:"},
            {IDC_CURDIR, "QLabel", "Current Directory:"},
            {NOID, "QLabel", "Command Line:"},
            {IDC_COMMANDLINE, "QLineEdit", ""},
            {IDC_STATUS, "QLabel", ""},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_ASSOCIATE, "Associate", SetUp<Ui::DAssociationsDlg>, {
            {NOID, "QLabel", "Files with Extension: ."},
            {IDC_ASSOCEXT, "QLineEdit", ""},
            {NOID, "QGroupBox", "Associate with:"},
            {NOID, "QLabel", "Description:"},
            {IDC_ASSOCDESC, "QLineEdit", ""},
            {NOID, "QLabel", "Program:"},
            {IDC_ASSOCPROGRAM, "QLineEdit", ""},
            {NOID, "QLabel", "Current File Types and Associations:"},
            {IDC_ASSOCLIST, "QListWidget", nullptr},
            {IDC_ASSOCREMOVE, "QPushButton", "Remove"},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_CREATEDIR, "Create Directory", SetUp<Ui::DCreateDirDlg>, {
            {NOID, "QLabel", "Current Directory:"},
            {IDC_CURDIR, "QLabel", "Current Directory:"},
            {NOID, "QLabel", "New Directory:"},
            {IDC_NEWDIR, "QLineEdit", ""},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_SELFILES, "Select Files", SetUp<Ui::DSelFilesDlg>, {
            {NOID, "QLabel", "Select File(s):"},
            {IDC_MASK, "QLineEdit", "*.*"},
            {OK, "QPushButton", "Select"},
            {IDC_DESELECT, "QPushButton", "Deselect"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_FILEMASK, "View By File Type", SetUp<Ui::DFileMaskDlg>, {
            {NOID, "QLabel", "View By File Mask:"},
            {IDC_MASK, "QLineEdit", "*.*"},
            {IDC_ALLFILES, "QPushButton", "All Files"},
            {IDC_SHOWSYSHIDDEN, "QCheckBox", "Show System/Hidden Objects"},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_FILEDETAILS, "Select File Details", SetUp<Ui::DFileDetailsDlg>, {
            {NOID, "QGroupBox", "Show :"},
            {IDC_SHOWSIZE, "QCheckBox", "Size"},
            {IDC_SHOWDATE, "QCheckBox", "Last Modified"},
            {IDC_SHOWATTRIBUTES, "QCheckBox", "File Attributes"},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_CONFIRM, "Confirmation Options", SetUp<Ui::DConfirmDlg>, {
            {NOID, "QGroupBox", "Confirm On :"},
            {IDC_CONFIRMDELETEMOVE, "QCheckBox", "File Delete / Move"},
            {IDC_CONFIRMOVERWRITE, "QCheckBox", "File Overwrite"},
            {IDC_CONFIRMCOPY, "QCheckBox", "File Copy"},
            {IDC_CONFIRMALL, "QCheckBox", "All File Operations"},
            {OK, "QPushButton", "OK"},
            {CANCEL, "QPushButton", "Cancel"}}},
        {IDD_ABOUT, "About Dorvant", SetUp<Ui::DAboutDlg>, {
            {IDC_ABOUTTITLE, "QLabel", "Dorvant -- v. 1.00"},
            {IDC_ABOUTFRAME1, "QFrame", nullptr},
            {IDC_ABOUTFRAME2, "QFrame", nullptr},
            {IDC_ABOUTNOTICE1, "QLabel", nullptr},
            {IDC_ABOUTNOTICE2, "QLabel", nullptr},
            {IDC_ABOUTNOTICE3, "QLabel", nullptr},
            {IDC_ABOUTNOTICE4, "QLabel", nullptr},
            {OK, "QPushButton", "OK"}}},
    };
    return templates;
}

// Sets up the template with id on dialog; false when the table has no such template.
bool SetUpTemplate(QDialog *dialog, int id)
{
    // A plain search that stops at the first match. When nothing matches, the dialog is left
    // untouched, which is why callers ASSERT the result before they look for controls.
    for (const TEMPLATE &tpl : Templates()) {
        if (tpl.id == id) {
            tpl.setUp(dialog);
            return true;
        }
    }
    return false;
}

// The text lies under a different property in each kind of widget. Push buttons and check boxes
// share the QAbstractButton case; a widget of another kind, such as a list, gives an empty string.
QString TextOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return QString();
}

// The controls that carry id; statics without an id share -1.
std::vector<QWidget *> ControlsWithId(QDialog *dialog, int id)
{
    std::vector<QWidget *> found;
    // findChildren goes down through all levels, so controls inside a group box are found as well
    // as those directly on the dialog.
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        // A widget without the property gives an invalid QVariant, whose toInt would be 0. The
        // isValid test keeps such helper widgets from passing as a control with id 0.
        const QVariant value = widget->property("id");
        if (value.isValid() && value.toInt() == id)
            found.push_back(widget);
    }
    return found;
}

// Checks the table against the form both ways: each row must be found in the dialog, and the
// dialog may hold no control with an id beyond the rows.
TEST(Templates, EveryControlByIdWithItsClassAndText)
{
    for (const TEMPLATE &tpl : Templates()) {
        SCOPED_TRACE(tpl.id);
        QDialog dialog;
        tpl.setUp(&dialog);
        EXPECT_EQ(dialog.property("id").toInt(), tpl.id);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(tpl.title));

        int unnamedExpected = 0;
        for (const CONTROL &control : tpl.controls) {
            SCOPED_TRACE(control.id);
            if (control.id == NOID) {
                ++unnamedExpected;
                bool found = false;
                for (QWidget *widget : ControlsWithId(&dialog, NOID)) {
                    // A static is matched among all those with id -1, in any order. Unlike the
                    // named controls below, it may also be of a class derived from the one in the
                    // table.
                    found = found || (widget->inherits(control.className)
                                      && TextOf(widget) == QString::fromUtf8(control.text));
                }
                EXPECT_TRUE(found) << control.className << " " << control.text;
                continue;
            }
            const std::vector<QWidget *> found = ControlsWithId(&dialog, control.id);
            // Two controls with one id would make a lookup depend on their order. The ASSERT also
            // guards found[0] below against an empty result.
            ASSERT_EQ(found.size(), 1u) << "an id names exactly one control";
            EXPECT_STREQ(found[0]->metaObject()->className(), control.className);
            if (control.text) {
                EXPECT_EQ(TextOf(found[0]), QString::fromUtf8(control.text));
            }
        }

        // Nothing in the template that the table does not name.
        int withId = 0;
        for (QWidget *widget : dialog.findChildren<QWidget *>())
            withId += widget->property("id").isValid() ? 1 : 0;
        // The Create Directory table has six rows, two of them NOID, so its dialog must hold six
        // widgets with an id and two with -1. The second count catches an extra static that makes
        // up for a missing one.
        EXPECT_EQ(withId, int(tpl.controls.size()));
        EXPECT_EQ(int(ControlsWithId(&dialog, NOID).size()), unnamedExpected);

        // Every table above has a row for OK, and the loop has already required exactly one such
        // control, so at(0) finds it here.
        auto *ok = qobject_cast<QPushButton *>(ControlsWithId(&dialog, OK).at(0));
        ASSERT_NE(ok, nullptr);
        // The default button is the one that Enter presses from an entry field.
        EXPECT_TRUE(ok->isDefault());
    }
}

// A screen reader names a field by the label tied to it; without the tie the
// Copy dialog's From and To were read as two unnamed "text" fields.
TEST(Templates, EveryFieldIsNamedByItsLabel)
{
    for (const TEMPLATE &tpl : Templates()) {
        SCOPED_TRACE(tpl.id);
        QDialog dialog;
        tpl.setUp(&dialog);
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        for (QWidget *field : dialog.findChildren<QWidget *>()) {
            // Only entry fields and lists are checked: buttons and check boxes carry their own
            // text, which serves as their name.
            if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QAbstractItemView *>(field))
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            const QString name = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
            // Both conditions are needed: the label must point to this very field, and the name
            // the field reports must be that label's text. A name set by hand with no label tied
            // to it fails.
            const bool tied = std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) {
                return label->buddy() == field && label->text() == name;
            });
            EXPECT_TRUE(tied) << "named '" << name.toStdString() << "'";
        }
    }
}

// A QLineEdit takes 32767 characters unless told otherwise, so these limits can only come from the
// forms.
TEST(Templates, EntryFieldLimits)
{
    struct LIMIT {
        int templateId;
        int controlId;
        int maxLength;
    };
    const LIMIT limits[] = {
        {IDD_FILECHANGE, IDC_FROM, 4096},
        {IDD_FILECHANGE, IDC_TO, 4096},
        {IDD_RUNCMD, IDC_COMMANDLINE, 1025},
        {IDD_CREATEDIR, IDC_NEWDIR, 257},
    };
    for (const LIMIT &limit : limits) {
        SCOPED_TRACE(limit.controlId);
        QDialog dialog;
        ASSERT_TRUE(SetUpTemplate(&dialog, limit.templateId));
        // at(0) throws on an empty vector, so an id missing from the form ends the test here
        // instead of reading past the end.
        auto *edit = qobject_cast<QLineEdit *>(ControlsWithId(&dialog, limit.controlId).at(0));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), limit.maxLength);
    }
}

// Fault guarded: a long current directory or progress line widening its
// dialog to the width of the text (tens of thousands of pixels, off the
// screen). The statics clip it instead.
TEST(Templates, PathStaticsClipInsteadOfWidening)
{
    struct STATIC {
        int templateId;
        int controlId;
    };
    const STATIC statics[] = {
        {IDD_FILECHANGE, IDC_CURDIR}, {IDD_FILECHANGE, IDC_STATUS},
        {IDD_PROPERTIES, IDC_PROPFILENAME}, {IDD_PROPERTIES, IDC_PROPPATH},
        {IDD_RUNCMD, IDC_CURDIR}, {IDD_CREATEDIR, IDC_CURDIR},
    };
    // "C:" and 300 times the ten characters of "\DIRECTORY" make 3002 characters with no blank at
    // which a line could break.
    const QString longPath = QStringLiteral("C:") + QStringLiteral("\\DIRECTORY").repeated(300);
    for (const STATIC &item : statics) {
        // Puts both ids in one number for the failure message: template 1000 with control 12 shows
        // as 1000012.
        SCOPED_TRACE(item.templateId * 1000 + item.controlId);
        QDialog dialog;
        ASSERT_TRUE(SetUpTemplate(&dialog, item.templateId));
        auto *label = qobject_cast<QLabel *>(ControlsWithId(&dialog, item.controlId).at(0));
        ASSERT_NE(label, nullptr);
        // Taken while the label still has its text from the form; measured after setText it would
        // have nothing to differ from.
        const int width = dialog.sizeHint().width();
        label->setText(longPath);
        dialog.adjustSize();
        // The size hint is the sharper check. adjustSize holds a window to two thirds of the
        // screen, so on a small screen the width alone could stay below 800 even with a label that
        // widens.
        EXPECT_EQ(dialog.sizeHint().width(), width);
        EXPECT_LT(dialog.width(), 800);
    }
}

} // namespace
