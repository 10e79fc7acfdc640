// The session manager's DosStartSession, over posix_spawn.
//
// A session is a process of its own: started with posix_spawn in a new
// session (setsid), so it neither shares this program's terminal nor its
// signals and lives on when this program ends. Nothing is waited for; a
// detached thread per started process waits for its end, so no zombie stays
// and no SIGCHLD handler is needed (one that reaped every child would steal
// the exit status of children that other code of the process waits for).
//
// No shell ever sees a name: each element of PgmInputs is one argv element.
// An element that is an OS/2 path with a drive ("C:\WORK\A B.TXT") reaches
// the program as its Linux path; every other element as it is.
//
// The program text is, in this order of tests:
// - "CMD.EXE" or "COMMAND.COM" (any case): the command processor, that is a
//   terminal emulator (x-terminal-emulator, else $TERMINAL, else xterm, on
//   PATH) running the user's shell ($SHELL, else /bin/sh) on the script given
//   as the first argument after the switches, with the further arguments.
//   "/K" keeps the terminal open with an interactive shell after the script
//   ends, "/C" (or no switch) lets it close; without a script the terminal
//   runs the interactive shell;
// - an OS/2 path with a drive, translated;
// - a Linux absolute path;
// - a bare name: looked up on PATH, then in the working directory (without
//   regard to ASCII case, as OS/2 finds a program in the current directory);
//   PATH comes first so that a file in a browsed directory never shadows a
//   system command;
// - a relative path: looked up in the working directory.
// The program must be a regular file that may be executed; that is checked
// before anything is started.
#pragma once

#include <string>
#include <vector>

#include "platform/os2types.h"

using PID = LONG;

constexpr USHORT SSF_RELATED_INDEPENDENT = 0;
constexpr USHORT SSF_RELATED_CHILD = 1;
constexpr USHORT SSF_FGBG_FORE = 0;
constexpr USHORT SSF_FGBG_BACK = 1;
constexpr USHORT SSF_TRACEOPT_NONE = 0;
constexpr USHORT SSF_INHERTOPT_SHELL = 0;
constexpr USHORT SSF_INHERTOPT_PARENT = 1;
constexpr USHORT SSF_TYPE_DEFAULT = 0;
constexpr USHORT SSF_CONTROL_VISIBLE = 0;

// Only PgmName, PgmInputs and WorkingDir change what is started; the window
// manager places and titles the windows, the environment is always this
// process's, and the kind of program is told by the file itself.
struct STARTDATA {
    USHORT Length = 60;
    USHORT Related = SSF_RELATED_INDEPENDENT;  // a related child session is refused
    USHORT FgBg = SSF_FGBG_FORE;
    USHORT TraceOpt = SSF_TRACEOPT_NONE;
    std::string PgmTitle;
    std::string PgmName;
    std::vector<std::string> PgmInputs;  // one argument per element; empty: none
    // Working directory as an OS/2 path; empty keeps this process's. There
    // is no such field on OS/2, where a session starts in the caller's
    // current directory.
    std::string WorkingDir;
    USHORT InheritOpt = SSF_INHERTOPT_SHELL;
    USHORT SessionType = SSF_TYPE_DEFAULT;
    USHORT PgmControl = SSF_CONTROL_VISIBLE;
    SHORT InitXPos = 0, InitYPos = 0, InitXSize = 0, InitYSize = 0;
    // Set on failure: the Linux path (or the text) of what could not be
    // started, and the system's reason in words ("No such file or
    // directory", "Permission denied", "Exec format error").
    std::string ObjectBuffer;
    std::string Reason;
};

// Returns NO_ERROR once the process runs. Errors: ERROR_FILE_NOT_FOUND (no
// such program, or no terminal emulator for the command processor),
// ERROR_ACCESS_DENIED (not a regular executable file, or the system refused
// to run it), ERROR_PATH_NOT_FOUND (the working directory),
// ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER (empty program text, a
// related session).
APIRET DosStartSession(STARTDATA* psd, ULONG* pidSession, PID* ppid);

// The first file called name in a directory of PATH that may be executed,
// as its Linux path; empty when there is none. Only PATH is searched, never
// the working directory: for the desktop's own programs (xdg-open), which a
// file in a browsed directory must never stand in for.
std::string FindProgramOnPath(const std::string& name);
