/*
 * Turns the settings file into a Settings record and keeps the record in force. LoadSettings reads
 * the file through IniFile, and FromIni looks up each key and overwrites a default only when the
 * value passes that key's check. The record in force is one function-local static that
 * SetCurrentSettings overwrites and CurrentSettings hands out by reference.
 */
#include "state/settings.h"

#include <cctype>
#include <climits>
#include <string_view>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/text.h"
#include "state/ini_file.h"

namespace vux::state {
namespace {

constexpr const char* kKeyWithoutEquals = "Napaka v datoteki";
// Our own: a FIFO, a folder or a huge file where the settings should be.
constexpr const char* kNotASettingsFile = "Datoteka ni primerna za nastavitve: ";

// Decimal text read the usual way: leading blanks skipped, an optional sign,
// digits up to the first non-digit; no digits give 0. Saturates instead of
// overflowing.
int LeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Kept in long long so that one more digit on a value no larger than INT_MAX cannot overflow
    // before the check; "99999999999" stops at INT_MAX.
    long long magnitude = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > INT_MAX) {
            magnitude = INT_MAX;
            break;
        }
    }
    // A negative value saturates at -INT_MAX, and " -12x" gives -12.
    return static_cast<int>(negative ? -magnitude : magnitude);
}

using text::Upper;

class Reader {
  public:
    Reader(const IniFile& ini, std::vector<std::string>* messages)
        : ini_(ini), messages_(messages) {}

    // The raw 8-bit value, or nothing when the key is absent.
    std::optional<std::string> Raw(const char* key) const {
        std::string value;
        switch (ini_.Find(key, value)) {
            case IniFile::Lookup::Found:
                return value;
            case IniFile::Lookup::NoEquals:
                if (messages_) messages_->push_back(kKeyWithoutEquals);
                return std::nullopt;
            case IniFile::Lookup::Absent:
                break;
        }
        return std::nullopt;
    }

    // An absent or equals-less key leaves `target` as it was, so the default stays.
    void Text(const char* key, std::string& target) const {
        if (auto raw = Raw(key)) target = CurrentCodePage().ToUtf8(*raw);
    }

  private:
    const IniFile& ini_;
    std::vector<std::string>* messages_;
};

Settings FromIni(const IniFile& file, std::vector<std::string>* messages) {
    Settings s;
    Reader ini(file, messages);
    // The sixth entry is CUSTCOMP6, so the sixth line of ourCompany and of custCompany both come
    // from that one key.
    const char* ourKeys[6] = {"OURCOMP1", "OURCOMP2", "OURCOMP3",
                              "OURCOMP4", "OURCOMP5", "CUSTCOMP6"};
    for (int i = 0; i < 6; ++i) ini.Text(ourKeys[i], s.ourCompany[i]);
    const char* custKeys[6] = {"CUSTCOMP1", "CUSTCOMP2", "CUSTCOMP3",
                               "CUSTCOMP4", "CUSTCOMP5", "CUSTCOMP6"};
    for (int i = 0; i < 6; ++i) ini.Text(custKeys[i], s.custCompany[i]);

    if (auto v = ini.Raw("BLOCKSIZE")) {
        int n = LeadingInteger(*v);
        // Only values above 10 replace the default of 10: "8", or "abc" read as 0, keeps 10, while
        // "25" gives 25.
        if (n > 10) s.blockSize = n;
    }
    // UPDATECENA and LOGIN must match exactly, while the other yes/no keys go through Upper first;
    // a value keeps any blanks up to the line end, so "DA " does not turn UPDATECENA on.
    if (auto v = ini.Raw("UPDATECENA"); v && *v == "DA") s.updateCena = true;
    ini.Text("PRENOS_DIR", s.prenosDir);
    if (auto v = ini.Raw("LOGIN"); v && *v == "NE") s.loginRequired = false;
    if (auto v = ini.Raw("POKAZI_ZALOGA"); v && Upper(*v) == "NE") s.pokaziZaloga = false;
    if (auto v = ini.Raw("ZALOGA_MINUS"); v && Upper(*v) == "DA") s.zalogaMinus = true;
    if (auto v = ini.Raw("IZRACUN_MPC"); v && Upper(*v) == "DA") s.izracunMpc = true;
    if (auto v = ini.Raw("BUTTON_HEIGHT")) {
        int n = LeadingInteger(*v);
        // Heights 11 to 49 are kept; anything else leaves buttonHeight unset, so
        // ButtonHeightOrDefault gives 15.
        if (n >= 11 && n <= 49) s.buttonHeight = n;
    }
    if (auto v = ini.Raw("ARTIKLI_KLIK"); v && Upper(*v) == "NE") s.artikliKlik = false;
    return s;
}

Settings& MutableSettings() {
    // Every reference CurrentSettings returns is to this one object, so holders see later
    // SetCurrentSettings calls.
    static Settings settings;
    return settings;
}

}  // namespace

Settings LoadSettings(const std::filesystem::path& file, std::vector<std::string>* messages) {
    Result<IniFile> ini = IniFile::Read(file);
    if (!ini.ok()) {
        // A missing or unreadable file quietly gives the defaults; a file
        // that is no settings file at all is worth saying.
        if (ini.status().IsInvalidArgument() && messages)
            messages->push_back(kNotASettingsFile + file.string());
        return Settings{};
    }
    return FromIni(ini.value(), messages);
}

Settings LoadDeviceSettings(std::vector<std::string>* messages) {
    auto path = CurrentDeviceRoot().Resolve(kSettingsFile);
    // A path that the device root cannot resolve gives the defaults with no message.
    if (!path.ok()) return Settings{};
    return LoadSettings(path.value(), messages);
}

const Settings& CurrentSettings() {
    return MutableSettings();
}

void SetCurrentSettings(const Settings& settings) {
    MutableSettings() = settings;
}

}  // namespace vux::state
