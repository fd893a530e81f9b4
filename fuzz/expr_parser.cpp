// Compiles and evaluates arbitrary expression text against a small fake
// record, and checks two promises on the way:
//  - a character result never exceeds the length reported for index keys;
//  - any bytes, quoted with QuoteLiteral, compile and give back exactly those bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xbase/expression.h"
#include "xbase/literal.h"

namespace {

using namespace vux::xbase;

// Describes one fake field. An empty alias is the record's own field, while "artikli" marks a
// field reached through that alias.
struct Field {
    const char* alias;
    const char* name;
    char type;
    uint16_t width;
    Value value;
};

// The one object serves both steps: as FieldBinder it resolves names while compiling, and as
// RecordContext it supplies values while evaluating.
class FuzzRecord : public FieldBinder, public RecordContext {
  public:
    FuzzRecord()
        : fields_{
              {"", "NAZIV", 'C', 12, Value::Character("Kruh \xE8rni   ")},
              {"", "SIFRA", 'C', 5, Value::Character("00012")},
              {"", "CENA", 'N', 10, Value::Numeric(1.25)},
              {"", "DATUM", 'D', 8, Value::Date(JulianDay(2024, 3, 7))},
              {"", "AKTIVEN", 'L', 1, Value::Logical(true)},
              {"", "PRAZEN", 'D', 8, Value::Date(kEmptyDate)},
              {"artikli", "NAZIV", 'C', 4, Value::Character("Sir ")},
              {"artikli", "ZALOGA", 'N', 10, Value::Numeric(-3)},
          } {}

    std::optional<FieldBinding> Bind(std::string_view alias, std::string_view name) const override {
        for (uint32_t i = 0; i < kCount; ++i) {
            if (Same(alias, fields_[i].alias) && Same(name, fields_[i].name)) {
                // The returned field number is the array index i, which FieldValue uses to look up
                // the value. The two NAZIV entries differ only by alias, so alias matters when
                // binding.
                return FieldBinding{0, i, fields_[i].type, fields_[i].width, 0};
            }
        }
        return std::nullopt;
    }
    Value FieldValue(uint32_t, uint32_t field) const override { return fields_[field].value; }
    bool Deleted() const override { return false; }
    uint32_t RecNo() const override { return 7; }

  private:
    static bool Same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            // Case folding covers ASCII a-z only, so "naziv" and "NAZIV" bind the same field, and
            // any other byte must match exactly.
            char x = a[i] >= 'a' && a[i] <= 'z' ? a[i] - 32 : a[i];
            char y = b[i] >= 'a' && b[i] <= 'z' ? b[i] - 32 : b[i];
            if (x != y) return false;
        }
        return true;
    }
    static constexpr uint32_t kCount = 8;
    Field fields_[kCount];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The record is built once and shared by every input, since nothing here changes it.
    static const FuzzRecord record;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto compiled = Expression::Compile(text, record);
    if (compiled.ok()) {
        auto value = compiled->Evaluate(record);
        // The length check applies only when the compiled expression reports a known result length
        // and the value is character.
        if (value.ok() && value->IsCharacter() && compiled->ResultLengthKnown() &&
            value->text().size() > compiled->ResultLength()) {
            std::abort();
        }
    }

    // Compiled with no binder, so the quoted text must stand on its own as a literal, whatever
    // bytes the input holds.
    auto literal = Expression::Compile(QuoteLiteral(text));
    if (!literal.ok()) std::abort();
    auto back = literal->Evaluate();
    if (!back.ok() || back->text() != text) std::abort();
    return 0;
}
