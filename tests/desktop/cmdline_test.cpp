// The program's command line, run as a user runs it: what it prints, where,
// and the exit status. None of these cases reaches a window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <string>
#include <vector>

namespace {

struct RUN {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with args, without a display unless display is given.
RUN RunDorvant(const std::vector<std::string>& args, const std::string& display = "")
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(name);
    if (!display.empty())
        env.insert("DISPLAY", QString::fromStdString(display));
    process.setProcessEnvironment(env);
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    process.start(DORVANT_PROGRAM, arguments);
    RUN run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "dorvant did not end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -128;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

const std::string USAGE_START = "Usage: dorvant [OPTION]... [DIRECTORY]\n";
const std::string NO_DISPLAY = "dorvant: cannot open a display (DISPLAY is not set)\n";

TEST(CommandLine, Table)
{
    struct CASE {
        std::vector<std::string> args;
        std::string display;
        int exitCode;
        std::string outStart;  // standard output begins with it ("" : is empty)
        std::string err;       // standard error, whole, or its first line when it goes on with the usage
        bool errUsage;         // standard error goes on with the usage
    };
    const CASE cases[] = {
        {{"--help"}, "", 0, USAGE_START, "", false},
        {{"-h", "/tmp"}, "", 0, USAGE_START, "", false},
        {{"--version"}, "", 0, "dorvant " DORVANT_VERSION "\n", "", false},
        {{"-V"}, "", 0, "dorvant " DORVANT_VERSION "\n", "", false},
        {{"--bogus"}, "", 2, "", "dorvant: unknown option '--bogus'\n", true},
        {{"-x", "/tmp"}, "", 2, "", "dorvant: unknown option '-x'\n", true},
        {{"/tmp", "/home"}, "", 2, "", "dorvant: more than one directory\n", true},
        {{""}, "", 2, "", "dorvant: an empty directory name\n", true},
        // Without a display: one line and status 1, not an abort.
        {{}, "", 1, "", NO_DISPLAY, false},
        {{"/tmp"}, "", 1, "", NO_DISPLAY, false},
        {{"--", "--help"}, "", 1, "", NO_DISPLAY, false},  // a directory named --help
        {{}, ":4095", 1, "", "dorvant: cannot open display :4095\n", false},
    };
    for (const CASE& c : cases) {
        std::string trace = "dorvant";
        for (const std::string& arg : c.args)
            trace += " '" + arg + "'";
        SCOPED_TRACE(trace + (c.display.empty() ? "" : " on " + c.display));
        const RUN run = RunDorvant(c.args, c.display);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.outStart.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        if (c.errUsage) {
            EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
            EXPECT_EQ(run.err.substr(c.err.size(), USAGE_START.size()), USAGE_START);
        } else {
            EXPECT_EQ(run.err, c.err);
        }
    }
}

TEST(CommandLine, HelpNamesTheOptionsAndBothPathForms)
{
    const RUN run = RunDorvant({"--help"});
    for (const char* text : {"--help", "--version", "C:\\WORK", "DORVANT_DRIVES"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
