// The questions and reports of an operation as values, and the one
// interface they are asked through. The engines run on a worker thread and
// never show a window: each question is handed to an asker, which returns
// the answer. The window thread's asker shows it as the message box of the
// same caption, text, buttons and icon, owned by the window that started
// the operation; tests answer from a script.
#pragma once

#include <string>

#include "platform/os2msgbox.h"

struct QUESTION {
    std::string caption;
    std::string text;
    ULONG flStyle = MB_OK;  // button set and icon (MB_*)
};

class ASKER {
public:
    virtual ~ASKER() = default;
    // The answer (MBID_*). Only MBID_YES, and MBID_ALL where offered,
    // count as consent. Blocks until the question is answered.
    virtual ULONG Ask(const QUESTION& question) = 0;
};

// Asks text with caption and style.
inline ULONG Ask(ASKER& asker, std::string text, std::string caption, ULONG flStyle)
{
    return asker.Ask(QUESTION{std::move(caption), std::move(text), flStyle});
}
