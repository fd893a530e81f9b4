// "Potrdi" on the "Artikli" page: the checks in their order, the line
// written with its stock movement, and the page back at the article list.
#include <cstdio>

#include "platform/codepage.h"
#include "pricing/line_numbers.h"
#include "sales/article_page.h"
#include "sales/document_registry.h"
#include "sales/header_page.h"
#include "sales/line_settings.h"
#include "sales/line_texts.h"
#include "sales/line_writer.h"
#include "sales/lines_page.h"
#include "sales/sales_texts.h"
#include "store/data_table.h"
#include "store/doc_types.h"
#include "store/numbers.h"
#include "window/messages.h"

namespace vux::sales {

void CArticlePage::AddLine() {
    window::Messages& messages = window::CurrentMessages();
    const LineSettings settings = CurrentLineSettings();
    const CodePage& codePage = CurrentCodePage();
    auto refuse = [&](const std::string& text) {
        messages.Show(text);
        ActivateSearch();
    };

    // The line fields are shown before any check, so each refusal below leaves them visible while
    // the focus goes back to the search field.
    ShowLine();
    if (!IsHeaderConfirmed()) return refuse(texts::kConfirmDocumentFirst);
    if (articleCode.empty()) return refuse(texts::kChooseArticle);

    const std::string code = codePage.FromUtf8(articleCode);
    auto stock =
        pricing::LookupStock(code, [&](const std::string& m) { messages.Show(m); });
    // Without a stock row the line is refused unless zalogaMinus is set; then the stock counts as
    // 0.
    if (!stock && !settings.zalogaMinus) return refuse(texts::kNoStock);
    const double inStock = stock ? stock->quantity : 0;

    // Digits and a point only; an empty text is 0. The focus stays.
    ReadFields();
    mpcText = form().Text(IDC_MPC);
    for (std::string* text : {&quantityText, &priceText, &discountText, &marginText, &mpcText})
        *text = store::Trim(*text);
    for (const std::string* text : {&quantityText, &priceText, &discountText, &marginText}) {
        if (!store::IsDecimalText(*text)) {
            // An irregular number leaves the focus in its field; unlike refuse, the search is not
            // activated.
            messages.Show(texts::kLineIrregular);
            return;
        }
    }
    store::ParseNumber(discountText, discount);
    store::ParseNumber(marginText, margin);
    store::ParseNumber(priceText, price);
    store::ParseNumber(quantityText, quantity);
    store::ParseNumber(mpcText, mpc);

    if (price == 0) return refuse(texts::kPriceZero);
    // With 2.5 in stock and a quantity of 3, the line is refused with a message showing 2.5,
    // unless zalogaMinus is set.
    if (inStock < quantity && !settings.zalogaMinus) {
        char buffer[120];
        std::snprintf(buffer, sizeof buffer, texts::kStockBelowQuantity, inStock);
        return refuse(buffer);
    }
    // A number its field cannot hold is refused before anything is written.
    if (auto tooLarge = pricing::LineNumbersMessage(quantity, price, discount, margin, mpc, vat)) {
        messages.Show(*tooLarge);
        return;
    }

    CLinesPage* lines = OpenLinesPage();
    // The lines page releases its list before WriteLine uses the table and lists again afterwards,
    // for every outcome except an open failure.
    if (lines) lines->ReleaseList();
    NewLine line;
    // Without an open header page, the line's number keeps NewLine's default.
    if (const CHeaderPage* header = OpenHeaderPage()) line.number = codePage.FromUtf8(header->number);
    line.kratica = codePage.FromUtf8(store::CurrentDocType().kratica);
    line.article = store::TrimRight(code);
    line.quantity = quantity;
    line.price = price;
    line.discount = discount;
    line.margin = margin;
    line.mpc = mpc;
    line.vat = vat;
    // WriteLine gets the document type's stock sign and a callback that asks the user about a
    // merge.
    const LineWrite written = WriteLine(line, store::CurrentDocType().stockSign,
                                        [&] { return messages.AskYesNo(texts::kAskMerge); });
    if (written == LineWrite::OpenFailed) return refuse(texts::kCannotOpenTable);
    if (lines) lines->ListWorkingLines();
    if (written == LineWrite::Failed) {
        ActivateSearch();
        return;
    }

    // After a line is written, the fields go back to a quantity of 1 and the article list is
    // searched again for the next article.
    quantityText = "1";
    marginText.clear();
    discountText.clear();
    priceText.clear();
    vatText.clear();
    mpcText.clear();
    articleName.clear();
    ShowFields();
    Reset();
    ActivateSearch();
    SearchArticles();
}

}  // namespace vux::sales
