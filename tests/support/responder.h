// Scripted answers for message boxes: every box a test expects is listed
// with its answer; any other box fails the test.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"

class ScriptedBoxes {
public:
    ScriptedBoxes();   // installs itself as the responder
    ~ScriptedBoxes();  // restores the previous one; unanswered script entries fail the test

    // Answer the next box with `answer`. A non-empty caption must match.
    // whileOpen runs before the answer, as another program could act while
    // the question is on the screen.
    ScriptedBoxes& expect(const std::string& caption, ULONG answer, std::function<void()> whileOpen = {});
    // Answer every box with `answer` without a script (benchmarks, bulk tests).
    void answerAll(ULONG answer) { answerAll_ = answer; }

    const std::vector<MESSAGEBOXCALL>& shown() const { return shown_; }

private:
    struct Step { std::string caption; ULONG answer; std::function<void()> whileOpen; };
    std::deque<Step> script_;
    std::vector<MESSAGEBOXCALL> shown_;
    ULONG answerAll_ = 0;
    MessageBoxResponder previous_;
};
