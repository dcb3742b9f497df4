/*
 * Puts one stretching label in the bar with the size grip off; only part 0 is kept, other parts
 * read empty and ignore writes.
 */
#include "platform/widgets/status_bar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), part0_(new QLabel(this))
{
    setSizeGripEnabled(false);
    addWidget(part0_, 1);
}

void StatusBar::setPartText(int part, const QString& text)
{
    if (part == 0)
        part0_->setText(text);
}

QString StatusBar::partText(int part) const
{
    return part == 0 ? part0_->text() : QString();
}
