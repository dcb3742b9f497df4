#pragma once
// Off-screen OpenGL for legacy (fixed function, immediate mode) drawing: a compatibility-profile
// context with a framebuffer object of a fixed size, colour without alpha and a depth buffer.
// The surface is made on the window thread; the target is made, drawn into and released on one
// worker thread.
#include <QImage>
#include <QSize>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// Window thread only (the window system hands out surfaces there).
std::unique_ptr<QOffscreenSurface> makeLegacyGlSurface();

class OffscreenGlTarget {
public:
    // Creates the context, makes it current on the calling thread with the framebuffer bound and
    // the viewport covering it. When any of that fails the target is invalid and draws nothing.
    OffscreenGlTarget(QOffscreenSurface& surface, QSize size);
    ~OffscreenGlTarget();
    OffscreenGlTarget(const OffscreenGlTarget&) = delete;
    OffscreenGlTarget& operator=(const OffscreenGlTarget&) = delete;

    bool isValid() const { return framebuffer_ != nullptr; }
    QSize size() const { return size_; }

    // The finished picture, upright, RGB32; a null image when the target is invalid.
    QImage readBack();

    // Unbinds and deletes framebuffer and context; a second call does nothing.
    void release();

private:
    QSize size_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
};
