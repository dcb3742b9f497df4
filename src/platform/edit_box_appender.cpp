/*
 * Appends text to a plain text box like a log. While the box is visible, the caret and the view
 * follow each append. While it is hidden, only the document grows, and the box's next Show event
 * makes them follow once.
 */
#include "platform/edit_box_appender.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

EditBoxAppender::EditBoxAppender(QPlainTextEdit& box) : box_(box)
{
    box_.installEventFilter(this);
}

EditBoxAppender::~EditBoxAppender()
{
    box_.removeEventFilter(this);
}

void EditBoxAppender::append(const QString& text)
{
    if (!box_.isVisible()) {
        // A cursor of the document's own inserts the text without moving the box's caret or
        // scrolling the view.
        QTextCursor end(box_.document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        endPending_ = true;
        return;
    }
    box_.moveCursor(QTextCursor::End);
    box_.insertPlainText(text);
    box_.ensureCursorVisible();
}

void EditBoxAppender::showEnd()
{
    endPending_ = false;
    box_.moveCursor(QTextCursor::End);
    box_.ensureCursorVisible();
}

bool EditBoxAppender::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &box_ && event->type() == QEvent::Show && endPending_)
        showEnd();
    // Returning false leaves every event, Show included, to the box as usual.
    return false;
}
