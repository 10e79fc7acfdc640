// A stand-in for a started program: writes its working directory, process
// id, session id and every argv element, each ended by a NUL byte, to the file
// named by ARGV_RECORD_FILE. The file appears complete or not at all (written
// beside and renamed), so a test can wait for it.
//
// With ARGV_RECORDER_EXEC=k it then runs argv[k] with the elements after it,
// as a terminal emulator runs the command after its "-e".
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* target = std::getenv("ARGV_RECORD_FILE");
    if (!target)
        return 2;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return 3;
    std::string record = cwd;
    record += '\0';
    record += std::to_string(getpid()) + '\0';
    record += std::to_string(getsid(0)) + '\0';
    for (int i = 0; i < argc; ++i) {
        record += argv[i];
        record += '\0';
    }
    std::string part = std::string(target) + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f || std::fwrite(record.data(), 1, record.size(), f) != record.size() || std::fclose(f) != 0)
        return 4;
    if (std::rename(part.c_str(), target) != 0)
        return 5;

    if (const char* exec = std::getenv("ARGV_RECORDER_EXEC")) {
        int k = std::atoi(exec);
        unsetenv("ARGV_RECORDER_EXEC");
        if (k > 0 && k < argc)
            execv(argv[k], argv + k);
        return 6;
    }
    return 0;
}
