// Shared inside the window services.
#pragma once

#include "platform/pm/pmwin.h"

class QWidget;

namespace pm {

// The widget that is a window's client area: a scroll area's viewport,
// otherwise the widget itself.
QWidget* ClientOf(QWidget* w);

// Messages of menu windows (MM_SETITEMATTR, MM_QUERYITEMATTR); false when
// w is no menu window.
bool MenuWindowProc(QWidget* w, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result);

}  // namespace pm
