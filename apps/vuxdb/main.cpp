// vuxdb: look into and mend xBase tables and their indexes. main() only
// parses arguments; each command is in its own file (commands.h).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "commands.h"
#include "demo_command.h"
#include "xbase/index_table.h"

namespace {

void Usage(std::ostream& out) {
    out << "usage: vuxdb COMMAND ARGS [--codepage CP] (TABLE without or with .dbf)\n\n";
    for (const auto& c : vuxdb::Commands())
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    out << "\nvuxdb COMMAND --help shows one command. Exit codes: 0 ok, 1 usage, 2 data error.\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage(std::cerr);
        return vuxdb::kUsage;
    }
    // An index found not stored after its last change is rebuilt when its
    // table is opened for writing: say so.
    vux::xbase::SetIndexRebuiltNotice([](const std::filesystem::path& index, const vux::Status& why) {
        std::cerr << "vuxdb: " << why.message() << "; rebuilt " << index.string() << "\n";
    });
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        Usage(std::cout);
        return vuxdb::kOk;
    }
    const vuxdb::Command* command = nullptr;
    for (const auto& c : vuxdb::Commands())
        if (name == c.name) command = &c;
    if (!command) {
        std::cerr << "vuxdb: unknown command '" << name << "'\n";
        Usage(std::cerr);
        return vuxdb::kUsage;
    }
    // demo has options of its own.
    if (name == "demo") return vux::vuxdb::RunDemoCommand({argv + 2, argv + argc}, std::cout, std::cerr);
    vuxdb::Options o;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string limit;
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::cout << "usage: vuxdb " << command->name << " " << command->usage << "\n  "
                      << command->summary << "\n";
            return vuxdb::kOk;
        } else if (a == "--tag") {
            ok = value(&o.tag);
        } else if (a == "--filter") {
            ok = value(&o.filter);
        } else if (a == "--codepage") {
            ok = value(&o.codepage);
        } else if (a == "--csv") {
            o.csv = true;
        } else if (a == "--limit") {
            ok = value(&limit);
            char* end = nullptr;
            o.limit = ok ? std::strtol(limit.c_str(), &end, 10) : -1;
            ok = ok && end && *end == '\0' && o.limit >= 0;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::cerr << "vuxdb " << command->name << ": unknown option " << a << "\n";
            return vuxdb::kUsage;
        } else {
            o.args.push_back(a);
        }
        if (!ok) {
            std::cerr << "vuxdb " << command->name << ": option " << a << " needs a value\n";
            return vuxdb::kUsage;
        }
    }
    if (o.args.size() != command->positional) {
        std::cerr << "usage: vuxdb " << command->name << " " << command->usage << "\n";
        return vuxdb::kUsage;
    }
    return command->run(o);
}
