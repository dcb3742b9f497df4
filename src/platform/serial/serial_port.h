#pragma once
// The serial unit 端口1: one line to the module, opened by COM number, on the window thread.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <deque>

class QSerialPort;
class QSocketNotifier;

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    int portNumber() const { return portNumber_; }
    void setPortNumber(int number);   // a number below 1 is stored as 1
    int baudRate() const { return baudRate_; }
    void setBaudRate(int rate);       // a negative rate is stored as 0

    // Most bytes that send() keeps waiting for the driver; beyond it a send is refused.
    static constexpr qsizetype kMaxWaitingBytes = 64 * 1024;
    // The line's write time-out.
    static constexpr int kWriteTimeoutMs = 1000;

    // Closes any line still held, opens COM portNumber() at baudRate(), 8N1, no flow control,
    // RTS on, and discards received bytes the driver already holds (never those going out: a
    // reopened line still sends what was handed to the driver before).
    bool open();
    // Closes the line. A send the driver took part of is finished first, so that no command
    // goes out cut, and what the driver holds is let out before the line's settings change
    // back, both within kWriteTimeoutMs; sends it took nothing of, and received bytes not yet
    // taken, are dropped.
    void close();
    bool isOpen() const;

    // Puts the bytes after those still going out, in order, and hands the driver at once what
    // it takes; the rest follows as the line takes it, without waiting here. Nothing queued or
    // received is ever discarded. False, with nothing queued, when the line is closed or
    // kMaxWaitingBytes are already waiting (the line has not taken anything for that long).
    bool send(const QByteArray& bytes);
    // Sent bytes not yet on the line: those the driver has not taken yet, and those still in
    // its queue (a serial port tells its queue; a pseudo-terminal tells none).
    qsizetype bytesNotYetOut() const { return waitingBytes_ + driverQueue(); }

    // Received bytes not yet taken, in line order.
    QByteArray takeReceived();

signals:
    // New bytes can be taken with takeReceived().
    void bytesReceived();
    // The device went away while open (unplugged adapter, closed pseudo-terminal); the line is closed.
    void lineLost();
    // The driver took `count` more of the sent bytes, in order: they are on their way.
    void bytesHandedOver(qint64 count);

private:
    enum class Sends { All, StartedOnly };
    // Hands the driver what it takes now of the waiting sends, in order; the bytes it took.
    qint64 handOver(Sends which);
    // handOver(All), then watches for room while anything is left.
    void writeWaiting();
    qint64 finishStartedSend(const QDeadlineTimer& deadline);
    qsizetype driverQueue() const;
    void dropWaiting();
    void stopWatchingForRoom();
    enum class Line { Working, Lost };
    void closePort(Line line);

    QSerialPort* port_;
    // Sends not yet wholly taken by the driver, oldest first; it has taken frontTaken_ bytes
    // of the first.
    std::deque<QByteArray> waiting_;
    qsizetype frontTaken_ = 0;
    qsizetype waitingBytes_ = 0;
    // Wakes writeWaiting() when the driver has room again; exists only while bytes wait.
    QSocketNotifier* room_ = nullptr;
    int portNumber_ = 2;
    int baudRate_ = 115200;
};
