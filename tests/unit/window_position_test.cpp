#include "app/window_position.h"

#include <gtest/gtest.h>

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
