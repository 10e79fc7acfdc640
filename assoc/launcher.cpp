#include "assoc/launcher.h"

#include "assoc/assocprofile.h"
#include "assoc/fileassociation.h"
#include "platform/session/dossession.h"

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDir)
{
    STARTDATA sd;
    sd.Length = 60;
    sd.Related = SSF_RELATED_INDEPENDENT;
    sd.FgBg = SSF_FGBG_FORE;
    sd.TraceOpt = SSF_TRACEOPT_NONE;
    sd.PgmName = program;
    sd.PgmInputs = arguments;
    sd.WorkingDir = workingDir;
    sd.InheritOpt = SSF_INHERTOPT_SHELL;
    sd.SessionType = SSF_TYPE_DEFAULT;
    sd.PgmControl = SSF_CONTROL_VISIBLE;
    ULONG idSession = 0;
    PID pid = 0;
    return DosStartSession(&sd, &idSession, &pid) == NO_ERROR;
}

std::string EntryPath(const std::string& currentDir, const std::string& name)
{
    if (!currentDir.empty() && currentDir.back() == '\\')
        return currentDir + name;
    return currentDir + "\\" + name;
}

bool BuildLaunch(const FILEENTRY& entry, const std::string& currentDir, LAUNCH* pLaunch)
{
    const std::string path = EntryPath(currentDir, entry.name);
    switch (entry.kind) {
    case KIND_DIRECTORY:
        return false;
    case KIND_EXE:
    case KIND_COM:
        *pLaunch = {path, {}};
        return true;
    case KIND_CMD:
        *pLaunch = {"CMD.EXE", {"/K", path}};
        return true;
    case KIND_BAT:
        *pLaunch = {"COMMAND.COM", {path}};
        return true;
    default:
        if (const FILEASSOCIATION* association = FindAssociation(entry.extension)) {
            *pLaunch = {association->szProgram, {path}};
            return true;
        }
        return false;
    }
}

void LaunchFileEntry(HWND hwndOwner, const FILEENTRY& entry, const std::string& currentDir)
{
    if (entry.kind == KIND_DIRECTORY)
        return;
    // A profile found in the start directory starts its first program only
    // once the user allowed it; a refusal leaves the user's own table.
    if (entry.kind == KIND_OTHER && FindAssociation(entry.extension))
        ConfirmProfileAssociations(hwndOwner);
    LAUNCH launch;
    if (!BuildLaunch(entry, currentDir, &launch)) {
        WinMessageBox(HWND_DESKTOP, hwndOwner,
                      "There is currently no program associated with the '" + entry.extension
                          + "' file extension.  Use the 'File | Associate' menu option and try again.",
                      "Unknown File Type", 0, MB_OK | MB_ICONHAND);
        return;
    }
    if (StartProgram(launch.program, launch.arguments, currentDir))
        return;
    if (entry.kind == KIND_EXE) {
        ULONG answer = WinMessageBox(HWND_DESKTOP, hwndOwner,
                                     "Can't run this program as a DOS or OS/2 executable.  Try to run as a "
                                     "WIN-OS/2 application instead?.",
                                     "Can't Run", 0, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != MBID_YES)
            return;
        if (StartProgram("CMD.EXE", {"/K", "progman.exe", launch.program}, currentDir))
            return;
    }
    WinMessageBox(HWND_DESKTOP, hwndOwner, MSG_RUN_ERROR, "Can't Run", 0, MB_OK | MB_ICONHAND);
}
