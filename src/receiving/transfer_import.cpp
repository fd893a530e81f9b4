#include "receiving/transfer_import.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "receiving/receiving_texts.h"
#include "store/append_record.h"
#include "store/numbers.h"
#include "store/paths.h"
#include "store/tables.h"

namespace vux::receiving {
namespace {

// Fields of prenos, read by position.
constexpr int kArtikel = 1, kKolicina = 2;

std::string WholeNumber(double value) {
    // As a whole number, cut towards zero like a conversion to int.
    if (!(std::fabs(value) < 1e15)) return value < 0 ? "-999999999999999" : "0";
    return std::to_string(static_cast<long long>(value));
}

// The articles of artikli, looked up by whole code on the table's default tag.
class ArticleIndex {
  public:
    ArticleIndex() : artikli_(store::OpenTableChecked(store::TablePath("artikli"), false)) {}
    // A table that cannot be opened knows no article.
    bool Has(const std::string& code) {
        return artikli_ && artikli_->SeekExact("ARTIKEL_TA", "ARTIKEL", code);
    }

  private:
    std::optional<store::DataTable> artikli_;
};

// Appends the line whole or not at all: the record is filled in memory and
// stored in one write, so a crash never leaves a blank or half line.
bool AppendLine(store::DataTable& vsebdok, const std::string& number,
                const std::string& kratica, const std::string& code, double quantity) {
    return store::AppendRecord(vsebdok, {{"STEVILKA", number},
                                         {"KRATICA", kratica},
                                         {"ARTIKEL", code},
                                         {"KOLICINA", quantity}})
        .ok();
}

}  // namespace

ImportCounts ImportTransferRecords(store::DataTable& prenos, store::DataTable& vsebdok,
                                   const std::string& number, const std::string& kratica,
                                   ImportObserver& observer) {
    const CodePage& cp = CurrentCodePage();
    const std::string numberBytes = cp.FromUtf8(number);
    const std::string kraticaBytes = cp.FromUtf8(kratica);
    const uint32_t total = prenos.RecordCount();
    ArticleIndex articles;
    ImportCounts counts;
    for (bool on = prenos.First(); on; on = prenos.Next()) {
        // Deleted records are passed over but counted, as the file counts them.
        if (total > 0) observer.Progress(static_cast<int>(uint64_t{prenos.RecNo()} * 100 / total));
        const std::string code = prenos.TextAt(kArtikel);
        const std::string shownCode = cp.ToUtf8(code);
        if (store::TrimRight(code).empty()) {
            ++counts.failed;
            continue;
        }
        const std::string quantityText = store::Trim(prenos.TextAt(kKolicina));
        double quantity = 0;
        if (!store::ParseNumber(quantityText, quantity) || !std::isfinite(quantity)) {
            ++counts.failed;
            observer.Log(texts::FillText(texts::kLogCannotWrite, {shownCode, cp.ToUtf8(quantityText)}));
            continue;
        }
        if (!(quantity > 0)) {
            ++counts.failed;
            observer.Log(texts::FillText(texts::kLogBadQuantity, {shownCode, WholeNumber(quantity)}));
            continue;
        }
        if (!articles.Has(code)) {
            ++counts.failed;
            observer.Log(texts::FillText(texts::kLogUnknownArticle, {shownCode}));
            continue;
        }
        if (!AppendLine(vsebdok, numberBytes, kraticaBytes, code, quantity)) {
            ++counts.failed;
            observer.Log(texts::FillText(texts::kLogCannotWrite, {shownCode, cp.ToUtf8(quantityText)}));
            continue;
        }
        ++counts.transferred;
    }
    return counts;
}

}  // namespace vux::receiving
