// dorvant-bench fill|resort|selectall DIR: the file pane of the real main
// window, headless. The program starts in the working directory (drive C:)
// and DIR is drive D:; selecting its tree row fills the pane exactly as a
// click does. Started in DIR itself, the program's look for its profile
// there would be timed too.
//   fill       the listing into the pane (FillFileList)
//   resort     fill, then re-sort by date, type, size and name, each timed
//   selectall  fill, then Select All with every LN_SELECT handled
//   leave      fill, then select the start directory's drive row, which
//              empties the pane of DIR's rows (run it from an empty
//              directory, so that what is timed is the leaving)
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/bench.h"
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

// The shell with DIR listed in the file pane; runs fn on it.
int WithFilledPane(int argc, char** argv, const char* name, void (*fn)(DFrame&))
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: dorvant-bench %s DIR\n", name);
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
    std::fprintf(stderr, "fill: %.3f s\n", SecondsSince(begin));
    fn(*main);
    std::printf("%d\n", main->FilePane()->GetCount());
    delete frame;
    return 0;
}

void Nothing(DFrame&) {}

void Resort(DFrame& main)
{
    static const struct { const char* name; USHORT id; } kOrders[] = {
        {"date", CM_SORTBYDATE}, {"type", CM_SORTBYTYPE}, {"size", CM_SORTBYSIZE}, {"name", CM_SORTBYNAME}};
    for (const auto& order : kOrders) {
        const auto start = std::chrono::steady_clock::now();
        WinSendMsg(main.HWindow(), WM_COMMAND, MPFROMSHORT(order.id), MPFROMSHORT(CMDSRC_MENU));
        std::fprintf(stderr, "resort by %s: %.3f s\n", order.name, SecondsSince(start));
    }
}

void SelectAll(DFrame& main)
{
    const auto start = std::chrono::steady_clock::now();
    WinSendMsg(main.HWindow(), WM_COMMAND, MPFROMSHORT(CM_SELECTALL), MPFROMSHORT(CMDSRC_MENU));
    std::fprintf(stderr, "select all: %.3f s, %ld selected\n", SecondsSince(start),
                 static_cast<long>(main.current.nSelectedFiles));
}

void Leave(DFrame& main)
{
    const int count = main.FilePane()->GetCount();
    const int row = DriveRow(main, "C:");
    const auto start = std::chrono::steady_clock::now();
    main.TreePane()->SetSelIndex(row);
    std::fprintf(stderr, "leave: %.3f s, %d rows\n", SecondsSince(start), count);
}

}  // namespace

int BenchFill(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "fill", Nothing);
}

int BenchResort(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "resort", Resort);
}

int BenchSelectAll(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "selectall", SelectAll);
}

int BenchLeave(int argc, char** argv)
{
    return WithFilledPane(argc, argv, "leave", Leave);
}
