#pragma once
// The 3D panel 画板1: it keeps no drawing of its own. On every repaint it fills its area with
// its background, shows the last picture it was given, and raises paintRequested().
#include <QImage>
#include <QWidget>
#include <mutex>

class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(QWidget* parent = nullptr);

    // Callable from any thread: the picture reaches the window thread by a posted call, and
    // pictures posted faster than the window thread takes them replace each other.
    void postPicture(QImage picture);

    // Window thread: the picture the panel shows now.
    QImage lastPicture() const { return picture_; }

signals:
    void paintRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takePostedPicture();

    QImage picture_;
    std::mutex postLock_;
    QImage posted_;              // guarded by postLock_
    bool deliveryPending_ = false; // guarded by postLock_
};
