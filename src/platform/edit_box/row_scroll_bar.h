#pragma once
// The vertical scroll bar of a box that follows a stream: its range grows at every append while
// its slider stays on the same pixels for minutes. It repaints only when what it shows changes
// (a repaint fills its whole height, which Qt's raster engine spreads over its thread pool).
#include <QScrollBar>

class RowScrollBar : public QScrollBar {
public:
    RowScrollBar() : QScrollBar(Qt::Vertical) {}

    // Range 0 to maximum, the page step and the value, set together.
    void setRangeAndValue(int maximum, int pageStep, int value);

protected:
    void sliderChange(SliderChange change) override;

private:
    struct Look {
        QRect slider;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    bool holding_ = false;   // changes are being made together: one repaint at most, after them
    Look shown_;
};
