// dorvant-alternate [-n RUNS] [-w WARMUP] [--prepare 'SH'] [--cd DIR] -- A... [--vs B...]
//
// Times whole processes from outside: A (and B, in turn: A B A B ...) is
// started RUNS times after WARMUP uncounted runs each. A run's wall time is
// read round fork and wait; its CPU time (user + system) and peak memory
// are the kernel's accounting of the reaped child, its own waited-for
// children included. With B, the ratio A/B is taken run by run and its
// median printed, so that a machine whose speed drifts (others building on
// it) moves both sides of a pair alike.
//
// --prepare runs a shell command before every run of either side, untimed:
// a fresh target for a copy, a fresh tree for a delete. --cd starts both
// commands in DIR. Output of the commands goes to /dev/null. The median
// of each figure is printed, with the fastest and slowest run beside it;
// a wide spread says the machine was busy. Exit status 1 when a command
// or a preparation failed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct RUN {
    double wall = 0;
    double cpu = 0;
    double peakMiB = 0;
};

double Now()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double Seconds(const struct timeval& tv)
{
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

// Starts argv (a shell command when argv is {"sh", "-c", text}) and waits
// for it; false when it could not start or did not exit with 0.
bool Run(const std::vector<char*>& argv, const char* dir, RUN* pRun)
{
    const double start = Now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (dir && ::chdir(dir) != 0)
            ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return false;
    pRun->wall = Now() - start;
    pRun->cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    pRun->peakMiB = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Prepare(const char* command)
{
    if (!command)
        return true;
    std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command),
                               nullptr};
    RUN ignored;
    return Run(argv, nullptr, &ignored);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Spread(const std::vector<double>& values, const char* unit, int digits)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    char text[128];
    std::snprintf(text, sizeof text, "%.*f %s (%.*f..%.*f)", digits, Median(values), unit, digits, *lo, digits,
                  *hi);
    return text;
}

std::string Words(const std::vector<char*>& argv)
{
    std::string text;
    for (char* word : argv) {
        if (!word)
            break;
        if (!text.empty())
            text += ' ';
        text += word;
    }
    return text;
}

void PrintSide(const char* label, const std::vector<RUN>& runs, const std::vector<char*>& argv)
{
    std::vector<double> wall, cpu, peak;
    for (const RUN& r : runs) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
        peak.push_back(r.peakMiB);
    }
    std::printf("%-3s wall %s  cpu %s  peak %s   %s\n", label, Spread(wall, "s", 3).c_str(),
                Spread(cpu, "s", 3).c_str(), Spread(peak, "MiB", 1).c_str(), Words(argv).c_str());
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: dorvant-alternate [-n RUNS] [-w WARMUP] [--prepare 'SH'] [--cd DIR] -- A... [--vs B...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    int warmup = 1;
    const char* prepare = nullptr;
    const char* dir = nullptr;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "-n") && hasValue)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-w") && hasValue)
            warmup = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--prepare") && hasValue)
            prepare = argv[++i];
        else if (!std::strcmp(argv[i], "--cd") && hasValue)
            dir = argv[++i];
        else
            return Usage();
    }
    if (i >= argc || runs < 1 || warmup < 0)
        return Usage();
    std::vector<char*> a, b;
    std::vector<char*>* side = &a;
    for (++i; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--vs") && side == &a)
            side = &b;
        else
            side->push_back(argv[i]);
    }
    if (a.empty() || (side == &b && b.empty()))
        return Usage();
    a.push_back(nullptr);
    const bool pair = !b.empty();
    if (pair)
        b.push_back(nullptr);

    std::vector<RUN> runsA, runsB;
    for (int n = 0; n < warmup + runs; ++n) {
        for (int s = 0; s < (pair ? 2 : 1); ++s) {
            const std::vector<char*>& cmd = s == 0 ? a : b;
            RUN run;
            if (!Prepare(prepare)) {
                std::fprintf(stderr, "dorvant-alternate: the preparation failed: %s\n", prepare);
                return 1;
            }
            if (!Run(cmd, dir, &run)) {
                std::fprintf(stderr, "dorvant-alternate: failed: %s\n", Words(cmd).c_str());
                return 1;
            }
            if (n >= warmup)
                (s == 0 ? runsA : runsB).push_back(run);
        }
    }
    PrintSide("A", runsA, a);
    if (pair) {
        PrintSide("B", runsB, b);
        std::vector<double> wall, cpu, peak;
        for (std::size_t n = 0; n < runsA.size(); ++n) {
            wall.push_back(runsA[n].wall / runsB[n].wall);
            cpu.push_back(runsA[n].cpu / std::max(runsB[n].cpu, 1e-6));
            peak.push_back(runsA[n].peakMiB / std::max(runsB[n].peakMiB, 1e-6));
        }
        std::printf("A/B wall %s  cpu %s  peak %s\n", Spread(wall, "x", 2).c_str(), Spread(cpu, "x", 2).c_str(),
                    Spread(peak, "x", 2).c_str());
    }
    return 0;
}
