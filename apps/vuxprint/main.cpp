// vuxprint: lays out a printout from a printer definition, the five template
// files and a file of values, without a device, and writes the bytes the
// print job would send (or shows them readably).
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "options.h"
#include "print/offline_layout.h"

namespace {

const char kAbout[] =
    "usage: vuxprint --printer DEF --header F --continuation F --labels F --row F\n"
    "                --footer F --values F --rows N [--out FILE] [--show]\n"
    "\n"
    "Lays out a printout as the print job would and writes its bytes to FILE\n"
    "or standard output. --show writes a readable form instead (control bytes\n"
    "named like <ESC> <LF> <NUL>, one printed line per line, pages marked);\n"
    "with --out the bytes still go to FILE. The values file holds one\n"
    "name=value a line, in order; a name is repeated once per row.\n"
    "\n";

// Exit code 1 covers a failed layout, a failed write to --out and a failed flush of standard
// output.
const char kExitCodes[] =
    "\nexit codes: 0 done, 1 the layout failed, 64 wrong arguments\n";

}  // namespace

int main(int argc, char** argv) {
    vux::print::OfflineLayoutRequest request;
    std::string out;
    bool show = false;
    int64_t rows = -1;
    // Each path is parsed into its own text and copied into the request field that `into` points
    // at only after every check has passed.
    struct PathOption {
        const char* name;
        const char* help;
        std::filesystem::path* into;
        std::string text;
    };
    PathOption paths[] = {
        {"printer", "printer definition file", &request.printer, {}},
        {"header", "page header template", &request.header, {}},
        {"continuation", "header template of the following pages", &request.continuation, {}},
        {"labels", "column labels template", &request.labels, {}},
        {"row", "template of one row", &request.row, {}},
        {"footer", "footer template", &request.footer, {}},
        {"values", "values file: name=value lines", &request.values, {}},
    };
    vux::cli::OptionParser parser("vuxprint");
    for (PathOption& p : paths) parser.Value(p.name, "FILE", p.help, &p.text);
    parser.Number("rows", "N", "how many rows the printout holds", 0, 10'000'000, &rows)
        .Value("out", "FILE", "write the bytes to FILE", &out)
        .Flag("show", "write a readable form to standard output", &show);
    const std::string help = kAbout + std::string("options:\n") + parser.OptionHelp() + kExitCodes;

    auto outcome = parser.Parse(argc, argv);
    if (outcome == vux::cli::OptionParser::Outcome::kRun) {
        // Only the first problem is reported, since every later check needs missing still empty:
        // with both --printer and --rows absent, the message names --printer alone.
        std::string missing;
        for (const PathOption& p : paths)
            if (p.text.empty() && missing.empty()) missing = std::string("missing --") + p.name;
        if (missing.empty() && rows < 0) missing = "missing --rows";
        if (missing.empty() && !parser.positional().empty())
            missing = "unexpected argument " + parser.positional().front();
        if (!missing.empty()) {
            std::fprintf(stderr, "vuxprint: %s\nTry 'vuxprint --help'.\n", missing.c_str());
            return vux::cli::kUsageExit;
        }
    } else {
        // Every outcome other than kRun goes to Finish, which gets the full help text.
        return vux::cli::Finish(outcome, parser, help, std::cout, std::cerr);
    }
    for (PathOption& p : paths) *p.into = p.text;
    // The cast fits in int because the parser caps rows at 10,000,000.
    request.rows = static_cast<int>(rows);

    vux::Result<std::string> printed = vux::print::LayOutOffline(request);
    if (!printed.ok()) {
        std::fprintf(stderr, "vuxprint: %s\n", printed.status().message().c_str());
        return 1;
    }
    // With --out the bytes go to the file whether or not --show is given; a failed open leaves the
    // stream failed, so the flush check also catches it.
    if (!out.empty()) {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(printed->data(), static_cast<std::streamsize>(printed->size()));
        if (!file.flush()) {
            std::fprintf(stderr, "vuxprint: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    // --show prints the readable form, and the raw bytes go to standard output only when neither
    // --show nor --out is given.
    if (show) {
        std::cout << vux::print::ShowReadable(*printed);
    } else if (out.empty()) {
        std::cout.write(printed->data(), static_cast<std::streamsize>(printed->size()));
    }
    return std::cout.flush() ? 0 : 1;
}
