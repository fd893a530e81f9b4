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
#include "store/document_completion.h"
#include "store/line_change.h"
#include "store/texts.h"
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

LineWrite WriteLine(const NewLine& line, int stockSign, const std::function<bool()>& askMerge) {
    window::Messages& messages = window::CurrentMessages();
    // An earlier change left unfinished is settled before this one is planned.
    if (!store::SettleBeforeLineChange()) return LineWrite::Failed;
    store::DocumentIntent intent;
    double quantityAfter = 0;
    {
        // Only read here: what the change will store is planned first.
        auto vsebdok = store::DataTable::Open(CLinesPage::kWorkingLines);
        if (!vsebdok.ok()) return LineWrite::OpenFailed;
        intent.linesBefore = vsebdok->RecordCount();
        if (FindEqualLine(*vsebdok, line)) {
            if (!askMerge()) return LineWrite::Declined;
            intent.op = store::DocumentIntent::Op::MergeLine;
            intent.lineRecNo = vsebdok->RecNo();
            intent.quantityBefore = vsebdok->Number("KOLICINA");
            quantityAfter = intent.quantityBefore + line.quantity;
            if (auto tooLarge = pricing::QuantityMessage(quantityAfter)) {
                messages.Show(*tooLarge);
                return LineWrite::Failed;
            }
        } else {
            intent.op = store::DocumentIntent::Op::AddLine;
            intent.lineRecNo = intent.linesBefore + 1;
        }
    }
    // The stock row as the line leaves it. Without a row, and without
    // negative stock to make one, the line cannot move stock: not kept.
    bool noRow = false;
    auto stock = store::PlanStockMove(line.article, stockSign * line.quantity, &noRow);
    if (!stock || noRow) {
        messages.Show(texts::kStockNotMoved);
        return LineWrite::Failed;
    }
    intent.number = line.number;
    intent.stock = std::move(*stock);
    if (!store::BeginLineChange(intent)) {
        messages.Show(texts::kLineNotWritten);
        return LineWrite::Failed;
    }

    // The line first, synced by closing; then its stock; then the record
    // goes. Any failure takes both back (when even that fails, the record
    // stays and the next line change or look at the document does it).
    Status s = Status::Ok();
    {
        auto vsebdok = store::DataTable::Open(CLinesPage::kWorkingLines);
        s = vsebdok.status();
        if (s.ok()) {
            if (intent.op == store::DocumentIntent::Op::MergeLine) {
                s = FindEqualLine(*vsebdok, line) && vsebdok->RecNo() == intent.lineRecNo
                        ? vsebdok->SetNumber("KOLICINA", quantityAfter)
                        : Status::NotFound("the equal line");
            } else {
                s = AppendLine(*vsebdok, line) ? Status::Ok() : Status::IoError("line");
            }
            if (Status closed = vsebdok->Close(); s.ok()) s = closed;
        }
    }
    bool stockFailed = false;
    if (s.ok()) {
        s = store::SetStockRows(intent.stock, false);
        stockFailed = !s.ok();
    }
    if (s.ok()) s = store::EndLineChange();
    if (!s.ok()) {
        (void)store::SettleLineChange(intent);
        if (stockFailed) messages.Show(store::texts::kStockNotWritten);
        messages.Show(stockFailed ? texts::kStockNotMoved : texts::kLineNotWritten);
        return LineWrite::Failed;
    }
    return intent.op == store::DocumentIntent::Op::MergeLine ? LineWrite::Merged
                                                             : LineWrite::Appended;
}

}  // namespace vux::sales
