#pragma once
// The status bar 状态条1: one text part spanning the whole bar, no size grip.
#include <QStatusBar>

class QLabel;

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Part 0 is the only part; other part numbers are ignored.
    void setPartText(int part, const QString& text);
    QString partText(int part) const;

private:
    QLabel* part0_;
};
