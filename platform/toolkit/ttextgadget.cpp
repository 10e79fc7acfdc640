#include "platform/toolkit/ttextgadget.h"

#include <QLabel>

TTextGadget::TTextGadget(int widthChars) : widthChars_(widthChars), label_(new QLabel)
{
    label_->setMinimumWidth(label_->fontMetrics().averageCharWidth() * widthChars_);
}

TTextGadget::~TTextGadget()
{
    // A status bar that took the label owns it; a free one is ours.
    if (!label_->parent())
        delete label_;
}

void TTextGadget::SetText(const std::string& text)
{
    text_ = text;
    label_->setText(QString::fromStdString(text));
    if (label_->isVisible())
        label_->repaint();
}
