/*
 * Keeps the registry's entries in a function-local static vector, created on first use.
 */
#include "window/registry.h"

namespace vux::window {

std::vector<Registry::Entry>& Registry::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace vux::window
