// Starting programs, and what opening a file entry starts.
//
// The open action is split in two. The main window's OpenEntry finds the
// entry (the explicit row or the row under the pointer), enters a directory
// in the tree, and does nothing for a file while more than one entry is
// selected: all of that needs the panes. For one file entry it then calls
// LaunchFileEntry, which holds everything that needs only the entry and the
// directory: the program and arguments by kind, the association lookup, the
// session start and its messages.
#pragma once

#include <string>
#include <vector>

#include "model/fileentry.h"
#include "platform/pm/pmwin.h"

// The error of a start that failed, shown by the open action and the Run
// dialog alike (caption "Can't Run", OK, hand icon).
constexpr const char* MSG_RUN_ERROR =
    "There was an error running this program.  Check that path is correct or close some programs to free "
    "up memory and try again.";

// The one routine that starts sessions. `arguments` holds one element per
// argument (none: empty); an OS/2 path among them reaches the program as its
// Linux path. "CMD.EXE" and "COMMAND.COM" stand for the command processor
// (platform/session/dossession.h); their switch "/K" is an element of its own. `workingDir` is the OS/2 directory the program starts in: the
// directory the file list shows. True exactly when the program was started;
// a missing or non-executable program is false. Shows nothing.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDir);

// What a file entry starts.
struct LAUNCH {
    std::string program;
    std::vector<std::string> arguments;
};

// The full path of an entry of the directory `currentDir` ("C:" or "C:\WORK").
std::string EntryPath(const std::string& currentDir, const std::string& name);

// Program and arguments for a file entry: EXE and COM programs themselves,
// CMD files through CMD.EXE with "/K", BAT files through COMMAND.COM, every
// other file through the program associated with its extension. False (and
// *pLaunch untouched) for an other file without association, and for a
// directory, which is not started.
bool BuildLaunch(const FILEENTRY& entry, const std::string& currentDir, LAUNCH* pLaunch);

// Starts one file entry of `currentDir`, reporting failures in message boxes
// owned by hwndOwner: "Unknown File Type" without association, "Can't Run"
// when the start fails, after offering a failing EXE program a second start
// as a WIN-OS/2 application. A directory entry is left alone.
void LaunchFileEntry(HWND hwndOwner, const FILEENTRY& entry, const std::string& currentDir);
