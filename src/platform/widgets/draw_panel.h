#pragma once
// The drawing panel 画板2: a picture kept in a backing image inside a 3 px raised frame.
// Every drawing step locks the image and may come from any thread; the widget repaints the
// parts that changed after a posted update, at most one of which is pending (posted, or asked
// of Qt and not yet painted) at a time.
// Coordinates are drawing-area pixels (the frame excluded), x right, y down.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <mutex>

// A colour given as 0x00BBGGRR, red in the low byte.
QColor bgrColor(uint32_t bgr);

class DrawPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 3;

    explicit DrawPanel(QWidget* parent = nullptr);

    // Sizes for any thread: read from the widget on the window thread, remembered for others.
    int panelWidth() const;
    int panelHeight() const;
    int drawingAreaWidth() const;
    int drawingAreaHeight() const;

    // Fills the rectangle with the background colour.
    void clear(int left, int top, int width, int height);
    // Sets the pen colour, then draws the line with the pen's width, both ends included.
    void drawLine(int x1, int y1, int x2, int y2, QColor colour);
    // Moves the text position to (x, y), sets the text colour, then writes the text with its
    // top-left corner at that position.
    void writeText(int x, int y, QColor colour, const QString& text);
    // A colour other than the current one refills the whole image; the same one changes nothing.
    void setBackgroundColor(QColor colour);
    void setPenWidth(int width);

    QColor backgroundColor() const;
    QColor penColor() const;
    QColor textColor() const;
    int penWidth() const;

    // A copy of the backing image, for tests and screenshots.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool onWindowThread() const;
    void rememberSize() const;
    // Brings the image to the drawing area's size; called with imageLock_ held.
    void fitImage() const;
    // Marks a part of the image as changed (imageLock_ held); the next repaint covers it.
    void touch(const QRect& area);
    // Any thread: makes sure a repaint of the changed parts is asked for.
    void postUpdate();
    // Window thread: asks for a repaint of the changed parts, or lowers the request when there
    // are none.
    void requestRepaint();

    mutable std::atomic<int> outerWidth_{0};
    mutable std::atomic<int> outerHeight_{0};
    std::atomic<bool> updatePosted_{false};
    QRect repaintPending_; // window thread: what was asked to repaint since the last paint

    mutable std::mutex imageLock_;
    mutable QImage image_;
    QRect changed_;
    QColor background_;
    QColor pen_{Qt::black};
    QColor text_{Qt::black};
    int penWidth_ = 1;
    QFont font_;
};
