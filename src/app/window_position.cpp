#include "app/window_position.h"

WindowPosition centredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight)
{
    const double left = (static_cast<double>(screenWidth) - outerWidth) / 2.0;
    const double top = (static_cast<double>(screenHeight) - outerHeight) / 2.0;
    return {static_cast<int>(left), static_cast<int>(top)};
}
