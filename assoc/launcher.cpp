/*
 * Turns an opened file entry into a running program and tells the user when that fails.
 * LaunchFileEntry drives it: BuildLaunch picks program and arguments by the entry's kind, going
 * through the shared association table and SplitProgramField for files that are not programs
 * themselves, and StartProgram starts the result. Planning starts nothing; its errors come back as
 * text and those of a start as a STARTFAILURE, which LaunchFileEntry puts into message boxes.
 * Arguments stay a list from the split to the session start, so a file name with blanks remains
 * one argument.
 */
#include "assoc/launcher.h"

#include <algorithm>
#include <string_view>

#include "assoc/assocprofile.h"
#include "assoc/fileassociation.h"
#include "platform/filesys/dosfile.h"
#include "platform/session/dossession.h"

namespace {

// The desktop's opener of files by their type (xdg-utils).
constexpr const char* kDefaultOpener = "xdg-open";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A stored program path with blanks in it, from before program fields
// took arguments: a drive or Linux path that names an existing file as a
// whole, with nothing in it that asks for splitting.
bool NamesAFileWhole(const std::string& field)
{
    // A field without blanks needs no such exception, and a quote or percent sign asks for the
    // splitting rules. Past this test the field holds at least one blank, so reading field[0]
    // below is valid.
    if (field.find_first_of(" \t") == std::string::npos || field.find_first_of("\"'%") != std::string::npos)
        return false;
    std::string os2 = field;
    const bool drivePath = field.size() >= 3 && field[1] == ':' && field[2] == '\\';
    // A drive path such as C:\MY TOOLS\ED.EXE is queried as it stands, while a Linux path is first
    // converted into os2 by the call in this condition. Anything else, "edit -r" for one, is left
    // to splitting.
    if (!drivePath && (field[0] != '/' || DosFromLinuxPath(field, &os2) != NO_ERROR))
        return false;
    FILESTATUS3 info;
    return DosQueryPathInfo(os2, FIL_STANDARD, &info) == NO_ERROR && !(info.attrFile & FILE_DIRECTORY);
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDir, STARTFAILURE* pFailure)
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
    const APIRET rc = DosStartSession(&sd, &idSession, &pid);
    // On success *pFailure keeps what it held. The session manager may leave ObjectBuffer empty,
    // and then the program as given is named.
    if (rc != NO_ERROR && pFailure)
        *pFailure = STARTFAILURE{rc, sd.ObjectBuffer.empty() ? program : sd.ObjectBuffer, sd.Reason};
    return rc == NO_ERROR;
}

std::string RunErrorText(const STARTFAILURE& failure)
{
    // Object "/opt/ed" with reason "not found" and a code other than memory gives "There was an
    // error running /opt/ed (not found).  Check that path is correct and try again."
    std::string text = "There was an error running " + (failure.object.empty() ? "this program" : failure.object);
    if (!failure.reason.empty())
        text += " (" + failure.reason + ")";
    // The remedy the reason calls for: memory only where memory ran out.
    if (failure.rc == ERROR_NOT_ENOUGH_MEMORY)
        return text + ".  Close some programs to free up memory and try again.";
    return text + ".  Check that path is correct and try again.";
}

std::string EntryPath(const std::string& currentDir, const std::string& name)
{
    // A root given as "C:\" already ends in the separator; "C:" and "C:\WORK" do not.
    if (!currentDir.empty() && currentDir.back() == '\\')
        return currentDir + name;
    return currentDir + "\\" + name;
}

// One pass over the field, with words holding the finished words and word the one being built.
// With the Linux path /d/a.txt, the field "edit -r %f" gives program "edit" and arguments "-r" and
// "/d/a.txt"; "edit -r" gives the same, through the append at the end. *pLaunch is written only on
// success.
bool SplitProgramField(const std::string& field, const std::string& file, LAUNCH* pLaunch, std::string* pError)
{
    if (NamesAFileWhole(field)) {
        *pLaunch = {field, {file}};
        return true;
    }
    std::string linuxFile;
    if (DosToLinuxPath(file, &linuxFile) != NO_ERROR || linuxFile.empty())
        linuxFile = file;

    std::vector<std::string> words;
    std::string word;
    // "" is a word of its own, empty; a code that stands for nothing makes none.
    bool inWord = false;
    bool fileGiven = false;
    bool fileInProgram = false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (IsBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has unspecified contents, so it is emptied before the next word
            // grows in it.
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '"' || c == '\'') {
            inWord = true;
            std::size_t end = i + 1;
            if (c == '"') {
                // Only these four are escaped inside double quotes.
                while (end < field.size() && field[end] != '"') {
                    // The backslash is skipped and the character after it taken literally, so an
                    // escaped quote does not end the loop. Before any other character the
                    // backslash itself is kept, as in "C:\WORK".
                    if (field[end] == '\\' && end + 1 < field.size()
                        && std::string_view("\"`$\\").find(field[end + 1]) != std::string_view::npos)
                        ++end;
                    word += field[end++];
                }
            } else {
                // Without a closing quote find gives npos, which min brings down to the field's
                // size, the value the check below takes as unclosed.
                end = std::min(field.find('\'', i + 1), field.size());
                word.append(field, i + 1, end - i - 1);
            }
            if (end >= field.size()) {
                *pError = "a quote is not closed";
                return false;
            }
            // Resumes after the closing quote without ending the word: a"b c"d is the single word
            // ab cd.
            i = end;
            continue;
        }
        // A percent sign that ends the field has no code and falls through as an ordinary
        // character. Quoted text never gets here, so "%f" in quotes stays those two characters.
        if (c == '%' && i + 1 < field.size()) {
            const char code = field[++i];
            if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                word += linuxFile;
                fileGiven = inWord = true;
                // While words is empty the word being built is the program's. The flag stays set
                // once raised, so a later %f among the arguments can not clear it.
                fileInProgram = fileInProgram || words.empty();
            } else if (code == '%') {
                word += '%';
                // Codes found in the list set no flag: "edit %i" yields only "edit", without an
                // empty argument. Unknown ones are kept with their percent sign.
                inWord = true;
            } else if (std::string_view("ickdDnNvm").find(code) == std::string_view::npos) {
                word += '%';
                word += code;
                inWord = true;
            }
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord)
        words.push_back(std::move(word));
    // Catches an empty field, one holding only dropped codes, and one that begins with an empty
    // pair of quotes.
    if (words.empty() || words.front().empty()) {
        *pError = "it names no program";
        return false;
    }
    // A file's name must never choose the program that runs.
    if (fileInProgram) {
        *pError = "the file stands in the program's name";
        return false;
    }
    if (!fileGiven)
        words.push_back(linuxFile);
    // The program is moved out before erase shifts the arguments down over its place.
    std::string program = std::move(words.front());
    words.erase(words.begin());
    *pLaunch = {std::move(program), std::move(words)};
    return true;
}

LAUNCHPLAN BuildLaunch(const FILEENTRY& entry, const std::string& currentDir, LAUNCH* pLaunch, std::string* pError)
{
    const std::string path = EntryPath(currentDir, entry.name);
    switch (entry.kind) {
    case KIND_DIRECTORY:
        return LAUNCHPLAN::DIRECTORY;
    case KIND_EXE:
    case KIND_COM:
        *pLaunch = {path, {}};
        return LAUNCHPLAN::START;
    case KIND_CMD:
        *pLaunch = {"CMD.EXE", {"/K", path}};
        return LAUNCHPLAN::START;
    case KIND_BAT:
        *pLaunch = {"COMMAND.COM", {path}};
        return LAUNCHPLAN::START;
    default: {
        const FILEASSOCIATION* association = FindAssociation(entry.extension);
        if (!association)
            return LAUNCHPLAN::DEFAULT_APP;
        // SplitProgramField writes its error without testing the pointer, whereas pError may be
        // null here.
        std::string error;
        if (!SplitProgramField(association->szProgram, path, pLaunch, &error)) {
            if (pError)
                *pError = error;
            return LAUNCHPLAN::BAD_PROGRAM;
        }
        return LAUNCHPLAN::START;
    }
    }
}

void LaunchFileEntry(HWND hwndOwner, const FILEENTRY& entry, const std::string& currentDir)
{
    // A profile found in the start directory starts its first program only
    // once the user allowed it; a refusal leaves the user's own table.
    if (entry.kind == KIND_OTHER && FindAssociation(entry.extension))
        ConfirmProfileAssociations(hwndOwner);
    // The plan is made after the confirmation because BuildLaunch looks the extension up again, in
    // the table as the user's answer left it.
    LAUNCH launch;
    std::string error;
    switch (BuildLaunch(entry, currentDir, &launch, &error)) {
    case LAUNCHPLAN::DIRECTORY:
        return;
    case LAUNCHPLAN::BAD_PROGRAM:
        WinMessageBox(HWND_DESKTOP, hwndOwner,
                      "The program of the '" + entry.extension + "' file extension can't be read: " + error
                          + ".  Use the 'File | Associate' menu option and try again.",
                      "Can't Run", 0, MB_OK | MB_ICONHAND);
        return;
    case LAUNCHPLAN::DEFAULT_APP: {
        // PATH alone: a file called xdg-open in the browsed directory must
        // never be what opens the files there.
        const std::string opener = FindProgramOnPath(kDefaultOpener);
        // Filled in beforehand for the case where no opener is found and StartProgram is not
        // called; a failed start overwrites it.
        STARTFAILURE failure{ERROR_FILE_NOT_FOUND, kDefaultOpener, "not found on PATH"};
        if (!opener.empty() && StartProgram(opener, {EntryPath(currentDir, entry.name)}, currentDir, &failure))
            return;
        WinMessageBox(HWND_DESKTOP, hwndOwner,
                      "There is currently no program associated with the '" + entry.extension
                          + "' file extension, and the desktop's default application could not be started ("
                          + failure.object + ": " + failure.reason
                          + ").  Use the 'File | Associate' menu option and try again.",
                      "Unknown File Type", 0, MB_OK | MB_ICONHAND);
        return;
    }
    case LAUNCHPLAN::START:
        break;
    }
    STARTFAILURE failure;
    if (StartProgram(launch.program, launch.arguments, currentDir, &failure))
        return;
    // The second start reuses failure, so if it fails too, the final message describes that
    // attempt and not the first. Any answer but Yes ends without a further message.
    if (entry.kind == KIND_EXE) {
        ULONG answer = WinMessageBox(HWND_DESKTOP, hwndOwner,
                                     "Can't run this program as a DOS or OS/2 executable.  Try to run as a "
                                     "WIN-OS/2 application instead?.",
                                     "Can't Run", 0, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != MBID_YES)
            return;
        if (StartProgram("CMD.EXE", {"/K", "progman.exe", launch.program}, currentDir, &failure))
            return;
    }
    WinMessageBox(HWND_DESKTOP, hwndOwner, RunErrorText(failure), "Can't Run", 0, MB_OK | MB_ICONHAND);
}
