#include "app/window_position.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

TEST(WindowPosition, CentresTheOuterFrameTruncatingTowardZero)
{
    struct Case {
        int screenWidth, screenHeight, left, top;
    };
    const Case cases[] = {
        {1920, 1080, 477, 205},
        {1366, 768, 200, 49},
        {1024, 768, 29, 49},
        {800, 600, -83, -34},
        {799, 599, -83, -35},
        {966, 669, 0, 0},
    };
    for (const Case& c : cases) {
        const WindowPosition p = centredPosition(c.screenWidth, c.screenHeight, 966, 669);
        EXPECT_EQ(p.left, c.left) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(p.top, c.top) << c.screenWidth << "x" << c.screenHeight;
    }
}

// The frame as an X11 window manager reports it once the window is shown: larger than the
// client area the first centring had to go by. Each step gives the frame reported and where the
// window must go then (nothing: it stays).
TEST(FrameCentring, CentresTheFrameAgainOnlyWhileItStandsWhereItWasPut)
{
    struct Report {
        int left, top, width, height;
        std::optional<WindowPosition> moveTo;
    };
    struct Case {
        const char* name;
        ScreenArea screen;
        WindowPosition first;   // for the 960 × 644 client area
        std::vector<Report> reports;
    };
    const Case cases[] = {
        {"a frame 2 px wider and 21 px taller", {0, 0, 1920, 1080}, {480, 218},
         {{480, 218, 960, 644, std::nullopt},   // mapped, frame not yet known
          {480, 218, 962, 665, WindowPosition{479, 207}},
          {479, 207, 962, 665, std::nullopt},
          {600, 100, 962, 665, std::nullopt}}},
        {"no frame at all (no window manager)", {0, 0, 1920, 1080}, {480, 218}, {{480, 218, 960, 644, std::nullopt}}},
        {"a screen right of another", {1920, 0, 1366, 768}, {2123, 62},
         {{2123, 62, 966, 669, WindowPosition{2120, 49}}}},
        {"a screen smaller than the frame", {0, 0, 800, 600}, {-80, -22},
         {{-80, -22, 966, 669, WindowPosition{-83, -34}}}},
        {"moved elsewhere before the frame was told", {0, 0, 1920, 1080}, {480, 218},
         {{10, 10, 960, 644, std::nullopt}, {10, 10, 962, 665, std::nullopt}}},
        {"put elsewhere by the window manager with its frame", {0, 0, 1920, 1080}, {480, 218},
         {{0, 30, 962, 665, std::nullopt}, {480, 218, 962, 665, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameCentring centring;
        EXPECT_EQ(centring.centre(c.screen, 960, 644), c.first);
        for (const Report& r : c.reports)
            EXPECT_EQ(centring.frameReported(r.left, r.top, r.width, r.height), r.moveTo)
                << r.left << "," << r.top << " " << r.width << "x" << r.height;
    }
}
