// Inside of a presentation space: the painter and the drawing state the
// program sets on it (colour, mix, line type) between calls.
#pragma once

#include <QFont>
#include <QPixmap>

#include "platform/pm/pmgpi.h"

class QPainter;
class QWidget;

struct HFONT__ {
    QFont font;
};

struct HBITMAP__ {
    QPixmap pixmap;
};

struct PresentationSpace {
    QPainter* painter = nullptr;
    // Set for a presentation space from WinGetPS: figures go to the
    // window's overlay instead of a painter.
    QWidget* overlayWindow = nullptr;

    LINEBUNDLE line;
    AREABUNDLE area;
    CHARBUNDLE chars;
    LONG mix = FM_OVERPAINT;
    POINTL position;
    HFONT font = nullptr;
};

class QRegion;

namespace pm {
// Inverts region on the window's overlay (drawn over the window's own paint).
void ToggleOverlay(QWidget* window, const QRegion& region);
}
