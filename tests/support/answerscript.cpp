/*
 * Hands out the queued answers in order and reports a wrong caption, a question too many or one
 * left over as a test failure.
 */
#include "tests/support/answerscript.h"

#include <gtest/gtest.h>

#include "platform/os2msgbox.h"

AnswerScript::~AnswerScript()
{
    for (const Step& step : script_)
        ADD_FAILURE() << "expected question \"" << step.caption << "\" was not asked";
}

void AnswerScript::expect(const std::string& caption, ULONG answer, std::function<void()> whileOpen)
{
    script_.push_back({caption, answer, std::move(whileOpen)});
}

ULONG AnswerScript::Answer(const std::string& caption, const std::string& text)
{
    if (answerAll_)
        return answerAll_;
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected question \"" << caption << "\": " << text;
        return MBID_CANCEL;
    }
    Step step = script_.front();
    // The entry is copied and removed before whileOpen runs, so a question raised from inside it
    // gets the next entry.
    script_.pop_front();
    if (!step.caption.empty()) {
        EXPECT_EQ(step.caption, caption) << "text: " << text;
    }
    if (step.whileOpen)
        step.whileOpen();
    return step.answer;
}
