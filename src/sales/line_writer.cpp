#include "sales/line_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "pricing/line_numbers.h"
#include "pricing/pricing.h"
#include "sales/line_texts.h"
#include "sales/lines_page.h"
#include "store/append_record.h"
#include "store/data_table.h"
#include "store/stock.h"
#include "window/messages.h"

namespace vux::sales {
namespace {

// The number as the line's "%f" filter term writes it (six decimals).
double SixDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return std::strtod(buffer, nullptr);
}

bool SameNumber(double stored, double wanted) {
    return std::fabs(stored - SixDecimals(wanted)) < 1e-9;
}

// Finds the line with the same article (whole value), price, discount and
// margin: article 1 is never merged into a line of article 10.
bool FindEqualLine(store::DataTable& vsebdok, const NewLine& line) {
    for (bool on = vsebdok.First(); on; on = vsebdok.Next()) {
        if (store::TrimRight(vsebdok.Text("ARTIKEL")) == line.article &&
            SameNumber(vsebdok.Number("CENA"), line.price) &&
            SameNumber(vsebdok.Number("RABAT"), line.discount) &&
            SameNumber(vsebdok.Number("MARZA"), line.margin))
            return true;
    }
    return false;
}

bool AppendLine(store::DataTable& vsebdok, const NewLine& line) {
    return store::AppendRecord(vsebdok, {{"STEVILKA", line.number},
                                         {"KRATICA", line.kratica},
                                         {"ARTIKEL", line.article},
                                         {"KOLICINA", line.quantity},
                                         {"CENA", line.price},
                                         {"RABAT", line.discount},
                                         {"MARZA", line.margin},
                                         {"MPC", line.mpc},
                                         {"DAVEK", line.vat},
                                         {"POZICIJA", 0.0}})
        .ok();
}

}  // namespace

LineWrite WriteLine(const NewLine& line, int stockSign, bool stockRowExists,
                    const std::function<bool()>& askMerge) {
    window::Messages& messages = window::CurrentMessages();
    auto vsebdok = store::DataTable::Open(CLinesPage::kWorkingLines);
    if (!vsebdok.ok()) return LineWrite::OpenFailed;

    // The line, not yet stored: undone when the stock cannot follow.
    LineWrite result = LineWrite::Appended;
    uint32_t appendedAt = 0;
    double quantityBefore = 0;
    if (FindEqualLine(*vsebdok, line)) {
        if (!askMerge()) return LineWrite::Declined;
        quantityBefore = vsebdok->Number("KOLICINA");
        if (auto tooLarge = pricing::QuantityMessage(quantityBefore + line.quantity)) {
            messages.Show(*tooLarge);
            return LineWrite::Failed;
        }
        if (!vsebdok->SetNumber("KOLICINA", quantityBefore + line.quantity).ok()) {
            messages.Show(texts::kLineNotWritten);
            return LineWrite::Failed;
        }
        result = LineWrite::Merged;
    } else {
        appendedAt = vsebdok->RecordCount() + 1;
        if (!AppendLine(*vsebdok, line)) {
            messages.Show(texts::kLineNotWritten);
            return LineWrite::Failed;
        }
    }

    // The stock follows the line. Without a stock row the move makes one
    // (negative stock allowed) and reports false; the row then tells.
    const std::string code = CurrentCodePage().ToUtf8(line.article);
    const double amount = stockSign * line.quantity;
    bool moved = store::AdjustStock(code, amount);
    if (!moved && !stockRowExists) moved = pricing::LookupStock(line.article, {}).has_value();
    if (!moved) {
        Status undone = result == LineWrite::Merged ? vsebdok->SetNumber("KOLICINA", quantityBefore)
                                                    : vsebdok->DeleteRecordsFrom(appendedAt);
        if (Status closed = vsebdok->Close(); undone.ok()) undone = closed;
        // Told as it is: a line that could not be taken back stays without its stock.
        messages.Show(undone.ok() ? texts::kStockNotMoved : texts::kLineStaysStockNot);
        return LineWrite::Failed;
    }
    if (!vsebdok->Close().ok()) {
        // The line did not reach the table: its stock goes back.
        const bool givenBack = store::AdjustStock(code, -amount);
        messages.Show(givenBack ? texts::kLineNotWritten : texts::kStockMovedLineNot);
        return LineWrite::Failed;
    }
    return result;
}

}  // namespace vux::sales
