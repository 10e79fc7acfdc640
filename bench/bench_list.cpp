// dorvant-bench list DIR KEY: the listing behind a click on a directory,
// with the program's default view (mask "*.*", no hidden or system files).
#include <cstdio>
#include <cstring>

#include "bench/bench.h"
#include "model/entryorder.h"
#include "model/listdir.h"

int BenchList(int argc, char** argv)
{
    struct KEYNAME {
        const char* name;
        LONG key;
    };
    static const KEYNAME kKeys[] = {
        {"name", SORT_NAME}, {"date", SORT_DATE}, {"type", SORT_TYPE}, {"size", SORT_SIZE}};
    if (argc != 2) {
        std::fprintf(stderr, "usage: dorvant-bench list DIR name|date|type|size\n");
        return 2;
    }
    LONG key = -1;
    for (const KEYNAME& k : kKeys) {
        if (std::strcmp(argv[1], k.name) == 0)
            key = k.key;
    }
    if (key < 0) {
        std::fprintf(stderr, "dorvant-bench list: unknown key %s\n", argv[1]);
        return 2;
    }
    std::string path;
    if (!MapBenchDirectory(argv[0], &path))
        return 1;
    const FILEENTRYLIST entries = ListDirectory(path, "*.*", false, key);
    std::printf("%zu\n", entries.size());
    return 0;
}
