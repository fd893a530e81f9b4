/*
 * Looks up a value in one tag of a table and prints the record found, or the next record in tag
 * order, with its fields separated by "|". When the tag's keys are numbers, the value must first
 * pass IsPlainNumber; any other text would still be read as a number and sought silently. Found
 * returns kOk, and a miss or running past the last key returns kDataError.
 */
#include <iostream>

#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// "-12.5": a sign, digits, a point and digits; what a numeric key is sought by.
bool IsPlainNumber(std::string_view s) {
    // An optional leading sign is dropped before the digits are checked.
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : s.substr(point + 1);
    auto digits = [](std::string_view d) {
        return d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Accepts "12", "12.", ".5" and "-12.5". Rejects "", ".", "-", "1,33" and "1e3": both parts
    // would be empty, or a part would hold a character other than a digit.
    return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction) &&
           (point == std::string_view::npos || !fraction.empty() || !whole.empty());
}

}  // namespace

// Exit 0 when found, 2 when not (the position is shown either way).
int RunSeek(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    auto codePage = CodePageFor(*t, o);
    if (!codePage) return kUsage;
    const vux::CodePage& cp = *codePage;
    vux::Status s = SelectTagOrListTags(*t, o.args[1]);
    if (!s.ok()) return Fail(s);
    // A numeric key sought by "abc" or "1,33" would read as 0 or 1.
    TableIndex* index = IndexOf(*t);
    // SelectTagOrListTags has already chosen the tag; looking it up again by the same name gives
    // its key type.
    TableIndex::Tag* tag = index ? index->FindTag(o.args[1]) : nullptr;
    bool numeric = tag && tag->keys && (tag->keys->keyType() == IndexKeyType::Numeric ||
                                        tag->keys->keyType() == IndexKeyType::Integer);
    if (numeric && !IsPlainNumber(o.args[2])) {
        return Fail(vux::Status::InvalidArgument("tag " + o.args[1] + " holds numbers: '" +
                                                 o.args[2] + "' is not one (write 12.5)"));
    }
    auto r = SeekValue(*t, cp.FromUtf8(o.args[2]));
    if (!r.ok()) return Fail(r.status());
    // kNoRecord means the value sorts after every key, so there is no next record to show.
    if (r->recno == kNoRecord) {
        std::cout << "not found: eof\n";
        return kDataError;
    }
    std::string line;
    vux::Status unreadable;
    for (int i = 1; i <= t->FieldCount(); ++i) line += "|" + FieldText(*t, i, cp, &unreadable);
    if (!unreadable.ok()) return Fail(unreadable);
    std::cout << (r->found ? "found: record " : "not found, next: record ") << r->recno << line
              << "\n";
    return r->found ? kOk : kDataError;
}

}  // namespace vuxdb
