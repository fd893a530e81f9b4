#include "demo_command.h"

#include <charconv>

#include "demo_device.h"

#ifndef VUX_DEMO_RESOURCES
#define VUX_DEMO_RESOURCES ""
#endif

namespace vux::vuxdb {

const char* const kDemoUsage =
    "usage: vuxdb demo DIR [--articles N] [--customers N] [--promotions N]\n"
    "  Makes a demo device under DIR: \"My Documents/vux.ini\", every table of\n"
    "  \"My Documents/vux\" with its index, and the printer definitions and\n"
    "  templates. The data is the same on every run. Defaults: 300 articles,\n"
    "  50 customers, a small set of promotions of every kind.\n";

namespace {

bool ParseCount(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 &&
           value <= 10'000'000;
}

}  // namespace

int RunDemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dir;
    DemoSizes sizes;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kDemoUsage;
            return 0;
        }
        int* target = a == "--articles"     ? &sizes.articles
                      : a == "--customers"  ? &sizes.customers
                      : a == "--promotions" ? &sizes.promotions
                                            : nullptr;
        if (target) {
            if (i + 1 == args.size() || !ParseCount(args[i + 1], *target)) {
                err << "vuxdb demo: " << a << " needs a count from 1 to 10000000\n" << kDemoUsage;
                return 1;
            }
            ++i;
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            err << "vuxdb demo: unexpected argument '" << a << "'\n" << kDemoUsage;
            return 1;
        }
    }
    if (dir.empty()) {
        err << kDemoUsage;
        return 1;
    }
    Status made = MakeDemoDevice(dir, sizes, VUX_DEMO_RESOURCES, out);
    if (!made.ok()) {
        err << "vuxdb demo: " << made.ToString() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace vux::vuxdb
