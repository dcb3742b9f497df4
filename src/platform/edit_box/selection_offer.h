#pragma once
// A box's selection offered as the X11 primary selection. The text is made when a program asks
// for it (a middle click), not at every selection: a selection may hold hours of stream, and a
// drag or Shift+arrows changes it at every step.
#include <QMimeData>
#include <functional>

class SelectionOffer : public QMimeData {
public:
    // Gives the offered text when it is asked for; an empty text when there is none any more.
    explicit SelectionOffer(std::function<QString()> text) : text_(std::move(text)) {}

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::function<QString()> text_;
};
