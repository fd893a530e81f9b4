#include "sales/line_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "pricing/line_numbers.h"
#include "pricing/pricing.h"
#include "sales/line_texts.h"
#include "sales/lines_page.h"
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
    const uint32_t before = vsebdok.RecordCount();
    bool ok = vsebdok.AppendBlank().ok();
    ok = ok && vsebdok.SetText("STEVILKA", line.number).ok();
    ok = ok && vsebdok.SetText("KRATICA", line.kratica).ok();
    ok = ok && vsebdok.SetText("ARTIKEL", line.article).ok();
    ok = ok && vsebdok.SetNumber("KOLICINA", line.quantity).ok();
    ok = ok && vsebdok.SetNumber("CENA", line.price).ok();
    ok = ok && vsebdok.SetNumber("RABAT", line.discount).ok();
    ok = ok && vsebdok.SetNumber("MARZA", line.margin).ok();
    ok = ok && vsebdok.SetNumber("MPC", line.mpc).ok();
    ok = ok && vsebdok.SetNumber("DAVEK", line.vat).ok();
    ok = ok && vsebdok.SetNumber("POZICIJA", 0).ok();
    if (!ok && vsebdok.RecordCount() > before) vsebdok.DeleteRecordsFrom(before + 1);
    return ok;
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
        if (result == LineWrite::Merged)
            vsebdok->SetNumber("KOLICINA", quantityBefore);
        else
            vsebdok->DeleteRecordsFrom(appendedAt);
        vsebdok->Close();
        messages.Show(texts::kStockNotMoved);
        return LineWrite::Failed;
    }
    if (!vsebdok->Close().ok()) {
        store::AdjustStock(code, -amount);  // the line did not reach the table
        messages.Show(texts::kLineNotWritten);
        return LineWrite::Failed;
    }
    return result;
}

}  // namespace vux::sales
