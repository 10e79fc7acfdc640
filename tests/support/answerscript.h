// The script of answers shared by the scripted message boxes and the
// scripted asker: every question a test expects is listed with its answer;
// any other fails the test.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/os2types.h"

class AnswerScript {
public:
    AnswerScript() = default;
    ~AnswerScript();  // unanswered script entries fail the test
    AnswerScript(const AnswerScript&) = delete;
    AnswerScript& operator=(const AnswerScript&) = delete;

    // Answer the next question with `answer`. A non-empty caption must
    // match. whileOpen runs before the answer, as another program could act
    // while the question is on the screen.
    void expect(const std::string& caption, ULONG answer, std::function<void()> whileOpen);
    // Answer every question with `answer` without a script.
    void answerAll(ULONG answer) { answerAll_ = answer; }
    // The scripted answer to a question of this caption and text.
    ULONG Answer(const std::string& caption, const std::string& text);

private:
    struct Step { std::string caption; ULONG answer; std::function<void()> whileOpen; };
    std::deque<Step> script_;
    ULONG answerAll_ = 0;
};
