#pragma once
// Centring the main window: each difference and division in double precision, the quotient
// truncated toward zero (a screen narrower than the window gives a negative position).
struct WindowPosition {
    int left = 0;
    int top = 0;
};

WindowPosition centredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight);
