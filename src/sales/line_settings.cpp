#include "sales/line_settings.h"

#include "state/settings.h"

namespace vux::sales {

LineSettings CurrentLineSettings() {
    const state::Settings& s = state::CurrentSettings();
    return {s.updateCena, s.pokaziZaloga, s.zalogaMinus, s.izracunMpc, s.artikliKlik};
}

}  // namespace vux::sales
