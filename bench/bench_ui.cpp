// dorvant-bench fill|resort|selectall|leave|watch DIR: the file pane of the real
// main window, headless. The program starts in the working directory (drive
// C:) and DIR is drive D:; selecting its tree row fills the pane exactly as
// a click does. Started in DIR itself, the program's look for its profile
// there would be timed too.
//   fill       the listing into the pane (FillFileList) and its first paint,
//              then a paint of a screen of files from the middle of the list
//   resort     fill, then re-sort by date, type, size and name, each timed
//   selectall  fill, then Select All with every LN_SELECT handled
//   leave      fill, then select the start directory's drive row, which
//              empties the pane of DIR's rows (run it from an empty
//              directory, so that what is timed is the leaving)
//   watch      fill, then another thread writes COUNT new files (10,000)
//              into DIR as fast as it can, as an unpacked archive does;
//              timed until the pane shows every one of them, the re-reads
//              counted; the new files are removed again afterwards
#include <QApplication>
#include <QIcon>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/bench.h"
#include "platform/filesys/dosfile.h"
#include "resources/cmids.h"
#include "ui/customdecframe.h"
#include "ui/dapp.h"
#include "ui/dframe.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The tree row of a drive ("C:"), -1 when there is none.
int DriveRow(DFrame& main, const std::string& drive)
{
    for (int i = 0; i < main.TreePane()->GetCount(); ++i) {
        const auto* node = static_cast<const TREENODE*>(main.TreePane()->GetItemData(i));
        if (node && node->name == drive)
            return i;
    }
    return -1;
}

// The shell with DIR listed in the file pane; runs fn on it (with DIR's
// Linux path), whose result is the program's.
int WithFilledPane(int argc, char** argv, const char* name, int (*fn)(DFrame&, const std::string& dir),
                   int maxArgs = 1)
{
    if (argc < 1 || argc > maxArgs) {
        std::fprintf(stderr, "usage: dorvant-bench %s DIR%s\n", name, maxArgs > 1 ? " [COUNT]" : "");
        return 2;
    }
    std::string path;
    std::error_code ec;
    const std::filesystem::path start = std::filesystem::current_path(ec);
    if (ec || !MapBenchDirectory(argv[0], &path, start.string()))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char arg0[] = "dorvant-bench";
    char* qargv[] = {arg0, nullptr};
    QApplication app(qargc, qargv);
    // Offscreen there is no desktop and so no icon theme; the rows take their
    // pictures from one as on a desktop (GNOME's, where it is installed).
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");
        QIcon::setThemeName("Adwaita");
    }

    DFrame* main = nullptr;
    CustomDecFrame* frame = BuildMainWindow(&main);
    const int row = frame->Create() ? DriveRow(*main, path.substr(0, 2)) : -1;
    if (row < 0) {
        std::fprintf(stderr, "dorvant-bench %s: no drive row\n", name);
        delete frame;
        return 1;
    }
    const auto begin = std::chrono::steady_clock::now();
    main->TreePane()->SetSelIndex(row);
    // The first screen of rows, with their images, is part of what the user
    // waits for (painted into a picture: offscreen nothing is on a screen).
    main->FilePane()->viewport()->grab();
    std::fprintf(stderr, "fill: %.3f s\n", SecondsSince(begin));
    const int rc = fn(*main, argc > 1 ? argv[1] : std::string());
    std::printf("%d\n", main->FilePane()->GetCount());
    delete frame;
    return rc;
}

// A screen of file rows in the middle of the list, of mixed types: the
// cost of looking their types up by name and drawing the theme's pictures.
int PaintFiles(DFrame& main, const std::string&)
{
    const auto start = std::chrono::steady_clock::now();
    main.FilePane()->SetTopIndex(main.FilePane()->GetCount() / 2);
    main.FilePane()->viewport()->grab();
    std::fprintf(stderr, "paint of %d file rows: %.3f s\n", main.FilePane()->GetVisibleRowCount(), SecondsSince(start));
    return 0;
}

int Resort(DFrame& main, const std::string&)
{
    static const struct { const char* name; USHORT id; } kOrders[] = {
        {"date", CM_SORTBYDATE}, {"type", CM_SORTBYTYPE}, {"size", CM_SORTBYSIZE}, {"name", CM_SORTBYNAME}};
    for (const auto& order : kOrders) {
        const auto start = std::chrono::steady_clock::now();
        WinSendMsg(main.HWindow(), WM_COMMAND, MPFROMSHORT(order.id), MPFROMSHORT(CMDSRC_MENU));
        std::fprintf(stderr, "resort by %s: %.3f s\n", order.name, SecondsSince(start));
    }
    return 0;
}

int SelectAll(DFrame& main, const std::string&)
{
    const auto start = std::chrono::steady_clock::now();
    WinSendMsg(main.HWindow(), WM_COMMAND, MPFROMSHORT(CM_SELECTALL), MPFROMSHORT(CMDSRC_MENU));
    std::fprintf(stderr, "select all: %.3f s, %ld selected\n", SecondsSince(start),
                 static_cast<long>(main.current.nSelectedFiles));
    return 0;
}

int Watch(DFrame& main, const std::string& countArg)
{
    const int count = countArg.empty() ? 10'000 : std::atoi(countArg.c_str());
    if (count <= 0) {
        std::fprintf(stderr, "dorvant-bench watch: COUNT must be a positive number\n");
        return 2;
    }
    std::string dir;
    if (DosToLinuxPath(main.current.szCurrentDir, &dir) != NO_ERROR)
        return 1;
    const int before = main.FilePane()->GetCount();
    const ULONG relistsBefore = main.nRelists;
    auto fileName = [&dir](int i) { return dir + "/dorvant-burst-" + std::to_string(i); };

    const auto start = std::chrono::steady_clock::now();
    std::atomic<double> written{0};
    std::thread writer([&] {
        for (int i = 0; i < count; ++i)
            std::ofstream(fileName(i)) << i;
        written = SecondsSince(start);
    });
    // The window thread runs its loop meanwhile, as in the program.
    bool shown = false;
    while (!(shown = main.FilePane()->GetCount() == before + count) && SecondsSince(start) < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double seconds = SecondsSince(start);
    writer.join();
    std::fprintf(stderr, "watch: %d new files written in %.3f s, %s after %.3f s (%.3f s after the last), %lu re-reads\n",
                 count, written.load(), shown ? "all shown" : "NOT all shown", seconds, seconds - written.load(),
                 static_cast<unsigned long>(main.nRelists - relistsBefore));
    for (int i = 0; i < count; ++i)
        std::remove(fileName(i).c_str());
    return shown ? 0 : 1;
}

int Leave(DFrame& main, const std::string&)
{
    const int count = main.FilePane()->GetCount();
    const int row = DriveRow(main, "C:");
    const auto start = std::chrono::steady_clock::now();
    main.TreePane()->SetSelIndex(row);
    std::fprintf(stderr, "leave: %.3f s, %d rows\n", SecondsSince(start), count);
    return 0;
}

}  // namespace

int BenchFill(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "fill", PaintFiles);
}

int BenchResort(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "resort", Resort);
}

int BenchSelectAll(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "selectall", SelectAll);
}

int BenchWatch(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "watch", Watch, 2);
}

int BenchLeave(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "leave", Leave);
}
