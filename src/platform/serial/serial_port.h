#pragma once
// The serial unit 端口1: one line to the module, opened by COM number, on the window thread.
#include <QByteArray>
#include <QObject>

class QSerialPort;

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    int portNumber() const { return portNumber_; }
    void setPortNumber(int number);   // a number below 1 is stored as 1
    int baudRate() const { return baudRate_; }
    void setBaudRate(int rate);       // a negative rate is stored as 0

    // Closes any line still held, opens COM portNumber() at baudRate(), 8N1, no flow control,
    // RTS on, and discards what the driver already holds. False leaves the unit closed.
    bool open();
    // Closes the line; bytes not yet taken are dropped.
    void close();
    bool isOpen() const;

    // Discards both queues, writes the bytes and waits (up to 1000 ms) until they are written.
    bool send(const QByteArray& bytes);

    // Received bytes not yet taken, in line order.
    QByteArray takeReceived();

signals:
    // New bytes can be taken with takeReceived().
    void bytesReceived();
    // The device went away while open (unplugged adapter, closed pseudo-terminal); the line is closed.
    void lineLost();

private:
    QSerialPort* port_;
    int portNumber_ = 2;
    int baudRate_ = 115200;
};
