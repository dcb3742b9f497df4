/*
 * Saves and restores seven control values in an INI profile whose bytes are CP936. kKeys drives
 * both directions in one order: combo and edit texts are read or set by unit name, while the
 * time-unit key holds the recordOptions word instead. Loading needs a file with exactly two
 * sections; saving sets only the listed keys in the existing profile and skips a file that
 * SmallFile will not let it replace.
 */
#include "app/settings.h"

#include "link/output_boxes.h"
#include "platform/files/small_file.h"
#include "platform/text/text.h"
#include "platform/text/text_qt.h"
#include "platform/widgets/units.h"
#include "record/record_interval.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <cstdlib>

namespace {
// RecordOptions rows have no unit (null) and bypass controlText and setControlText entirely.
enum class Target { ComboText, EditText, RecordOptions };

struct SettingKey {
    const char* section;
    const char* key;
    const char* unit;
    Target target;
    // This applies on save only; the port row is stored in upper case, such as "COM3".
    bool upperCase;
};

// In the order they are written and read.
constexpr SettingKey kKeys[] = {
    {"模块配置", "端口", "组合框2", Target::ComboText, true},
    {"模块配置", "波特率", "组合框3", Target::ComboText, false},
    {"软件配置", "发送", "组合框1", Target::ComboText, false},
    {"软件配置", "时间间隔", "编辑框周期", Target::EditText, false},
    {"软件配置", "时间单位", nullptr, Target::RecordOptions, false},
    {"软件配置", "文件名", "编辑框4保存文件名", Target::EditText, false},
    {"软件配置", "文件位置", "编辑框3保存位置", Target::EditText, false},
};

// Section and key names are UTF-8 literals, but the file holds CP936 bytes, so every lookup
// converts them first.
std::string cp936(const char* utf8)
{
    return text::utf8ToCp936(utf8);
}

QString controlText(QWidget& window, const SettingKey& key)
{
    if (key.target == Target::ComboText)
        return findUnit<QComboBox>(window, key.unit).currentText();
    // Every target other than ComboText is read as a line edit; callers never pass RecordOptions
    // here.
    return findUnit<QLineEdit>(window, key.unit).text();
}

void setControlText(QWidget& window, const SettingKey& key, const QString& value)
{
    // setEditText puts the text in the edit field even when it matches no list item.
    if (key.target == Target::ComboText)
        findUnit<QComboBox>(window, key.unit).setEditText(value);
    else
        findUnit<QLineEdit>(window, key.unit).setText(value);
}
} // namespace

std::filesystem::path settingsFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base = configHome != nullptr ? std::filesystem::path(configHome) : std::filesystem::path();
    // An unset, empty or relative XDG_CONFIG_HOME all fall back to ~/.config.
    if (base.empty() || base.is_relative())
        base = std::filesystem::path(QDir::homePath().toStdString()) / ".config";
    return base / "Talvex Electronic";
}

std::filesystem::path settingsFile()
{
    return settingsFolder() / "Velmora.ini";
}

void makeSettingsFolder()
{
    makeFolders(settingsFolder());
}

std::string recordOptionsText(uint16_t word)
{
    // For example, 0x8001 is stored as "-32767".
    return text::toText(static_cast<int16_t>(word));
}

uint16_t recordOptionsFromText(std::string_view cp936)
{
    // Negative values wrap back to the stored bits: "-32767" gives -32767, which as 32 bits is
    // 0xFFFF8001 and masks to 0x8001.
    return static_cast<uint16_t>(static_cast<uint32_t>(text::toInteger(cp936)) & 0xFFFFu);
}

std::optional<IniProfile> qualifyingSettingsFile()
{
    const SmallFile file(settingsFile());
    if (!file.contents())
        return std::nullopt;
    IniProfile profile(*file.contents());
    // A file with any other section count is ignored as a whole.
    if (profile.sectionCount() != 2)
        return std::nullopt;
    return profile;
}

void saveSettings(QWidget& window, uint16_t recordOptions)
{
    const SmallFile file(settingsFile());
    // A file that may not be replaced is left untouched, and nothing is reported.
    if (!file.replaceable())
        return;
    // A missing file starts from an empty profile.
    IniProfile profile(file.contents().value_or(std::string()));
    for (const SettingKey& key : kKeys) {
        std::string value = key.target == Target::RecordOptions ? recordOptionsText(recordOptions)
                                                                : text::qStringToCp936(controlText(window, key));
        if (key.upperCase)
            value = text::toUpperCase(value);
        profile.setValue(cp936(key.section), cp936(key.key), value);
    }
    file.replace(profile.bytes());
}

void loadSettings(QWidget& window, const IniProfile& profile, uint16_t& recordOptions)
{
    for (const SettingKey& key : kKeys) {
        const std::string value = profile.value(cp936(key.section), cp936(key.key));
        if (key.target == Target::RecordOptions)
            recordOptions = recordOptionsFromText(value);
        else
            setControlText(window, key, text::cp936ToQString(value));
    }
    for (const OutputBox& box : kOutputBoxes) {
        // Boxes are only ever ticked here, never unticked.
        if (recordOptions & box.bit)
            findUnit<QAbstractButton>(window, box.unit).setChecked(true);
    }
    // The first set time-unit bit selects its box.
    for (const TimeUnitBox& box : kTimeUnitBoxes) {
        // The order of kTimeUnitBoxes decides which bit wins; any later set bits are ignored.
        if (recordOptions & timeUnitBit(box.unit)) {
            findUnit<QAbstractButton>(window, box.box).setChecked(true);
            break;
        }
    }
}
