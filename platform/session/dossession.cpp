#include "platform/session/dossession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/filesys/dosfile.h"

extern char** environ;

namespace {

// The /K wrapper, fixed text run by /bin/sh: "$0" is the user's shell and
// "$@" the script with its arguments, so names are only ever parameters,
// never parsed as shell code.
constexpr const char* kKeepOpen = "\"$0\" \"$@\"; exec \"$0\"";

std::string Upper(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

bool IsDrivePath(const std::string& s)
{
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))
        && (s.size() == 2 || s[2] == '\\');
}

std::string TranslateArgument(const std::string& arg)
{
    std::string linuxPath;
    if (IsDrivePath(arg) && DosToLinuxPath(arg, &linuxPath) == NO_ERROR && !linuxPath.empty())
        return linuxPath;
    return arg;
}

// NO_ERROR for a regular file that may be executed, else why not; *pErr
// (when given) receives the system's error number of the refusal.
APIRET CheckProgram(const std::string& path, int* pErr = nullptr)
{
    int unused;
    int& err = pErr ? *pErr : unused;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
        return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    }
    // access() alone is not enough: for root it grants X_OK on a regular
    // file with any execute bit, but also says yes for directories.
    if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
        return ERROR_ACCESS_DENIED;
    }
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0 || ::access(path.c_str(), X_OK) != 0) {
        err = EACCES;
        return ERROR_ACCESS_DENIED;
    }
    err = 0;
    return NO_ERROR;
}

// First executable match of a bare name on PATH; empty when there is none.
std::string SearchPath(const std::string& name)
{
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t colon = path.find(':', pos);
        if (colon == std::string::npos)
            colon = path.size();
        std::string dir = path.substr(pos, colon - pos);
        pos = colon + 1;
        // An empty entry would mean the working directory; that is searched
        // on purpose before PATH, never through it.
        if (dir.empty() || dir[0] != '/')
            continue;
        std::string candidate = dir + "/" + name;
        if (CheckProgram(candidate) == NO_ERROR)
            return candidate;
    }
    return {};
}

// A program named by an environment variable: absolute, or a bare name on PATH.
std::string ProgramFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || !*value)
        return {};
    std::string text = value;
    if (text[0] == '/')
        return CheckProgram(text) == NO_ERROR ? text : std::string();
    if (text.find('/') != std::string::npos)
        return {};
    return SearchPath(text);
}

std::string FindTerminal()
{
    std::string terminal = SearchPath("x-terminal-emulator");
    if (terminal.empty())
        terminal = ProgramFromEnvironment("TERMINAL");
    if (terminal.empty())
        terminal = SearchPath("xterm");
    return terminal;
}

std::string UserShell()
{
    std::string shell = ProgramFromEnvironment("SHELL");
    return shell.empty() ? std::string("/bin/sh") : shell;
}

APIRET ResolveProgram(const std::string& text, const std::string& os2Cwd, const std::string& linuxCwd,
                      std::string* pPath, int* pErr)
{
    *pErr = ENOENT;
    if (IsDrivePath(text)) {
        if (DosToLinuxPath(text, pPath) != NO_ERROR || pPath->empty()) {
            *pPath = text;
            return ERROR_FILE_NOT_FOUND;
        }
        return CheckProgram(*pPath, pErr);
    }
    if (text[0] == '/') {
        *pPath = text;
        return CheckProgram(text, pErr);
    }
    // A bare name is looked up on PATH before the working directory, so a
    // file planted in a browsed directory can never stand in for a system
    // command typed by its name; a program found only in the working
    // directory (the selected TOOL.EXE of the Run dialog) still starts, as
    // the OS/2 session manager would start it there.
    const bool bare = text.find_first_of("/\\") == std::string::npos;
    if (bare) {
        std::string found = SearchPath(text);
        if (!found.empty()) {
            *pPath = found;
            return NO_ERROR;
        }
    }
    APIRET rc = ERROR_FILE_NOT_FOUND;
    std::string local;
    if (!os2Cwd.empty()) {
        if (DosToLinuxPath(os2Cwd + "\\" + text, &local) != NO_ERROR)
            local.clear();
    } else {
        std::string rel = text;
        for (char& c : rel) {
            if (c == '\\')
                c = '/';
        }
        local = linuxCwd.empty() ? rel : linuxCwd + "/" + rel;
    }
    if (!local.empty()) {
        rc = CheckProgram(local, pErr);
        *pPath = local;
        if (rc == NO_ERROR)
            return rc;
    }
    if (rc == ERROR_FILE_NOT_FOUND) {
        *pPath = text;
        *pErr = ENOENT;
    }
    return rc;
}

// argv of the terminal that stands for CMD.EXE and COMMAND.COM.
APIRET CommandProcessorArgs(const std::vector<std::string>& inputs, std::string* pProgram,
                            std::vector<std::string>* pArgv)
{
    std::size_t i = 0;
    bool keepOpen = false;
    while (i < inputs.size() && (Upper(inputs[i]) == "/K" || Upper(inputs[i]) == "/C")) {
        keepOpen = Upper(inputs[i]) == "/K";
        ++i;
    }
    std::string terminal = FindTerminal();
    if (terminal.empty()) {
        *pProgram = "x-terminal-emulator";
        return ERROR_FILE_NOT_FOUND;
    }
    const std::string shell = UserShell();
    *pProgram = terminal;
    *pArgv = {terminal, "-e"};
    if (i == inputs.size()) {
        pArgv->push_back(shell);
        return NO_ERROR;
    }
    if (keepOpen) {
        pArgv->insert(pArgv->end(), {"/bin/sh", "-c", kKeepOpen});
    }
    pArgv->push_back(shell);
    std::string script = TranslateArgument(inputs[i]);
    // A script name beginning with "-" would be read as a shell option.
    if (!script.empty() && script[0] == '-')
        script = "./" + script;
    pArgv->push_back(script);
    for (++i; i < inputs.size(); ++i)
        pArgv->push_back(TranslateArgument(inputs[i]));
    return NO_ERROR;
}

APIRET FromErrno(int err)
{
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    case E2BIG: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;  // EACCES, ENOEXEC, EPERM, ETXTBSY, ...
    }
}

APIRET Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
             pid_t* pPid, int* pErr)
{
    *pErr = ENOMEM;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    if (posix_spawnattr_init(&attr) != 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attr);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    // A session of its own, with no signal blocked or ignored that this
    // program happens to block or ignore.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // It reads nothing of this program's terminal; output goes where ours goes.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    const int err = posix_spawn(pPid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    *pErr = err;
    return err == 0 ? NO_ERROR : FromErrno(err);
}

void Reap(pid_t pid)
{
    try {
        std::thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the process still runs; its exit status stays
        // unread until this program ends.
    }
}

}  // namespace

APIRET DosStartSession(STARTDATA* psd, ULONG* pidSession, PID* ppid)
{
    if (!psd || psd->PgmName.empty() || psd->Related != SSF_RELATED_INDEPENDENT)
        return ERROR_INVALID_PARAMETER;
    psd->ObjectBuffer.clear();
    psd->Reason.clear();

    std::string cwd;
    if (!psd->WorkingDir.empty()) {
        struct stat st;
        if (DosToLinuxPath(psd->WorkingDir, &cwd) != NO_ERROR || cwd.empty()
            || ::stat(cwd.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            psd->ObjectBuffer = psd->WorkingDir;
            psd->Reason = "the directory to start in does not exist";
            return ERROR_PATH_NOT_FOUND;
        }
    }

    std::string program;
    std::vector<std::string> argv;
    APIRET rc;
    int err = 0;
    const std::string name = Upper(psd->PgmName);
    if (name == "CMD.EXE" || name == "COMMAND.COM") {
        rc = CommandProcessorArgs(psd->PgmInputs, &program, &argv);
        if (rc != NO_ERROR)
            psd->Reason = "no terminal emulator: neither x-terminal-emulator, $TERMINAL nor xterm was found";
    } else {
        rc = ResolveProgram(psd->PgmName, psd->WorkingDir, cwd, &program, &err);
        argv.push_back(program);
        for (const std::string& arg : psd->PgmInputs)
            argv.push_back(TranslateArgument(arg));
    }
    pid_t pid = 0;
    if (rc == NO_ERROR)
        rc = Spawn(program, argv, cwd, &pid, &err);
    if (rc != NO_ERROR) {
        psd->ObjectBuffer = program;
        if (psd->Reason.empty())
            psd->Reason = std::generic_category().message(err);
        return rc;
    }
    Reap(pid);
    if (pidSession)
        *pidSession = static_cast<ULONG>(pid);  // setsid: the session id is the pid
    if (ppid)
        *ppid = pid;
    return NO_ERROR;
}

std::string FindProgramOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    return SearchPath(name);
}
