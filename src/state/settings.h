// The program's settings: one record read once at start from the settings
// file "\My documents\vux.ini" and only read afterwards. Every subsystem
// reads it from here.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vux::state {

inline constexpr const char* kSettingsFile = "\\My documents\\vux.ini";

// Texts are UTF-8 (converted from the file's 8-bit code page).
struct Settings {
    std::array<std::string, 6> ourCompany;   // OURCOMP1..5, then CUSTCOMP6
    std::array<std::string, 6> custCompany;  // CUSTCOMP1..6
    int blockSize = 10;                      // rows the table-bound grid reads at a time
    bool updateCena = false;                 // line prices may be edited
    std::string prenosDir;                   // exchange folder of the host
    bool loginRequired = true;
    bool pokaziZaloga = true;         // stock shown on line entry
    bool zalogaMinus = false;         // stock may go below zero; missing rows are made
    bool izracunMpc = false;          // retail price computed and shown
    std::optional<int> buttonHeight;  // unset: the main screen uses its own default
    bool artikliKlik = true;          // article list headings re-order the list

    static constexpr int kDefaultButtonHeight = 15;
    int ButtonHeightOrDefault() const { return buttonHeight.value_or(kDefaultButtonHeight); }
};

// Reads every key of `file` in the documented order and applies its rule to
// the defaults. A missing file gives the defaults. This library shows no
// windows: the messages the reading gives ("Napaka v datoteki" once per key
// line without "=", a file that cannot be read as settings) are appended to
// `messages` when given, for the caller to show.
Settings LoadSettings(const std::filesystem::path& file,
                      std::vector<std::string>* messages = nullptr);

// LoadSettings on the settings file under the current device root.
Settings LoadDeviceSettings(std::vector<std::string>* messages = nullptr);

// The record in force for the program.
const Settings& CurrentSettings();
void SetCurrentSettings(const Settings& settings);

}  // namespace vux::state
