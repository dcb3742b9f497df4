/*
 * Lists the serial ports that open, trying COM1 to COM100 in turn on one serial unit and closing
 * each again.
 */
#include "app/port_probe.h"

#include "platform/serial/serial_port.h"

QStringList probeComPorts(SerialPort& port)
{
    QStringList opened;
    for (int number = 1; number <= kLastProbedPort; ++number) {
        port.setPortNumber(number);
        if (!port.open())
            continue;
        opened.append(QStringLiteral("COM%1").arg(number));
        port.close();
    }
    return opened;
}
