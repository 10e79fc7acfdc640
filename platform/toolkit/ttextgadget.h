// A text field of the frame's status bar.
#pragma once

#include <string>

#include "platform/pm/pmwin.h"

class QLabel;

class TTextGadget {
public:
    // widthChars: the field's width in average characters.
    explicit TTextGadget(int widthChars);
    ~TTextGadget();
    TTextGadget(const TTextGadget&) = delete;
    TTextGadget& operator=(const TTextGadget&) = delete;

    // Shows the text at once (repaints now, not at the next event). From
    // inside the paint of a window of the same frame, bRepaintNow = false:
    // the field is painted with the next paint of the frame, as a repaint now
    // would paint the frame's backing store while its painter is active.
    void SetText(const std::string& text, bool bRepaintNow = true);
    const std::string& GetText() const { return text_; }
    int WidthChars() const { return widthChars_; }
    // The widget behind the field, for the status bar that holds it.
    QLabel* Label() const { return label_; }

private:
    int widthChars_;
    std::string text_;
    QLabel* label_;
};
