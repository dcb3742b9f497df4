#pragma once
// The one main window: built from the layout table, owns the five subsystems, binds unit
// events to their handlers, runs the start-up steps once built and the teardown when closed.
#include "app/window_position.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/repaint_pacer.h"

#include <QWidget>
#include <cstdint>
#include <memory>

class DialogService;
class ModuleLink;
class CurvePlotter;
class AttitudeView;
class Recorder;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 960;
    static constexpr int kClientHeight = 644;

    explicit MainWindow(DialogService& dialogs);
    ~MainWindow() override;

    ModuleLink& link() { return *link_; }
    CurvePlotter& plotter() { return *plotter_; }
    AttitudeView& attitude() { return *attitude_; }
    Recorder& recorder() { return *recorder_; }
    uint16_t recordOptions() const { return recordOptions_; }
    const HandlerRegistry& handlers() const { return handlers_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void registerShellHandlers();
    void onMainWindowCreated();
    void onMainWindowDestroyed();
    void onShopLinkClicked();

    DialogService& dialogs_;
    uint16_t recordOptions_ = 0;
    HandlerRegistry handlers_;
    std::unique_ptr<CurvePlotter> plotter_;
    std::unique_ptr<AttitudeView> attitude_;
    std::unique_ptr<ModuleLink> link_;
    std::unique_ptr<Recorder> recorder_;
    bool tornDown_ = false;
    FrameCentring centring_;
    RepaintPacer repaintPacer_;
};
