#pragma once
// COM numbers name Linux serial devices by a fixed table; VELMORA_COM<n> overrides one number.
//   COM1-COM16 /dev/ttyUSB0-15, COM17-COM32 /dev/ttyACM0-15, COM33-COM64 /dev/ttyS0-31,
//   COM65-COM80 /dev/ttyAMA0-15, COM81-COM100 /dev/rfcomm0-19.
#include <string>

// The device path of COM n, or an empty text for a number outside 1 to 100 without an override.
std::string comDevicePath(int number);
