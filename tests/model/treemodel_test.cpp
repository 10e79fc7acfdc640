/*
 * Drives the tree functions over a real temporary directory, with a vector of node pointers
 * standing in for the pane. BuildDriveRows makes the level 1 rows, ExpandNode puts a directory's
 * children below its row, and CollapseNode takes them out again; the tests then read names,
 * levels, flags and states from the rows. Row numbers shift with each insertion or removal, so the
 * tests look them up again or count them from the list just checked. A node keeps its address
 * while its row exists, which is what lets children point at their parent.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/textcompare.h"
#include "model/treemodel.h"
#include "platform/filesys/dosfile.h"
#include "tests/model/setattr.h"
#include "tests/support/testdir.h"

namespace {

// The tree pane reduced to its rows. Like the pane, it owns the nodes of
// the rows it still has; it refuses rows whose name is in refused.
class VectorRows : public TreeRows {
public:
    // Some tests insert a null row; deleting a null pointer does nothing, so these need no special
    // case.
    ~VectorRows() override
    {
        for (TREENODE* node : rows)
            delete node;
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    // The at call throws on a row outside the list, and a negative row turns into a huge index and
    // throws too. Code under test therefore has to check the row before it asks for the node.
    TREENODE* NodeAt(int row) const override { return rows.at(row); }
    int SelectedRow() const override { return selected; }
    // Stores a copy of prepared and returns its row, or -1 when the name is refused. The node that
    // lives on is the copy, so a caller that needs its address has to fetch it with NodeAt.
    int InsertNode(const TREENODE& prepared, int pos) override
    {
        if (refused.count(prepared.name))
            return -1;
        // A position outside the list means the end: with 3 rows, both -1 and 9 insert at row 3.
        if (pos < 0 || pos > RowCount())
            pos = RowCount();
        rows.insert(rows.begin() + pos, new TREENODE(prepared));
        return pos;
    }
    // Drops the pointer without deleting the node: once its row is gone, the destructor no longer
    // reaches it.
    void RemoveRow(int row) override { rows.erase(rows.begin() + row); }
    void RemoveAllRows() override { rows.clear(); }
    void Invalidate() override { ++invalidated; }

    // Gives the first match from the top, by exact case, or -1. Null rows are passed over.
    int Find(const std::string& name) const
    {
        for (int i = 0; i < RowCount(); ++i) {
            if (rows[i] && rows[i]->name == name)
                return i;
        }
        return -1;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const TREENODE* node : rows)
            out.push_back(node ? node->name : "<none>");
        return out;
    }
    // Expands the row with that name as the pane would, under its own path. A missing name gives
    // row -1, which NodePath reads as the selected row; with none selected it fails and the
    // assertion reports it. The assertion leaves this helper, not the test that called it.
    void Expand(const std::string& name)
    {
        const int row = Find(name);
        std::string path;
        ASSERT_TRUE(NodePath(*this, row, &path));
        ExpandNode(*this, rows[row], row, path, includeHidden);
    }

    std::vector<TREENODE*> rows;
    bool includeHidden = false;
    std::set<std::string> refused;
    int selected = -1;
    int invalidated = 0;
};

TEST(TreeModel, DriveRows)
{
    // A: an empty floppy, C: the tree's root (holding the other drives'
    // directories, so it has subdirectories), Z: the last drive.
    TestDir dir("A=fd;Z=zz");
    // Gives Z: a subdirectory, so that its row is expected collapsed rather than childless.
    dir.createDir("zz/sub");

    struct CASE {
        const char* what;
        std::set<std::string> refused;
        std::vector<std::string> names;
        std::string lastChild;
    };
    const CASE cases[] = {
        {"all drives", {}, {"A:", "C:", "Z:"}, "Z:"},
        {"Z: refused by the pane", {"Z:"}, {"A:", "C:"}, "C:"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        VectorRows rows;
        rows.refused = c.refused;
        BuildDriveRows(rows, false);
        EXPECT_EQ(rows.Names(), c.names);
        EXPECT_EQ(rows.invalidated, 1);
        for (const TREENODE* node : rows.rows) {
            SCOPED_TRACE(node->name);
            EXPECT_EQ(node->level, 1);
            EXPECT_EQ(node->parent, nullptr);
            // The flag belongs to the last row the pane accepted: with Z: refused, C: must carry
            // it.
            EXPECT_EQ(node->lastChild, node->name == c.lastChild ? 1 : 0);
            EXPECT_EQ(node->normalImage, node->name == "A:" ? 1 : 2);
            EXPECT_EQ(node->selectedImage, node->normalImage);
            EXPECT_EQ(node->expansionState, node->name == "A:" ? NODE_NO_CHILDREN : NODE_COLLAPSED);
        }
    }
}

// Starts each test with the drive rows built and nothing expanded. Below C: lie OTHER and PARENT;
// PARENT holds Alpha, beta, GAMMA, secret and the dotted .config, plus a file that must never
// become a row.
class TreeExpandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The compare mode belongs to the whole program and would carry over from an earlier test.
        ResetProgramCompareForTests();
        for (const char* d : {"PARENT/beta/.dotted", "PARENT/beta/hid", "PARENT/Alpha/deeper",
                              "PARENT/GAMMA", "PARENT/.config", "PARENT/secret", "OTHER"})
            dir.createDir(d);
        dir.createFile("PARENT/GAMMA/file.txt");
        dir.createFile("PARENT/aaa.txt");
        // The bits must be on disk before any row is expanded; a skip here also keeps the test
        // body from running.
        if (!AddAttributes("C:\\PARENT\\beta\\hid", FILE_HIDDEN)
            || !AddAttributes("C:\\PARENT\\secret", FILE_SYSTEM))
            GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
        BuildDriveRows(rows, false);
    }

    TestDir dir;
    VectorRows rows;
};

TEST_F(TreeExpandTest, ChildrenOrderFlagsAndStates)
{
    rows.Expand("C:");
    // The names below depend on this: by plain byte order GAMMA would come before beta.
    EXPECT_TRUE(ProgramCompareIgnoresCase());
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "OTHER", "PARENT"}));
    rows.Expand("PARENT");
    // The system bit alone hides nothing: "secret" is shown.
    EXPECT_EQ(rows.Names(),
              (std::vector<std::string>{"C:", "OTHER", "PARENT", "Alpha", "beta", "GAMMA", "secret"}));

    const TREENODE* parent = rows.rows[2];
    EXPECT_EQ(parent->expansionState, NODE_EXPANDED);
    EXPECT_EQ(parent->lastChild, 1);
    EXPECT_EQ(rows.rows[1]->lastChild, 0);
    struct CHILD {
        const char* name;
        LONG state;
        LONG lastChild;
    };
    // beta holds only a hidden and a dotted directory, GAMMA only a file.
    const CHILD expected[] = {{"Alpha", NODE_COLLAPSED, 0}, {"beta", NODE_NO_CHILDREN, 0},
                              {"GAMMA", NODE_NO_CHILDREN, 0}, {"secret", NODE_NO_CHILDREN, 1}};
    // The children follow PARENT at row 2, so they fill rows 3 to 6.
    for (int i = 0; i < 4; ++i) {
        const TREENODE* node = rows.rows[3 + i];
        SCOPED_TRACE(node->name);
        EXPECT_EQ(node->name, expected[i].name);
        // The drive is level 1 and PARENT level 2.
        EXPECT_EQ(node->level, 3);
        EXPECT_EQ(node->parent, parent);
        EXPECT_EQ(node->expansionState, expected[i].state);
        EXPECT_EQ(node->lastChild, expected[i].lastChild);
        EXPECT_EQ(node->normalImage, 4);
        EXPECT_EQ(node->selectedImage, 5);
    }
}

TEST_F(TreeExpandTest, RefusedRowsAreSkipped)
{
    // secret would be PARENT's last child, and OTHER comes before PARENT, so both a last and an
    // earlier child are refused.
    rows.refused = {"secret", "OTHER"};
    rows.Expand("C:");
    rows.Expand("PARENT");
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "PARENT", "Alpha", "beta", "GAMMA"}));
    // GAMMA, at row 4, takes the last-child flag in place of the refused secret, and beta before
    // it must not have it.
    EXPECT_EQ(rows.rows[4]->lastChild, 1);
    EXPECT_EQ(rows.rows[3]->lastChild, 0);
    EXPECT_EQ(rows.rows[1]->lastChild, 1);
}

TEST_F(TreeExpandTest, CollapseThenExpandAgain)
{
    rows.Expand("C:");
    rows.Expand("PARENT");
    rows.Expand("Alpha");
    EXPECT_EQ(rows.Names(),
              (std::vector<std::string>{"C:", "OTHER", "PARENT", "Alpha", "deeper", "beta", "GAMMA", "secret"}));

    // A node whose expansion found nothing collapses without touching the
    // rows after it.
    rows.Expand("GAMMA");
    // The node and its row are passed together and must belong to each other: GAMMA is at row 6
    // while deeper is shown.
    CollapseNode(rows, rows.rows[6], 6);
    EXPECT_EQ(rows.RowCount(), 8);

    // Removes the whole branch, not just the direct children: deeper goes with Alpha, and 8 rows
    // become 3.
    CollapseNode(rows, rows.rows[2], 2);
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "OTHER", "PARENT"}));
    EXPECT_EQ(rows.rows[2]->expansionState, NODE_COLLAPSED);

    CollapseNode(rows, rows.rows[0], 0);
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:"}));
    rows.Expand("C:");
    rows.Expand("PARENT");
    // One row fewer than before, since deeper is not brought back: removing the rows forgot that
    // Alpha was open.
    EXPECT_EQ(rows.RowCount(), 7);
    EXPECT_EQ(rows.rows[3]->expansionState, NODE_COLLAPSED);  // Alpha, shown collapsed again

    ClearTree(rows);
    EXPECT_EQ(rows.RowCount(), 0);
}

TEST_F(TreeExpandTest, CollapseStopsAtTheNextDriveAndARowWithoutNode)
{
    // The directory serves as the root of D: and, lying inside the root of C:, also shows there as
    // dd.
    dir.createDir("dd/sub");
    ASSERT_TRUE(DrvSetMap("C=" + dir.root() + ";D=" + dir.path("dd")));
    ClearTree(rows);
    BuildDriveRows(rows, false);
    // D: is opened first so that the children of C: have to go in between the two drives and not
    // at the end.
    rows.Expand("D:");
    rows.Expand("C:");
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "dd", "OTHER", "PARENT", "D:", "sub"}));
    // D: is on the same level as C:, so removal ends there and the open branch of D: stays.
    CollapseNode(rows, rows.rows[0], 0);
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "D:", "sub"}));

    rows.Expand("C:");
    // The null row goes between dd and OTHER. Collapsing C: removes dd and stops at the null, so
    // OTHER and PARENT remain although they are children of C:.
    rows.rows.insert(rows.rows.begin() + 2, nullptr);
    CollapseNode(rows, rows.rows[0], 0);
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "<none>", "OTHER", "PARENT", "D:", "sub"}));
}

TEST_F(TreeExpandTest, NodePaths)
{
    rows.Expand("C:");
    rows.Expand("PARENT");
    rows.Expand("Alpha");
    // Becomes row 8, after secret at row 7.
    rows.rows.push_back(nullptr);
    struct CASE {
        int row;
        int selected;
        bool ok;
        const char* path;
    };
    // Row -1 stands for the selected row, so -1 with 3 selected gives Alpha. A row past the end
    // fails even with a valid selection: 99 does not fall back to row 0.
    const CASE cases[] = {
        {0, -1, true, "C:"},
        {2, -1, true, "C:\\PARENT"},
        {4, -1, true, "C:\\PARENT\\Alpha\\deeper"},
        {-1, 3, true, "C:\\PARENT\\Alpha"},
        {-1, -1, false, ""},
        {99, 0, false, ""},
        {8, -1, false, ""},  // a row without a node
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.row);
        rows.selected = c.selected;
        // Filled beforehand to show that a failed call leaves the output string as it was.
        std::string path = "unchanged";
        EXPECT_EQ(NodePath(rows, c.row, &path), c.ok);
        EXPECT_EQ(path, c.ok ? c.path : "unchanged");
    }
    rows.rows.pop_back();
}

TEST_F(TreeExpandTest, DepthLimit)
{
    // The painting keeps flags for MAX_NODES ancestor levels: no row may lie
    // deeper than MAX_TREE_LEVEL, however deep the disk goes.
    const int row = rows.Find("C:");
    // Moves the drive's level instead of making a deep disk: its children then land exactly on
    // MAX_TREE_LEVEL.
    rows.rows[row]->level = MAX_TREE_LEVEL - 1;
    rows.Expand("C:");
    const int parent = rows.Find("PARENT");
    ASSERT_GE(parent, 0);
    EXPECT_EQ(rows.rows[parent]->level, MAX_TREE_LEVEL);
    // PARENT does have subdirectories, but their rows would lie too deep, so it is shown as having
    // none.
    EXPECT_EQ(rows.rows[parent]->expansionState, NODE_NO_CHILDREN);
    // Expanding it anyway marks it expanded and adds no rows.
    rows.Expand("PARENT");
    EXPECT_EQ(rows.rows[parent]->expansionState, NODE_EXPANDED);
    EXPECT_EQ(rows.Find("Alpha"), -1);
}

TEST_F(TreeExpandTest, UnreadableDirectoryExpandsEmpty)
{
    TREENODE* c = rows.rows[0];
    // The path given decides what is read, not the node: C: itself has subdirectories, yet no row
    // appears.
    ExpandNode(rows, c, 0, "C:\\NOWHERE", false);
    EXPECT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(c->expansionState, NODE_EXPANDED);
    EXPECT_FALSE(HasSubdirectories("C:\\NOWHERE", true));
    EXPECT_FALSE(HasSubdirectories("C:\\PARENT\\GAMMA", true));
    EXPECT_TRUE(HasSubdirectories("C:\\PARENT", false));
}

// .git and ~/.config stayed out of the tree even with Show System/Hidden
// Objects ticked.
TEST_F(TreeExpandTest, HiddenDirectoriesOnRequest)
{
    struct CASE {
        bool includeHidden;
        std::vector<std::string> children;  // of PARENT
        LONG betaState;                     // beta holds only a hidden and a dotted directory
    };
    const CASE cases[] = {
        {false, {"Alpha", "beta", "GAMMA", "secret"}, NODE_NO_CHILDREN},
        {true, {".config", "Alpha", "beta", "GAMMA", "secret"}, NODE_COLLAPSED},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.includeHidden);
        ClearTree(rows);
        // Expand reads this member, so it has to match the flag given to BuildDriveRows.
        rows.includeHidden = c.includeHidden;
        BuildDriveRows(rows, c.includeHidden);
        rows.Expand("C:");
        rows.Expand("PARENT");
        std::vector<std::string> names = rows.Names();
        // Rows 0 to 2 are C:, OTHER and PARENT. PARENT is the last child of the last drive, so the
        // rest of the list is its children.
        EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()), c.children);
        EXPECT_EQ(rows.rows[rows.Find("beta")]->expansionState, c.betaState);
        // beta has nothing but hidden subdirectories, so the answer equals the flag itself.
        EXPECT_EQ(HasSubdirectories("C:\\PARENT\\beta", c.includeHidden), c.includeHidden);
        if (c.includeHidden) {
            rows.Expand("beta");
            EXPECT_NE(rows.Find(".dotted"), -1);
            EXPECT_NE(rows.Find("hid"), -1);
        }
    }
}

TEST_F(TreeExpandTest, OpenPathAndRebuildKeepWhatWasOpen)
{
    bool complete = false;
    // Nothing is expanded yet, so the call has to open C:, PARENT and Alpha on its way down to
    // deeper.
    const int deeper = OpenTreePath(rows, "C:\\PARENT\\Alpha\\deeper", false, &complete);
    EXPECT_EQ(deeper, rows.Find("deeper"));
    EXPECT_TRUE(complete);
    EXPECT_EQ(rows.Names(),
              (std::vector<std::string>{"C:", "OTHER", "PARENT", "Alpha", "deeper", "beta", "GAMMA", "secret"}));
    // A name stands for itself: no case variant, and nothing hidden when
    // hidden directories are not shown. The nearest row reached is given.
    EXPECT_EQ(OpenTreePath(rows, "C:\\parent", false, &complete), 0);
    EXPECT_FALSE(complete);
    // PARENT is reached but .config has no row, so the result is PARENT's row with complete set to
    // false.
    const int parent = OpenTreePath(rows, "C:\\PARENT\\.config", false, &complete);
    EXPECT_EQ(parent, rows.Find("PARENT"));
    EXPECT_FALSE(complete);
    // No drive row matches, so there is no nearest row to give.
    EXPECT_EQ(OpenTreePath(rows, "Q:\\X", false, &complete), -1);

    // Shown with hidden directories: open nodes stay open, the selected
    // directory keeps its row.
    int row = RebuildTree(rows, true, "C:\\PARENT\\Alpha");
    EXPECT_EQ(rows.Names(), (std::vector<std::string>{"C:", "OTHER", "PARENT", ".config", "Alpha", "deeper", "beta",
                                                      "GAMMA", "secret"}));
    EXPECT_EQ(row, rows.Find("Alpha"));
    // beta was childless before; now its hidden and dotted directories count.
    EXPECT_EQ(rows.rows[rows.Find("beta")]->expansionState, NODE_COLLAPSED);
    // Back without them: a hidden selected directory gives its nearest shown folder.
    OpenTreePath(rows, "C:\\PARENT\\.config", true, &complete);
    row = RebuildTree(rows, false, "C:\\PARENT\\.config");
    EXPECT_EQ(row, rows.Find("PARENT"));
    EXPECT_EQ(rows.Find(".config"), -1);
    // Alpha stayed open through both rebuilds. With .config gone it is back at row 3, and deeper
    // moves from 5 to 4.
    EXPECT_EQ(rows.Find("deeper"), 4);
}

}  // namespace
