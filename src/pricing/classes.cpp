#include "pricing/pricing.h"
#include "pricing/pricing_tables.h"

namespace vux::pricing {

namespace {
// The class tables hold 25 percent columns after the class code.
constexpr int kClassColumns = 25;
}  // namespace

ClassResult ClassPercent(ClassTable which, const std::string& classCode, int index,
                         const MessageSink& messages, ClassTerm* explanation) {
    const bool margin = which == ClassTable::Margin;
    ClassTerm term;
    term.table = margin ? "marze" : "rabati";
    term.classCode = classCode;
    term.index = index;
    ClassResult result;
    auto finish = [&](ClassTerm::Outcome outcome) {
        term.outcome = outcome;
        term.text = result.text;
        term.percent = result.percent;
        if (explanation) *explanation = term;
        return result;
    };
    if (classCode.empty() || index == 0) {
        result.text = "0";
        return finish(ClassTerm::Outcome::NotApplicable);
    }
    auto table = OpenPricingTable(term.table, &messages);
    if (!table) {
        result.percent = -1;
        return finish(ClassTerm::Outcome::Unopenable);
    }
    // The whole class code: class "M1" is never found under "M10". A code
    // of blanks (kept by a continued document) is sought as it is.
    const char* key = margin ? "MARZNA_SK" : "RABATNA_SK";
    const uint32_t recno = FirstMatch(*table, WholeValueIs(key, classCode) + " .AND. .NOT. DELETED()");
    if (recno == 0) {
        result.text = "0";
        result.percent = -1;
        return finish(ClassTerm::Outcome::Missing);
    }
    term.record = recno;
    // An index with no column behind it names no percentage: the class
    // cannot be applied, and pricing stops as for a missing class.
    if (index < 1 || index > kClassColumns || index + 1 > table->FieldCount()) {
        result.text = "0";
        result.percent = -1;
        return finish(ClassTerm::Outcome::BadIndex);
    }
    term.column = table->FieldAt(index + 1).name;
    result.text = table->Str(index + 1);
    result.percent = table->Number(index + 1);
    return finish(ClassTerm::Outcome::Found);
}

}  // namespace vux::pricing
