// The settings that line entry obeys. The shell hands them over whenever
// the program's settings are set; sales cannot reach the shell's record.
#pragma once

namespace vux::sales {

struct LineSettings {
    bool updateCena = false;    // price, discount and margin may be edited
    bool pokaziZaloga = true;   // the stock line is shown; off: the "Zaloga" button
    bool zalogaMinus = false;   // lines without (enough) stock are allowed
    bool izracunMpc = false;    // the retail value is computed and shown
    bool artikliKlik = true;    // header taps re-order the article list
};

const LineSettings& CurrentLineSettings();
void SetCurrentLineSettings(const LineSettings& settings);

}  // namespace vux::sales
