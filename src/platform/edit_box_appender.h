#pragma once
// Appends text at the end of a multi-line edit box the way a log box is written: the caret
// moves to the end of the text and the end is scrolled into view. While the box is hidden (its
// page not shown), moving the caret and scrolling would lay out every appended line for nobody
// to see; the text goes in at the end alone, and the caret and the view follow it once, when
// the box is shown again.
#include <QObject>

class QPlainTextEdit;
class QString;

class EditBoxAppender : public QObject {
public:
    explicit EditBoxAppender(QPlainTextEdit& box);
    ~EditBoxAppender() override;

    void append(const QString& text);
    // Puts the caret at the end of the text and scrolls it into view.
    void showEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit& box_;
    // Text went in while the box was hidden: the caret and the view still have to follow it.
    bool endPending_ = false;
};
