#pragma once
// The 3D panel 画板1: it keeps no drawing of its own. On every repaint it fills its area with
// its background, shows the last picture it was given, and raises paintRequested().
#include <QImage>
#include <QWidget>

class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(QWidget* parent = nullptr);

    // Called on the window thread with each finished picture.
    void showPicture(const QImage& picture);
    QImage lastPicture() const { return picture_; }

signals:
    void paintRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
