// The settings that line entry obeys, read from the program's settings.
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

}  // namespace vux::sales
