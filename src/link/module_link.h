#pragma once
// Subsystem 2: the serial line to the module, commands, receive road, readouts, and the hex
// data page (a HexPage of its own). All of it runs on the window thread but the hex page's thread.
#include "link/hex_page.h"
#include "link/readout_labels.h"
#include "link/receive_road.h"
#include "link/shared_records.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <span>

class QWidget;
class QLabel;
class DialogService;
class HandlerRegistry;
class QPushButton;
class QComboBox;
class QCheckBox;
class QRadioButton;
class QFrame;
class SerialPort;
class StatusBar;
class RepaintPacer;

class ModuleLink {
public:
    ModuleLink(QWidget& window, RepaintPacer& pacer, DialogService& dialogs, uint16_t& recordOptions,
               CurveShared& curves, AttitudeShared& attitude);
    ModuleLink(const ModuleLink&) = delete;
    ModuleLink& operator=(const ModuleLink&) = delete;

    void registerHandlers(HandlerRegistry& registry);
    const LinkFlags& flags() const { return flags_; }

    // Teardown: stops and joins the hex-view thread, if one runs.
    void endHexViewThread() { hexPage_.endHexViewThread(); }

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
    std::array<QLabel*, kReadoutLabelCount> readoutLabels_{};

    HexPage hexPage_;
    ReceiveRoad road_;
    int32_t bytesSent_ = 0;
    // An auto-send tick whose message box is still open: ticks falling due meanwhile are dropped.
    bool autoSendTickRunning_ = false;

    // Receiver of the serial unit's own signals, living on the window thread.
    QObject lineEvents_;
};
