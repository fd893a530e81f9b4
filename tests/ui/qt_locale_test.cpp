// A user whose locale writes numbers with a decimal comma: the program's Qt
// session must leave the C library's numbers with a point, or tables,
// settings and printouts would be written wrong. Runs with LC_ALL=sl_SI.UTF-8.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "ui/qt_window_system.h"

TEST(QtSessionTest, NumbersKeepTheirDecimalPointInTheUsersLocale) {
    if (!std::setlocale(LC_NUMERIC, "sl_SI.UTF-8")) {
        GTEST_SKIP() << "the locale sl_SI.UTF-8 is not installed";
    }
    std::setlocale(LC_NUMERIC, "C");
    int argc = 1;
    char name[] = "qt_locale_test";
    char* argv[] = {name, nullptr};
    vux::ui::QtSession session(argc, argv);

    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1234.5);
    EXPECT_EQ(std::string(text), "1234.50");
}
