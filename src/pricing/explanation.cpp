/*
 * Renders a PriceExplanation as short Slovenian lines: a promotion's keys, terms and currency
 * conversion, or the regular price list field with its margin and discount class terms, then VAT,
 * an early stop, the retail arithmetic and the stock line. Table texts are 8-bit and pass through
 * the current code page into UTF-8. Numbers are printed with fixed decimals. Only the converted
 * price and MPC are computed here, from the stored values before conversion and the stored rate;
 * everything else is read as pricing recorded it.
 */
#include "pricing/explanation.h"

#include <cstdio>

#include "platform/codepage.h"

namespace vux::pricing {

namespace {

std::string Num(double value, int decimals = 2) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string Text(const std::string& bytes) {
    return CurrentCodePage().ToUtf8(bytes);
}

// Trailing blanks are cut before conversion; an empty code or one of blanks only shows as
// "(prazno)", so it never renders as nothing.
std::string Code(const std::string& bytes) {
    size_t end = bytes.find_last_not_of(' ');
    return end == std::string::npos ? "(prazno)" : Text(bytes.substr(0, end + 1));
}

// Adds nothing for a term pricing never reached, one line for a table that would not open or a 0
// by rule, and two lines otherwise.
void ClassLines(const char* title, const ClassTerm& t, std::vector<std::string>& out) {
    const std::string head = std::string(title) + ": ";
    switch (t.outcome) {
        case ClassTerm::Outcome::NotTried:
            return;
        case ClassTerm::Outcome::NotApplicable:
            // Index 0 means the article's class is 0; otherwise the customer's class code was
            // empty.
            out.push_back(head + "0 (" +
                          (t.index == 0 ? std::string("razred artikla 0")
                                        : std::string("kupec brez skupine")) +
                          ")");
            return;
        case ClassTerm::Outcome::Unopenable:
            out.push_back(head + "tabele " + t.table + " ni");
            return;
        case ClassTerm::Outcome::Missing:
            out.push_back(head + "skupine " + Code(t.classCode) + " ni");
            out.push_back("  v tabeli " + t.table + ": 0");
            return;
        case ClassTerm::Outcome::BadIndex:
            out.push_back(head + "skupina " + Code(t.classCode) + ",");
            out.push_back("  razred " + std::to_string(t.index) + " ne obstaja: 0");
            return;
        case ClassTerm::Outcome::Found:
            out.push_back(head + "skupina " + Code(t.classCode) + ", razred " +
                          std::to_string(t.index));
            out.push_back("  " + t.table + " zapis " + std::to_string(t.record) + " " + t.column +
                          " = " + Num(t.percent));
            return;
    }
}

}  // namespace

std::vector<std::string> RenderExplanation(const PriceExplanation& e) {
    std::vector<std::string> out;
    if (e.source == PriceExplanation::Source::Promotion) {
        // Kind P is keyed by customer and article, K by customer and article type, M by group and
        // article, and any other kind by group and type; the flags pick the label shown for each
        // key.
        const bool byCustomer = e.promotionKind == 'P' || e.promotionKind == 'K';
        const bool byArticle = e.promotionKind == 'P' || e.promotionKind == 'M';
        out.push_back(std::string("Akcija ") + e.promotionKind + ", akcije zapis " +
                      std::to_string(e.promotionRecord));
        out.push_back(std::string(byCustomer ? "kupec " : "skupina ") + Code(e.promotionCustomer));
        out.push_back(std::string(byArticle ? "artikel " : "tip ") + Code(e.promotionArticle));
        out.push_back("CENA " + Num(e.promotionPrice) + ", MPC " + Num(e.promotionMpc));
        out.push_back("RABAT " + Num(e.promotionDiscount) + ", MARZA " + Num(e.promotionMargin));
        if (e.rate) {
            if (e.rate->converted) {
                out.push_back("Tecaj " + Code(e.rate->currency) + " " + Num(e.rate->rate, 6));
                out.push_back("  cena " + Num(e.rate->priceBefore) + " -> " +
                              Num(e.rate->priceBefore * e.rate->rate));
                out.push_back("  MPC " + Num(e.rate->mpcBefore) + " -> " +
                              Num(e.rate->mpcBefore * e.rate->rate));
            } else {
                out.push_back("Ni tecaja za " + Code(e.rate->currency) + ":");
                out.push_back("  brez pretvorbe");
            }
        }
    } else if (e.source == PriceExplanation::Source::Regular) {
        out.push_back("Redna cena, cenik " + std::to_string(e.priceList));
        out.push_back("  " + e.priceField + " = " + Text(e.priceText));
        ClassLines("Marza", e.margin, out);
        ClassLines("Rabat", e.discount, out);
    }
    // The VAT line appears whenever pricing chose a source, even with an empty VAT text, and shows
    // "0" when the text is blank.
    if (!e.vatText.empty() || e.source != PriceExplanation::Source::None) {
        size_t start = e.vatText.find_first_not_of(' ');
        out.push_back("DDV (artikel) " +
                      (start == std::string::npos ? std::string("0") : Text(e.vatText.substr(start))));
    }
    if (!e.stoppedBecause.empty()) {
        out.push_back("Cenitev ustavljena: " + e.stoppedBecause);
        out.push_back("  ni MPC in zaloge");
    }
    if (e.retail) {
        const RetailTerm& r = *e.retail;
        // Shows the factors of the retail computation as RetailTerm holds them; net and value are
        // the results ComputeRetailValue stored, not computed again here.
        out.push_back("MPC = " + Num(r.price) + " x (100-" + Num(r.discount) + ")%");
        out.push_back("  x (100+" + Num(r.margin) + ")% x " + Num(r.quantity, 3));
        out.push_back("  = " + Num(r.net) + " brez DDV");
        out.push_back("  x (100+" + Num(r.vat) + ")% = " + Num(r.value));
    }
    if (!e.stock.empty()) out.push_back(e.stock);
    return out;
}

}  // namespace vux::pricing
