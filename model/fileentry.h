// One listed directory or file of the directory the file list shows.
#pragma once

#include <string>

#include "platform/os2types.h"

struct FILEFINDBUF3;

// Kinds, which also fix the image.
constexpr LONG KIND_DIRECTORY = 1;
constexpr LONG KIND_EXE = 2;
constexpr LONG KIND_CMD = 3;
constexpr LONG KIND_BAT = 4;
constexpr LONG KIND_COM = 5;
constexpr LONG KIND_OTHER = 6;

struct FILEENTRY {
    ULONGLONG size = 0;     // data length; 64 bits, files over 4 GB are ordinary here
    ULONG attributes = 0;   // FILE_* bits as the search reports them
    USHORT time = 0;        // packed last-write time
    USHORT date = 0;        // packed last-write date
    std::string name;       // the name alone
    // Everything after the first "." of the name, whatever its length: the
    // kinds compare it with three-letter words, so "PROG.EXEC" is no program,
    // and an association matches it only as a whole ("tar.gz", not "gz").
    std::string extension;
    LONG kind = KIND_OTHER;
    // 16 bits (images 1 to 10) keep the record at 88 bytes, 96 with the
    // allocator's header; 32 bits made it 96 and 112. A pane of a million
    // rows holds a million records.
    SHORT imageIndex = 6;
    // A symbolic link: listed and browsed like what it points to, but never
    // followed by operations on the selection.
    bool isLink = false;
};

// The record for one search result. isDirectory says which pass of the
// listing found it: a directory is kind 1 whatever its name says.
// Takes the buffer by value so that a caller done with it can move it in.
FILEENTRY MakeFileEntry(FILEFINDBUF3 found, bool isDirectory);
