// The Qt objects behind the handles, for the other platform folders and the
// toolkit (the program itself works with the handles only).
#pragma once

#include <QCursor>
#include <QPixmap>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmptr.h"
#include "platform/pm/pmwin.h"

class QWidget;

inline QWidget* WidgetOf(HWND hwnd) { return reinterpret_cast<QWidget*>(hwnd); }
inline HWND HwndOf(const QWidget* w) { return reinterpret_cast<HWND>(const_cast<QWidget*>(w)); }

// The cursor of a pointer, and its picture (a drag image).
QCursor CursorOf(HPOINTER hptr);
QPixmap PixmapOf(HPOINTER hptr);
QPixmap PixmapOf(HBITMAP hbm);

