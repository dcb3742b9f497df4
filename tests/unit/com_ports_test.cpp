/*
 * Checks how COM numbers become device paths: a fixed table whose ranges, checked at their ends,
 * run through USB, ACM, serial, AMA and rfcomm devices, with an empty path outside 1 to 100, and
 * VELMORA_COMn variables that each replace one number's path.
 */
#include "platform/serial/com_ports.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(ComPorts, FixedTableMapsNumbersToLinuxDevices)
{
    struct Case {
        int number;
        const char* path;
    };
    const Case cases[] = {
        {1, "/dev/ttyUSB0"}, {16, "/dev/ttyUSB15"}, {17, "/dev/ttyACM0"}, {32, "/dev/ttyACM15"},
        {33, "/dev/ttyS0"}, {64, "/dev/ttyS31"}, {65, "/dev/ttyAMA0"}, {80, "/dev/ttyAMA15"},
        {81, "/dev/rfcomm0"}, {100, "/dev/rfcomm19"}, {0, ""}, {101, ""}, {-3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comDevicePath(c.number), c.path) << "COM" << c.number;
}

TEST(ComPorts, EnvironmentOverridesOneNumberOnly)
{
    // Overrides also reach numbers past the table, such as 150, and each is removed at the end so
    // later tests see the plain table.
    setenv("VELMORA_COM3", "/dev/pts/9", 1);
    setenv("VELMORA_COM150", "/dev/pts/4", 1);
    setenv("VELMORA_COM5", "", 1);
    EXPECT_EQ(comDevicePath(3), "/dev/pts/9");
    EXPECT_EQ(comDevicePath(150), "/dev/pts/4");
    EXPECT_EQ(comDevicePath(4), "/dev/ttyUSB3");
    EXPECT_EQ(comDevicePath(5), "/dev/ttyUSB4") << "an empty override is no override";
    unsetenv("VELMORA_COM3");
    unsetenv("VELMORA_COM150");
    unsetenv("VELMORA_COM5");
}
