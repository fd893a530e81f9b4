// Pricing of one sales line: the proposal of price, discount, margin, VAT
// and retail value for a customer and an article, from a promotion
// (`akcije`, kinds P, K, M, T in this order, converted with `tecaj`) or
// from the regular terms (price list column of `artikli`, `marze`,
// `rabati`), and the stock line from `zaloga`.
//
// Pricing knows nothing of windows. The line entry page gives it the
// inputs and shows what comes back: every text it would write into a field
// is set in the proposal (a field left unset keeps what the page showed),
// and the messages to show, in order. It only reads tables.
//
// Known codes (customer, group, article, type, class, currency) are matched
// as whole values: customer K1 never gets the promotions of K10. Records
// marked deleted never give a promotion or a class.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pricing/explanation.h"

namespace vux::pricing {

// Messages for the user, UTF-8, in the order they arise.
using MessageSink = std::function<void(const std::string&)>;

// The article as the article list shows it: field texts of `artikli` as
// stored (8-bit, blank padded), by their position in the table.
struct Article {
    std::string code;                // 1 ARTIKEL
    std::string name;                // 2 NAZIV
    std::string discountClassIndex;  // 7 RABATNA_SK
    std::string marginClassIndex;    // 8 MARZNA_SK
    std::string vatText;             // 9 DAVEK
    std::string priceTexts[4];       // 11..14 CENA1..CENA4
    std::string type;                // 15 TIP_ARTIKL
};

// The article with this code (UTF-8, whole value) from `artikli`; nullopt
// when it is not there or the table cannot be read.
std::optional<Article> ReadArticle(const std::string& code);

struct PriceRequest {
    std::string quantityText;  // the page's "Kol.:" text
    Article article;
    // From the document header, as it holds them (8-bit): the customer's
    // code, group (SKUPINA) and class codes, and the price list 1..4.
    std::string customerCode;
    std::string customerGroup;
    std::string marginClass;
    std::string discountClass;
    int priceList = 1;
    std::string localCurrency;  // the document type's LOK_VALUTA, trimmed
    bool izracunMpc = false;
    bool pokaziZaloga = true;
};

// What pricing writes into the page. Unset members are left as they were.
struct LineProposal {
    bool priced = false;  // false: the quantity was refused, nothing changed
    std::optional<double> quantity, price, discount, margin, mpc, vat;
    std::optional<std::string> priceText, discountText, marginText, vatText, mpcText;
    std::optional<std::string> promotionLabel, stockText;
    bool showPromotionLine = false;
    PriceExplanation explanation;
};

// The proposal for one line. Messages go to `messages` (may be empty).
LineProposal PriceLine(const PriceRequest& request, const MessageSink& messages = {});

// A promotion found for the line.
struct Promotion {
    double price = 0, discount = 0, margin = 0, mpc = 0;
    std::string label;  // ">>>Akcija(P)<<<" ...
};

struct PromotionKeys {
    std::string customerCode, customerGroup;  // 8-bit, trailing blanks do not count
    std::string articleCode, articleType;
    std::string localCurrency;
};

// The first promotion of the kinds P, K, M, T that applies, converted from
// its currency when that differs from a non-empty local currency.
std::optional<Promotion> FindPromotion(const PromotionKeys& keys, const MessageSink& messages,
                                       PriceExplanation* explanation = nullptr);

// Multiplies price and retail price by the rate of `currency`; false (and
// "Ni tecaja za <currency>") when there is no rate.
bool ConvertPromotionCurrency(const std::string& currency, double& price, double& mpc,
                              const MessageSink& messages, RateTerm* explanation = nullptr);

// The rate of `currency` in `tecaj`, or -1 when there is none.
double LookupExchangeRate(const std::string& currency, const MessageSink& messages);

enum class ClassTable { Margin, Discount };

struct ClassResult {
    double percent = 0;  // 0 when no class applies, -1 when it cannot be found
    std::string text;    // what the page's margin or discount field shows; empty
                         // when the table could not be opened (field unchanged)
};

// The percentage of article class `index` for the customer's `classCode`.
ClassResult ClassPercent(ClassTable table, const std::string& classCode, int index,
                         const MessageSink& messages, ClassTerm* explanation = nullptr);

// The line's value with VAT, computed step by step in the fixed order.
double ComputeRetailValue(double quantity, double price, double vat, double discount,
                          double margin, RetailTerm* explanation = nullptr);

// The stock of an article (8-bit code, whole value) in `zaloga`.
struct StockEntry {
    double quantity = 0;
    std::string bestBefore;  // TRAJANJE as stored
};
std::optional<StockEntry> LookupStock(const std::string& articleCode, const MessageSink& messages);

// While a TableScope lives (the line entry page holds one), a table that a
// look-up has finished with stays open for the next one: no path
// resolution, no mapping of the file and no reading of its index again for
// every line. Writes of the program itself (a stock move) reach the kept
// handles, which share the one open file of their table (docs/xbase.md);
// hold a scope only where no table is replaced on disk (an import, a
// transfer) while it lives. Scopes nest: the outermost one keeps the
// tables, and its end closes them.
class TableScope {
  public:
    TableScope();
    ~TableScope();
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

  private:
    bool owner_ = false;
};

}  // namespace vux::pricing
