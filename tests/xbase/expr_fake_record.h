// A small in-memory record for expression tests: fields of two "tables"
// (source 0 unqualified or alias "glave", source 1 alias "artikli").
#pragma once

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/expression.h"

namespace vux::xbase {

// Readable values in test failures.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << ValueTypeName(v.type()) << ":";
    // Each of the four ValueType cases prints its own payload after the type name and colon. A
    // Date goes through FormatDtos, so a failing test shows the stored day in that text form
    // instead of a bare Julian day number.
    switch (v.type()) {
        case ValueType::Character:
            *os << "'" << v.text() << "'";
            break;
        case ValueType::Numeric:
            *os << v.number();
            break;
        case ValueType::Date:
            *os << FormatDtos(v.julianDay());
            break;
        case ValueType::Logical:
            *os << (v.logical() ? ".T." : ".F.");
            break;
    }
}

namespace testing {

// One field of the fake record. It holds the metadata that Bind reports (type letter, width,
// decimals) and the current value that FieldValue and FieldText hand back. Its position in
// FakeRecord::fields is the field index used in bindings.
struct FakeField {
    std::string alias;  // "" for the main table
    std::string name;
    char type;
    uint16_t width;
    uint8_t decimals;
    Value value;
};

// Compares names byte by byte after std::toupper, so case never matters but length does: "MENU"
// and "MENU " differ. The cast to unsigned char keeps bytes above 127 valid as toupper input.
inline bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Plays both roles the engine asks for. As FieldBinder it resolves names to indexes at compile
// time. As RecordContext it supplies values, the deleted flag and the record number at evaluation.
// Tests change the public members between evaluations to stand for a different current record.
class FakeRecord : public FieldBinder, public RecordContext {
  public:
    std::vector<FakeField> fields;
    bool deleted = false;
    uint32_t recNo = 1;
    bool offerFieldText = false;  // exercise the zero-copy path
    // Mutable because FieldValue is const. It lets a test check that evaluation read no field
    // through FieldValue.
    mutable int fieldValueCalls = 0;

    // Returns *this so a whole table of fields can be built in one chained expression.
    FakeRecord& Add(std::string alias, std::string name, char type, uint16_t width,
                    uint8_t decimals, Value value) {
        fields.push_back(
            {std::move(alias), std::move(name), type, width, decimals, std::move(value)});
        return *this;
    }
    // Looks only at the name, never the alias, and returns the first match. So for NAZIV it gives
    // the unaliased field added first. An unknown name returns one shared static Value: writing to
    // it changes no field but persists across calls.
    Value& Field(std::string_view name) {
        for (auto& f : fields)
            if (SameName(f.name, name)) return f.value;
        static Value none;
        return none;
    }

    // An empty alias matches only unaliased fields. A given alias is compared in any case with the
    // field's alias, and unaliased fields answer to "glave". The first match wins. Example:
    // Bind("artikli", "naziv") passes index 2, whose alias reads as glave, and returns source 1,
    // index 8.
    std::optional<FieldBinding> Bind(std::string_view alias, std::string_view name) const override {
        for (size_t i = 0; i < fields.size(); ++i) {
            const FakeField& f = fields[i];
            bool aliasOk = alias.empty() ? f.alias.empty()
                                         : SameName(alias, f.alias.empty() ? "glave" : f.alias);
            if (aliasOk && SameName(name, f.name)) {
                return FieldBinding{f.alias.empty() ? 0u : 1u, static_cast<uint32_t>(i), f.type,
                                    f.width, f.decimals};
            }
        }
        return std::nullopt;
    }
    // The source number is ignored, and the index alone picks the entry. at() throws
    // std::out_of_range for an index past the end.
    Value FieldValue(uint32_t, uint32_t field) const override {
        ++fieldValueCalls;
        return fields.at(field).value;
    }
    // When offerFieldText is false, returning nullopt declines the text path for every field.
    std::optional<std::string_view> FieldText(uint32_t, uint32_t field) const override {
        if (!offerFieldText) return std::nullopt;
        return std::string_view(fields.at(field).value.text());
    }
    bool Deleted() const override { return deleted; }
    uint32_t RecNo() const override { return recNo; }
};

// The record most tests use: a document header with a related article.
inline FakeRecord SampleRecord() {
    // Ten fields: eight of source 0 covering types C, N, D, L, M and G, then two under alias
    // artikli. One of the artikli fields shares the name NAZIV, so qualified and unqualified
    // lookups can be told apart. The C values are blank padded to their declared widths, while the
    // memo text is shorter than its width of 10.
    FakeRecord r;
    r.Add("", "MENU", 'C', 3, 0, Value::Character("IZD"))
        .Add("", "KRATICA", 'C', 5, 0, Value::Character("RAC  "))
        .Add("", "NAZIV", 'C', 20, 0,
             Value::Character("\xC8"
                              "ebula rde"
                              "\xE8"
                              "a        "))
        .Add("", "KOLICINA", 'N', 10, 3, Value::Numeric(12.5))
        .Add("", "DATUM", 'D', 8, 0, Value::Date(JulianDay(2024, 2, 28)))
        .Add("", "PLACANO", 'L', 1, 0, Value::Logical(true))
        .Add("", "OPOMBA", 'M', 10, 0, Value::Character("memo text"))
        .Add("", "SLIKA", 'G', 10, 0, Value())
        .Add("artikli", "NAZIV", 'C', 10, 0, Value::Character("Sir       "))
        .Add("artikli", "CENA", 'N', 12, 2, Value::Numeric(3.2));
    return r;
}

}  // namespace testing
}  // namespace vux::xbase
