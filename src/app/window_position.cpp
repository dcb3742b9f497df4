/*
 * Computes centred frame positions and tracks whether the frame still stands where it was last
 * put, so that a frame size reported later can trigger one more centring.
 */
#include "app/window_position.h"

WindowPosition centredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight)
{
    // Truncation goes toward zero, so a 1366 wide screen with a 1367 wide frame gives -0.5, which
    // becomes 0.
    const double left = (static_cast<double>(screenWidth) - outerWidth) / 2.0;
    const double top = (static_cast<double>(screenHeight) - outerHeight) / 2.0;
    return {static_cast<int>(left), static_cast<int>(top)};
}

WindowPosition FrameCentring::centre(const ScreenArea& screen, int outerWidth, int outerHeight)
{
    const WindowPosition onScreen = centredPosition(screen.width, screen.height, outerWidth, outerHeight);
    screen_ = screen;
    placedAt_ = {screen.left + onScreen.left, screen.top + onScreen.top};
    outerWidth_ = outerWidth;
    outerHeight_ = outerHeight;
    standsWherePut_ = true;
    return placedAt_;
}

std::optional<WindowPosition> FrameCentring::frameReported(int left, int top, int outerWidth, int outerHeight)
{
    if (!standsWherePut_)
        return std::nullopt;
    // Any other position means the frame was moved by someone else, and it is never re-centred
    // after that.
    if (WindowPosition{left, top} != placedAt_) {
        standsWherePut_ = false;
        return std::nullopt;
    }
    if (outerWidth == outerWidth_ && outerHeight == outerHeight_)
        return std::nullopt;
    // This re-centres on the stored screen and updates placedAt_, so the next report is compared
    // with the new spot.
    return centre(screen_, outerWidth, outerHeight);
}
