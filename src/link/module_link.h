#pragma once
// Subsystem 2: the serial line to the module, commands, receive road, readouts, hex data page.
// Everything runs on the window thread except the hex-view loop, which only takes text and
// posts it to the window thread.
#include "link/hex_capture.h"
#include "link/readout_labels.h"
#include "link/receive_road.h"
#include "link/shared_records.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

class QWidget;
class QLabel;
class DialogService;
class HandlerRegistry;
class QPushButton;
class QComboBox;
class QCheckBox;
class QRadioButton;
class QFrame;
class StreamEditBox;
class SerialPort;
class StatusBar;
class RepaintPacer;

class ModuleLink {
public:
    ModuleLink(QWidget& window, RepaintPacer& pacer, DialogService& dialogs, uint16_t& recordOptions,
               CurveShared& curves, AttitudeShared& attitude);
    ~ModuleLink();
    ModuleLink(const ModuleLink&) = delete;
    ModuleLink& operator=(const ModuleLink&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    const LinkFlags& flags() const { return flags_; }

    // Teardown: stops and joins the hex-view thread, if one runs.
    void endHexViewThread();

    int32_t bytesSent() const { return bytesSent_; }
    const ReceiveRoad& receiveRoad() const { return road_; }

private:
    // Serial port control.
    void onPortButtonClicked();
    void openPort();
    void closePort();
    void onLineLost();

    // Receive road and readouts.
    void onSerialByteReceived();
    // Window thread, before each repaint and for whoever reads a label: the held texts.
    void showLabelUpdates();
    void onStatsButtonClicked();

    // Command sending.
    bool portOpenOrTell();
    void sendToModule(std::span<const uint8_t> bytes);
    void onBytesHandedOver(int64_t count);
    void sendCommandText();
    void onSendClicked();
    void onAutoSendTick();
    void onAutoSendToggled();
    void onCommandPresetSelected();

    // Module configuration.
    void onCalibrateClicked();
    void onSetModuleBaudClicked();
    void onWriteOutputConfigClicked();
    void onClearCountersClicked();
    // The clicked box's partner takes the opposite state (no event fires for it).
    void pairOpposite(const char* clicked, const char* partner);

    // Hex data page.
    void onHexViewButtonClicked();
    void onClearHexViewClicked();
    void runHexViewLoop();
    // Hex-view thread: adds taken text to the handover.
    void handOverHexText(std::string& text, std::chrono::steady_clock::time_point now);
    // Hex-view thread: asks the window thread to pick the handover up, unless it is on it.
    void postHexPickUp();
    // Window thread, at each repaint: appends what the hex-view thread handed over.
    void pickUpHexText();
    void appendHandedOver();
    void appendHexSlices(std::shared_ptr<const std::string> text, std::size_t from);
    void finishHexAppend();
    // When the handover that waits for the window thread got its text; none when it is empty.
    std::optional<std::chrono::steady_clock::time_point> hexHandoverWaitingSince();
    void appendHexText(std::string_view text);

    void setStatusText(const QString& text);
    void showTxCount();

    QWidget& window_;
    RepaintPacer& pacer_;
    DialogService& dialogs_;
    uint16_t& recordOptions_;
    LinkFlags flags_;

    // Units, found by name once.
    SerialPort& serial_;
    StatusBar& statusBar_;
    QPushButton& portButton_;
    QComboBox& portBox_;
    QComboBox& baudBox_;
    QComboBox& commandBox_;
    QComboBox& periodBox_;
    QCheckBox& autoSendBox_;
    QTimer& autoSendTimer_;
    QTimer& recordTimer_;
    QPushButton& statsButton_;
    QFrame& statsPanel_;
    QRadioButton& eulerSource_;
    QRadioButton& quaternionSource_;
    QLabel& txLabel_;
    QPushButton& hexViewButton_;
    StreamEditBox& hexBox_;
    std::array<QLabel*, kReadoutLabelCount> readoutLabels_{};

    HexCapture hex_;
    ReceiveRoad road_;
    int32_t bytesSent_ = 0;
    // An auto-send tick whose message box is still open: ticks falling due meanwhile are dropped.
    bool autoSendTickRunning_ = false;

    std::thread hexViewThread_;
    // Text taken by the hex-view thread for the window thread, which picks it up with its
    // repaints; the thread posts only for text left waiting (the line fell silent).
    std::mutex hexHandoverLock_;
    std::string hexHandover_;                                // guarded by hexHandoverLock_
    std::chrono::steady_clock::time_point hexHandedOverAt_;  // guarded: when hexHandover_ got its text
    // Set while the window thread appends handed-over text or a pick-up is posted to it: posts
    // never pile up, and slices of one text are never overtaken by the next.
    std::atomic<bool> hexAppendPending_{false};
    // Receiver of the hex-view thread's posts, living on the window thread.
    std::unique_ptr<QObject> hexSink_;
};
