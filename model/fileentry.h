// One listed directory or file of the directory the file list shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os2types.h"

struct FILEFINDBUF3;

// Kinds, which also fix the image.
constexpr std::int8_t KIND_DIRECTORY = 1;
constexpr std::int8_t KIND_EXE = 2;
constexpr std::int8_t KIND_CMD = 3;
constexpr std::int8_t KIND_BAT = 4;
constexpr std::int8_t KIND_COM = 5;
constexpr std::int8_t KIND_OTHER = 6;

struct FILEENTRY {
    ULONGLONG size = 0;     // data length; 64 bits, files over 4 GB are ordinary here
    // The last write in seconds since 1970 (UTC), as the disk holds it. It
    // stands for the packed date and time words, which clamp to 1980..2107:
    // the list, the Properties dialog and the date order read it whole.
    LONGLONG lastWrite = 0;
    ULONG attributes = 0;   // FILE_* bits as the search reports them
    // 16 bits (images 1 to 10) and 8 bits (kinds 1 to 6) keep the record at
    // 88 bytes; 32 bits each made it 96. A pane of a million rows holds a
    // million records.
    SHORT imageIndex = 6;
    std::int8_t kind = KIND_OTHER;
    // A symbolic link: listed and browsed like what it points to, but never
    // followed by operations on the selection.
    bool isLink = false;
    std::string name;       // the name alone
    // Everything after the first "." of the name, whatever its length: the
    // kinds compare it with three-letter words, so "PROG.EXEC" is no program,
    // and an association matches it only as a whole ("tar.gz", not "gz").
    std::string extension;
};

// The record for one search result. isDirectory says which pass of the
// listing found it: a directory is kind 1 whatever its name says.
// Takes the buffer by value so that a caller done with it can move it in.
FILEENTRY MakeFileEntry(FILEFINDBUF3 found, bool isDirectory);
