// vuxdb: look into and mend xBase tables and their indexes. main() only
// parses arguments; each command is in its own file (commands.h).
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "demo_command.h"
#include "options.h"
#include "xbase/index_table.h"

namespace {

using vux::cli::OptionParser;

std::string Overview() {
    std::ostringstream out;
    out << "usage: vuxdb COMMAND ARGS [OPTIONS] (TABLE without or with .dbf)\n"
        << "       vuxdb --help | --version | COMMAND --help\n\n";
    for (const auto& c : vuxdb::Commands())
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    out << "\nEvery command takes --codepage CP for the table's texts (default: the code page\n"
        << "the table's code-page mark names, CP1250 when it names none).\n"
        << "exit codes: 0 ok, 2 data error, 64 wrong arguments\n";
    return out.str();
}

// A command's options field is a whitespace-separated list of names, matched word by word and
// exactly, so "for" does not match "force" and a name inside a longer word is not accepted.
bool Accepts(const vuxdb::Command& c, const std::string& option) {
    std::istringstream words(c.options);
    for (std::string w; words >> w;)
        if (w == option) return true;
    return false;
}

// The options a command accepts, all from one list so their names and
// meanings are the same in every command.
void Declare(OptionParser& parser, const vuxdb::Command& c, vuxdb::Options& o, int64_t& limit) {
    if (Accepts(c, "tag")) parser.Value("tag", "TAG", "records in the order of index tag TAG", &o.tag);
    if (Accepts(c, "filter"))
        parser.Value("filter", "EXPR", "only records for which the xBase expression is true",
                     &o.filter);
    if (Accepts(c, "csv"))
        parser.Flag("csv", "write CSV (with a header row) instead of the plain form", &o.csv);
    if (Accepts(c, "json")) parser.Flag("json", "write one JSON document", &o.json);
    if (Accepts(c, "skip-deleted"))
        parser.Flag("skip-deleted", "leave out the records marked deleted", &o.skipDeleted);
    if (Accepts(c, "for"))
        parser.Value("for", "EXPR", "only records for which EXPR is true are in the tag",
                     &o.forExpression);
    if (Accepts(c, "yes")) parser.Flag("yes", "yes, remove every record", &o.yes);
    // The parser takes 0 up to INT64_MAX; the -1 that main puts in `limit` beforehand stays only
    // when --limit is not given.
    if (Accepts(c, "limit"))
        parser.Number("limit", "N", "at most N records", 0, INT64_MAX, &limit);
    if (Accepts(c, "force"))
        parser.Flag("force", "replace an existing table (its records are lost)", &o.force);
    if (Accepts(c, "delimiter"))
        parser.Value("delimiter", "C", "the character between values (default ,)", &o.delimiter);
    if (Accepts(c, "decimal-comma"))
        parser.Flag("decimal-comma", "numbers are written 1,50", &o.decimalComma);
    if (Accepts(c, "allow-cut"))
        parser.Flag("allow-cut", "cut texts longer than their field, round extra decimals",
                    &o.allowCut);
    // Unlike every option above, --codepage is declared for all commands, as the help text from
    // Overview promises.
    parser.Value("codepage", "CP",
                 "code page of the table's texts (default: the table's mark, else CP1250)",
                 &o.codepage);
}

// With morePositional the count is a minimum, otherwise exact: a command with positional 1 and no
// morePositional takes "t.dbf" but refuses "a.dbf b.dbf".
bool PositionalOk(const vuxdb::Command& c, size_t given) {
    return c.morePositional ? given >= c.positional : given == c.positional;
}

}  // namespace

int main(int argc, char** argv) {
    // An index found not stored after its last change is rebuilt when its
    // table is opened for writing: say so.
    vux::xbase::SetIndexRebuiltNotice([](const std::filesystem::path& index, const vux::Status& why) {
        std::cerr << "vuxdb: " << why.message() << "; rebuilt " << index.string() << "\n";
    });
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments, a leading "help" or a leading option, there is no command to look up, so
    // only the global options (--help, --version) are parsed.
    if (args.empty() || args[0] == "help" || args[0].starts_with("-")) {
        OptionParser global("vuxdb");
        auto outcome = global.Parse(args);
        // A bare "help" parses as a plain run, so it is turned into a help request here; "help"
        // with more words, or no words at all, stays a run and ends in the error below.
        if (outcome == OptionParser::Outcome::kRun && args.size() == 1 && args[0] == "help")
            outcome = OptionParser::Outcome::kHelp;
        if (outcome == OptionParser::Outcome::kRun) {
            std::cerr << "vuxdb: a command is needed\n" << Overview();
            return vuxdb::kUsage;
        }
        return vux::cli::Finish(outcome, global, Overview(), std::cout, std::cerr);
    }
    const std::string& name = args[0];
    const vuxdb::Command* command = nullptr;
    // The loop does not stop at a match, so if two commands shared a name the later one would be
    // used.
    for (const auto& c : vuxdb::Commands())
        if (name == c.name) command = &c;
    if (!command) {
        std::cerr << "vuxdb: unknown command '" << name << "'\nTry 'vuxdb --help'.\n";
        return vuxdb::kUsage;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // demo has options of its own.
    if (name == "demo") return vux::vuxdb::RunDemoCommand(rest, std::cout, std::cerr);

    vuxdb::Options o;
    int64_t limit = -1;
    OptionParser parser("vuxdb " + name);
    Declare(parser, *command, o, limit);
    auto outcome = parser.Parse(rest);
    const std::string usage = "usage: vuxdb " + name + " " + command->usage + "\n";
    // The positional count is checked only when parsing asks to run; help, version and parse
    // errors go to Finish below, so "vuxdb dump --help" works without a table name.
    if (outcome == OptionParser::Outcome::kRun && !PositionalOk(*command, parser.positional().size())) {
        std::cerr << usage << "Try 'vuxdb " << name << " --help'.\n";
        return vuxdb::kUsage;
    }
    if (outcome != OptionParser::Outcome::kRun) {
        // The per-command help joins the usage line, the summary and only the options that Declare
        // gave this command.
        std::string help = usage + "  " + command->summary + "\n\noptions:\n" + parser.OptionHelp();
        return vux::cli::Finish(outcome, parser, help, std::cout, std::cerr);
    }
    o.args = parser.positional();
    // The cast is made after parsing, so an absent --limit reaches the command as -1.
    o.limit = static_cast<long>(limit);
    return command->run(o);
}
