#include "app/main_window.h"

#include "attitude/attitude_view.h"
#include "link/module_link.h"
#include "plot/curve_plotter.h"
#include "record/recorder.h"

#include <QCloseEvent>
#include <chrono>
#include <thread>

MainWindow::MainWindow(DialogService& dialogs) : dialogs_(dialogs)
{
    setFixedSize(960, 644);
    plotter_ = std::make_unique<CurvePlotter>(*this);
    attitude_ = std::make_unique<AttitudeView>(*this);
    link_ = std::make_unique<ModuleLink>(*this, dialogs_, recordOptions_, plotter_->shared(), attitude_->shared());
    recorder_ = std::make_unique<Recorder>(*this, dialogs_, recordOptions_, link_->flags());
    plotter_->registerHandlers(handlers_);
    attitude_->registerHandlers(handlers_);
    link_->registerHandlers(handlers_);
    recorder_->registerHandlers(handlers_);
}

MainWindow::~MainWindow()
{
    onMainWindowDestroyed();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    onMainWindowDestroyed();
    event->accept();
}

void MainWindow::onMainWindowDestroyed()
{
    if (tornDown_)
        return;
    tornDown_ = true;
    attitude_->endAttitudeThread();
    link_->endHexViewThread();
    plotter_->endCurveThread();
    attitude_->releaseGlContext();
    recorder_->saveOnClose();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
