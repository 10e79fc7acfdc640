/*
 * Puts a QStatusBar behind the toolkit's window interface and fills it with text gadgets whose
 * labels share its sunken look.
 */
#include "platform/toolkit/tstatusbar.h"

#include <QLabel>
#include <QStatusBar>

TStatusBar::TStatusBar(TWindow* parent, TBorderStyle, unsigned, int fontPoints)
    : TWindow(parent, new QStatusBar), fontPoints_(fontPoints)
{
    Bar()->setSizeGripEnabled(false);
    QFont font = Bar()->font();
    font.setPointSize(fontPoints_);
    Bar()->setFont(font);
}

TStatusBar::~TStatusBar()
{
    // The gadgets first: their labels still belong to the bar's window.
    for (TTextGadget* gadget : gadgets_)
        delete gadget;
    gadgets_.clear();
}

QStatusBar* TStatusBar::Bar() const
{
    return static_cast<QStatusBar*>(Widget());
}

void TStatusBar::Insert(TTextGadget& gadget)
{
    gadgets_.push_back(&gadget);
    QLabel* label = gadget.Label();
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // addWidget makes the bar the label's parent, so the gadget's destructor leaves the label for
    // the bar to delete.
    if (Bar())
        Bar()->addWidget(label);
}
