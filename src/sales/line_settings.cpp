/*
 * Maps the five line-entry flags to and from the program's settings record: reading copies them
 * out; setting copies the current record, overwrites those five fields and stores the whole record
 * back.
 */
#include "sales/line_settings.h"

#include "state/settings.h"

namespace vux::sales {

LineSettings CurrentLineSettings() {
    const state::Settings& s = state::CurrentSettings();
    return {s.updateCena, s.pokaziZaloga, s.zalogaMinus, s.izracunMpc, s.artikliKlik};
}

void SetCurrentLineSettings(const LineSettings& line) {
    state::Settings s = state::CurrentSettings();
    s.updateCena = line.updateCena;
    s.pokaziZaloga = line.pokaziZaloga;
    s.zalogaMinus = line.zalogaMinus;
    s.izracunMpc = line.izracunMpc;
    s.artikliKlik = line.artikliKlik;
    state::SetCurrentSettings(s);
}

}  // namespace vux::sales
