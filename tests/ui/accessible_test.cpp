// The panes as a screen reader reads them: the tree by directory names with
// their levels and expansion, the file list by file names with the detail
// columns, each pane by its caption.
#include "tests/ui/uifixture.h"

#include <QAccessible>

#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>

#include "resources/cmids.h"

namespace {

// The defaulted comparison lets EXPECT_EQ check a whole pane as a vector of rows.
struct ROWTEXT {
    std::string name, description;
    bool operator==(const ROWTEXT&) const = default;
};

// Reads the rows through the accessibility interface, as a screen reader would, and not from the
// pane's own data. The pane must have such an interface, since it is used at once.
std::vector<ROWTEXT> RowTexts(CustomListBox* pane)
{
    std::vector<ROWTEXT> rows;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(pane);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* row = iface->child(i);
        rows.push_back({row->text(QAccessible::Name).toStdString(), row->text(QAccessible::Description).toStdString()});
    }
    return rows;
}

// Local 2024-01-02 10:00:00.
void SetTime(const std::string& path)
{
    std::tm tm{};
    // tm_year counts from 1900, so 124 is 2024; tm_mon counts from 0.
    tm.tm_year = 124;
    tm.tm_mon = 0;
    tm.tm_mday = 2;
    tm.tm_hour = 10;
    // -1 lets mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

}  // namespace

TEST_F(ShellTest, ScreenReadersReadThePanesByTheirNames)
{
    dir.createDir("ALPHA/INNER");
    dir.createDir("BETA");
    dir.createFile("README.TXT", "readme\n");
    // Set after INNER is made, because adding an entry changes ALPHA's own modification time.
    SetTime(dir.path("ALPHA"));
    SetTime(dir.path("BETA"));
    SetTime(dir.path("README.TXT"));
    ASSERT_EQ(::chmod(dir.path("README.TXT").c_str(), 0444), 0);
    Start();
    SelectTreeRow(0);
    PressEnterInTree();

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(main->TreePane());
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    EXPECT_EQ(tree->text(QAccessible::Name), "All Folders");
    // ALPHA stays collapsed, so INNER has no row of its own here.
    EXPECT_EQ(RowTexts(main->TreePane()),
              (std::vector<ROWTEXT>{{"C:", "level 1"}, {"ALPHA", "level 2"}, {"BETA", "level 2"}}));
    EXPECT_TRUE(tree->child(0)->state().expanded);
    EXPECT_TRUE(tree->child(0)->state().selected);
    EXPECT_TRUE(tree->child(1)->state().collapsed);
    // BETA has no subdirectory, while ALPHA has INNER and so shows as collapsed.
    EXPECT_FALSE(tree->child(2)->state().expandable);

    QAccessibleInterface* files = QAccessible::queryAccessibleInterface(main->FilePane());
    EXPECT_EQ(files->role(), QAccessible::List);
    EXPECT_EQ(files->text(QAccessible::Name), "Contents of 'C:'");
    // README.TXT has 7 bytes counting the newline, and its R comes from mode 0444; directories
    // show D and no size.
    EXPECT_EQ(RowTexts(main->FilePane()),
              (std::vector<ROWTEXT>{{"ALPHA", "1/02/24 10:00:00 AM, D"},
                                    {"BETA", "1/02/24 10:00:00 AM, D"},
                                    {"README.TXT", "7 bytes, 1/02/24 10:00:00 AM, R"}}));

    // The description follows the columns the pane shows.
    Command(CM_VIEWNAME);
    EXPECT_EQ(RowTexts(main->FilePane())[2], (ROWTEXT{"README.TXT", ""}));

    // Listing a subdirectory renames the file list.
    SelectTreeRow(1);
    // This is the interface fetched before the change, so the check shows that it follows the
    // pane.
    EXPECT_EQ(files->text(QAccessible::Name), "Contents of 'C:\\ALPHA'");
    // INNER has no description because the view set by CM_VIEWNAME is still on.
    EXPECT_EQ(RowTexts(main->FilePane()), (std::vector<ROWTEXT>{{"INNER", ""}}));
}
