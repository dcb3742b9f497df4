#pragma once
// The window fixture for the recorder's tests: a pseudo-terminal mapped as the module's COM
// port, a save folder of the test's own, and the steps the tests repeat.
#include "serial_window_fixture.h"
#include "workbook_reader.h"

#include "record/record_sheet.h"
#include "record/recorder.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class RecorderWindowTest : public SerialWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(saveDir.isValid());
        SerialWindowFixture::SetUp();
    }

    void closePort()
    {
        click("按钮5");
        ASSERT_EQ(textOf("按钮5"), QStringLiteral("打开串口"));
    }

    // Interval, unit, folder and name as a user types them.
    void setUp(const QString& interval, const char* unitBox, const QString& folder, const QString& name)
    {
        typeText("编辑框周期", interval);
        click(unitBox);
        typeText("编辑框3保存位置", folder);
        typeText("编辑框4保存文件名", name);
    }

    // The readout labels as the link would have written them.
    void showValues(const RecordSheet::Values& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            unit<QLabel>(recordColumns[i].label).setText(values[i]);
    }

    static RecordSheet::Values valuesOf(int seed)
    {
        RecordSheet::Values values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = i < 3 ? QString::number(seed + 0.25 * double(i) - 1.5, 'f', 2) : QString::number(seed * 100 - int(i));
        return values;
    }

    // One tick of the record timer, as the timer raises it.
    void tick() { window().recorder().onRecordTick(); }

    QTimer& recordTimer() { return unit<QTimer>("时钟1"); }
    QString caption() { return textOf("按钮记录"); }
    QString savePath(const QString& name) const { return saveDir.filePath(name + QStringLiteral(".xlsx")); }

    // The messages shown since the last call.
    std::vector<RecordingDialogs::Message> takeMessages()
    {
        std::vector<RecordingDialogs::Message> shown;
        shown.swap(dialogs.messages);
        return shown;
    }

    // Sheet `index` of the saved workbook as openpyxl reads it (fails the test when unreadable).
    static QJsonObject sheetOf(const QString& path, int index = 0)
    {
        QString error;
        const QJsonObject book = readWorkbook(path, &error);
        EXPECT_FALSE(book.isEmpty()) << error.toStdString();
        return book[QStringLiteral("sheets")].toArray().at(index).toObject();
    }

    static QJsonArray rowsOf(const QJsonObject& sheet) { return sheet[QStringLiteral("rows")].toArray(); }

    static QJsonArray cellOf(const QJsonObject& sheet, int row, int column)
    {
        return rowsOf(sheet).at(row - 1).toArray().at(column).toArray();   // empty when absent
    }

    QTemporaryDir saveDir;
};
