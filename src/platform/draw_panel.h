#pragma once
// The drawing panel 画板2: a picture kept in a backing image inside a 3 px raised frame.
// Drawing steps lock the image and may come from any thread; the widget repaints from it.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <mutex>

class DrawPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 3;

    explicit DrawPanel(QWidget* parent = nullptr);

    int drawingAreaWidth() const;
    int drawingAreaHeight() const;

    // A copy of the backing image, for tests and screenshots.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    mutable std::mutex imageLock_;
    QImage image_;
};
