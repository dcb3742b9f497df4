#pragma once
// The attitude view's pictures: a GL target of the panel's size on the calling thread, the
// first picture of the set-up, the projection, and one read-back picture per drawn pass.
#include "link/shared_records.h"
#include "platform/gl_offscreen.h"

#include <QImage>
#include <QSize>

class QOffscreenSurface;

class AttitudeRenderer {
public:
    // Makes the context current on the calling thread and draws the first picture.
    AttitudeRenderer(QOffscreenSurface& surface, QSize panelSize);

    // Null when GL could not be set up; the passes then draw nothing.
    const QImage& firstPicture() const { return firstPicture_; }

    void setupProjection();

    // The picture of one pass; a null image when the sample holds no attitude yet or GL is missing.
    QImage drawPass(int scrollPosition, const AttitudeSample& sample);

    // Frees context and framebuffer on the calling thread; later calls do nothing.
    void releaseGlContext() { target_.release(); }

private:
    OffscreenGlTarget target_;
    QImage firstPicture_;
};
