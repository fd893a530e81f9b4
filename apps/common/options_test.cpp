/*
 * Tests the parser through one table of cases plus one test of Finish. ParseArgs declares a
 * string, a flag and a bounded number on a fresh parser for every call and copies all results
 * back. Each case therefore starts from the same defaults and checks every target, the positional
 * list and the error text together.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vux::cli {
namespace {

using Outcome = OptionParser::Outcome;

struct Parsed {
    std::string root;
    bool show = false;
    // -1 lies outside the declared 0..60000, so a delay still at -1 shows that no number was
    // stored.
    int64_t delay = -1;
    Outcome outcome{};
    std::vector<std::string> positional;
    std::string error;
};

Parsed ParseArgs(std::vector<std::string> args) {
    Parsed p;
    OptionParser parser("prog");
    parser.Value("root", "DIR", "the root", &p.root)
        .Flag("show", "show it", &p.show)
        .Number("delay", "MS", "a pause", 0, 60000, &p.delay);
    p.outcome = parser.Parse(args);
    p.positional = parser.positional();
    p.error = parser.error();
    return p;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    Outcome outcome;
    std::string root;
    bool show;
    int64_t delay;
    std::vector<std::string> positional;
    std::string error;  // a part of the message
};

TEST(OptionParser, Cases) {
    // In the 'help' case, options before -h still take effect: Parse has already stored root when
    // it returns kHelp at -h. In 'negative number', '--delay=-1' reaches Store and fails the range
    // check, not the option lookup.
    const Case cases[] = {
        {"value and flag", {"--root", "/d", "--show"}, Outcome::kRun, "/d", true, -1, {}, ""},
        {"value after =", {"--root=/d=x"}, Outcome::kRun, "/d=x", false, -1, {}, ""},
        {"empty value after =", {"--root="}, Outcome::kRun, "", false, -1, {}, ""},
        {"arguments between options", {"a", "--show", "b"}, Outcome::kRun, "", true, -1, {"a", "b"}, ""},
        {"-- ends the options", {"--", "--show", "-x"}, Outcome::kRun, "", false, -1, {"--show", "-x"}, ""},
        {"lone dash is an argument", {"-"}, Outcome::kRun, "", false, -1, {"-"}, ""},
        {"a value may start with a dash", {"--root", "-d"}, Outcome::kRun, "-d", false, -1, {}, ""},
        {"number at its bounds", {"--delay", "60000"}, Outcome::kRun, "", false, 60000, {}, ""},
        {"help", {"--root", "/d", "-h"}, Outcome::kHelp, "/d", false, -1, {}, ""},
        {"version", {"--version"}, Outcome::kVersion, "", false, -1, {}, ""},
        {"missing value", {"--root"}, Outcome::kUsageError, "", false, -1, {}, "--root needs a value"},
        {"flag with a value", {"--show=1"}, Outcome::kUsageError, "", false, -1, {}, "takes no value"},
        {"unknown long option", {"--rot", "/d"}, Outcome::kUsageError, "", false, -1, {}, "unknown option --rot"},
        {"unknown short option", {"-r"}, Outcome::kUsageError, "", false, -1, {}, "unknown option -r"},
        {"number above range", {"--delay", "60001"}, Outcome::kUsageError, "", false, -1, {}, "from 0 to 60000"},
        {"negative number", {"--delay=-1"}, Outcome::kUsageError, "", false, -1, {}, "from 0 to 60000"},
        {"number with a tail", {"--delay", "12ms"}, Outcome::kUsageError, "", false, -1, {}, "'12ms'"},
        {"empty number", {"--delay="}, Outcome::kUsageError, "", false, -1, {}, "whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p = ParseArgs(c.args);
        EXPECT_EQ(p.outcome, c.outcome);
        EXPECT_EQ(p.root, c.root);
        EXPECT_EQ(p.show, c.show);
        EXPECT_EQ(p.delay, c.delay);
        EXPECT_EQ(p.positional, c.positional);
        // The expected error is only a substring of the message, and an empty one matches any
        // message. Cases that are not usage errors therefore also require the error to be exactly
        // empty.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
        if (c.outcome != Outcome::kUsageError) {
            EXPECT_EQ(p.error, "");
        }
    }
}

TEST(OptionParser, FinishSendsHelpToOutputAndErrorsToErrorOutput) {
    bool show = false;
    OptionParser parser("prog sub");
    parser.Flag("show", "show it", &show);
    std::ostringstream out, err;

    EXPECT_EQ(Finish(parser.Parse(std::vector<std::string>{"--help"}), parser, "usage: prog sub\n",
                     out, err),
              0);
    EXPECT_EQ(out.str(), "usage: prog sub\n");
    EXPECT_EQ(err.str(), "");

    // The streams are reused, so each is emptied before the step that checks it. err starts empty
    // here because help writes only to out.
    out.str("");
    EXPECT_EQ(Finish(parser.Parse(std::vector<std::string>{"--bogus"}), parser, "help", out, err),
              kUsageExit);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "prog sub: unknown option --bogus\nTry 'prog sub --help'.\n");

    err.str("");
    EXPECT_EQ(Finish(parser.Parse(std::vector<std::string>{"--version"}), parser, "help", out, err),
              0);
    // Finish prints the version under the program's first word, so the parser named 'prog sub'
    // matches VersionLine("prog").
    EXPECT_EQ(out.str(), VersionLine("prog"));
}

}  // namespace
}  // namespace vux::cli
