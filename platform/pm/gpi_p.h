// Inside of a presentation space: the painter and the drawing state the
// program sets on it (colour, mix, line type) between calls.
#pragma once

class QPainter;

struct PresentationSpace {
    QPainter* painter = nullptr;
};
