#include "pricing/pricing.h"
#include "pricing/pricing_tables.h"
#include "pricing/pricing_texts.h"

namespace vux::pricing {

namespace {

struct Kind {
    char tip;
    const char* label;
    bool byCustomer;  // KUPEC holds the customer code (else the group)
    bool byArticle;   // ARTIKEL holds the article code (else the type)
};

constexpr Kind kKinds[] = {
    {'P', ">>>Akcija(P)<<<", true, true},
    {'K', ">>>Akcija(K)<<<", true, false},
    {'M', ">>>Akcija(M)<<<", false, true},
    {'T', ">>>Akcija(T)<<<", false, false},
};

}  // namespace

std::optional<Promotion> FindPromotion(const PromotionKeys& keys, const MessageSink& messages,
                                       PriceExplanation* explanation) {
    auto akcije = OpenPricingTable("akcije", nullptr);
    if (!akcije) {
        Say(messages, texts::kCannotOpenPromotions);
        return std::nullopt;
    }
    const std::string customer = TrimRight(keys.customerCode);
    const std::string group = TrimRight(keys.customerGroup);
    const std::string article = TrimRight(keys.articleCode);
    const std::string type = TrimRight(keys.articleType);
    for (const Kind& kind : kKinds) {
        const std::string& who = kind.byCustomer ? customer : group;
        const std::string& what = kind.byArticle ? article : type;
        // K and T need an article type, M and T a customer group.
        if (!kind.byArticle && what.empty()) continue;
        if (!kind.byCustomer && who.empty()) continue;
        // Whole values: customer K1 never gets the promotions of K10. A
        // record marked deleted is no longer a promotion.
        const std::string filter = WholeValueIs("KUPEC", who) + " .AND. " +
                                   WholeValueIs("ARTIKEL", what) + " .AND. TIP=='" +
                                   std::string(1, kind.tip) + "' .AND. .NOT. DELETED()";
        const uint32_t recno = FirstMatch(*akcije, filter);
        if (recno == 0) continue;
        Promotion found;
        found.price = akcije->Number("CENA");
        found.discount = akcije->Number("RABAT");
        found.margin = akcije->Number("MARZA");
        found.mpc = akcije->Number("MPC");
        found.label = kind.label;
        const std::string currency = TrimRight(akcije->Str("VALUTA"));
        if (explanation) {
            explanation->source = PriceExplanation::Source::Promotion;
            explanation->promotionKind = kind.tip;
            explanation->promotionRecord = recno;
            explanation->promotionCustomer = who;
            explanation->promotionArticle = what;
            explanation->promotionPrice = found.price;
            explanation->promotionDiscount = found.discount;
            explanation->promotionMargin = found.margin;
            explanation->promotionMpc = found.mpc;
        }
        akcije.reset();
        const std::string local = TrimRight(keys.localCurrency);
        if (!local.empty() && !currency.empty() && currency != local) {
            RateTerm rate;
            // A failed conversion keeps the promotion with its own values.
            ConvertPromotionCurrency(currency, found.price, found.mpc, messages, &rate);
            if (explanation) explanation->rate = rate;
        }
        return found;
    }
    akcije.reset();
    return std::nullopt;
}

}  // namespace vux::pricing
