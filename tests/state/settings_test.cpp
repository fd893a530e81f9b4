/*
 * Tests how device settings are read from an ini-style file into Settings, and the IniFile lookups
 * beneath them. A key matches the first line that begins with it, so a later line cannot override
 * it, and a longer key with the same beginning matches too. The value runs from after the = up to
 * the next = or the line end. Lines are read in pieces of 49 characters, each matched on its own.
 * Problems come back as messages; missing, malformed or out-of-range values leave the defaults.
 */
#include "state/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "state/ini_file.h"
#include "support/test_device.h"

namespace vux::state {
namespace {

using vux::testing::TestDevice;

TEST(Settings, NoFileGivesDefaults) {
    TestDevice device;
    std::vector<std::string> messages;
    // With no settings file at all, loading adds no message and every field keeps its default.
    Settings s = LoadDeviceSettings(&messages);
    EXPECT_TRUE(s.loginRequired);
    EXPECT_TRUE(s.pokaziZaloga);
    EXPECT_FALSE(s.zalogaMinus);
    EXPECT_FALSE(s.izracunMpc);
    EXPECT_FALSE(s.updateCena);
    EXPECT_TRUE(s.artikliKlik);
    // With no height set, ButtonHeightOrDefault supplies 15.
    EXPECT_EQ(s.ButtonHeightOrDefault(), 15);
    EXPECT_FALSE(s.buttonHeight.has_value());
    EXPECT_EQ(s.blockSize, 10);
    EXPECT_EQ(s.prenosDir, "");
    for (const auto& line : s.ourCompany) EXPECT_EQ(line, "");
    EXPECT_TRUE(messages.empty());
}

// One ini text, the condition the loaded Settings must meet, and a label for failure output.
struct RuleCase {
    const char* ini;
    std::function<bool(const Settings&)> holds;
    const char* what;
};

TEST(Settings, KeyRules) {
    // BUTTON_HEIGHT is taken only from 11 to 49. BLOCKSIZE reads digits after leading blanks up to
    // the first non-digit, so "  25x" gives 25, while no digits keep 10. LOGIN turns off only for
    // exactly NE. POKAZI_ZALOGA, ZALOGA_MINUS, IZRACUN_MPC and ARTIKLI_KLIK ignore letter case,
    // but UPDATECENA does not.
    const RuleCase cases[] = {
        {"BLOCKSIZE=10\n", [](const Settings& s) { return s.blockSize == 10; }, "10 keeps 10"},
        {"BLOCKSIZE=11\n", [](const Settings& s) { return s.blockSize == 11; }, "11 taken"},
        {"BLOCKSIZE=abc\n", [](const Settings& s) { return s.blockSize == 10; }, "no number"},
        {"BLOCKSIZE=  25x\n", [](const Settings& s) { return s.blockSize == 25; },
         "leading blanks, digits up to the first non-digit"},
        {"BLOCKSIZE=99999999999999\n", [](const Settings& s) { return s.blockSize > 10; },
         "huge number does not overflow into a negative"},
        {"BUTTON_HEIGHT=10\n", [](const Settings& s) { return s.ButtonHeightOrDefault() == 15; },
         "10 ignored"},
        {"BUTTON_HEIGHT=50\n", [](const Settings& s) { return s.ButtonHeightOrDefault() == 15; },
         "50 ignored"},
        {"BUTTON_HEIGHT=49\n", [](const Settings& s) { return s.ButtonHeightOrDefault() == 49; },
         "49 taken"},
        {"BUTTON_HEIGHT=11\n", [](const Settings& s) { return s.ButtonHeightOrDefault() == 11; },
         "11 taken"},
        {"LOGIN=ne\n", [](const Settings& s) { return s.loginRequired; }, "LOGIN case-sensitive"},
        {"LOGIN=NE\n", [](const Settings& s) { return !s.loginRequired; }, "LOGIN=NE off"},
        {"LOGIN=NE \n", [](const Settings& s) { return s.loginRequired; },
         "trailing blank is part of the value"},
        {"LOGIN= NE\n", [](const Settings& s) { return s.loginRequired; },
         "leading blank is part of the value"},
        {"LOGIN =NE\n", [](const Settings& s) { return !s.loginRequired; },
         "blank before = still matches"},
        {"LOGIN=NE\nLOGIN=DA\n", [](const Settings& s) { return !s.loginRequired; },
         "first line wins"},
        {"LOGIN=NE\r\n", [](const Settings& s) { return !s.loginRequired; }, "CR-LF line end"},
        {"LOGIN=NE", [](const Settings& s) { return !s.loginRequired; }, "no final line end"},
        {"LOGINX=NE\n", [](const Settings& s) { return !s.loginRequired; },
         "longer key with the same beginning matches"},
        {"login=NE\n", [](const Settings& s) { return s.loginRequired; }, "key case-sensitive"},
        {"POKAZI_ZALOGA=ne\n", [](const Settings& s) { return !s.pokaziZaloga; },
         "POKAZI_ZALOGA case-insensitive"},
        {"POKAZI_ZALOGA=DA\n", [](const Settings& s) { return s.pokaziZaloga; }, "DA keeps on"},
        {"UPDATECENA=da\n", [](const Settings& s) { return !s.updateCena; },
         "UPDATECENA case-sensitive"},
        {"UPDATECENA=DA\n", [](const Settings& s) { return s.updateCena; }, "UPDATECENA on"},
        {"UPDATECENA=DA\r\n", [](const Settings& s) { return s.updateCena; }, "on with CR-LF"},
        {"ZALOGA_MINUS=da\n", [](const Settings& s) { return s.zalogaMinus; }, "ZALOGA_MINUS"},
        {"IZRACUN_MPC=Da\n", [](const Settings& s) { return s.izracunMpc; }, "IZRACUN_MPC"},
        {"IZRACUN_MPC=DA=NE\n", [](const Settings& s) { return s.izracunMpc; },
         "value ends at the next ="},
        {"ARTIKLI_KLIK=Ne\n", [](const Settings& s) { return !s.artikliKlik; }, "ARTIKLI_KLIK"},
        {"PRENOS_DIR=\\Storage Card\\prenos\n",
         [](const Settings& s) { return s.prenosDir == "\\Storage Card\\prenos"; }, "PRENOS_DIR"},
        {"OURCOMP1=\nOURCOMP2=Trgovina\n",
         [](const Settings& s) { return s.ourCompany[0] == "" && s.ourCompany[1] == "Trgovina"; },
         "empty value"},
        {"CUSTCOMP6=Sesti\n",
         [](const Settings& s) {
             return s.ourCompany[5] == "Sesti" && s.custCompany[5] == "Sesti";
         },
         "CUSTCOMP6 fills both sixth lines"},
        {"CUSTCOMP10=deset\nCUSTCOMP1=ena\n",
         [](const Settings& s) { return s.custCompany[0] == "deset"; },
         "CUSTCOMP1 takes the first line beginning with it"},
        {"OURCOMP1=\xc8\x8a\x8e\n", [](const Settings& s) { return s.ourCompany[0] == "ČŠŽ"; },
         "8-bit value converted from the code page"},
        // "OURCOMP1=" leaves 40 value characters in the 49-character piece.
        {"OURCOMP1=0123456789012345678901234567890123456789ABCDEF\n",
         [](const Settings& s) {
             // "OURCOMP1=" is 9 characters, so a 49-character piece leaves 40 for the value. The
             // rest, ABCDEF, starts a new piece that matches no key.
             return s.ourCompany[0] == "0123456789012345678901234567890123456789";
         },
         "value cut at the end of the piece"},
        // The rest of a long line is a piece of its own and may match a key.
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXLOGIN=NE\n",
         [](const Settings& s) { return !s.loginRequired; }, "continuation piece"},
    };
    // A fresh device per case keeps one case's settings file from reaching the next, and no case
    // may produce a message.
    for (const RuleCase& c : cases) {
        TestDevice device;
        device.WriteSettings(c.ini);
        std::vector<std::string> messages;
        Settings s = LoadDeviceSettings(&messages);
        EXPECT_TRUE(c.holds(s)) << c.what << " [" << c.ini << "]";
        EXPECT_TRUE(messages.empty()) << c.what;
    }
}

TEST(Settings, KeyLineWithoutEqualsSaysSoAndKeepsDefault) {
    TestDevice device;
    // The bare LOGIN line is the first line beginning with LOGIN, so it is the one used. Having no
    // =, it gives a message and keeps the default, and the later LOGIN=NE is never reached.
    // OURCOMP1 is still read.
    device.WriteSettings("OURCOMP1=Podjetje\nLOGIN\nLOGIN=NE\n");
    std::vector<std::string> messages;
    Settings s = LoadDeviceSettings(&messages);
    EXPECT_TRUE(s.loginRequired);
    EXPECT_EQ(s.ourCompany[0], "Podjetje");
    EXPECT_EQ(messages, std::vector<std::string>{"Napaka v datoteki"});
}

TEST(IniFile, MissingFileOrKey) {
    TestDevice device;
    // A missing file is a NotFound status from Read, not an empty IniFile.
    EXPECT_TRUE(IniFile::Read(device.root() / "none.ini").status().IsNotFound());
    IniFile ini = IniFile::FromBytes("A=1\n");
    std::string value = "unchanged";
    // An absent key leaves the out value as it was.
    EXPECT_EQ(ini.Find("B", value), IniFile::Lookup::Absent);
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(ini.Find("A", value), IniFile::Lookup::Found);
    EXPECT_EQ(value, "1");
}


// What is not a plain settings file of a sane size is not read: the start
// neither blocks on a FIFO nor spends minutes on a huge file, and says which
// file it left alone.
TEST(Settings, FilesThatAreNoSettingsFileGiveDefaultsAndAMessage) {
    // LoadSettings takes an explicit path, here in a temporary test folder, rather than the
    // device's own settings file.
    const std::filesystem::path folder = ::testing::TempDir() + "vux_ini_kinds";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Each case makes, at the same kind of path, a file that is not a plain settings file of
    // ordinary size.
    const Case cases[] = {
        {"fifo", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }},
        {"huge",
         [](const auto& p) {
             std::ofstream out(p);
             out << "LOGIN=NE\n";
             // The huge file starts with LOGIN=NE, so reading even part of it would turn login
             // off; the check below shows none of it is used.
             out << std::string(2 * 1024 * 1024, '#') << "\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / c.name;
        c.make(file);
        std::vector<std::string> messages;
        const Settings s = LoadSettings(file, &messages);
        EXPECT_TRUE(s.loginRequired);  // the default, not the file's LOGIN=NE
        ASSERT_EQ(messages.size(), 1u);
        // The single message names the file, found through the case name in its path.
        EXPECT_NE(messages[0].find(c.name), std::string::npos) << messages[0];
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vux::state
