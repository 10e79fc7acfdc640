// The overwrite question: its text for a target and a source text, its
// answers, and when it is due.
#include <gtest/gtest.h>

#include "fileops/confirm.h"
#include "fileops/copymove.h"
#include "fileops/overwrite.h"
#include "tests/fileops/fixtures.h"
#include "tests/support/testdir.h"

TEST(OverwriteQuestion, NamesTheTargetAndTheSourceAndTurnsTheAnswerIntoAResult)
{
    TestDir dir;
    // A dot-file is an existing target like any other: its size is shown.
    dir.createFile("T/.profile", "12345");
    const struct {
        int overwrite, all;
        ULONG answer;  // 0: no question
        int result;
    } cases[] = {
        {0, 1, MBID_YES, COPYMOVE_DONE},
        {1, 0, MBID_NO, COPYMOVE_NOT_DONE},
        {1, 1, MBID_CANCEL, COPYMOVE_CANCELLED},
        {0, 0, 0, COPYMOVE_DONE},
    };
    for (const auto& c : cases) {
        CONFIRMFLAGS flags;
        flags.bConfirmOverwrite = c.overwrite;
        flags.bConfirmAll = c.all;
        ScriptedAsker boxes;
        if (c.answer)
            boxes.expect("Confirm Overwrite", c.answer);
        EXPECT_EQ(c.result, AskOverwrite(boxes, flags, "C:\\T\\.profile", "what the source is"));
        ASSERT_EQ(c.answer ? 1u : 0u, boxes.shown().size());
        if (!c.answer)
            continue;
        const std::string& text = boxes.shown()[0].text;
        const std::string prefix = "Replace file: C:\\T\\.profile (5 bytes, ";
        EXPECT_EQ(prefix, text.substr(0, prefix.size()));
        const std::string suffix = ")\n    With file: what the source is?";
        EXPECT_EQ(suffix, text.substr(text.size() - suffix.size()));
        EXPECT_EQ(MB_YESNOCANCEL | MB_NOICON, boxes.shown()[0].flStyle);
    }
}
