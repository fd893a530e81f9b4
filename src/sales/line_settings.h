// The settings that line entry obeys, as one view of the program's settings
// record (state/settings.h): reading takes them from there, setting writes
// them back there, so there is never a second copy.
#pragma once

namespace vux::sales {

struct LineSettings {
    bool updateCena = false;    // price, discount and margin may be edited
    bool pokaziZaloga = true;   // the stock line is shown; off: the "Zaloga" button
    bool zalogaMinus = false;   // lines without (enough) stock are allowed
    bool izracunMpc = false;    // the retail value is computed and shown
    bool artikliKlik = true;    // header taps re-order the article list
};

LineSettings CurrentLineSettings();
void SetCurrentLineSettings(const LineSettings& settings);

}  // namespace vux::sales
