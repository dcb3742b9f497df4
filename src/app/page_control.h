#pragma once
// The page control 高级选择夹1. Units on its pages are placed relative to the control's own
// top-left corner, whatever height the tab strip takes: each page holds a canvas that is kept
// aligned with the control, and the units sit on the canvas.
#include <QTabWidget>
#include <vector>

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Adds a page and returns the canvas that its units go on.
    QWidget* addPage(const QString& title);
    QWidget* canvas(int page) const { return canvases_.at(page); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void alignCanvases();
    // The colour the style paints inside a page.
    QColor pageGround() const;

    std::vector<QWidget*> canvases_;
};
