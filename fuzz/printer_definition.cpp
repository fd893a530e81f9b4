// Fuzz target: the printer definition reader and the channel choice.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "print/printer_definition.h"
#include "window/messages.h"

namespace {
// Message boxes go nowhere: a recording default would grow for ever.
class NoMessages : public vux::window::Messages {
  public:
    bool Run(const vux::window::MessageBoxSpec&) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoMessages messages;
    vux::window::SetCurrentMessages(&messages);
    vux::print::CPrinterDefinition definition;
    definition.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : definition.pairs()) {
        if (value.size() > vux::print::CPrinterDefinition::kMaxValueBytes) __builtin_trap();
        (void)key;
    }
    (void)definition.LookupNumber("leftmargin");
    (void)vux::print::InterfaceKindOf(definition);
    (void)vux::print::FlowControlModeOf(definition);
    return 0;
}
