/*
 * Builds the proposal for one sales line. It parses and checks the quantity, takes VAT from the
 * article, then looks for a promotion and otherwise applies the chosen price list with margin and
 * discount classes. Depending on flags in the request, it computes the retail value and looks up
 * stock. Each step fills both the LineProposal the page shows and the PriceExplanation on the same
 * path, and messages go to the sink as they arise. ReadArticle and LookupStock seek artikli and
 * zaloga by whole value on ART_TAG.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "pricing/line_numbers.h"
#include "pricing/pricing.h"
#include "pricing/pricing_tables.h"
#include "pricing/pricing_texts.h"
#include "store/numbers.h"
#include "xbase/index_table.h"

namespace vux::pricing {

namespace {

// Two decimals, as the page's fields show them: 7 gives "7.00".
std::string Format2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.02f", value);
    return buffer;
}

// The decimal integer after leading blanks, up to the first other
// character; 0 for an empty text.
int IntegerValue(const std::string& text) {
    // Parses an optional sign and digits by hand and stops reading once the value passes 1000000,
    // so it fits an int; such a value lies outside 1..25 and counts as a bad class index. " 12"
    // gives 12, "-3" gives -3, "" and "x" give 0.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 1000000) break;  // far beyond any class column
    }
    return static_cast<int>(negative ? -value : value);
}

std::string LeadingBlanksRemoved(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : text.substr(i);
}

}  // namespace

std::optional<Article> ReadArticle(const std::string& code) {
    auto artikli = OpenPricingTable("artikli", nullptr);
    if (!artikli || !xbase::SelectTag(*artikli, "ART_TAG").ok()) return std::nullopt;
    // The UTF-8 code is converted to the current code page and trimmed before the seek, so it can
    // match the table's 8-bit key.
    auto hit = xbase::SeekWhole(*artikli, TrimRight(CurrentCodePage().FromUtf8(code)));
    if (!hit.ok() || !hit->found || artikli->Eof()) return std::nullopt;
    Article a;
    a.code = artikli->Str(1);
    a.name = artikli->Str(2);
    a.discountClassIndex = artikli->Str(7);
    a.marginClassIndex = artikli->Str(8);
    a.vatText = artikli->Str(9);
    for (int n = 0; n < 4; ++n) a.priceTexts[n] = artikli->Str(11 + n);
    a.type = artikli->Str(15);
    return a;
}

std::optional<StockEntry> LookupStock(const std::string& articleCode, const MessageSink& messages) {
    auto zaloga = OpenPricingTable("zaloga", nullptr);
    // Only an unopenable table is reported to the user; an unusable tag or an absent record just
    // gives no stock.
    if (!zaloga) {
        Say(messages, texts::kCannotOpenTable);
        return std::nullopt;
    }
    // A whole-value seek: article A1 never shows the stock of A10.
    if (!xbase::SelectTag(*zaloga, "ART_TAG").ok()) return std::nullopt;
    auto hit = xbase::SeekWhole(*zaloga, TrimRight(articleCode));
    if (!hit.ok() || !hit->found || zaloga->Eof()) return std::nullopt;
    return StockEntry{zaloga->Number("ZALOGA"), zaloga->Str("TRAJANJE")};
}

LineProposal PriceLine(const PriceRequest& request, const MessageSink& messages) {
    LineProposal out;
    PriceExplanation& why = out.explanation;

    // 1. The quantity.
    double quantity = 0;
    // Written as !(quantity > 0) so that zero, negatives and NaN all fail; a refused quantity
    // returns with priced false and nothing else set.
    if (!store::ParseNumber(request.quantityText, quantity) || !(quantity > 0)) {
        Say(messages, texts::kQuantityNotPositive);
        return out;
    }
    if (auto tooLarge = QuantityMessage(quantity)) {
        Say(messages, *tooLarge);
        return out;
    }
    // From here the proposal counts as priced, even when a class later stops pricing.
    out.priced = true;
    out.quantity = quantity;

    // 2. VAT always comes from the article.
    const Article& article = request.article;
    double vat = 0;
    // The stored VAT text is padded with blanks, so the blanks are removed before parsing; the raw
    // text is still what the page and the explanation get.
    store::ParseNumber(LeadingBlanksRemoved(article.vatText), vat);
    out.vatText = article.vatText;
    out.vat = vat;
    why.vatText = article.vatText;

    // 3-4. A promotion first.
    const std::string code = TrimRight(article.code);
    PromotionKeys keys{request.customerCode, request.customerGroup, code, article.type,
                       request.localCurrency};
    auto promotion = FindPromotion(keys, messages, &why);
    // The promotion line is shown on both paths; without a promotion it carries the regular label.
    out.showPromotionLine = true;

    double price = 0, discount = 0, margin = 0;
    // A promotion sets every number and text itself, and no class table is read.
    if (promotion) {
        // 5.
        price = promotion->price;
        discount = promotion->discount;
        margin = promotion->margin;
        out.price = price;
        out.discount = discount;
        out.margin = margin;
        out.mpc = promotion->mpc;
        out.marginText = Format2(margin);
        out.discountText = Format2(discount);
        out.mpcText = Format2(promotion->mpc);
        out.priceText = Format2(price);
        out.promotionLabel = promotion->label;
    } else {
        // 6. Regular terms. A price list outside 1..4 means list 1.
        why.source = PriceExplanation::Source::Regular;
        out.promotionLabel = texts::kRegular;
        // Price list 0 or 5 falls back to list 1, whose text is CENA1, priceTexts[0].
        const int list = request.priceList >= 1 && request.priceList <= 4 ? request.priceList : 1;
        const std::string priceText = LeadingBlanksRemoved(article.priceTexts[list - 1]);
        why.priceList = list;
        why.priceField = "CENA" + std::to_string(list);
        why.priceText = priceText;
        out.priceText = priceText;
        out.mpcText = priceText;
        // Without the retail computation the price number is taken from
        // the text when the line is confirmed.
        store::ParseNumber(priceText, price);
        if (request.izracunMpc) out.price = price;

        const ClassResult m = ClassPercent(ClassTable::Margin, request.marginClass,
                                           IntegerValue(article.marginClassIndex), messages,
                                           &why.margin);
        // An empty text, from a table that would not open, leaves the page's margin field
        // unchanged, while the number is still set (-1 in that case).
        if (!m.text.empty()) out.marginText = m.text;
        out.margin = margin = m.percent;
        // -1 comes from an unopenable table, an absent class or a bad index. Pricing stops before
        // the discount, so the discount term stays NotTried and there is no retail value and no
        // stock line.
        if (m.percent == -1) {
            why.stoppedBecause = "marza";
            return out;
        }
        const ClassResult d = ClassPercent(ClassTable::Discount, request.discountClass,
                                           IntegerValue(article.discountClassIndex), messages,
                                           &why.discount);
        if (!d.text.empty()) out.discountText = d.text;
        out.discount = discount = d.percent;
        // A failed discount class stops pricing the same way, after the margin has already been
        // proposed.
        if (d.percent == -1) {
            why.stoppedBecause = "rabat";
            return out;
        }
    }

    // 7. The retail value replaces the proposed text (the number stays).
    if (request.izracunMpc) {
        RetailTerm retail;
        // The percentages come from the promotion or from the classes. Only the MPC text is
        // replaced: out.mpc keeps the promotion's value and stays unset on the regular path.
        out.mpcText = Format2(ComputeRetailValue(quantity, price, vat, discount, margin, &retail));
        why.retail = retail;
    }

    // 8. The stock line.
    if (request.pokaziZaloga) {
        // The stock is sought by the trimmed 8-bit article code; an absent entry or an unreadable
        // table gives the no-stock text, and the same text goes into the explanation.
        auto stock = LookupStock(code, messages);
        char buffer[80];
        if (stock)
            std::snprintf(buffer, sizeof buffer, texts::kStock, stock->quantity);
        else
            std::snprintf(buffer, sizeof buffer, "%s", texts::kNoStock);
        out.stockText = buffer;
        why.stock = buffer;
    }
    return out;
}

}  // namespace vux::pricing
