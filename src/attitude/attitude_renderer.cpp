/*
 * Wraps an offscreen GL target: set-up draws and keeps the first picture, and each pass redraws
 * only when the scroll position or the sample has changed, returning the read-back image.
 */
#include "attitude/attitude_renderer.h"

#include "attitude/attitude_scene.h"

AttitudeRenderer::AttitudeRenderer(QOffscreenSurface& surface, QSize panelSize) : target_(surface, panelSize)
{
    if (!target_.isValid())
        return;
    initGlState();
    firstPicture_ = target_.readBack();
}

void AttitudeRenderer::setupProjection()
{
    if (target_.isValid())
        setupGlProjection(target_.size().width(), target_.size().height());
}

QImage AttitudeRenderer::drawPass(int scrollPosition, const AttitudeSample& sample)
{
    const PictureSource source{scrollPosition, sample};
    if (!target_.isValid() || lastDrawn_ == source || !drawAttitudePass(scrollPosition, sample))
        return {};
    // lastDrawn_ is set only after a successful draw, so a failed pass is tried again with the
    // same inputs.
    lastDrawn_ = source;
    return target_.readBack();
}
