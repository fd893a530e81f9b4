/*
 * Keeps one process-wide StoreSettings in a function-local static; CurrentStoreSettings reads it
 * and SetCurrentStoreSettings replaces it whole.
 */
#include "store/store_settings.h"

namespace vux::store {
namespace {
StoreSettings& Mutable() {
    static StoreSettings settings;
    return settings;
}
}  // namespace

const StoreSettings& CurrentStoreSettings() {
    return Mutable();
}
void SetCurrentStoreSettings(const StoreSettings& settings) {
    Mutable() = settings;
}

}  // namespace vux::store
