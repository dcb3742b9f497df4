#pragma once
// Centring the main window's frame on its screen: each difference and division in double
// precision, the quotient truncated toward zero (a screen narrower than the window gives a
// negative position).
#include <optional>

struct WindowPosition {
    int left = 0;
    int top = 0;

    bool operator==(const WindowPosition&) const = default;
};

// A screen's whole area, in desktop coordinates.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The position, relative to the screen's corner, of an outer frame centred on the screen.
WindowPosition centredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight);

// Centres the window's frame, whose size the window system tells only once it shows the
// window (an X11 window manager adds the frame when it maps it): the first centring takes the
// size known before, and when the frame reported turns out of another size while it still
// stands where it was put, the frame is centred again. A frame standing anywhere else was
// placed by someone else (the user, the window manager) and is left there from then on.
class FrameCentring {
public:
    // Where a frame of this outer size goes on the screen (desktop coordinates).
    WindowPosition centre(const ScreenArea& screen, int outerWidth, int outerHeight);
    // The frame as the window system reports it: where it must go now, if anywhere.
    std::optional<WindowPosition> frameReported(int left, int top, int outerWidth, int outerHeight);

private:
    ScreenArea screen_;
    WindowPosition placedAt_;
    int outerWidth_ = 0;
    int outerHeight_ = 0;
    bool standsWherePut_ = false;
};
