// Basic types and result codes of the services the program calls, under
// their OS/2 names so that a reader who knows the platform finds them.
#pragma once

#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using BOOL = int;
using APIRET = ULONG;
using ULONGLONG = std::uint64_t;
using LONGLONG = std::int64_t;

// Result codes of the file services (the subset the program tells apart).
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_CURRENT_DIRECTORY = 16;
constexpr APIRET ERROR_NOT_SAME_DEVICE = 17;
constexpr APIRET ERROR_NO_MORE_FILES = 18;
constexpr APIRET ERROR_NOT_READY = 21;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_SHARING_VIOLATION = 32;
constexpr APIRET ERROR_FILE_EXISTS = 80;
constexpr APIRET ERROR_CANNOT_MAKE = 82;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_DISK_FULL = 112;
constexpr APIRET ERROR_INVALID_NAME = 123;
constexpr APIRET ERROR_INVALID_LEVEL = 124;
constexpr APIRET ERROR_DIR_NOT_EMPTY = 145;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
constexpr APIRET ERROR_CIRCULARITY_REQUESTED = 250;
constexpr APIRET ERROR_DIRECTORY = 267;
constexpr APIRET ERROR_EAS_NOT_SUPPORTED = 282;
// Not an OS/2 code: the entry is no longer the one that was looked at or
// copied (replaced, rewritten, or swapped for a link meanwhile), so nothing
// was done to it.
constexpr APIRET ERROR_FILE_CHANGED = 0x10001;

// Attribute word.
constexpr ULONG FILE_NORMAL = 0x00;
constexpr ULONG FILE_READONLY = 0x01;
constexpr ULONG FILE_HIDDEN = 0x02;
constexpr ULONG FILE_SYSTEM = 0x04;
constexpr ULONG FILE_DIRECTORY = 0x10;
constexpr ULONG FILE_ARCHIVED = 0x20;

// The longest path, in bytes, the program handles. A longer path is refused
// with ERROR_FILENAME_EXCED_RANGE, never shortened and acted on.
constexpr std::size_t MAX_PATH_BYTES = 4095;
