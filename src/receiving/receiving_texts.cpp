#include "receiving/receiving_texts.h"

namespace vux::receiving::texts {

// Each "%s" or "%d" takes the next value, and any place after the values run out stays as it is.
// For example, "Prenesel %d artiklov, %d neuspesno" with {"5"} gives "Prenesel 5 artiklov, %d
// neuspesno".
std::string FillText(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace vux::receiving::texts
