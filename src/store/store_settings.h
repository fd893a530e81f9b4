// The few settings the data store obeys. The shell fills them from the
// settings file at start; the store cannot reach the shell's record itself.
#pragma once

namespace vux::store {

struct StoreSettings {
    // A stock change for an article without a stock row makes the row.
    bool zalogaMinus = false;
};

const StoreSettings& CurrentStoreSettings();
void SetCurrentStoreSettings(const StoreSettings& settings);

}  // namespace vux::store
