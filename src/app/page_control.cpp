#include "app/page_control.h"

#include <QEvent>
#include <QStackedWidget>

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    if (auto* stack = findChild<QStackedWidget*>())
        stack->installEventFilter(this);
}

QWidget* PageControl::addPage(const QString& title)
{
    auto* page = new QWidget;
    auto* canvas = new QWidget(page);
    canvases_.push_back(canvas);
    addTab(page, title);
    alignCanvases();
    return canvas;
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
