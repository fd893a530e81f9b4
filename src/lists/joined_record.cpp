/*
 * Binds expression names to main or linked fields and reads them for the current records.
 * JoinedBinder turns a name into a FieldBinding tagged with source 0 (main) or 1 (linked).
 * JoinedRecord uses that source to pick the table, and reads the linked table only while the
 * caller's flag says it stands on the linked record.
 */
#include "lists/joined_record.h"

#include "xbase/schema.h"

namespace vux::lists {

namespace {
constexpr uint32_t kMainSource = 0;
constexpr uint32_t kLinkedSource = 1;

std::optional<xbase::FieldBinding> BindIn(xbase::Table& table, uint32_t source,
                                          std::string_view name) {
    int number = table.FieldNumber(name);
    // FieldNumber 0 means there is no such field, so the name stays unbound.
    if (number == 0) return std::nullopt;
    const xbase::FieldInfo& f = table.FieldAt(number);
    return xbase::FieldBinding{source, static_cast<uint32_t>(number), static_cast<char>(f.type),
                               static_cast<uint16_t>(f.width), f.decimals};
}
}  // namespace

std::optional<xbase::FieldBinding> JoinedBinder::Bind(std::string_view alias,
                                                      std::string_view name) const {
    if (alias.empty() || xbase::NamesEqual(alias, main_.alias()))
        return BindIn(main_, kMainSource, name);
    // A linked alias binds only when a linked table was given.
    if (linked_ && xbase::NamesEqual(alias, linked_->alias()))
        return BindIn(*linked_, kLinkedSource, name);
    return std::nullopt;
}

xbase::Table* JoinedRecord::Source(uint32_t source) const {
    if (source == kMainSource) return &main_;
    if (linked_ && *linkedOnRecord_) return linked_;
    return nullptr;  // no linked record: blank
}

xbase::Value JoinedRecord::FieldValue(uint32_t source, uint32_t field) const {
    xbase::Table* table = Source(source);
    // The field's layout comes from its table even when Source gives null. A missing linked record
    // therefore still yields a value of the field's type: zero, date 0, false, or blanks of the
    // field's width.
    xbase::Table& layout = source == kMainSource ? main_ : *linked_;
    const xbase::FieldInfo& f = layout.FieldAt(static_cast<int>(field));
    int number = static_cast<int>(field);
    switch (f.type) {
        case xbase::FieldType::Numeric:
        case xbase::FieldType::Float:
        case xbase::FieldType::Integer:
        case xbase::FieldType::Currency:
        case xbase::FieldType::Double:
            return xbase::Value::Numeric(table ? table->Number(number) : 0);
        case xbase::FieldType::Date:
        case xbase::FieldType::DateTime: {
            auto date = table ? table->DateValue(number) : std::nullopt;
            return xbase::Value::Date(date ? static_cast<int32_t>(xbase::JulianDay(*date)) : 0);
        }
        case xbase::FieldType::Logical:
            return xbase::Value::Logical(table && table->Logical(number));
        default:
            break;
    }
    if (!table) return xbase::Value::Character(std::string(f.width, ' '));
    // A memo that cannot be read yields empty text.
    if (f.IsMemo()) {
        auto memo = table->Memo(number);
        return xbase::Value::Character(memo.ok() ? memo.value() : std::string());
    }
    return xbase::Value::Character(table->Str(number));
}

std::optional<std::string_view> JoinedRecord::FieldText(uint32_t source, uint32_t field) const {
    xbase::Table* table = Source(source);
    // Raw text is offered only for character fields of a present record; every other case gives
    // nullopt.
    if (!table) return std::nullopt;
    const xbase::FieldInfo& f = table->FieldAt(static_cast<int>(field));
    if (f.type != xbase::FieldType::Character) return std::nullopt;
    return table->Raw(static_cast<int>(field));
}

}  // namespace vux::lists
