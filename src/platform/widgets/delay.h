#pragma once
// Waits the given milliseconds. On the window thread the window's events keep being handled
// meanwhile (a nested event loop); on any other thread it is a plain sleep.
void delayWithEvents(int milliseconds);
