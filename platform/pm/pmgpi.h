// The drawing surface rows and captions are painted with. A presentation
// space wraps the painter of one Qt paint event and is valid only during it.
#pragma once

#include "platform/os2types.h"

class QPainter;

struct HPS__;
using HPS = HPS__*;

// Made by the widget that paints (a list box row, the main window's client)
// around its painter; destroyed when the paint ends.
HPS GpiCreatePSForPainter(QPainter* painter);
void GpiDestroyPSForPainter(HPS hps);
QPainter* GpiPainterOf(HPS hps);
