// Starting programs and opening file entries, with argv-recorder standing in
// for the programs and for the terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "assoc/fileassociation.h"
#include "assoc/launcher.h"
#include "platform/filesys/dosfile.h"
#include "platform/session/dossession.h"
#include "tests/assoc/assoctestutil.h"
#include "tests/support/responder.h"
#include "tests/support/testdir.h"

namespace {

namespace fs = std::filesystem;

// Starts by closing a parenthesis that the expected texts leave open: "E.EXE (No such file or
// directory" plus this reads "E.EXE (No such file or directory).  Check that path ...".
constexpr const char* kCheckPath = ").  Check that path is correct and try again.";
// The script expected after sh -c. The shell comes in as $0 and the command's words as "$@", so a
// file name is a parameter and never part of the script's text. When the command ends, exec puts a
// shell in its place and the terminal stays open.
constexpr const char* kKeepOpen = "\"$0\" \"$@\"; exec \"$0\"";

// The caller gives the kind; it is not worked out from the name. The extension runs from the first
// dot: "a.b.c" gives "b.c", and a name without a dot gives an empty one.
FILEENTRY Entry(const std::string& name, LONG kind)
{
    FILEENTRY e;
    e.name = name;
    std::size_t dot = name.find('.');
    e.extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    e.kind = kind;
    return e;
}

bool Gone(pid_t pid)
{
    // kill() still reaches a zombie; ESRCH means the process was reaped.
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

// A tree mapped as C:, with PATH holding only the tree's directory "path", so
// every program and terminal a test finds is one it put there.
class Launcher : public ::testing::Test {
protected:
    // dir_ has to exist before path_ and record_, which are built from its paths. SHELL is pinned
    // to the shell that the expected command lines name. Associations outlives a single test, so
    // it is emptied here and again in the destructor, and no test sees another's records.
    Launcher()
        : path_("PATH", dir_.path("path").c_str()), shell_("SHELL", "/bin/sh"), terminal_("TERMINAL", nullptr),
          record_("ARGV_RECORD_FILE", dir_.path("record").c_str()), exec_("ARGV_RECORDER_EXEC", nullptr)
    {
        dir_.createDir("path");
        dir_.createDir("DOCS");
        dir_.createDir("WORK");
        Associations.Flush();
    }
    ~Launcher() override { Associations.Flush(); }

    // Copies the recorder into the tree as an executable program.
    std::string InstallRecorder(const std::string& rel)
    {
        fs::create_directories(fs::path(dir_.path(rel)).parent_path());
        // A real copy, so a test can delete or replace one installed program without touching
        // ARGV_RECORDER or the other copies.
        fs::copy_file(ARGV_RECORDER, dir_.path(rel), fs::copy_options::overwrite_existing);
        ::chmod(dir_.path(rel).c_str(), 0755);
        return dir_.path(rel);
    }
    void InstallTerminal(const std::string& name) { dir_.createSymlink("path/" + name, ARGV_RECORDER); }

    // Takes the record of one start. The record supplies the pid to wait for, and the file is
    // deleted last, so that the next call can't be answered by an old one. Callers assert on the
    // result before they read it.
    std::optional<RECORD> Record()
    {
        auto record = WaitForRecord(dir_.path("record"));
        if (record) {
            EXPECT_TRUE(WaitUntil([&] { return Gone(record->pid); })) << "the started process was not reaped";
        }
        ::unlink(dir_.path("record").c_str());
        return record;
    }

    // Members are destroyed in reverse order: the variables are put back first, then the working
    // directory, and dir_ goes last. It must stay the first member, since the initialisers of
    // others use it.
    TestDir dir_;
    CwdGuard cwd_;
    ScopedEnv path_, shell_, terminal_, record_, exec_;
};

TEST_F(Launcher, ProgramAndArgumentsByKind)
{
    Associations.Add(FILEASSOCIATION("TXT", "Text", "E.EXE", 6));
    struct Case {
        const char* dir;
        const char* name;
        LONG kind;
        const char* program;
        std::vector<std::string> args;
    };
    // A document reaches its program as its Linux path.
    const Case cases[] = {
        {"C:\\WORK", "APP.EXE", KIND_EXE, "C:\\WORK\\APP.EXE", {}},
        {"C:\\WORK", "OLD.COM", KIND_COM, "C:\\WORK\\OLD.COM", {}},
        {"C:\\WORK", "GO.CMD", KIND_CMD, "CMD.EXE", {"/K", "C:\\WORK\\GO.CMD"}},
        {"C:\\WORK", "OLD.BAT", KIND_BAT, "COMMAND.COM", {"C:\\WORK\\OLD.BAT"}},
        {"C:\\WORK", "README.TXT", KIND_OTHER, "E.EXE", {dir_.path("WORK/README.TXT")}},
        {"C:\\WORK", "readme.txt", KIND_OTHER, "E.EXE", {dir_.path("WORK/readme.txt")}},
        {"C:", "README.TXT", KIND_OTHER, "E.EXE", {dir_.path("README.TXT")}},
    };
    // The association stored as TXT also serves readme.txt, whose own spelling survives in the
    // argument. In the last case the directory is a bare drive, so "C:" and README.TXT still have
    // to give a path with a separator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LAUNCH launch;
        ASSERT_EQ(BuildLaunch(Entry(c.name, c.kind), c.dir, &launch), LAUNCHPLAN::START);
        EXPECT_EQ(launch.program, c.program);
        EXPECT_EQ(launch.arguments, c.args);
    }
    LAUNCH launch;
    EXPECT_EQ(BuildLaunch(Entry("A.DOC", KIND_OTHER), "C:\\WORK", &launch), LAUNCHPLAN::DEFAULT_APP);
    EXPECT_EQ(BuildLaunch(Entry("SUB", KIND_DIRECTORY), "C:\\WORK", &launch), LAUNCHPLAN::DIRECTORY);
    // The quote before -R has no partner, so the association is found but its field can't be
    // split. The reason comes back through the optional last argument.
    Associations.Add(FILEASSOCIATION("LOG", "Log", "less \"-R", 6));
    std::string error;
    EXPECT_EQ(BuildLaunch(Entry("A.LOG", KIND_OTHER), "C:\\WORK", &launch, &error), LAUNCHPLAN::BAD_PROGRAM);
    EXPECT_EQ(error, "a quote is not closed");
}

// Fault guarded: an association held three letters of extension, so "html"
// became "HTM" and index.html still found no program.
TEST_F(Launcher, AssociationsMatchTheWholeExtensionOfTheEntry)
{
    Associations.Add(FILEASSOCIATION("html", "Page", "W.EXE", 6));
    Associations.Add(FILEASSOCIATION("htm", "Old page", "O.EXE", 6));
    Associations.Add(FILEASSOCIATION("TAR.GZ", "Archive", "T.EXE", 6));
    Associations.Add(FILEASSOCIATION("jpeg", "Photo", "V.EXE", 6));
    Associations.Add(FILEASSOCIATION("exe", "Not for programs", "Z.EXE", 6));
    struct Case {
        const char* name;
        const char* program;  // nullptr: nothing associated
    };
    // Extensions are compared whole and without regard to case. a.tar.gz matches TAR.GZ, but a.gz
    // has only "gz" and a.b.tar.gz has "b.tar.gz", so neither finds a program. setup.exe starts as
    // itself, although "exe" is in the table.
    const Case cases[] = {
        {"index.html", "W.EXE"}, {"INDEX.HTML", "W.EXE"}, {"old.htm", "O.EXE"},   {"x.htmlx", nullptr},
        {"a.tar.gz", "T.EXE"},   {"a.gz", nullptr},       {"a.b.tar.gz", nullptr}, {"photo.JPEG", "V.EXE"},
        {"photo.jpg", nullptr},  {"setup.exe", "C:\\WORK\\setup.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILEFINDBUF3 found;
        found.achName = c.name;
        LAUNCH launch;
        // MakeFileEntry stands here in place of Entry, so the real derivation of extension and
        // kind is tested together with the lookup.
        const bool known = BuildLaunch(MakeFileEntry(found, false), "C:\\WORK", &launch) == LAUNCHPLAN::START;
        EXPECT_EQ(known, c.program != nullptr);
        if (known) {
            EXPECT_EQ(launch.program, c.program);
        }
    }
}

// Without xdg-open on PATH there is no default application either; the box
// names the extension as stored and says why.
TEST_F(Launcher, UnknownFileTypeNamesTheExtensionAsStored)
{
    for (const char* name : {"README.TXT", "readme.txt", "NOEXT", "a.b.c"}) {
        SCOPED_TRACE(name);
        const FILEENTRY entry = Entry(name, KIND_OTHER);
        ScriptedBoxes boxes;
        boxes.expect("Unknown File Type", MBID_OK);
        LaunchFileEntry(nullptr, entry, "C:\\DOCS");
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "There is currently no program associated with the '" + entry.extension
                      + "' file extension, and the desktop's default application could not be started (xdg-open: "
                        "not found on PATH).  Use the 'File | Associate' menu option and try again.");
        EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONHAND);
    }
    ScriptedBoxes none;
    LaunchFileEntry(nullptr, Entry("SUB", KIND_DIRECTORY), "C:\\DOCS");  // the main window enters directories
}

// A document reaches its program as exactly one argument, its real Linux
// path, whatever its name holds; no shell ever parses the name.
TEST_F(Launcher, DocumentNameIsOneArgumentAndNoShellRuns)
{
    const std::string linuxProgram = InstallRecorder("BIN/REC.EXE");
    // Each name has a single dot, so Entry finds "txt" in all of them. If a shell parsed one of
    // the touch names, a PWNED file would be left behind.
    const char* names[] = {
        "my document.txt", "quote'\"s.txt", "semi;colon.txt", "$(touch PWNED).txt", "`touch PWNED2`.txt",
        "star*.txt",       "-rf.txt",       "a|b&c>d.txt",
    };
    // The program is stored once as an OS/2 path and once as a Linux path. Flushing on each round
    // leaves only the current form to match.
    for (const char* program : {"C:\\BIN\\REC.EXE", linuxProgram.c_str()}) {
        Associations.Flush();
        Associations.Add(FILEASSOCIATION("TXT", "Text", program, 6));
        for (const char* name : names) {
            SCOPED_TRACE(std::string(program) + " / " + name);
            dir_.createFile(std::string("DOCS/") + name, "x");
            ScriptedBoxes boxes;  // no box may appear
            LaunchFileEntry(nullptr, Entry(name, KIND_OTHER), "C:\\DOCS");
            auto record = Record();
            ASSERT_TRUE(record);
            // Comparing the whole vector shows that no name was split or expanded: star*.txt stays
            // one word, and -rf.txt has its directory in front, so it doesn't look like an option.
            EXPECT_EQ(record->argv, (std::vector<std::string>{linuxProgram, dir_.path("DOCS/") + name}));
            EXPECT_EQ(record->cwd, RealPath(dir_.path("DOCS")));
            EXPECT_EQ(record->sid, record->pid) << "a session of its own";
        }
    }
    // Walks the whole tree, since a touch could have run in any directory of it. rfind at position
    // 0 matches only names that begin with PWNED, so the test's own "$(touch PWNED).txt" doesn't
    // count.
    for (const auto& e : fs::recursive_directory_iterator(dir_.root()))
        EXPECT_EQ(e.path().filename().string().rfind("PWNED", 0), std::string::npos) << e.path();
}

// The program field is split as a desktop entry's Exec line: quotes keep
// blanks, field codes place the file, and a backslash outside quotes is a
// character, so OS/2 paths stay whole.
TEST_F(Launcher, ProgramFieldsSplitAsAnExecLine)
{
    // Two cases below store this path with blanks and no quotes. Such a field is taken whole
    // because the file exists; C:\NO TOOLS\X.EXE doesn't, so it is cut at the blank into C:\NO and
    // TOOLS\X.EXE.
    dir_.createFile("MY TOOLS/E D.EXE", "");
    const std::string file = "C:\\DOCS\\my doc.txt";
    // A field that is split passes the file on in this Linux form. One taken whole as a program's
    // path keeps the OS/2 form, hence `file` in those two cases.
    const std::string L = dir_.path("DOCS/my doc.txt");
    struct Case {
        std::string field;
        std::string program;
        std::vector<std::string> args;
    };
    // Without a field code the file becomes the last argument. With one it takes the code's place,
    // even inside a word: --file=%F gives --file= and the path, and nothing is added after -x.
    // 50%% becomes 50%. Inside double quotes a backslash escapes a quote, a dollar sign or a
    // backslash, while \n keeps both characters. Quoted text joins what touches it, so app"tail"s
    // is apptails, and an empty pair is an argument of its own.
    const Case cases[] = {
        {"xterm -e less", "xterm", {"-e", "less", L}},
        {"C:\\TOOLS\\E.EXE", "C:\\TOOLS\\E.EXE", {L}},
        {"  spaced\tout  ", "spaced", {"out", L}},
        {"\"/opt/My App/app\" --new-window", "/opt/My App/app", {"--new-window", L}},
        {"gimp %f", "gimp", {L}},
        {"app %U", "app", {L}},
        {"app --file=%F -x", "app", {"--file=" + L, "-x"}},
        {"app %i %c %k -v %m", "app", {"-v", L}},  // codes with nothing to stand for go, with their words
        {"app 50%% \"100%\" %", "app", {"50%", "100%", "%", L}},  // no code inside quotes
        {"sh -c 'less \"$0\"' %f", "sh", {"-c", "less \"$0\"", L}},
        {R"(app "a \"b\" \$HOME \\ \n")", "app", {R"(a "b" $HOME \ \n)", L}},
        {"app \"\" x", "app", {"", "x", L}},
        {"app\"tail\"s 'x'y", "apptails", {"xy", L}},
        {"C:\\MY TOOLS\\E D.EXE", "C:\\MY TOOLS\\E D.EXE", {file}},  // stored before fields took arguments
        {dir_.path("MY TOOLS/E D.EXE"), dir_.path("MY TOOLS/E D.EXE"), {file}},
        {"C:\\NO TOOLS\\X.EXE", "C:\\NO", {"TOOLS\\X.EXE", L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        LAUNCH launch;
        std::string error;
        ASSERT_TRUE(SplitProgramField(c.field, file, &launch, &error)) << error;
        EXPECT_EQ(launch.program, c.program);
        EXPECT_EQ(launch.arguments, c.args);
    }
    // Refused when no program name is left: only blanks, an empty pair of quotes in front, or %i,
    // which vanishes with its word. The file may not be part of that name either. The reasons are
    // compared exactly, since the message box quotes them.
    const std::pair<const char*, const char*> refused[] = {
        {"app \"unclosed", "a quote is not closed"},
        {"app 'unclosed", "a quote is not closed"},
        {"\"\" x", "it names no program"},
        {"   ", "it names no program"},
        {"%i", "it names no program"},
        {"app-%U x", "the file stands in the program's name"},
        {"%f", "the file stands in the program's name"},
    };
    for (const auto& [field, why] : refused) {
        SCOPED_TRACE(field);
        LAUNCH launch;
        std::string error;
        EXPECT_FALSE(SplitProgramField(field, file, &launch, &error));
        EXPECT_EQ(error, why);
    }
}

// Fault guarded: "xterm -e less" was taken as the name of one program and
// failed with the message about freeing memory.
TEST_F(Launcher, AnAssociationWithArgumentsStartsItsProgramWithThem)
{
    InstallRecorder("path/xterm");
    dir_.createFile("DOCS/notes.log", "x");
    Associations.Add(FILEASSOCIATION("log", "Log", "xterm -e less", 6));
    // The quoted %f stays as text, and only the bare one at the end becomes the file.
    Associations.Add(FILEASSOCIATION("cfg", "Config", "xterm -T \"%f here\" -e vi %f", 6));
    dir_.createFile("DOCS/a b.cfg", "x");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"notes.log", {dir_.path("path/xterm"), "-e", "less", dir_.path("DOCS/notes.log")}},
        {"a b.cfg", {dir_.path("path/xterm"), "-T", "%f here", "-e", "vi", dir_.path("DOCS/a b.cfg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes;  // no box
        LaunchFileEntry(nullptr, Entry(c.name, KIND_OTHER), "C:\\DOCS");
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv, c.argv);
    }
    Associations.Add(FILEASSOCIATION("bad", "Broken", "xterm -e 'less", 6));
    ScriptedBoxes boxes;
    boxes.expect("Can't Run", MBID_OK);
    LaunchFileEntry(nullptr, Entry("x.bad", KIND_OTHER), "C:\\DOCS");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The program of the 'bad' file extension can't be read: a quote is not "
                                     "closed.  Use the 'File | Associate' menu option and try again.");
    EXPECT_EQ(boxes.shown()[0].flStyle, MB_OK | MB_ICONHAND);
    EXPECT_FALSE(dir_.exists("record"));
}

// A file without association opens in the desktop's default application:
// the xdg-open found first on PATH, with the Linux path as its only
// argument, in the directory the list shows.
TEST_F(Launcher, AFileWithoutAssociationGoesToTheDesktopsDefaultApplication)
{
    dir_.createFile("DOCS/notes.h", "x");
    dir_.createFile("DOCS/$(touch PWNED) -x.pdf", "x");
    // A planted opener in the browsed directory is never the one that runs.
    InstallRecorder("DOCS/xdg-open");
    {
        // PATH leads to an empty directory at this point, so the one xdg-open in the tree is that
        // in DOCS, and the box must appear instead of a start.
        ScriptedBoxes boxes;
        boxes.expect("Unknown File Type", MBID_OK);
        LaunchFileEntry(nullptr, Entry("notes.h", KIND_OTHER), "C:\\DOCS");
        EXPECT_FALSE(dir_.exists("record"));
    }
    dir_.createDir("later");
    InstallRecorder("path/xdg-open");
    InstallRecorder("later/xdg-open");
    // Both directories hold an opener, and argv[0] tells which one ran. This PATH hides the
    // fixture's until the test ends, so it also applies to the last part.
    ScopedEnv both("PATH", (dir_.path("path") + ":" + dir_.path("later")).c_str());
    for (const char* name : {"notes.h", "$(touch PWNED) -x.pdf"}) {
        SCOPED_TRACE(name);
        ScriptedBoxes boxes;  // no box
        LaunchFileEntry(nullptr, Entry(name, KIND_OTHER), "C:\\DOCS");
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv, (std::vector<std::string>{dir_.path("path/xdg-open"), dir_.path("DOCS/") + name}));
        EXPECT_EQ(record->cwd, RealPath(dir_.path("DOCS")));
    }
    EXPECT_FALSE(dir_.exists("DOCS/PWNED"));

    // One that is there but can not be started says why.
    ::unlink(dir_.path("path/xdg-open").c_str());
    // Executable by its mode, but in no format that can be run. The working copy in later/ is
    // still on PATH, so the expected error also shows that a failing first match is not followed
    // by a try of the next.
    dir_.createFile("path/xdg-open", "neither a binary nor a script");
    ::chmod(dir_.path("path/xdg-open").c_str(), 0755);
    ScriptedBoxes boxes;
    boxes.expect("Unknown File Type", MBID_OK);
    LaunchFileEntry(nullptr, Entry("notes.h", KIND_OTHER), "C:\\DOCS");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("could not be started (" + dir_.path("path/xdg-open")
                                         + ": Exec format error)"),
              std::string::npos)
        << boxes.shown()[0].text;
}

// Starts the recorder by different forms of name and reads from argv[0] which of the three
// installed copies was found.
TEST_F(Launcher, FindsProgramsByOs2PathLinuxPathWorkingDirectoryAndPath)
{
    const std::string rec = InstallRecorder("BIN/REC.EXE");
    const std::string onPath = InstallRecorder("path/rec");
    InstallRecorder("PLANTED/rec");
    struct Case {
        const char* program;
        const char* workingDir;
        std::string expected;
    };
    // c:\bin\rec.exe is reported as BIN/REC.EXE, in the spelling on disk. The copy on PATH is
    // called rec, so rec.exe misses it and is found in the working directory.
    const Case cases[] = {
        {"C:\\BIN\\REC.EXE", "C:\\DOCS", rec},
        {"c:\\bin\\rec.exe", "C:\\DOCS", rec},
        {rec.c_str(), "C:\\DOCS", rec},
        {"rec.exe", "C:\\BIN", rec},      // not on PATH: the working directory, any case
        {"rec", "C:\\DOCS", onPath},      // a bare name on PATH
        {"rec", "C:\\PLANTED", onPath},   // PATH before the working directory: a planted file never shadows a command
        {"BIN\\REC.EXE", "C:", rec},      // a relative path in the working directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Arguments are converted as well: C:\DOCS becomes the directory's Linux path, while
        // C:nothing, which has no backslash after the colon, passes unchanged like the two plain
        // words.
        ASSERT_TRUE(StartProgram(c.program, {"C:\\DOCS", "plain", "-x", "C:nothing"}, c.workingDir));
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv, (std::vector<std::string>{c.expected, dir_.path("DOCS"), "plain", "-x", "C:nothing"}));
    }
}

TEST_F(Launcher, StartFailsForWhatCannotRun)
{
    dir_.createFile("BIN/TEXT.EXE", "not a program");
    ::chmod(dir_.path("BIN/TEXT.EXE").c_str(), 0644);
    dir_.createFile("BIN/JUNK.EXE", "neither a binary nor a script");
    ::chmod(dir_.path("BIN/JUNK.EXE").c_str(), 0755);
    const std::string rec = InstallRecorder("BIN/REC.EXE");
    struct Case {
        const char* program;
        const char* workingDir;
        APIRET rc;
    };
    // A program that isn't there gives ERROR_FILE_NOT_FOUND, also on drive Q:. One that exists but
    // can't run gives ERROR_ACCESS_DENIED: TEXT.EXE has no execute bit, JUNK.EXE no known format,
    // and C:\BIN is a directory. REC.EXE can run, so its ERROR_PATH_NOT_FOUND is due to the
    // working directory alone.
    const Case cases[] = {
        {"C:\\BIN\\NONE.EXE", "C:\\DOCS", ERROR_FILE_NOT_FOUND},
        {"nosuchprogram", "C:\\DOCS", ERROR_FILE_NOT_FOUND},
        {"Q:\\X.EXE", "C:\\DOCS", ERROR_FILE_NOT_FOUND},
        {"C:\\BIN\\TEXT.EXE", "C:\\DOCS", ERROR_ACCESS_DENIED},
        {"C:\\BIN\\JUNK.EXE", "C:\\DOCS", ERROR_ACCESS_DENIED},  // no shell is tried on it
        {"C:\\BIN", "C:\\DOCS", ERROR_ACCESS_DENIED},
        {"C:\\BIN\\REC.EXE", "C:\\NOWHERE", ERROR_PATH_NOT_FOUND},
        {"", "C:\\DOCS", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        STARTDATA sd;
        sd.PgmName = c.program;
        sd.WorkingDir = c.workingDir;
        ULONG session = 0;
        PID pid = 0;
        EXPECT_EQ(DosStartSession(&sd, &session, &pid), c.rc);
        EXPECT_FALSE(StartProgram(c.program, {}, c.workingDir));
    }
    // REC.EXE is the only program here that writes a record, so a file would mean it was started
    // despite its missing working directory.
    EXPECT_FALSE(dir_.exists("record"));
}

// No and Cancel end the matter after one box; Yes goes on to the command processor, whose failure
// brings a second box. That failure needs a PATH without a terminal, so the block for it must run
// before InstallTerminal.
TEST_F(Launcher, AFailingProgramIsOfferedAWinOs2Start)
{
    dir_.createFile("WORK/APP.EXE", "MZ");
    const FILEENTRY app = Entry("APP.EXE", KIND_EXE);
    const std::string question =
        "Can't run this program as a DOS or OS/2 executable.  Try to run as a WIN-OS/2 application instead?.";
    for (ULONG answer : {MBID_NO, MBID_CANCEL}) {
        ScriptedBoxes boxes;
        boxes.expect("Can't Run", answer);
        LaunchFileEntry(nullptr, app, "C:\\WORK");
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, question);
        EXPECT_EQ(boxes.shown()[0].flStyle, MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    {
        // Yes, but there is no terminal for the command processor either.
        ScriptedBoxes boxes;
        boxes.expect("Can't Run", MBID_YES).expect("Can't Run", MBID_OK);
        LaunchFileEntry(nullptr, app, "C:\\WORK");
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text,
                  std::string("There was an error running x-terminal-emulator (no terminal emulator: neither "
                              "x-terminal-emulator, $TERMINAL nor xterm was found")
                      + kCheckPath);
        EXPECT_EQ(boxes.shown()[1].flStyle, MB_OK | MB_ICONHAND);
    }
    InstallTerminal("x-terminal-emulator");
    {
        ScriptedBoxes boxes;
        boxes.expect("Can't Run", MBID_YES);
        LaunchFileEntry(nullptr, app, "C:\\WORK");
        auto record = Record();
        ASSERT_TRUE(record);
        // The same wrapper as for CMD.EXE with /K: /bin/sh after the script is its $0, and
        // progman.exe and the program's path are its parameters.
        EXPECT_EQ(record->argv, (std::vector<std::string>{dir_.path("path/x-terminal-emulator"), "-e", "/bin/sh",
                                                          "-c", kKeepOpen, "/bin/sh", "progman.exe",
                                                          dir_.path("WORK/APP.EXE")}));
        EXPECT_EQ(record->cwd, RealPath(dir_.path("WORK")));
    }
    // Every other kind gets the error at once.
    dir_.createFile("WORK/OLD.COM", "");
    Associations.Add(FILEASSOCIATION("TXT", "Text", "C:\\NOWHERE\\E.EXE", 6));
    dir_.createFile("WORK/README.TXT", "");
    // Each text stops inside the parenthesis that kCheckPath closes. OLD.COM is found but may not
    // be executed, so its Linux path is named; the association's program isn't found and is named
    // as stored.
    const std::pair<FILEENTRY, std::string> failing[] = {
        {Entry("OLD.COM", KIND_COM), dir_.path("WORK/OLD.COM") + " (Permission denied"},
        {Entry("README.TXT", KIND_OTHER), "C:\\NOWHERE\\E.EXE (No such file or directory"},
    };
    for (const auto& [entry, named] : failing) {
        SCOPED_TRACE(entry.name);
        ScriptedBoxes boxes;
        boxes.expect("Can't Run", MBID_OK);
        LaunchFileEntry(nullptr, entry, "C:\\WORK");
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "There was an error running " + named + kCheckPath);
    }
}

// The recorder plays the terminal emulator, so its argv is the complete command line that a
// terminal would be given for CMD.EXE or COMMAND.COM.
TEST_F(Launcher, CommandProcessorIsATerminalRunningTheShell)
{
    dir_.createFile("WORK/GO.CMD", "");
    dir_.createFile("WORK/OLD.BAT", "");
    InstallTerminal("xterm");
    InstallTerminal("x-terminal-emulator");
    const std::string term = dir_.path("path/x-terminal-emulator");
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::vector<std::string> argv;
    };
    // /K selects the wrapper that keeps the terminal open; with /c or no switch the script goes
    // straight to the shell. The switch itself is dropped. go.cmd stays relative to the working
    // directory, while -n.cmd gets ./ in front, as the shell would otherwise read it as options.
    const Case cases[] = {
        {"CMD.EXE", {"/K", "C:\\WORK\\GO.CMD"},
         {term, "-e", "/bin/sh", "-c", kKeepOpen, "/bin/sh", dir_.path("WORK/GO.CMD")}},
        {"COMMAND.COM", {"C:\\WORK\\OLD.BAT"}, {term, "-e", "/bin/sh", dir_.path("WORK/OLD.BAT")}},
        {"cmd.exe", {"/c", "go.cmd", "x", "C:\\WORK\\OLD.BAT"},
         {term, "-e", "/bin/sh", "go.cmd", "x", dir_.path("WORK/OLD.BAT")}},
        {"CMD.EXE", {"/K", "-n.cmd"}, {term, "-e", "/bin/sh", "-c", kKeepOpen, "/bin/sh", "./-n.cmd"}},
        {"CMD.EXE", {}, {term, "-e", "/bin/sh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + (c.args.empty() ? std::string() : " " + c.args.back()));
        ASSERT_TRUE(StartProgram(c.program, c.args, "C:\\WORK"));
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv, c.argv);
        EXPECT_EQ(record->cwd, RealPath(dir_.path("WORK")));
    }
    // Without x-terminal-emulator: $TERMINAL, then xterm.
    ::unlink(term.c_str());
    InstallTerminal("myterm");
    // Both myterm and xterm are on PATH in each round, so the variable alone decides between them.
    // The casts give the list a single element type, which can't be deduced from a string and a
    // bare nullptr.
    for (const char* terminal : {static_cast<const char*>("myterm"), static_cast<const char*>(nullptr)}) {
        ScopedEnv env("TERMINAL", terminal);
        ASSERT_TRUE(StartProgram("CMD.EXE", {}, "C:\\WORK"));
        auto record = Record();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv[0], dir_.path(terminal ? "path/myterm" : "path/xterm"));
    }
}

// The whole road of a batch file whose name holds shell syntax: the terminal
// runs the fixed /K wrapper, the shell runs the script, and the name stays a
// name.
TEST_F(Launcher, BatchFileNamedLikeShellCodeRunsAsAScript)
{
    const std::string name = "a b;$(touch PWNED)'q.CMD";
    // The script writes to a relative name, so finding ran.txt in WORK shows that it ran and that
    // it ran in the listed directory.
    dir_.createFile("WORK/" + name, "echo ran > ran.txt\n");
    InstallTerminal("x-terminal-emulator");
    ScopedEnv exec("ARGV_RECORDER_EXEC", "2");  // the fake terminal runs what follows "-e"
    ScriptedBoxes boxes;
    LaunchFileEntry(nullptr, Entry(name, KIND_CMD), "C:\\WORK");
    // The shell creates ran.txt before echo writes to it, so its existence alone could be seen too
    // early.
    ASSERT_TRUE(WaitUntil([&] { return dir_.exists("WORK/ran.txt") && !dir_.read("WORK/ran.txt").empty(); }));
    EXPECT_EQ(dir_.read("WORK/ran.txt"), "ran\n");
    auto record = WaitForRecord(dir_.path("record"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv.back(), dir_.path("WORK/" + name));
    // Waiting for the end of the process comes before the search for PWNED, which could otherwise
    // be missing only because a touch was late.
    EXPECT_TRUE(WaitUntil([&] { return Gone(record->pid); }));
    EXPECT_FALSE(dir_.exists("WORK/PWNED"));
    EXPECT_FALSE(dir_.exists("PWNED"));
}

}  // namespace
