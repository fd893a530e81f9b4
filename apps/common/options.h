// One small command-line parser for every program (vux, zorvik, vuxdb,
// vuxprint), so they share one option style and one set of exit codes:
//   --name VALUE or --name=VALUE, one-letter forms where declared (-h),
//   "--" ends the options, a lone "-" is an argument,
//   --help (-h) and --version are always known.
// No Qt here: the table tools must run without it.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace vux::cli {

// Wrong arguments, in every program. vux itself ends with 1, 2 or 3 by
// design, so the usage code is the conventional EX_USAGE.
inline constexpr int kUsageExit = 64;

class OptionParser {
public:
    // `program` names the program in messages ("vuxdb create").
    explicit OptionParser(std::string program);

    // The targets must outlive Parse. A flag may be given once or more.
    OptionParser& Flag(const std::string& name, const std::string& help, bool* into,
                       char shortName = 0);
    OptionParser& Value(const std::string& name, const std::string& valueName,
                        const std::string& help, std::string* into);
    // A whole number from `min` to `max`; anything else is a usage error.
    OptionParser& Number(const std::string& name, const std::string& valueName,
                         const std::string& help, int64_t min, int64_t max, int64_t* into);

    enum class Outcome { kRun, kHelp, kVersion, kUsageError };
    Outcome Parse(std::span<const std::string> args);
    Outcome Parse(int argc, char** argv);  // argv[1..]

    const std::vector<std::string>& positional() const { return positional_; }
    const std::string& error() const { return error_; }
    const std::string& program() const { return program_; }

    // The option lines of a help text, --help and --version included.
    std::string OptionHelp() const;

private:
    enum class Kind { kFlag, kValue, kNumber };
    struct Option {
        std::string name;  // without the dashes
        char shortName = 0;
        Kind kind = Kind::kFlag;
        std::string valueName, help;
        bool* flag = nullptr;
        std::string* value = nullptr;
        int64_t* number = nullptr;
        int64_t min = 0, max = 0;
    };
    const Option* Find(const std::string& name) const;
    bool Store(const Option& option, const std::string& text);
    Outcome UsageError(std::string message);

    std::string program_;
    std::vector<Option> options_;
    std::vector<std::string> positional_;
    std::string error_;
};

// "vux 2.1.11": the project version, the same for every program.
std::string VersionLine(const std::string& program);

// The common ending of a parse that does not run the program: help text to
// `out` (exit 0), the version to `out` (0), or the error and a hint to
// `err` (kUsageExit). Give it only outcomes other than kRun.
int Finish(OptionParser::Outcome outcome, const OptionParser& parser, const std::string& help,
           std::ostream& out, std::ostream& err);

}  // namespace vux::cli
