#include "sales/line_settings.h"

#include "state/settings.h"

namespace vux::sales {

// A view of the program's one settings record; nothing is kept apart.
const LineSettings& CurrentLineSettings() {
    static LineSettings view;
    const state::Settings& s = state::CurrentSettings();
    view = {s.updateCena, s.pokaziZaloga, s.zalogaMinus, s.izracunMpc, s.artikliKlik};
    return view;
}

void SetCurrentLineSettings(const LineSettings& settings) {
    state::Settings s = state::CurrentSettings();
    s.updateCena = settings.updateCena;
    s.pokaziZaloga = settings.pokaziZaloga;
    s.zalogaMinus = settings.zalogaMinus;
    s.izracunMpc = settings.izracunMpc;
    s.artikliKlik = settings.artikliKlik;
    state::SetCurrentSettings(s);
}

}  // namespace vux::sales
