#pragma once
// The start-up port probe: COM1 to COM100 are opened and closed one after the other on the
// serial unit; the texts "COM<n>" of those that opened, in rising order.
#include <QStringList>

class SerialPort;

constexpr int kLastProbedPort = 100;

QStringList probeComPorts(SerialPort& port);
