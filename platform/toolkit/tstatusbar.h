// The frame's status bar with its gadgets (text fields).
#pragma once

#include <vector>

#include "platform/toolkit/ttextgadget.h"
#include "platform/toolkit/twindow.h"

class QStatusBar;

class TStatusBar : public TWindow {
public:
    enum class TBorderStyle { None, Plain, Raised, Recessed };

    // fontPoints: size of the gadgets' font (the toolkit's standard face).
    explicit TStatusBar(TWindow* parent = nullptr, TBorderStyle border = TBorderStyle::Recessed,
                        unsigned modeIndicators = 0, int fontPoints = 10);
    ~TStatusBar() override;

    // Appends the gadget after the existing ones and takes ownership of it.
    void Insert(TTextGadget& gadget);
    int GadgetCount() const { return static_cast<int>(gadgets_.size()); }

    QStatusBar* Bar() const;

private:
    std::vector<TTextGadget*> gadgets_;
    int fontPoints_;
};
