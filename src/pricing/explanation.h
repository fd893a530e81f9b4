// Why a line got its price: every term of the proposal with where it came
// from. Filled by the pricing functions while they compute the price (the
// same code path, never a second computation) and rendered as short lines
// for the line entry page, which shows them only when asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vux::pricing {

// One exchange of a promotion's currency.
struct RateTerm {
    std::string currency;  // VALUTA, trimmed
    double rate = -1;      // TECAJ; -1 when there was none
    bool converted = false;
    double priceBefore = 0, mpcBefore = 0;
};

// A margin or discount percentage from `marze` / `rabati`.
struct ClassTerm {
    enum class Outcome {
        NotTried,      // pricing stopped before this term
        NotApplicable, // empty class code or index 0: 0 %
        Found,
        Missing,       // no record for the class code
        BadIndex,      // an index outside 1..25
        Unopenable,    // the table could not be opened
    };
    Outcome outcome = Outcome::NotTried;
    std::string table;      // "marze" or "rabati"
    std::string classCode;  // the customer's code as given (8-bit)
    int index = 0;          // the article's class index
    uint32_t record = 0;    // the class record read
    std::string column;     // name of the field read (field index + 1)
    std::string text;       // the text shown
    double percent = 0;
};

struct RetailTerm {
    double quantity = 0, price = 0, vat = 0, discount = 0, margin = 0;
    double net = 0;    // without VAT
    double value = 0;  // with VAT
};

struct PriceExplanation {
    enum class Source { None, Promotion, Regular };
    Source source = Source::None;

    // Promotion: its kind, record and the keys it was found by.
    char promotionKind = 0;
    uint32_t promotionRecord = 0;
    std::string promotionCustomer;  // KUPEC matched: customer code or group
    std::string promotionArticle;   // ARTIKEL matched: article code or type
    double promotionPrice = 0, promotionDiscount = 0, promotionMargin = 0, promotionMpc = 0;
    std::optional<RateTerm> rate;

    // Regular terms: the price list and the field read.
    int priceList = 0;
    std::string priceField;  // "CENA1" .. "CENA4"
    std::string priceText;
    ClassTerm margin, discount;

    std::string vatText;  // the article's DAVEK
    std::optional<RetailTerm> retail;
    std::string stock;  // the stock line, when looked up

    // Set when pricing stopped early, with the reason.
    std::string stoppedBecause;
};

// Short lines (about 30 characters) for a small screen, in Slovenian
// without diacritics like the rest of the page; UTF-8 (the table texts in
// the explanation are 8-bit and converted with the current code page).
std::vector<std::string> RenderExplanation(const PriceExplanation& explanation);

}  // namespace vux::pricing
