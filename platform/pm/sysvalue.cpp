#include "platform/pm/pmsys.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

LONG WinQuerySysValue(HWND, LONG iSysValue)
{
    QStyle* style = qApp ? QApplication::style() : nullptr;
    switch (iSysValue) {
    case SV_CXBORDER:
        return style ? std::max(1, style->pixelMetric(QStyle::PM_DefaultFrameWidth)) : 1;
    case SV_CYTITLEBAR:
        return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 18;
    case SV_CXICON:
    case SV_CYICON:
        return style ? style->pixelMetric(QStyle::PM_LargeIconSize) : 32;
    default:
        return 0;
    }
}

LONG WinQuerySysColor(HWND, LONG clr, LONG)
{
    if (clr != SYSCLR_ENTRYFIELD)
        return -1;
    if (!qApp)
        return 0xFFFFFF;
    return static_cast<LONG>(QApplication::palette().color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF);
}

BOOL WinAlarm(HWND, ULONG)
{
    if (!qApp)
        return false;
    QApplication::beep();
    return true;
}
