#pragma once
// The settings file: seven keys saved from the controls at teardown and restored at start-up.
// It lives at $XDG_CONFIG_HOME/Talvex Electronic/Velmora.ini (~/.config when unset).
#include "platform/text/ini_profile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

std::filesystem::path settingsFolder();
std::filesystem::path settingsFile();

// Makes the settings folder, with whichever folders above it are missing (a new account may
// have no ~/.config), by the file's own rules for links (see makeFolders). Silent: a folder
// that cannot be made only leaves the settings unsaved.
void makeSettingsFolder();

// recordOptions as stored: the word taken as signed 16-bit, in decimal (0xFFFF gives "-1").
std::string recordOptionsText(uint16_t word);
// The low 16 bits of the text's leading integer; 0 when it has no digits.
uint16_t recordOptionsFromText(std::string_view cp936);

// The file's contents when it qualifies (see SmallFile) and lists exactly two sections;
// otherwise it is not read.
std::optional<IniProfile> qualifyingSettingsFile();

// Writes the seven keys from the controls, keeping every other byte of the file; a file that
// is missing is made, one that does not qualify or may not be written is left as it is.
// Failures are silent.
void saveSettings(QWidget& window, uint16_t recordOptions);
// Restores the seven keys into the controls and recordOptions, then ticks the boxes of its bits.
void loadSettings(QWidget& window, const IniProfile& file, uint16_t& recordOptions);
