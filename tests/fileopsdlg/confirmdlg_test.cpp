// Options/Confirmation: what the dialog shows for the switches it is given,
// what the click on "All File Operations" changes, and what OK and Cancel
// write back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fileops/dconfirmdlg.h"
#include "resources/dlgids.h"
#include "tests/support/responder.h"

namespace {

struct Switches {
    int deleteMove, overwrite, copy, all;
    bool operator==(const Switches&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Switches& s)
{
    return os << "{delete/move " << s.deleteMove << ", overwrite " << s.overwrite << ", copy " << s.copy
              << ", all " << s.all << "}";
}

// What the user sees of the four boxes: checked and enabled, top to bottom
// as the group shows them (171, 172, 170, 173).
std::string Boxes(TDialog& d)
{
    std::string seen;
    for (ULONG id : {IDC_CONFIRMDELETEMOVE, IDC_CONFIRMOVERWRITE, IDC_CONFIRMCOPY, IDC_CONFIRMALL}) {
        seen += d.GetCheck(id) ? 'X' : '.';
        seen += d.IsItemEnabled(id) ? ' ' : '~';
    }
    return seen;
}

// Runs the dialog on `s`, lets the script act, and returns the switches afterwards.
Switches RunConfirmDlg(Switches s, const std::function<void(TDialog&)>& script)
{
    DConfirmDlg dlg(nullptr, &s.deleteMove, &s.overwrite, &s.copy, &s.all);
    TDialog::QueueTestScript(script);
    dlg.Execute();
    return s;
}

TEST(ConfirmDlg, ShowsTheSwitchesItIsGiven)
{
    struct Case {
        Switches given;
        std::string shown;  // "X" checked, "." not; "~" greyed
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, ".~.~.~X "},  // the defaults of a fresh run
        {{1, 1, 1, 1}, ".~.~.~X "},  // "All" greys the others and leaves them unticked
        {{0, 0, 0, 0}, ". . . . "},
        {{1, 0, 1, 0}, "X . X . "},
        {{0, 1, 0, 0}, ". X . . "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        std::string shown;
        const Switches after = RunConfirmDlg(c.given, [&](TDialog& d) {
            shown = Boxes(d);
            d.Press(DID_CANCEL);
        });
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.given, after);  // Cancel writes nothing
    }
}

TEST(ConfirmDlg, AllGreysTheOthersWithoutChangingTheirMarks)
{
    std::string afterUntick, afterTicks, afterRetick;
    RunConfirmDlg({0, 0, 0, 1}, [&](TDialog& d) {
        d.Press(IDC_CONFIRMALL);
        afterUntick = Boxes(d);
        d.Press(IDC_CONFIRMCOPY);
        d.Press(IDC_CONFIRMOVERWRITE);
        afterTicks = Boxes(d);
        d.Press(IDC_CONFIRMALL);
        afterRetick = Boxes(d);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(". . . . ", afterUntick);
    EXPECT_EQ(". X X . ", afterTicks);
    EXPECT_EQ(".~X~X~X ", afterRetick);
}

TEST(ConfirmDlg, OkWritesTheSwitchesAndAllClearsTheOthers)
{
    struct Case {
        const char* what;
        Switches given;
        std::function<void(TDialog&)> clicks;
        Switches written;
    };
    const Case cases[] = {
        {"untick All: every question off", {0, 0, 0, 1},
         [](TDialog& d) { d.Press(IDC_CONFIRMALL); }, {0, 0, 0, 0}},
        {"only File Copy", {0, 0, 0, 1},
         [](TDialog& d) { d.Press(IDC_CONFIRMALL); d.Press(IDC_CONFIRMCOPY); }, {0, 0, 1, 0}},
        {"each box to its own switch", {0, 0, 0, 0},
         [](TDialog& d) { d.Press(IDC_CONFIRMDELETEMOVE); d.Press(IDC_CONFIRMOVERWRITE); }, {1, 1, 0, 0}},
        {"All again after ticking others", {0, 0, 0, 1},
         [](TDialog& d) {
             d.Press(IDC_CONFIRMALL);
             d.Press(IDC_CONFIRMDELETEMOVE);
             d.Press(IDC_CONFIRMCOPY);
             d.Press(IDC_CONFIRMALL);
         },
         {0, 0, 0, 1}},
        {"All ticked over single switches", {1, 0, 1, 0},
         [](TDialog& d) { d.Press(IDC_CONFIRMALL); }, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Switches written = RunConfirmDlg(c.given, [&](TDialog& d) {
            c.clicks(d);
            d.Press(DID_OK);
        });
        EXPECT_EQ(c.written, written);
    }

    // Reopened after "All" was ticked over others: they show unticked and greyed.
    std::string shown;
    RunConfirmDlg({0, 0, 0, 1}, [&](TDialog& d) {
        shown = Boxes(d);
        d.Press(DID_CANCEL);
    });
    EXPECT_EQ(".~.~.~X ", shown);
}

TEST(ConfirmDlg, AMissingSwitchIsReportedAndNothingIsWritten)
{
    int deleteMove = 1, overwrite = 1, all = 1;
    ScriptedBoxes boxes;
    boxes.expect("Error", MBID_OK);
    DConfirmDlg dlg(nullptr, &deleteMove, &overwrite, nullptr, &all);
    TDialog::QueueTestScript([](TDialog& d) { d.Press(DID_OK); });
    EXPECT_EQ(DID_OK, dlg.Execute());
    ASSERT_EQ(1u, boxes.shown().size());
    EXPECT_EQ("Bad pointer in DConfirmDlg::DConfirmDlg!", boxes.shown()[0].text);
    EXPECT_EQ(MB_OK | MB_ICONHAND, boxes.shown()[0].flStyle);
    EXPECT_EQ(1, deleteMove);
    EXPECT_EQ(1, overwrite);
    EXPECT_EQ(1, all);
}

}  // namespace
