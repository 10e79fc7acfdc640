/*
 * Answers system metrics and colours by asking the Qt style, screen and palette at each call,
 * keeping nothing in between. Without an application object the metrics fall back to fixed
 * numbers, colours answer -1 and the alarm fails.
 */
#include "platform/pm/pmsys.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace {

QRect AvailableScreen()
{
    // No screen is found when the pointer's position lies on none of them; the primary screen then
    // stands in.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

LONG Rgb(const QColor& color)
{
    // QColor::rgb() carries alpha in the top byte. Masking it turns opaque white, 0xFFFFFFFF, into
    // 0xFFFFFF, so no colour can be mistaken for the -1 of an unknown index.
    return static_cast<LONG>(color.rgb() & 0xFFFFFF);
}

}  // namespace

LONG WinQuerySysValue(HWND, LONG iSysValue)
{
    QStyle* style = qApp ? QApplication::style() : nullptr;
    switch (iSysValue) {
    case SV_CXBORDER:
        // A style may report a frame width of 0; callers still get a border of at least 1.
        return style ? std::max(1, style->pixelMetric(QStyle::PM_DefaultFrameWidth)) : 1;
    case SV_CYTITLEBAR:
        return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 18;
    case SV_CXICON:
    case SV_CYICON:
        return style ? style->pixelMetric(QStyle::PM_LargeIconSize) : 32;
    case SV_CXFULLSCREEN:
        return qApp ? AvailableScreen().width() : 0;
    case SV_CYFULLSCREEN:
        return qApp ? AvailableScreen().height() : 0;
    case SV_CXMOTIONSTART:
    case SV_CYMOTIONSTART:
        return qApp ? QApplication::startDragDistance() : 4;
    default:
        return 0;
    }
}

LONG WinQuerySysColor(HWND, LONG clr, LONG)
{
    if (!qApp)
        return -1;
    const QPalette palette = QApplication::palette();
    // The Active group is used whatever window has the focus, so the colours do not change when
    // the program's window becomes inactive.
    const auto color = [&palette](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    switch (clr) {
    case SYSCLR_ENTRYFIELD: return Rgb(color(QPalette::Base));
    case SYSCLR_WINDOWTEXT: return Rgb(color(QPalette::Text));
    case SYSCLR_HILITEBACKGROUND: return Rgb(color(QPalette::Highlight));
    case SYSCLR_HILITEFOREGROUND: return Rgb(color(QPalette::HighlightedText));
    case SYSCLR_SHADOW: {
        const QColor text = color(QPalette::Text);
        const QColor base = color(QPalette::Base);
        // Rounded halves: black and white give 128, as the grey of the lines always was.
        return Rgb(QColor((text.red() + base.red() + 1) / 2, (text.green() + base.green() + 1) / 2,
                          (text.blue() + base.blue() + 1) / 2));
    }
    default: return -1;
    }
}

BOOL WinAlarm(HWND, ULONG)
{
    if (!qApp)
        return false;
    QApplication::beep();
    return true;
}
