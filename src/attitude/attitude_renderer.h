#pragma once
// The attitude view's pictures: a GL target of the panel's size on the calling thread, the
// first picture of the set-up, the projection, and one read-back picture per drawn pass.
#include "link/shared_records.h"
#include "platform/gl/gl_offscreen.h"

#include <QImage>
#include <QSize>
#include <optional>

class QOffscreenSurface;

class AttitudeRenderer {
public:
    // Makes the context current on the calling thread and draws the first picture.
    AttitudeRenderer(QOffscreenSurface& surface, QSize panelSize);

    // Null when GL could not be set up; the passes then draw nothing.
    const QImage& firstPicture() const { return firstPicture_; }

    void setupProjection();

    // The picture of one pass; a null image when there is nothing new to show: the sample holds
    // no attitude yet, GL is missing, or the scroll position and the sample are those of the last
    // picture drawn (it would come out the same), in which case nothing is drawn or read back.
    QImage drawPass(int scrollPosition, const AttitudeSample& sample);

    // Frees context and framebuffer on the calling thread; later calls do nothing.
    void releaseGlContext() { target_.release(); }

private:
    struct PictureSource {
        int scrollPosition;
        AttitudeSample sample;
        bool operator==(const PictureSource&) const = default;
    };

    OffscreenGlTarget target_;
    QImage firstPicture_;
    std::optional<PictureSource> lastDrawn_;
};
