// Program entry: reads the command line, then the application runs its
// message loop; its result is the exit status.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "ui/dapp.h"

namespace {

// Printed to stdout when asked for and to stderr below an error message.
constexpr const char* USAGE =
    "Usage: dorvant [OPTION]... [DIRECTORY]\n"
    "A two-pane file manager: the folders of every drive on the left, the\n"
    "contents of the selected folder on the right.\n"
    "\n"
    "DIRECTORY is selected in the tree and listed at the start; it is a Linux\n"
    "path (/home/ann/work, or relative to the current directory) or a drive\n"
    "path (C:\\WORK).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Drive C: is /, and every further mounted file system takes the next\n"
    "letter from D: on; DORVANT_DRIVES='C=/;D=/home/ann' chooses the drives.\n";

enum class STARTACTION { Run, Help, Version, UsageError };

// directory counts only with Run and error only with UsageError; main reads no other pairing.
struct COMMANDLINE {
    STARTACTION action = STARTACTION::Run;
    std::string directory;  // empty: the normal start
    std::string error;      // for UsageError
};

// Arguments are taken left to right, and the first help, version or error ends the parse: "-h
// --bad" shows the help, "--bad -h" is an error.
COMMANDLINE ParseCommandLine(int argc, char** argv)
{
    COMMANDLINE line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            // From here on a leading dash is part of a name: "-- -x" selects the directory "-x".
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            line.action = STARTACTION::Help;
            return line;
        } else if (options && (arg == "-V" || arg == "--version")) {
            line.action = STARTACTION::Version;
            return line;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this branch and is taken as a directory name.
            line.action = STARTACTION::UsageError;
            line.error = "unknown option '" + std::string(arg) + "'";
            return line;
        } else if (!line.directory.empty() || arg.empty()) {
            // An empty name must be refused here: stored, it would read as no directory given, and
            // a second name would slip past this check.
            line.action = STARTACTION::UsageError;
            line.error = arg.empty() ? "an empty directory name" : "more than one directory";
            return line;
        } else {
            line.directory = arg;
        }
    }
    return line;
}

// A Linux path is made absolute against the directory the program was
// started in; a drive path ("C:\WORK", "c:work") is left to the drive map.
std::string StartDirectory(const std::string& arg)
{
    // A relative Linux name such as "a:b" also counts as a drive path; written "./a:b" it does
    // not.
    const bool drivePath = arg.size() >= 2 && arg[1] == ':'
                           && ((arg[0] >= 'A' && arg[0] <= 'Z') || (arg[0] >= 'a' && arg[0] <= 'z'));
    if (drivePath)
        return arg;
    // With an error code the call reports failure instead of throwing, and the argument is then
    // passed on as typed.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(arg, ec);
    // Dots are resolved in the text alone, without following links: "/a/b/../c" becomes "/a/c"
    // even where b is a link.
    return ec ? arg : absolute.lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv)
{
    const COMMANDLINE line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case STARTACTION::Help:
        std::fputs(USAGE, stdout);
        return 0;
    case STARTACTION::Version:
        std::printf("dorvant %s\n", DORVANT_VERSION);
        return 0;
    case STARTACTION::UsageError:
        std::fprintf(stderr, "dorvant: %s\n%s", line.error.c_str(), USAGE);
        return 2;
    case STARTACTION::Run:
        break;
    }

    int result;
    {
        DApp app(line.directory.empty() ? std::string() : StartDirectory(line.directory));
        // The result is kept outside the block because app is destroyed at its end, before main
        // returns.
        result = app.Run();
    }
    return result;
}
