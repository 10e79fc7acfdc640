// The drag services as Qt's drop events need them: for widgets of the
// platform layer that turn Qt's drag events into drag messages themselves.
#pragma once

#include <Qt>

#include "platform/drag/pmdrag.h"

class QDropEvent;
class QWidget;

// The DRAGINFO of a Qt drag event over widget: the user's operation from
// the modifier keys (Ctrl copy, Shift move, both link, none the default),
// the pointer on the screen, the data and the actions the source allows.
DRAGINFO DrgInfoFromEvent(const QDropEvent* event, const QWidget* widget);

// The action to agree with the dragging application for an operation that
// the program accepted. A move is agreed as a copy: across processes Qt
// tells the source the action of the last drag-over, and a source told
// "move" deletes its files whether or not this program's copy succeeded.
// The program deletes each source itself, after its copy.
Qt::DropAction DrgAgreedAction(USHORT usOperation, Qt::DropAction proposed);
