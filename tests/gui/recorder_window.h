#pragma once
// The window fixture for the recorder's tests: a pseudo-terminal mapped as the module's COM
// port, a save folder of the test's own, and the steps the tests repeat.
#include "record_checks.h"
#include "serial_window_fixture.h"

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
    void showValues(const ShownValues& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            unit<QLabel>(recordColumns[i].label).setText(values[i]);
    }

    // One tick of the record timer, as the timer raises it.
    void tick() { window().recorder().onRecordTick(); }

    // Opens the port and records `rows` rows of sampleValues(0), (1), … into the save folder
    // under `name`, ticking by hand (the interval is an hour).
    void recordSampleRows(const QString& name, int rows)
    {
        ASSERT_NO_FATAL_FAILURE(openPortChecked());
        setUp(QStringLiteral("1"), "单选框h", saveDir.path(), name);
        click("按钮记录");
        ASSERT_EQ(caption(), QStringLiteral("停止"));
        for (int i = 0; i < rows; ++i) {
            showValues(sampleValues(i));
            tick();
        }
    }

    // Clicks "停止" for a stop that saves without a word, and reads back the workbook at `path`.
    QJsonObject stopAndReadBack(const QString& path)
    {
        click("按钮记录");
        EXPECT_TRUE(takeMessages().empty());
        EXPECT_EQ(caption(), QStringLiteral("开始"));
        return sheetOf(path);
    }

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

    QTemporaryDir saveDir;
};
