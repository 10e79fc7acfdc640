// Starting programs, and what opening a file entry starts.
//
// The open action is split in two. The main window's OpenEntry finds the
// entry (the explicit row or the row under the pointer), enters a directory
// in the tree, and does nothing for a file while more than one entry is
// selected: all of that needs the panes. For one file entry it then calls
// LaunchFileEntry, which holds everything that needs only the entry and the
// directory: the program and arguments by kind, the association lookup, the
// desktop's default application, the session start and its messages.
#pragma once

#include <string>
#include <vector>

#include "model/fileentry.h"
#include "platform/pm/pmwin.h"

// Why a start failed: what could not be started (a Linux path, or the text
// as given), the system's reason in words, and the session manager's code.
struct STARTFAILURE {
    APIRET rc = NO_ERROR;
    std::string object;
    std::string reason;
};

// The one routine that starts sessions. `arguments` holds one element per
// argument (none: empty); an OS/2 path among them reaches the program as its
// Linux path. "CMD.EXE" and "COMMAND.COM" stand for the command processor
// (platform/session/dossession.h); their switch "/K" is an element of its
// own. `workingDir` is the OS/2 directory the program starts in: the
// directory the file list shows. True exactly when the program was started;
// a missing or non-executable program is false, and *pFailure (when given)
// says why. Shows nothing.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDir, STARTFAILURE* pFailure = nullptr);

// The "Can't Run" message of a failed start, shown by the open action and
// the Run dialog alike (OK, hand icon): what could not be run and the
// system's reason, then the remedy that fits.
std::string RunErrorText(const STARTFAILURE& failure);

// What a file entry starts.
struct LAUNCH {
    std::string program;
    std::vector<std::string> arguments;
};

// The full path of an entry of the directory `currentDir` ("C:" or "C:\WORK").
std::string EntryPath(const std::string& currentDir, const std::string& name);

// An association's program field taken as a desktop entry's Exec line:
// words separated by blanks or tabs; "double quotes" keep blanks in a word
// and take \", \`, \$ and \\ for those characters; 'single quotes' keep
// everything as it stands; a backslash outside quotes is a character (an
// OS/2 path stays one). Outside quotes %f, %F, %u and %U stand for the file
// `file` (its Linux path, or the OS/2 path where there is none), %% for a
// percent sign, and the other codes of desktop entries (%i, %c, %k and the
// old ones) for nothing. Without a file code the file is appended as the
// last argument. No shell sees the line: the file is part of one argument
// whatever its name holds. A field that names an existing file as a whole
// (a path with blanks stored before fields took arguments) is that
// program. False, with *pError saying why, for an unclosed quote, a field
// with no program word, and a file code in the program word (a file's name
// must never choose what runs).
bool SplitProgramField(const std::string& field, const std::string& file, LAUNCH* pLaunch,
                       std::string* pError);

// What BuildLaunch makes of an entry.
enum class LAUNCHPLAN {
    START,           // *pLaunch holds what to start
    DIRECTORY,       // a directory is entered, not started
    DEFAULT_APP,     // an other file without association: the desktop's default application
    BAD_PROGRAM,     // the association's program field can not be read (*pError says why)
};

// Program and arguments for a file entry: EXE and COM programs themselves,
// CMD files through CMD.EXE with "/K", BAT files through COMMAND.COM, every
// other file through the program associated with its extension.
LAUNCHPLAN BuildLaunch(const FILEENTRY& entry, const std::string& currentDir, LAUNCH* pLaunch,
                       std::string* pError = nullptr);

// Starts one file entry of `currentDir`, reporting failures in message boxes
// owned by hwndOwner. A file without association goes to the desktop's
// default application for its type (xdg-open, found on PATH alone, with the
// Linux path as its one argument); "Unknown File Type" says so where there
// is none. "Can't Run" tells a start that failed, after offering a failing
// EXE program a second start as a WIN-OS/2 application. A directory entry
// is left alone.
void LaunchFileEntry(HWND hwndOwner, const FILEENTRY& entry, const std::string& currentDir);
