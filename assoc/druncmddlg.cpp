/*
 * Splits a typed command line into words, picks the program that runs them and starts it in the
 * directory given to the dialog. OK stays disabled while the command line is empty. CmOk passes
 * the text to ParseRunLine, starts the resulting LAUNCH and closes the dialog whatever the
 * outcome, after a message box if nothing was started.
 */
#include "assoc/druncmddlg.h"

#include <algorithm>
#include <vector>

#include "model/textcompare.h"
#include "platform/filesys/typedpath.h"
#include "resources/dlgids.h"

namespace {

constexpr LONG MAX_COMMANDLINE = 1025;

}  // namespace

RunDecision ParseRunLine(const std::string& line, LAUNCH* pLaunch)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(' ', pos);
        if (pos == std::string::npos)
            break;
        // The last word has no blank after it; find then gives npos, which min turns into the
        // line's length. Home expansion comes after the split, so a blank in the home directory's
        // path does not break a word in two.
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        // Checked before the word is added, so 31 words pass and a 32nd ends the parse with
        // *pLaunch untouched.
        if (words.size() == MAX_RUNWORDS)
            return RunDecision::TooManyWords;
        // "~/notes" as a shell reads it: the words are Linux paths, or drive
        // paths that the start translates.
        words.push_back(HomeExpanded(line.substr(pos, end - pos)));
        pos = end;
    }
    if (words.empty())
        return RunDecision::NothingToRun;

    // Upper-cased for the comparison only; the word itself is passed on as typed. The match may
    // lie anywhere in the word, and ".CMD" wins if both occur.
    const std::string first = UpperCaseAscii(words.front());
    if (first.find(".CMD") != std::string::npos) {
        // The script stays among the arguments: "build.cmd all" starts CMD.EXE with "/K",
        // "build.cmd" and "all".
        words.insert(words.begin(), "/K");
        *pLaunch = {"CMD.EXE", std::move(words)};
    } else if (first.find(".BAT") != std::string::npos) {
        *pLaunch = {"COMMAND.COM", std::move(words)};
    } else {
        std::string program = std::move(words.front());
        words.erase(words.begin());
        *pLaunch = {std::move(program), std::move(words)};
    }
    return RunDecision::Start;
}

DRunCmdDlg::DRunCmdDlg(TWindow* parent, const std::string& currentDir, const std::string& initialCommand)
    : TDialog(parent, IDD_RUNCMD), szCurrentDir(currentDir), szInitialCommand(initialCommand)
{
    ui.setupUi(Dialog());
}

void DRunCmdDlg::SetupWindow()
{
    SetItemText(IDC_CURDIR, szCurrentDir);
    SetTextLimit(IDC_COMMANDLINE, MAX_COMMANDLINE);
    if (szInitialCommand.empty())
        EnableItem(DID_OK, false);
    else
        SetItemText(IDC_COMMANDLINE, szInitialCommand);
}

void DRunCmdDlg::EvControl(USHORT id, USHORT code)
{
    // Text made of blanks alone also enables OK; ParseRunLine then answers NothingToRun.
    if (id == IDC_COMMANDLINE && code == EN_CHANGE)
        EnableItem(DID_OK, !GetItemText(IDC_COMMANDLINE).empty());
}

void DRunCmdDlg::CmOk()
{
    LAUNCH launch;
    switch (ParseRunLine(GetItemText(IDC_COMMANDLINE), &launch)) {
    case RunDecision::TooManyWords:
        WinMessageBox(HWND_DESKTOP, HWindow(), "Too many command line arguments!", "Can't Run Command", 0,
                      MB_OK | MB_ICONEXCLAMATION);
        CloseWindow(0);
        return;
    case RunDecision::NothingToRun:
        WinMessageBox(HWND_DESKTOP, HWindow(), "Nothing to run.", "Can't Run Command", 0,
                      MB_OK | MB_ICONEXCLAMATION);
        CloseWindow(0);
        return;
    case RunDecision::Start:
        break;
    }
    // Each word reaches the program as one argument of any length: nothing
    // is cut to fit a buffer. What the system refuses to start is reported
    // with the system's reason.
    STARTFAILURE failure;
    if (StartProgram(launch.program, launch.arguments, szCurrentDir, &failure)) {
        CloseWindow(1);
        return;
    }
    WinMessageBox(HWND_DESKTOP, HWindow(), RunErrorText(failure), "Can't Run", 0, MB_OK | MB_ICONHAND);
    CloseWindow(0);
}
