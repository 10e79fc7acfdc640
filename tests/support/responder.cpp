#include "tests/support/responder.h"

#include <gtest/gtest.h>

ScriptedBoxes::ScriptedBoxes()
{
    previous_ = WinSetMessageBoxResponder([this](const MESSAGEBOXCALL& call) -> ULONG {
        shown_.push_back(call);
        if (answerAll_)
            return answerAll_;
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected message box \"" << call.caption << "\": " << call.text;
            return MBID_CANCEL;
        }
        Step step = script_.front();
        script_.pop_front();
        if (!step.caption.empty()) {
            EXPECT_EQ(step.caption, call.caption) << "box text: " << call.text;
        }
        if (step.whileOpen)
            step.whileOpen();
        return step.answer;
    });
}

ScriptedBoxes::~ScriptedBoxes()
{
    WinSetMessageBoxResponder(previous_);
    for (const Step& step : script_)
        ADD_FAILURE() << "expected message box \"" << step.caption << "\" was not shown";
}

ScriptedBoxes& ScriptedBoxes::expect(const std::string& caption, ULONG answer, std::function<void()> whileOpen)
{
    script_.push_back({caption, answer, std::move(whileOpen)});
    return *this;
}
