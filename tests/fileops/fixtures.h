// Small helpers shared by the engine tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/asker.h"
#include "fileops/fileopblock.h"
#include "model/fileentry.h"
#include "tests/support/answerscript.h"

// Scripted answers for the engines' questions: every question a test
// expects is listed with its answer; any other question fails the test.
// While it lives it is the asker of every Request.
class ScriptedAsker final : public ASKER {
public:
    ScriptedAsker();
    ~ScriptedAsker() override;
    ScriptedAsker(const ScriptedAsker&) = delete;
    ScriptedAsker& operator=(const ScriptedAsker&) = delete;

    // Answer the next question with `answer`. A non-empty caption must
    // match. whileOpen runs before the answer, as another program could act
    // while the question is on the screen.
    ScriptedAsker& expect(const std::string& caption, ULONG answer, std::function<void()> whileOpen = {})
    {
        script_.expect(caption, answer, std::move(whileOpen));
        return *this;
    }
    // Answer every question with `answer` without a script.
    void answerAll(ULONG answer) { script_.answerAll(answer); }
    const std::vector<QUESTION>& shown() const { return shown_; }

    ULONG Ask(const QUESTION& question) override;

private:
    AnswerScript script_;
    std::vector<QUESTION> shown_;
    ScriptedAsker* previous_;
};

// The records of a selection, owned by the test as the file list owns them.
class Selection {
public:
    Selection& file(const std::string& name, ULONGLONG size = 0);
    Selection& dir(const std::string& name);
    Selection& link(const std::string& name, bool toDirectory);
    const std::vector<FILEENTRY*>& list() const { return pointers_; }

private:
    FILEENTRY& add(const std::string& name);
    std::vector<std::unique_ptr<FILEENTRY>> entries_;
    std::vector<FILEENTRY*> pointers_;
};

// A request with the switches at their defaults, asking the ScriptedAsker
// that lives now (none: every question fails the test).
FILEOPBLOCK Request(int nFileOp, const std::string& sourceDir, const std::string& targetDir = "",
                    const std::string& pattern = "");

// The lists and switches of the request a test builds, as the dialog
// builds them: BuildOperationLists(lists, ...), then RunRequest.
class TestOperation {
protected:
    // Runs op (copy, move or delete) on the lists built so far and with
    // these switches; the lists come back as the engine leaves them.
    bool RunRequest(FILEOPBLOCK op);

    OPLISTS lists;
    CONFIRMFLAGS flags;
};

// Linux helpers for fixtures the test tree helper does not make.
bool IsSymlinkTo(const std::string& linuxPath, const std::string& target);
// The immutable flag of ext4 and others: even root can then not delete the
// file, which stands in for a file in use. False where it cannot be set.
bool SetImmutable(const std::string& linuxPath, bool on);
