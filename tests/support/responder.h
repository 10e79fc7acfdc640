// Scripted answers for message boxes: every box a test expects is listed
// with its answer; any other box fails the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"
#include "tests/support/answerscript.h"

class ScriptedBoxes {
public:
    ScriptedBoxes();   // installs itself as the responder
    ~ScriptedBoxes();  // restores the previous one; unanswered script entries fail the test

    // Answer the next box with `answer`. A non-empty caption must match.
    // whileOpen runs before the answer, as another program could act while
    // the question is on the screen.
    ScriptedBoxes& expect(const std::string& caption, ULONG answer, std::function<void()> whileOpen = {})
    {
        script_.expect(caption, answer, std::move(whileOpen));
        return *this;
    }
    // Answer every box with `answer` without a script (benchmarks, bulk tests).
    void answerAll(ULONG answer) { script_.answerAll(answer); }

    const std::vector<MESSAGEBOXCALL>& shown() const { return shown_; }

private:
    AnswerScript script_;
    std::vector<MESSAGEBOXCALL> shown_;
    MessageBoxResponder previous_;
};
