/*
 * Sets a scroll bar's range, page step and value as one change. The slider notifications Qt sends
 * during the three setters are held back, and the base class hears of a change only when the
 * slider's rectangle or its at-start or at-end state differs from what was last shown.
 */
#include "platform/edit_box/row_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

void RowScrollBar::setRangeAndValue(int maximum, int pageStep, int value)
{
    holding_ = true;
    setPageStep(pageStep);
    setRange(0, maximum);
    setValue(value);
    holding_ = false;
    // One notification at most, and only when the look differs from the last one passed on.
    if (look() != shown_)
        QScrollBar::sliderChange(SliderValueChange);
    shown_ = look();
}

void RowScrollBar::sliderChange(SliderChange change)
{
    if (holding_)
        return;
    QScrollBar::sliderChange(change);
    shown_ = look();
}

RowScrollBar::Look RowScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}
