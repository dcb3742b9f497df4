#pragma once
// The 3D panel 画板1: it keeps no drawing of its own. On every repaint it fills its area with
// its background, shows the last picture it was given unless that was dropped since, and
// raises paintRequested().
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
    // Callable from any thread, in order with postPicture: the panel forgets its picture without
    // repainting, so what is on the screen stays until the next repaint, which is background
    // only. Exposing the window (uncovering it) counts as a repaint, as it does for a window
    // system that keeps no copy of a window's contents.
    void dropPicture();

    // Window thread: the picture the panel shows now.
    QImage lastPicture() const { return picture_; }

signals:
    void paintRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void post(QImage picture, bool repaint);
    void takePostedPicture();

    QImage picture_;
    bool droppedOnScreen_ = false; // a dropped picture may still be on the screen
    std::mutex postLock_;
    QImage posted_;                // guarded by postLock_
    bool repaintPosted_ = false;   // guarded by postLock_
    bool deliveryPending_ = false; // guarded by postLock_
};
