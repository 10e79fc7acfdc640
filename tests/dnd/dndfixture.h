// The shell on a temporary tree, with the mouse driven as the platform
// drives it: the pointer is put where the event happens (the drag code asks
// the system where the pointer is), then the event goes to the widget.
#pragma once

#include <QPoint>

#include "tests/ui/uifixture.h"

class DragTest : public ShellTest {
protected:
    ~DragTest() override;

    // Button 1 or 2 of TWindow; pt in the widget's own coordinates.
    void Press(QWidget* w, int button, QPoint pt, Qt::KeyboardModifiers mods = {});
    void Move(QWidget* w, QPoint pt, Qt::KeyboardModifiers mods = {});
    void Release(QWidget* w, int button, QPoint pt, Qt::KeyboardModifiers mods = {});

    QWidget* MainWidget() const;
    QWidget* TreeClient() const;
    QWidget* FileClient() const;
    // Centre of a tree row in the tree pane's client coordinates.
    QPoint TreeRowPoint(int row) const;
    // A point of the file pane below its last row.
    QPoint FilePaneBlank() const;
    void SelectFiles(std::initializer_list<const char*> names);

private:
    Qt::MouseButtons held_;
};
