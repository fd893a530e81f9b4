// What the article searches of the entry pages share: the drop-down of the
// field searched ("art", "naziv", "koda") and the filter built from what the
// user typed or scanned. Kept free of any page so that every article page
// can use it.
#pragma once

#include <string>
#include <vector>

namespace vux::sales {

// The drop-down's items, in this order; "art" (0) is chosen at start.
const std::vector<std::string>& ArticleSearchChoices();

// The artikli field a choice searches: 0 ARTIKEL, 1 NAZIV, anything else KODA.
const char* ArticleSearchField(int choice);

// "<field> = <literal>": the field compared by the xBase `=` on character
// values with `utf8Text` in the device's code page, written as a literal no
// character of the text can end.
std::string ArticleSearchFilter(int choice, const std::string& utf8Text);

// The header cells of the article list that order it: column 0 "ART_TAG",
// 1 "NAZIV_TAG", 2 "NAZIV_K_TA"; empty for any other column.
std::string ArticleSortTag(int column);

}  // namespace vux::sales
