// Running a dialog as a user would: the script types, ticks and presses
// while the dialog is open modally.
#pragma once

#include <functional>

#include "platform/toolkit/tdialog.h"

inline int RunDialog(TDialog& dlg, std::function<void(TDialog&)> script)
{
    TDialog::QueueTestScript(std::move(script));
    return dlg.Execute();
}
