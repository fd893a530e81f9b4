/*
 * Parses the demo command's options and passes the sizes, the target directory and the resource
 * location to MakeDemoDevice, showing a progress line per table while it runs. A usage problem
 * returns the usage exit before anything is written; a failed device write is reported on err and
 * returns 2.
 */
#include "demo_command.h"

#include <cstdint>
#include <memory>

#include "demo_device.h"
#include "options.h"
#include "output.h"
#include "resources.h"

namespace vux::vuxdb {

const char* const kDemoUsage =
    "usage: vuxdb demo DIR [--articles N] [--customers N] [--promotions N]\n"
    "  Makes a demo device under DIR: \"My Documents/vux.ini\", every table of\n"
    "  \"My Documents/vux\" with its index, and the printer definitions,\n"
    "  templates and help file (from the installed resources). The data is the\n"
    "  same on every run. Defaults: 300 articles, 50 customers, a small set of\n"
    "  promotions of every kind.\n";

int RunDemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DemoSizes sizes;
    int64_t articles = sizes.articles, customers = sizes.customers, promotions = sizes.promotions;
    cli::OptionParser parser("vuxdb demo");
    // The parser limits each count to 1..10,000,000, so the int casts below keep the value.
    parser.Number("articles", "N", "how many articles", 1, 10'000'000, &articles)
        .Number("customers", "N", "how many customers", 1, 10'000'000, &customers)
        .Number("promotions", "N", "how many promotions", 1, 10'000'000, &promotions);
    auto outcome = parser.Parse(args);
    // Exactly one positional argument, the directory, is required; help and parse errors go to
    // cli::Finish with the option list appended to the usage text.
    if (outcome == cli::OptionParser::Outcome::kRun && parser.positional().size() != 1) {
        err << kDemoUsage << "Try 'vuxdb demo --help'.\n";
        return cli::kUsageExit;
    }
    if (outcome != cli::OptionParser::Outcome::kRun)
        return cli::Finish(outcome, parser, kDemoUsage + std::string("\noptions:\n") +
                                                parser.OptionHelp(),
                           out, err);
    sizes.articles = static_cast<int>(articles);
    sizes.customers = static_cast<int>(customers);
    sizes.promotions = static_cast<int>(promotions);

    std::filesystem::path resources = cli::FindResources("demo");
    // Missing resources give only a warning: the tables are still made.
    if (resources.empty()) {
        err << "vuxdb demo: no printer definitions and templates found (looked in";
        for (const auto& p : cli::ResourceCandidates("demo")) err << " " << p.string();
        err << "); the device gets its tables only. They come with the vux package.\n";
    }
    // A progress line per large table, on a terminal only.
    std::unique_ptr<::vuxdb::Progress> line;
    std::string shown;
    // A new Progress is made whenever the reported table changes; once done reaches total it is
    // dropped, so the table's own stdout line starts clean.
    auto progress = [&](const std::string& table, size_t done, size_t total) {
        if (table != shown || !line) {
            line = std::make_unique<::vuxdb::Progress>("demo: " + table, total);
            shown = table;
        }
        line->Update(done);
        if (done >= total) line.reset();  // the table's line follows on stdout
    };
    Status made = MakeDemoDevice(parser.positional().front(), sizes, resources, out, progress);
    // Drops a line left unfinished by a failure before the error is printed.
    line.reset();
    if (!made.ok()) {
        err << "vuxdb demo: " << made.ToString() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace vux::vuxdb
