/*
 * Tests CheckLogin and TryLogin against the login table made in SetUp. CheckLogin compares the
 * typed name and password with whole stored values, exactly, including letter case and blanks.
 * Only on success does it write the user's name and AVTOR into its out-parameters. TryLogin adds a
 * message on failure and records the signed-in user in state.
 */
#include "shell/login_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "state/session.h"
#include "support/test_device.h"

namespace vux::shell {
namespace {

using vux::testing::TestDevice;

class Login : public ::testing::Test {
  protected:
    void SetUp() override {
        // "ana" is a prefix of "anamarija": neither may sign in as the other.
        device.MakeTable(
            "login",
            {
                {{"LOGIN", "anamarija"},
                 {"IME", "Ana Marija Kos"},
                 {"GESLO", "tajno"},
                 {"AVTOR", "A"}},
                {{"LOGIN", "janez"}, {"IME", "Janez Novak"}, {"GESLO", "Geslo1"}, {"AVTOR", "B"}},
                {{"LOGIN", "prazno"}, {"IME", "Brez Gesla"}},
                {{"LOGIN", "žiga"}, {"IME", "Žiga Šuštar"}, {"GESLO", "čšž"}},
            });
    }
    TestDevice device;
};

TEST_F(Login, CheckLogin) {
    struct Case {
        const char* user;
        const char* password;
        bool ok;
    };
    const Case cases[] = {
        {"janez", "Geslo1", true},    {"janez", "geslo1", false},  // letter case counts
        {"janez", "Geslo1 ", false},                               // an extra typed blank counts
        {"janez", "Geslo", false},    {"janez", "", false},
        {"prazno", "", true},  // empty stored password, empty typed one
        {"prazno", " ", false},       {"ana", "tajno", false},  // whole names only
        {"anamarija", "tajno", true}, {"anamarija2", "tajno", false},
        {"JANEZ", "Geslo1", false},   {"žiga", "čšž", true},
        {"žiga", "csz", false},       {"", "", false},
    };
    for (const Case& c : cases) {
        // Dashes mark the out-parameters so that each failed check can be seen to leave both
        // untouched.
        std::string ime = "-", avtor = "-";
        EXPECT_EQ(CheckLogin(c.user, c.password, ime, avtor), c.ok)
            << c.user << " / '" << c.password << "'";
        if (!c.ok) {
            EXPECT_EQ(ime + avtor, "--") << c.user;
        }
    }
    std::string ime, avtor;
    ASSERT_TRUE(CheckLogin("janez", "Geslo1", ime, avtor));
    // The name comes back padded with blanks to 25 characters: 11 letters plus 14 blanks.
    EXPECT_EQ(ime, "Janez Novak" + std::string(14, ' '));
    EXPECT_EQ(avtor, "B");
    ASSERT_TRUE(CheckLogin("žiga", "čšž", ime, avtor));
    // Padding counts characters, not bytes: this name is 11 characters but more bytes, and it
    // still gets 14 blanks.
    EXPECT_EQ(ime, "Žiga Šuštar" + std::string(14, ' '));
    // A record without AVTOR yields a single blank.
    EXPECT_EQ(avtor, " ");
    EXPECT_TRUE(device.Texts().empty());
}

TEST_F(Login, TryLoginRemembersTheTypedName) {
    EXPECT_FALSE(TryLogin("ana", "tajno"));
    EXPECT_EQ(device.Texts(), std::vector<std::string>{"Napacna prijava"});
    EXPECT_TRUE(TryLogin("anamarija", "tajno"));
    EXPECT_EQ(state::CurrentUser(), "anamarija");
    EXPECT_EQ(state::CurrentUserAvtor(), "A");
    // A successful TryLogin adds no message, so only the earlier failure's text remains.
    EXPECT_EQ(device.Texts().size(), 1u);
}

TEST(LoginWithoutTable, NobodyCanSignIn) {
    TestDevice device;
    // With no login table, TryLogin first reports the missing table and then the failed sign-in.
    EXPECT_FALSE(TryLogin("janez", "Geslo1"));
    EXPECT_EQ(device.Texts(),
              (std::vector<std::string>{"Tabela \\My documents\\vux\\login ne obstaja!",
                                        "Napacna prijava"}));
}

}  // namespace
}  // namespace vux::shell
