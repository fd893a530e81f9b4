/*
 * Helpers for field schemas: the recognised type letters, the stored form of a field name (at most
 * 10 characters, upper-cased) and a case-insensitive name comparison.
 */
#include "xbase/schema.h"

#include <cctype>

namespace vux::xbase {

bool IsKnownFieldType(char type) {
    switch (type) {
        case 'C':
        case 'N':
        case 'F':
        case 'D':
        case 'L':
        case 'M':
        case 'G':
        case 'P':
        case 'I':
        case 'T':
        case 'Y':
        case 'B':
        case '0':
            return true;
        default:
            return false;
    }
}

std::string StoredFieldName(std::string_view name) {
    // Longer names are cut: "description" becomes "DESCRIPTIO".
    std::string out(name.substr(0, 10));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    // Lengths are compared first, so "description" never equals "DESCRIPTIO".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace vux::xbase
