#include "sales/line_settings.h"

#if __has_include("state/settings.h")
#include "state/settings.h"
#define VUX_HAS_STATE 1
#endif

namespace vux::sales {

LineSettings CurrentLineSettings() {
#ifdef VUX_HAS_STATE
    const state::Settings& s = state::CurrentSettings();
    return {s.updateCena, s.pokaziZaloga, s.zalogaMinus, s.izracunMpc, s.artikliKlik};
#else
    return {};
#endif
}

}  // namespace vux::sales
