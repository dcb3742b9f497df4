#include "attitude/attitude_view.h"

#include "attitude/attitude_renderer.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/widgets/handler_registry.h"
#include "platform/widgets/picture_panel.h"
#include "platform/widgets/units.h"

#include <QOffscreenSurface>
#include <QRadioButton>
#include <QScrollBar>
#include <chrono>
#include <pthread.h>
#include <system_error>

namespace {
constexpr std::chrono::milliseconds kPassPause{100};
}

AttitudeView::AttitudeView(QWidget& window)
    : panel_(findUnit<PicturePanel>(window, "画板1")),
      eulerBox_(findUnit<QRadioButton>(window, "单选框欧拉角")),
      quaternionBox_(findUnit<QRadioButton>(window, "单选框四元数")),
      offBox_(findUnit<QRadioButton>(window, "单选框1"))
{
    // The thread never reads the scroll bar itself: its position is mirrored here.
    auto& headingBar = findUnit<QScrollBar>(window, "横向滚动条1");
    headingOffset_.store(headingBar.value());
    headingMirror_ = QObject::connect(&headingBar, &QScrollBar::valueChanged, [this](int position) {
        headingOffset_.store(position);
        wakeForChange();
    });
}

AttitudeView::~AttitudeView()
{
    QObject::disconnect(headingMirror_);
    endAttitudeThread();
    releaseGlContext();
}

void AttitudeView::registerHandlers(HandlerRegistry& registry)
{
    registry.add("onEulerSourceSelected", [this] { onSourceSelected(eulerBox_); });
    registry.add("onQuaternionSourceSelected", [this] { onSourceSelected(quaternionBox_); });
    registry.add("onAttitudeOffSelected", [this] { onAttitudeOffSelected(); });
    // 画板1 repaints from the last picture posted to it; the window thread has nothing to draw.
    registry.add("onAttitudePanelEvent", [] {});
}

void AttitudeView::onSourceSelected(const QRadioButton& box)
{
    // Either source box starts the same view: what is drawn follows the kind of sample stored.
    if (!box.isChecked() || attitudeRunning_.load() != 0)
        return;
    startView();
}

void AttitudeView::onAttitudeOffSelected()
{
    if (!offBox_.isChecked() || attitudeRunning_.load() != 1)
        return;
    // The thread sees this after its current pass and its pause, then releases GL and ends.
    attitudeRunning_.store(0);
    wakeForChange();
}

void AttitudeView::startView()
{
    // A stopped thread may still be finishing its last pass: never two threads drawing.
    endAttitudeThread();
    surface_ = makeLegacyGlSurface();
    attitudeRunning_.store(1);
    try {
        attitudeThread_ = std::thread(&AttitudeView::runAttitudeLoop, this, surface_.get(), panel_.size());
        threadStarts_.fetch_add(1);
    } catch (const std::system_error&) {
        // The box stays ticked; a later click on it tries again.
        attitudeRunning_.store(0);
    }
}

void AttitudeView::endAttitudeThread()
{
    if (!attitudeThread_.joinable())
        return;
    {
        std::lock_guard lock(wakeLock_);
        endRequested_ = true;
    }
    wake_.notify_all();
    wakeForChange();
    attitudeThread_.join();
    std::lock_guard lock(wakeLock_);
    endRequested_ = false;
}

bool AttitudeView::waitBetweenPasses()
{
    std::unique_lock lock(wakeLock_);
    return !wake_.wait_for(lock, kPassPause, [this] { return endRequested_.load(); });
}

bool AttitudeView::waitForChange(int heading, const AttitudeSample& sample)
{
    std::unique_lock lock(shared_.attitudeLock);
    shared_.sampleStored.wait(lock, [&] {
        return shared_.attitudeSample != sample || headingOffset_.load() != heading || attitudeRunning_.load() != 1
            || endRequested_.load();
    });
    return attitudeRunning_.load() == 1 && !endRequested_.load();
}

void AttitudeView::wakeForChange()
{
    // Taking the lock orders this after a waiter's test of what changed: the notify cannot fall
    // between its test and its sleep.
    { std::lock_guard lock(shared_.attitudeLock); }
    shared_.sampleStored.notify_all();
}

void AttitudeView::runAttitudeLoop(QOffscreenSurface* surface, QSize panelSize)
{
    pthread_setname_np(pthread_self(), "attitude");
    AttitudeRenderer renderer(*surface, panelSize);
    if (!renderer.firstPicture().isNull())
        panel_.postPicture(renderer.firstPicture());
    renderer.setupProjection();
    bool goOn = true;
    while (goOn) {
        AttitudeSample sample;
        {
            std::lock_guard lock(shared_.attitudeLock);
            sample = shared_.attitudeSample;
        }
        const int heading = headingOffset_.load();
        passes_.fetch_add(1);
        const QImage picture = renderer.drawPass(heading, sample);
        if (!picture.isNull()) {
            panel_.postPicture(picture);
            picturesDrawn_.fetch_add(1);
        }
        // The flag is tested after the pause: a stop ends the thread at the end of this pass.
        // With nothing new after the pause a pass would show the same picture: sleep instead.
        goOn = waitBetweenPasses() && attitudeRunning_.load() == 1 && waitForChange(heading, sample);
    }
    renderer.releaseGlContext();
    // Once the view has ended its picture lasts only until the panel is next repainted.
    panel_.dropPicture();
}

void AttitudeView::releaseGlContext()
{
    // Context and framebuffer were freed by the thread as it ended; what is left is the
    // window-thread surface, and only once no thread can use it any more.
    if (!attitudeThread_.joinable())
        surface_.reset();
}
