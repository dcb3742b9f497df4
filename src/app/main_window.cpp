/*
 * Builds the fixed-size main window from the layout table, then creates the plotter, attitude
 * view, link and recorder in the order their ties require: the link takes the plotter's and the
 * attitude view's shared records, and the recorder takes the link's flags. Every handler, the
 * window's own and each subsystem's, is added before unit events are bound, and Created is raised
 * last, once everything is wired. Teardown can start from the close event or from the destructor;
 * tornDown_ lets it run only once.
 */
#include "app/main_window.h"

#include "app/event_binder.h"
#include "app/layout_table.h"
#include "app/port_probe.h"
#include "app/settings.h"
#include "app/shop_page.h"
#include "app/unit_builder.h"
#include "app/window_position.h"
#include "attitude/attitude_view.h"
#include "link/module_link.h"
#include "platform/serial/serial_port.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/units.h"
#include "plot/curve_plotter.h"
#include "record/recorder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <chrono>
#include <thread>

namespace {
const char* const kWindowCaption = "Talvex电子";
constexpr int kInitialLeft = 50;
constexpr int kInitialTop = 50;
} // namespace

MainWindow::MainWindow(DialogService& dialogs)
    : dialogs_(dialogs), repaintPacer_(*this, kWindowRepaintInterval)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(defaultGuiFont());
    setFixedSize(kClientWidth, kClientHeight);
    // This is a first place only; the start-up step later centres the frame on the primary screen.
    move(kInitialLeft, kInitialTop);
    // The units exist before any subsystem is made, since each subsystem is handed the window.
    buildUnits(*this, layoutTable());

    plotter_ = std::make_unique<CurvePlotter>(*this, repaintPacer_);
    attitude_ = std::make_unique<AttitudeView>(*this);
    link_ = std::make_unique<ModuleLink>(*this, repaintPacer_, dialogs_, recordOptions_, plotter_->shared(), attitude_->shared());
    recorder_ = std::make_unique<Recorder>(*this, repaintPacer_, dialogs_, recordOptions_, link_->flags());
    registerShellHandlers();
    plotter_->registerHandlers(handlers_);
    attitude_->registerHandlers(handlers_);
    link_->registerHandlers(handlers_);
    recorder_->registerHandlers(handlers_);
    // Binding comes after every add, so each named handler already exists when the table is bound.
    bindUnitEvents(*this, handlers_, bindingTable());

    raiseWindowEvent(handlers_, bindingTable(), UnitEvent::Created);
}

MainWindow::~MainWindow()
{
    // A window destroyed without being closed still stops its threads and saves here; when
    // teardown already ran, the tornDown_ check returns at once.
    onMainWindowDestroyed();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Destroyed is raised before the close is accepted, while every unit and subsystem is still
    // alive.
    raiseWindowEvent(handlers_, bindingTable(), UnitEvent::Destroyed);
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    raiseWindowEvent(handlers_, bindingTable(), UnitEvent::Resized);
}

// Only the window system's own moves tell where the frame stands and how large it is.
void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The window's own move() calls are not spontaneous, so they never feed back into the
    // centring.
    if (!event->spontaneous())
        return;
    const QRect frame = frameGeometry();
    // A position comes back only while the frame still stands where it was centred and its
    // reported size differs, for example once decorations are added, so the frame is centred once
    // more.
    if (const auto position = centring_.frameReported(frame.x(), frame.y(), frame.width(), frame.height()))
        move(position->left, position->top);
}

void MainWindow::registerShellHandlers()
{
    handlers_.add("onMainWindowCreated", [this] { onMainWindowCreated(); });
    handlers_.add("onMainWindowDestroyed", [this] { onMainWindowDestroyed(); });
    handlers_.add("onShopLinkClicked", [this] { onShopLinkClicked(); });
    // Bound so that the binding table is complete; these events need nothing done.
    for (const char* name : {"ignoreWindowEvent4", "ignoreStatsPanelMouse", "ignoreSourceGroupMouse", "ignorePageChanged"})
        handlers_.add(name, [] {});
}

void MainWindow::onMainWindowCreated()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = frameGeometry().size();
    // The frame size read here may lack decorations, which moveEvent corrects later. For example,
    // a 1920 by 1080 screen at the origin and a 960 by 644 frame give left 480 and top 218.
    const WindowPosition position
        = centring_.centre({screen.x(), screen.y(), screen.width(), screen.height()}, outer.width(), outer.height());
    move(position.left, position.top);

    setWindowTitle(QString::fromUtf8(kWindowCaption));

    makeSettingsFolder();

    auto& ports = findUnit<QComboBox>(*this, "组合框2");
    // Only the ports that open at this moment are listed, and the first of them is selected.
    ports.insertItems(0, probeComPorts(findUnit<SerialPort>(*this, "端口1")));
    setComboSelectedIndex(ports, 0);
    setComboSelectedIndex(findUnit<QComboBox>(*this, "组合框3"), 0);

    // Settings are read after the lists are filled, so saved texts replace the defaults just
    // selected; a missing or non-qualifying file leaves those defaults.
    if (const auto settings = qualifyingSettingsFile())
        loadSettings(*this, *settings, recordOptions_);

    plotter_->initPlotGeometry();

    for (const char* box : {"组合框4", "组合框5", "组合框6"})
        setComboSelectedIndex(findUnit<QComboBox>(*this, box), 0);
}

void MainWindow::onShopLinkClicked()
{
    dialogs_.openWebPage(shopPageAddress());
}

void MainWindow::onMainWindowDestroyed()
{
    if (tornDown_)
        return;
    tornDown_ = true;
    // The worker threads end before the GL context is released and before the recorder and the
    // settings are saved.
    attitude_->endAttitudeThread();
    link_->endHexViewThread();
    plotter_->endCurveThread();
    attitude_->releaseGlContext();
    recorder_->saveOnClose();
    saveSettings(*this, recordOptions_);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
