// Finding and choosing an article on the "Artikli" page, and pricing it.
#include "platform/codepage.h"
#include "sales/article_page.h"
#include "sales/article_search.h"
#include "sales/document_registry.h"
#include "sales/header_page.h"
#include "sales/line_settings.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "window/messages.h"

namespace vux::sales {
namespace {

// Fields of artikli by position.
constexpr int kArtikel = 1, kNaziv = 2, kRabatnaSk = 7, kMarznaSk = 8, kDavek = 9, kCena1 = 11,
              kTipArtikla = 15;

}  // namespace

// What the user typed keeps the xBase "=" (a code or name found by its
// beginning) and reaches the filter only as a literal it cannot end.
void CArticlePage::SearchArticles() {
    grid_.DetachTable();
    ReadFields();
    if (!searchText.empty()) {
        Attach({}, ArticleSearchFilter(form().Selected(IDC_SEARCH_FIELD), searchText));
    } else {
        Attach(sortTag, {});
    }
    // One match is chosen at once. No match shows the empty list and returns the focus to the
    // search field. Two or more matches show the list to pick from.
    const int found = grid_.RecordCount();
    if (found == 0) {
        ShowList();
        ActivateSearch();
    } else if (found == 1) {
        ChooseRow(1);
    } else {
        ShowList();
    }
    // The search text is cleared whatever the result, so the next typed or scanned code starts
    // fresh.
    searchText.clear();
    form().SetText(IDC_SEARCH_TEXT, "");
}

void CArticlePage::ChooseRow(int row) {
    std::vector<std::string> fields;
    // Fields are indexed by the positions above; a failed read leaves the page as it was.
    if (!grid_.ReadRowFields(row, kTipArtikla, fields)) return;
    pricing::Article article;
    article.code = fields[kArtikel];
    article.name = fields[kNaziv];
    article.discountClassIndex = fields[kRabatnaSk];
    article.marginClassIndex = fields[kMarznaSk];
    article.vatText = fields[kDavek];
    // The four price texts sit in consecutive fields, from kCena1 at 11 to 14.
    for (int n = 0; n < 4; ++n) article.priceTexts[n] = fields[kCena1 + n];
    article.type = fields[kTipArtikla];

    const CodePage& codePage = CurrentCodePage();
    // The page keeps texts in UTF-8 and the table's code page only at the table's edge; the codes
    // are right-trimmed of padding first.
    articleCode = codePage.ToUtf8(store::TrimRight(article.code));
    articleName = codePage.ToUtf8(store::TrimRight(article.name));
    quantityText = "1";
    currentRow = row;
    article_ = article;
    ShowFields();
    // Price fills the fields from the proposal and shows them again; ShowLine then switches from
    // the list to the line.
    Price(article);
    ShowLine();
    FocusQuantity();
    form().SetText(IDC_SEARCH_TEXT, "");
}

// The page gives pricing its inputs and shows what comes back; an unset
// field of the proposal keeps what the page shows.
void CArticlePage::Price(const pricing::Article& article) {
    const CodePage& codePage = CurrentCodePage();
    const LineSettings settings = CurrentLineSettings();
    pricing::PriceRequest request;
    request.quantityText = quantityText;
    request.article = article;
    if (const CHeaderPage* header = OpenHeaderPage()) {
        request.customerCode = codePage.FromUtf8(header->customerCode);
        request.marginClass = codePage.FromUtf8(header->marginClass);
        request.discountClass = codePage.FromUtf8(header->discountClass);
        // Without an open header page, the customer, the classes and the price list stay at
        // PriceRequest's defaults.
        request.priceList = header->priceList;
    }
    request.customerGroup = codePage.FromUtf8(customerGroup);
    request.localCurrency = codePage.FromUtf8(store::CurrentDocType().lokValuta);
    request.izracunMpc = settings.izracunMpc;
    request.pokaziZaloga = settings.pokaziZaloga;

    window::Messages& messages = window::CurrentMessages();
    pricing::LineProposal p =
        pricing::PriceLine(request, [&](const std::string& m) { messages.Show(m); });
    // An unpriced proposal leaves every field as it was.
    if (!p.priced) return;
    auto take = [](const std::optional<double>& from, double& to) {
        if (from) to = *from;
    };
    auto takeText = [&](const std::optional<std::string>& from, std::string& to) {
        if (from) to = codePage.ToUtf8(*from);
    };
    take(p.quantity, quantity);
    take(p.price, price);
    take(p.discount, discount);
    take(p.margin, margin);
    take(p.mpc, mpc);
    take(p.vat, vat);
    takeText(p.priceText, priceText);
    takeText(p.discountText, discountText);
    takeText(p.marginText, marginText);
    takeText(p.vatText, vatText);
    takeText(p.mpcText, mpcText);
    takeText(p.promotionLabel, promotionLabel);
    takeText(p.stockText, stockText);
    // The flag is only set here, never cleared, so a proposal without a promotion line keeps one
    // already shown.
    if (p.showPromotionLine) promotionShown_ = true;
    // The explanation is always replaced, so the Zakaj button follows the latest pricing.
    explanation_ = p.explanation;
    ShowFields();
}

}  // namespace vux::sales
