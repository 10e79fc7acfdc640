// File/Run: a typed command line, split into words and started as a session.
#pragma once

#include <string>

#include "assoc/launcher.h"
#include "platform/toolkit/tdialog.h"
#include "ui_dlg1002.h"

// How a command line is started, or why it is not.
enum class RunDecision {
    Start,         // *pLaunch holds the program and its arguments
    TooManyWords,  // more than MAX_RUNWORDS words
    NothingToRun,  // blanks only
};
// The program word and 30 arguments.
constexpr int MAX_RUNWORDS = 31;

// Splits the line at blanks (a run of blanks is one separator; there is no
// quoting) and decides what starts: a first word holding ".CMD" runs every
// word through CMD.EXE /K, else one holding ".BAT" through COMMAND.COM,
// otherwise the first word is the program and the rest its arguments. Each
// word stays one argument; no shell sees the line. A word beginning with
// "~/" (or "~" alone) starts at the home directory.
RunDecision ParseRunLine(const std::string& line, LAUNCH* pLaunch);

class DRunCmdDlg final : public TDialog {
public:
    // currentDir: the directory the file list shows, where the program
    // starts; initialCommand: the text the command line opens with.
    DRunCmdDlg(TWindow* parent, const std::string& currentDir, const std::string& initialCommand);

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    // Always ends the dialog: 1 when a program was started, 0 otherwise.
    void CmOk() override;

private:
    Ui::DRunCmdDlg ui;
    std::string szCurrentDir;
    std::string szInitialCommand;
};
