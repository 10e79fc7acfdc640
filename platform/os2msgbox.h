// The styles and answers of message boxes, under their Presentation Manager
// names. Without any window: the engines build a question from them on any
// thread, and the window thread's asker shows it as a box.
#pragma once

#include "platform/os2types.h"

// Button sets.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
// Yes, All, No and Cancel: a question asked for the first of many alike,
// whose All answers Yes for it and for every later one of its kind.
constexpr ULONG MB_YESALLNOCANCEL = 0x0008;
constexpr ULONG MB_BUTTONSET = 0x000F;
// Icons.
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_ICONSET = 0x00F0;
// Modality and frame.
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_MOVEABLE = 0x4000;

// Answers.
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ALL = 10;  // of MB_YESALLNOCANCEL
constexpr ULONG MBID_ERROR = 0xFFFF;
