#include "platform/toolkit/ttextgadget.h"

#include <QLabel>

TTextGadget::TTextGadget(int widthChars) : widthChars_(widthChars), label_(new QLabel)
{
    label_->setMinimumWidth(label_->fontMetrics().averageCharWidth() * widthChars_);
    // Status texts carry file names, and a name such as "<i>x" is not markup.
    label_->setTextFormat(Qt::PlainText);
}

TTextGadget::~TTextGadget()
{
    // A status bar that took the label owns it; a free one is ours.
    if (!label_->parent())
        delete label_;
}

void TTextGadget::SetText(const std::string& text, bool bRepaintNow)
{
    // The main window's paint shows the status text again each time; the
    // same text needs no repaint.
    if (text == text_ && label_->text() == QString::fromStdString(text))
        return;
    text_ = text;
    label_->setText(QString::fromStdString(text));
    if (bRepaintNow && label_->isVisible())
        label_->repaint();
}
