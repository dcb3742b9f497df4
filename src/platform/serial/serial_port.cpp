#include "platform/serial/serial_port.h"

#include "platform/serial/com_ports.h"

#include <QFileInfo>
#include <QSerialPort>

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::bytesReceived);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A vanished device reports ReadError (pseudo-terminal) or ResourceError (USB) over and
        // over until the port is closed: close at the first one, report it once.
        if (port_->isOpen() && (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)) {
            port_->close();
            emit lineLost();
        }
    });
}

SerialPort::~SerialPort() = default;

void SerialPort::setPortNumber(int number)
{
    portNumber_ = number < 1 ? 1 : number;
}

void SerialPort::setBaudRate(int rate)
{
    baudRate_ = rate < 0 ? 0 : rate;
}

bool SerialPort::open()
{
    close();
    const std::string path = comDevicePath(portNumber_);
    // An absent device fails at once, without the lock-file round trip QSerialPort makes first
    // (about 8 ms each, which the 100-port probe at start-up would pay for every number).
    if (path.empty() || !QFileInfo::exists(QString::fromStdString(path)))
        return false;
    port_->setPortName(QString::fromStdString(path));
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    const bool configured = port_->setBaudRate(baudRate_) && port_->setDataBits(QSerialPort::Data8)
        && port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop)
        && port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        port_->close();
        return false;
    }
    // Terminals without modem lines (pseudo-terminals) refuse RTS; the line works without it.
    port_->setRequestToSend(true);
    port_->clear(QSerialPort::AllDirections);
    return port_->isOpen();
}

void SerialPort::close()
{
    if (port_->isOpen())
        port_->close();
}

bool SerialPort::isOpen() const
{
    return port_->isOpen();
}

bool SerialPort::send(const QByteArray& bytes)
{
    if (!port_->isOpen())
        return false;
    port_->clear(QSerialPort::AllDirections);
    if (bytes.isEmpty())
        return true;
    if (port_->write(bytes) != bytes.size())
        return false;
    // The port may be closed under us while waiting (the device vanished).
    while (port_->isOpen() && port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(1000))
            return false;
    }
    return port_->isOpen();
}

QByteArray SerialPort::takeReceived()
{
    if (!port_->isOpen())
        return {};
    return port_->readAll();
}
