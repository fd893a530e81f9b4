#include "sales/line_settings.h"

namespace vux::sales {
namespace {

LineSettings& Mutable() {
    static LineSettings settings;
    return settings;
}

}  // namespace

const LineSettings& CurrentLineSettings() {
    return Mutable();
}

void SetCurrentLineSettings(const LineSettings& settings) {
    Mutable() = settings;
}

}  // namespace vux::sales
