/*
 * Options are declared into a table of Option records, each pointing at one of the caller's
 * variables. Parse then walks the arguments once, writing flags, strings and range-checked numbers
 * straight into those targets and collecting everything else as positional arguments. Parse stops
 * at the first problem and leaves its message in error(). It never resets the targets, so the
 * caller's defaults stay wherever an option is absent. Finish turns any outcome but kRun into
 * printed text and an exit code, and OptionHelp lays out the aligned option column of the help
 * text.
 */
#include "options.h"

#include <charconv>

#include "vux_version.h"

namespace vux::cli {

OptionParser::OptionParser(std::string program) : program_(std::move(program)) {}

// A flag keeps the Option default Kind::kFlag and has no value name. A shortName of 0 means no
// one-letter form, and only flags can be given one here.
OptionParser& OptionParser::Flag(const std::string& name, const std::string& help, bool* into,
                                 char shortName) {
    Option o;
    o.name = name;
    o.shortName = shortName;
    o.help = help;
    o.flag = into;
    options_.push_back(o);
    return *this;
}

OptionParser& OptionParser::Value(const std::string& name, const std::string& valueName,
                                  const std::string& help, std::string* into) {
    Option o;
    o.name = name;
    o.kind = Kind::kValue;
    o.valueName = valueName;
    o.help = help;
    o.value = into;
    options_.push_back(o);
    return *this;
}

OptionParser& OptionParser::Number(const std::string& name, const std::string& valueName,
                                   const std::string& help, int64_t min, int64_t max,
                                   int64_t* into) {
    Option o;
    o.name = name;
    o.kind = Kind::kNumber;
    o.valueName = valueName;
    o.help = help;
    o.number = into;
    o.min = min;
    o.max = max;
    options_.push_back(o);
    return *this;
}

// Returns the first option declared under `name`, so a later declaration of the same long name is
// never reached.
const OptionParser::Option* OptionParser::Find(const std::string& name) const {
    for (const Option& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

// Strings are stored as given, empty ones included. A number must use all of the text: from_chars
// takes a leading '-' but no '+' or spaces, and the end-pointer check rejects a tail, so '12ms'
// fails while '60000' with max 60000 passes.
bool OptionParser::Store(const Option& o, const std::string& text) {
    if (o.kind == Kind::kValue) {
        *o.value = text;
        return true;
    }
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Text too large for int64_t sets ec to result_out_of_range, so it gets the same message as a
    // value outside min..max. On any failure *o.number is left untouched.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < o.min ||
        n > o.max) {
        error_ = "--" + o.name + " needs a whole number from " + std::to_string(o.min) + " to " +
                 std::to_string(o.max) + ", not '" + text + "'";
        return false;
    }
    *o.number = n;
    return true;
}

// Stores the message and returns kUsageError, so a caller can report and return in one statement.
OptionParser::Outcome OptionParser::UsageError(std::string message) {
    error_ = std::move(message);
    return Outcome::kUsageError;
}

OptionParser::Outcome OptionParser::Parse(std::span<const std::string> args) {
    // Clearing here makes positional() and error() describe only this call; the option targets are
    // not reset.
    positional_.clear();
    error_.clear();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument shorter than two characters or not starting with '-' is positional, so both
        // '-' and '' land here. After '--', every argument does.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name, inlineValue;
        bool hasInlineValue = false;
        const Option* option = nullptr;
        // The long form splits at the first '=': '--root=/d=x' gives name 'root' and value '/d=x'.
        // '--root=' gives an empty inline value that still counts as given.
        if (arg[1] == '-') {
            name = arg.substr(2);
            if (size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
                hasInlineValue = true;
            }
            option = Find(name);
        } else if (arg.size() == 2) {
            // This loop keeps the last option with the letter, unlike Find, which keeps the first
            // match.
            for (const Option& o : options_)
                if (o.shortName == arg[1]) option = &o;
            if (option) name = option->name;
        }
        if (!option) {
            // --help, -h and --version are tested only after the lookup fails, so a declared
            // option of the same name takes precedence. '--help=x' is reported as unknown.
            if (arg == "--help" || arg == "-h") return Outcome::kHelp;
            if (arg == "--version") return Outcome::kVersion;
            return UsageError("unknown option " + arg);
        }
        if (option->kind == Kind::kFlag) {
            // Messages use the long name even when the letter was typed, because name was taken
            // from the option.
            if (hasInlineValue) return UsageError("--" + name + " takes no value");
            *option->flag = true;
            continue;
        }
        if (!hasInlineValue) {
            // The next argument is taken as the value whatever it looks like, so '--root -d'
            // stores '-d', and i moves past it.
            if (i + 1 >= args.size()) return UsageError("--" + name + " needs a value");
            inlineValue = args[++i];
        }
        // Store has already set error_ when it fails.
        if (!Store(*option, inlineValue)) return Outcome::kUsageError;
    }
    return Outcome::kRun;
}

OptionParser::Outcome OptionParser::Parse(int argc, char** argv) {
    // argv[0], the program path, is dropped when present; argc 0 gives an empty list.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Parse(args);
}

std::string OptionParser::OptionHelp() const {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const Option& o : options_) {
        // Lines without a letter are indented four spaces so that their '--' lines up under '-x,
        // --'.
        std::string left = o.shortName ? std::string("-") + o.shortName + ", --" : "    --";
        left += o.name;
        if (o.kind != Kind::kFlag) left += " " + o.valueName;
        lines.emplace_back(left, o.help);
    }
    lines.emplace_back("-h, --help", "show this help and exit");
    lines.emplace_back("    --version", "show the version and exit");
    size_t width = 0;
    // Each help text starts two spaces after the widest left column. With widths 10 and 14, the
    // shorter line gets 14 - 10 + 2 = 6 spaces.
    for (const auto& l : lines) width = std::max(width, l.first.size());
    std::string text;
    for (const auto& [left, help] : lines)
        text += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    return text;
}

std::string VersionLine(const std::string& program) {
    return program + " " + VUX_VERSION + "\n";
}

int Finish(OptionParser::Outcome outcome, const OptionParser& parser, const std::string& help,
           std::ostream& out, std::ostream& err) {
    switch (outcome) {
        case OptionParser::Outcome::kHelp:
            out << help;
            // Exit 0 only if the stream took the text; a failed write to out gives 1.
            return out.flush() ? 0 : 1;
        case OptionParser::Outcome::kVersion: {
            // Only the first word of the program name goes into the version line, so 'prog sub'
            // prints as 'prog'.
            std::string first = parser.program().substr(0, parser.program().find(' '));
            out << VersionLine(first);
            return out.flush() ? 0 : 1;
        }
        // kRun would also end up here and be printed as an error, which is why callers pass only
        // the other outcomes.
        default:
            err << parser.program() << ": " << parser.error() << "\n"
                << "Try '" << parser.program() << " --help'.\n";
            return kUsageExit;
    }
}

}  // namespace vux::cli
