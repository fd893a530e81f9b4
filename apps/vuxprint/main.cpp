// vuxprint: lays out a printout from a printer definition, the five template
// files and a file of values, without a device, and writes the bytes the
// print job would send (or shows them readably).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "print/offline_layout.h"

namespace {

const char kUsage[] =
    "usage: vuxprint --printer DEF --header F --continuation F --labels F --row F\n"
    "                --footer F --values F --rows N [--out FILE] [--show]\n"
    "\n"
    "Lays out a printout as the print job would and writes its bytes to FILE\n"
    "or standard output. --show writes a readable form instead (control bytes\n"
    "named like <ESC> <LF> <NUL>, one printed line per line, pages marked);\n"
    "with --out the bytes still go to FILE. The values file holds one\n"
    "name=value a line, in order; a name is repeated once per row.\n"
    "\n"
    "exit codes: 0 done, 1 the layout failed, 2 wrong arguments\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "vuxprint: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vux::print::OfflineLayoutRequest request;
    std::string out, rows;
    bool show = false;
    std::filesystem::path* paths[] = {&request.printer, &request.header, &request.continuation,
                                      &request.labels,  &request.row,    &request.footer,
                                      &request.values};
    const char* pathNames[] = {"--printer", "--header", "--continuation", "--labels",
                               "--row",     "--footer", "--values"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--show") {
            show = true;
            continue;
        }
        if (i + 1 >= argc) return Usage("missing value after " + arg);
        const std::string value = argv[++i];
        bool known = false;
        for (size_t k = 0; k < std::size(pathNames); ++k) {
            if (arg == pathNames[k]) {
                *paths[k] = value;
                known = true;
            }
        }
        if (arg == "--out") {
            out = value;
        } else if (arg == "--rows") {
            rows = value;
        } else if (!known) {
            return Usage("unknown argument " + arg);
        }
    }
    for (size_t k = 0; k < std::size(pathNames); ++k) {
        if (paths[k]->empty()) return Usage(std::string("missing ") + pathNames[k]);
    }
    char* end = nullptr;
    long rowCount = rows.empty() ? -1 : std::strtol(rows.c_str(), &end, 10);
    if (rows.empty() || *end != '\0' || rowCount < 0 || rowCount > 10000000) {
        return Usage("--rows needs a whole number from 0 to 10000000");
    }
    request.rows = static_cast<int>(rowCount);

    vux::Result<std::string> printed = vux::print::LayOutOffline(request);
    if (!printed.ok()) {
        std::fprintf(stderr, "vuxprint: %s\n", printed.status().message().c_str());
        return 1;
    }
    if (!out.empty()) {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(printed->data(), static_cast<std::streamsize>(printed->size()));
        if (!file.flush()) {
            std::fprintf(stderr, "vuxprint: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    if (show) {
        std::cout << vux::print::ShowReadable(*printed);
    } else if (out.empty()) {
        std::cout.write(printed->data(), static_cast<std::streamsize>(printed->size()));
    }
    return std::cout.flush() ? 0 : 1;
}
