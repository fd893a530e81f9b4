/*
 * Maps the article search drop-down and the list's header columns onto artikli fields and index
 * tags, and builds the search filter from the typed or scanned text after converting it from UTF-8
 * into the device code page and quoting it as an xBase literal.
 */
#include "sales/article_search.h"

#include "platform/codepage.h"
#include "xbase/literal.h"

namespace vux::sales {

const std::vector<std::string>& ArticleSearchChoices() {
    static const std::vector<std::string> choices{"art", "naziv", "koda"};
    return choices;
}

const char* ArticleSearchField(int choice) {
    switch (choice) {
        case 0:
            return "ARTIKEL";
        case 1:
            return "NAZIV";
        default:
            return "KODA";
    }
}

// Example: choice 1 with "mleko" gives "NAZIV = " followed by the converted, quoted text; any
// choice outside 0 to 2 searches KODA.
std::string ArticleSearchFilter(int choice, const std::string& utf8Text) {
    return std::string(ArticleSearchField(choice)) + " = " +
           xbase::QuoteLiteral(CurrentCodePage().FromUtf8(utf8Text));
}

std::string ArticleSortTag(int column) {
    switch (column) {
        case 0:
            return "ART_TAG";
        case 1:
            return "NAZIV_TAG";
        case 2:
            return "NAZIV_K_TA";
        default:
            return {};
    }
}

}  // namespace vux::sales
