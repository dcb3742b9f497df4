/*
 * Sets up headless OpenGL 2.1 compatibility rendering. makeLegacyGlSurface makes the offscreen
 * surface. OffscreenGlTarget makes a context of the same format current on it and binds a
 * framebuffer of the given size with a depth attachment, which readBack copies into a QImage. A
 * failing step leaves the target without a context or framebuffer.
 */
#include "platform/gl/gl_offscreen.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace {

QSurfaceFormat legacyGlFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(24);
    return format;
}

} // namespace

std::unique_ptr<QOffscreenSurface> makeLegacyGlSurface()
{
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(legacyGlFormat());
    // create() may fail; the surface is returned anyway, and the target's constructor checks
    // isValid().
    surface->create();
    return surface;
}

OffscreenGlTarget::OffscreenGlTarget(QOffscreenSurface& surface, QSize size) : size_(size)
{
    if (!surface.isValid() || size.isEmpty())
        return;
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(legacyGlFormat());
    // A context that cannot be created or made current is dropped, leaving the target without one.
    if (!context_->create() || !context_->makeCurrent(&surface)) {
        context_.reset();
        return;
    }
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    // No alpha: faces drawn with alpha 0 must still read back as opaque colours.
    format.setInternalTextureFormat(GL_RGB8);
    auto framebuffer = std::make_unique<QOpenGLFramebufferObject>(size, format);
    if (!framebuffer->isValid() || !framebuffer->bind()) {
        framebuffer.reset();
        // release() also undoes the makeCurrent done above.
        release();
        return;
    }
    framebuffer_ = std::move(framebuffer);
    // What a context gets when first made current on a window of this size.
    context_->functions()->glViewport(0, 0, size.width(), size.height());
}

OffscreenGlTarget::~OffscreenGlTarget()
{
    release();
}

QImage OffscreenGlTarget::readBack()
{
    if (!isValid())
        return {};
    return framebuffer_->toImage();
}

void OffscreenGlTarget::release()
{
    if (context_ == nullptr)
        return;
    // The framebuffer is released while its context is still current, before doneCurrent.
    if (framebuffer_ != nullptr) {
        framebuffer_->release();
        framebuffer_.reset();
    }
    context_->doneCurrent();
    context_.reset();
}
