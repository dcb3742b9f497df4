#include "platform/serial/serial_port.h"

#include "platform/serial/com_ports.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(new QSerialPort(this))
{
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::bytesReceived);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A vanished device reports ReadError (pseudo-terminal) or ResourceError (USB) over and
        // over until the port is closed: close at the first one, report it once.
        if (port_->isOpen() && (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)) {
            closePort(Line::Lost);
            emit lineLost();
        }
    });
}

// A line still open at the end is closed as a close click closes it.
SerialPort::~SerialPort()
{
    close();
}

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
    port_->clear(QSerialPort::Input);
    return port_->isOpen();
}

void SerialPort::close()
{
    if (port_->isOpen())
        closePort(Line::Working);
}

void SerialPort::closePort(Line line)
{
    stopWatchingForRoom();
    qint64 taken = 0;
    if (line == Line::Working) {
        const QDeadlineTimer deadline(kWriteTimeoutMs);
        taken = finishStartedSend(deadline);
        // Closing puts the line's settings from before the open back at once, and the driver
        // would send what it still holds with those.
        while (driverQueue() > 0 && !deadline.hasExpired())
            QThread::msleep(1);
    }
    dropWaiting();
    port_->close();
    if (taken > 0)
        emit bytesHandedOver(taken);
}

bool SerialPort::isOpen() const
{
    return port_->isOpen();
}

// Written to the descriptor directly rather than through QSerialPort's buffer: a send is then
// one write, counted the moment the driver takes it, with no event-loop round trip.
bool SerialPort::send(const QByteArray& bytes)
{
    if (!port_->isOpen() || waitingBytes_ >= kMaxWaitingBytes)
        return false;
    if (bytes.isEmpty())
        return true;
    waiting_.push_back(bytes);
    waitingBytes_ += bytes.size();
    if (room_ == nullptr)
        writeWaiting();
    return true;
}

qint64 SerialPort::handOver(Sends which)
{
    const int fd = static_cast<int>(port_->handle());
    qint64 taken = 0;
    while (!waiting_.empty() && (which == Sends::All || frontTaken_ > 0)) {
        const QByteArray& front = waiting_.front();
        const ssize_t n = ::write(fd, front.constData() + frontTaken_, static_cast<size_t>(front.size() - frontTaken_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            // The device is gone or broken: nothing more goes out, and its reader reports it.
            dropWaiting();
            break;
        }
        taken += n;
        frontTaken_ += n;
        waitingBytes_ -= n;
        if (frontTaken_ == front.size()) {
            waiting_.pop_front();
            frontTaken_ = 0;
        }
    }
    return taken;
}

void SerialPort::writeWaiting()
{
    const qint64 taken = handOver(Sends::All);
    if (waiting_.empty()) {
        stopWatchingForRoom();
    } else if (room_ == nullptr) {
        room_ = new QSocketNotifier(port_->handle(), QSocketNotifier::Write, this);
        connect(room_, &QSocketNotifier::activated, this, &SerialPort::writeWaiting);
    }
    if (taken > 0)
        emit bytesHandedOver(taken);
}

qint64 SerialPort::finishStartedSend(const QDeadlineTimer& deadline)
{
    qint64 taken = handOver(Sends::StartedOnly);
    while (frontTaken_ > 0 && !deadline.hasExpired()) {
        pollfd room{static_cast<int>(port_->handle()), POLLOUT, 0};
        ::poll(&room, 1, static_cast<int>(deadline.remainingTime()));
        taken += handOver(Sends::StartedOnly);
    }
    return taken;
}

qsizetype SerialPort::driverQueue() const
{
    int queued = 0;
    if (!port_->isOpen() || ::ioctl(static_cast<int>(port_->handle()), TIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

void SerialPort::dropWaiting()
{
    waiting_.clear();
    frontTaken_ = 0;
    waitingBytes_ = 0;
}

void SerialPort::stopWatchingForRoom()
{
    if (room_ == nullptr)
        return;
    // It may be the notifier whose signal is being handled.
    room_->setEnabled(false);
    room_->deleteLater();
    room_ = nullptr;
}

QByteArray SerialPort::takeReceived()
{
    if (!port_->isOpen())
        return {};
    return port_->readAll();
}
