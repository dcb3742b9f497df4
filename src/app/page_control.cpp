#include "app/page_control.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    if (auto* stack = findChild<QStackedWidget*>())
        stack->installEventFilter(this);
}

QWidget* PageControl::addPage(const QString& title)
{
    auto* page = new QWidget;
    auto* canvas = new QWidget(page);
    // The canvas stays transparent over the page's ground; the labels on it, which paint their
    // ground, take that colour from it.
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, pageGround());
    canvas->setPalette(palette);
    canvases_.push_back(canvas);
    addTab(page, title);
    alignCanvases();
    return canvas;
}

QColor PageControl::pageGround() const
{
    // Some styles give the page a shade of its own: take it from the page frame as drawn.
    constexpr int kSide = 16;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, kSide, kSide);
    QImage frame(kSide, kSide, QImage::Format_RGB32);
    frame.fill(palette().color(QPalette::Window));
    QPainter painter(&frame);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    painter.end();
    return frame.pixelColor(kSide / 2, kSide / 2);
}

bool PageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        alignCanvases();
    return QTabWidget::eventFilter(watched, event);
}

void PageControl::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    alignCanvases();
}

void PageControl::showEvent(QShowEvent* event)
{
    QTabWidget::showEvent(event);
    alignCanvases();
}

void PageControl::alignCanvases()
{
    for (QWidget* canvas : canvases_) {
        QWidget* page = canvas->parentWidget();
        const QPoint pageOrigin = page->parentWidget() != nullptr
            ? page->parentWidget()->geometry().topLeft() + page->pos()
            : QPoint();
        canvas->setGeometry(QRect(-pageOrigin, size()));
    }
}
