/*
 * Looks up a currency's rate in tecaj through its VAL_TAG index and multiplies a promotion's price
 * and retail price by it, recording the rate and the values before conversion for the explanation.
 */
#include "platform/codepage.h"
#include "pricing/pricing.h"
#include "pricing/pricing_tables.h"
#include "pricing/pricing_texts.h"
#include "xbase/index_table.h"

namespace vux::pricing {

double LookupExchangeRate(const std::string& currency, const MessageSink& messages) {
    auto tecaj = OpenPricingTable("tecaj", &messages);
    if (!tecaj) return -1;
    // A whole-value seek: "US" never finds the rate of "USD".
    if (!xbase::SelectTag(*tecaj, "VAL_TAG").ok()) return -1;
    auto hit = xbase::SeekWhole(*tecaj, TrimRight(currency));
    // A failed seek, a miss or a position past the end gives -1, the same as an unopened table or
    // a failed tag selection; callers read -1 as no rate.
    if (!hit.ok() || !hit->found || tecaj->Eof()) return -1;
    return tecaj->Number("TECAJ");
}

bool ConvertPromotionCurrency(const std::string& currency, double& price, double& mpc,
                              const MessageSink& messages, RateTerm* explanation) {
    const double rate = LookupExchangeRate(currency, messages);
    if (explanation) {
        explanation->currency = TrimRight(currency);
        explanation->rate = rate;
        explanation->priceBefore = price;
        explanation->mpcBefore = mpc;
    }
    // The explanation keeps rate -1 and converted false, so it renders no conversion, and price
    // and mpc are left as they came.
    if (rate == -1) {
        Say(messages, texts::kNoRate + CurrentCodePage().ToUtf8(currency));
        return false;
    }
    price *= rate;
    mpc *= rate;
    if (explanation) explanation->converted = true;
    return true;
}

}  // namespace vux::pricing
