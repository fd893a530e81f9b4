/*
 * Turns a table's raw record bytes into the keys of one index tag. RecordFieldBinder resolves the
 * names in key and FOR expressions to layout indices of visible fields, and RawRecordContext reads
 * those fields out of a record view for the evaluator. IndexKeyBuilder::Make compiles a tag's key
 * and FOR expressions once, using the case map of the table's language driver, and picks
 * byte-level shortcuts for common key forms. Build then points the shared context at each record
 * in turn and fills in the key and whether the record is included. ShapeOfKey gives a new tag its
 * type and length, and SeekKey and SeekKeyOfText encode a sought value in the same layout as the
 * stored keys.
 */
#include "xbase/index_record.h"

#include <cstring>

#include "xbase/field_codec.h"

namespace vux::xbase {

namespace {

// Only blanks and tabs are stripped, from both ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The field name when the whole expression is one (optionally qualified) field.
std::optional<std::pair<std::string_view, std::string_view>> BareField(std::string_view text) {
    text = Trim(text);
    std::string_view alias;
    // When both are present, "->" wins: "A->B.C" splits at the arrow, and then "B.C" fails the
    // name test.
    size_t arrow = text.find("->");
    size_t dot = text.find('.');
    if (arrow != std::string_view::npos) {
        alias = Trim(text.substr(0, arrow));
        text = Trim(text.substr(arrow + 2));
    } else if (dot != std::string_view::npos) {
        alias = Trim(text.substr(0, dot));
        text = Trim(text.substr(dot + 1));
    }
    auto isName = [](std::string_view s) {
        // A leading digit rejects the name, so "1.5" splits at the dot into "1" and "5" and yields
        // no field.
        if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
        for (char c : s)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        return true;
    };
    if (!isName(text) || (!alias.empty() && !isName(alias))) return std::nullopt;
    return std::make_pair(alias, text);
}

// Upper case without blanks: the one spelling of the simple forms below.
std::string Squeezed(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return s;
}

// DELETED() (a function name may be cut to four letters) negated.
bool IsNotDeleted(std::string_view text) {
    // Examples: "!DELETED()" and ".NOT. dele()" give true. "!DEL()" gives false because the name
    // is under four letters, and "DELETED()" alone gives false because it is not negated.
    std::string s = Squeezed(text);
    std::string_view rest = s;
    if (rest.substr(0, 5) == ".NOT.")
        rest.remove_prefix(5);
    else if (rest.substr(0, 1) == "!")
        rest.remove_prefix(1);
    else
        return false;
    // "DELE()" is the shortest accepted rest, at 6 characters.
    if (rest.size() < 6 || rest.substr(rest.size() - 2) != "()") return false;
    std::string_view name = rest.substr(0, rest.size() - 2);
    return name.size() >= 4 && std::string_view("DELETED").substr(0, name.size()) == name;
}

// The field name inside UPPER(...), when that is the whole expression.
std::optional<std::string> UpperArgument(std::string_view text) {
    std::string s = Squeezed(text);
    // The size test needs at least one character between the parentheses. For example, "upper(
    // name )" squeezes to "UPPER(NAME)" and returns "NAME".
    for (std::string_view open : {"UPPER(", "UPPE("}) {
        if (s.size() > open.size() + 1 && s.compare(0, open.size(), open) == 0 && s.back() == ')')
            return s.substr(open.size(), s.size() - open.size() - 1);
    }
    return std::nullopt;
}

// Key byte lengths without the NULL prefix. 0 means Character keys take any length, and the
// default of 8 covers Numeric, Date and DateTime.
uint32_t FixedLength(IndexKeyType type) {
    switch (type) {
        case IndexKeyType::Integer:
            return 4;
        case IndexKeyType::Logical:
            return 1;
        case IndexKeyType::Character:
            return 0;
        default:
            return 8;
    }
}

}  // namespace

RecordFieldBinder::RecordFieldBinder(const DbfLayout& layout, std::string alias,
                                     std::vector<std::string> longNames)
    : layout_(layout), alias_(std::move(alias)), longNames_(std::move(longNames)) {
    // System fields and the null-flags field are left out, so positions in visible_ line up with
    // longNames_, which is also ordered by visible field.
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        if (!(layout.fields[i].flags & kFieldSystem) &&
            layout.fields[i].type != FieldType::NullFlags) {
            visible_.push_back(static_cast<int>(i));
        }
    }
}

int RecordFieldBinder::FieldIndex(std::string_view name) const {
    for (size_t v = 0; v < visible_.size(); ++v) {
        if (NamesEqual(layout_.fields[visible_[v]].name, name)) return visible_[v];
    }
    // Long names are matched by position. Names beyond the visible field count are ignored.
    for (size_t v = 0; v < longNames_.size() && v < visible_.size(); ++v) {
        if (NamesEqual(longNames_[v], name)) return visible_[v];
    }
    // Without its container a long name still finds the field stored under
    // its first 10 characters (the DBF cuts names so).
    if (name.size() > 10) {
        int match = -1;
        for (int index : visible_) {
            // Example: "CUSTOMER_NUMBER" looks for "CUSTOMER_N". If two fields are stored under
            // that prefix, the name is ambiguous and gives -1.
            if (NamesEqual(layout_.fields[index].name, name.substr(0, 10))) {
                if (match >= 0) return -1;
                match = index;
            }
        }
        return match;
    }
    return -1;
}

std::optional<FieldBinding> RecordFieldBinder::Bind(std::string_view alias,
                                                    std::string_view name) const {
    // An empty alias always passes; any other alias must name this table.
    if (!alias.empty() && !NamesEqual(alias, alias_)) return std::nullopt;
    int index = FieldIndex(name);
    if (index < 0) return std::nullopt;
    const FieldInfo& f = layout_.fields[index];
    FieldBinding b;
    // The binder serves a single record source, and RawRecordContext ignores the source argument.
    b.source = 0;
    b.field = static_cast<uint32_t>(index);
    b.type = static_cast<char>(f.type);
    b.width = static_cast<uint16_t>(f.width);
    b.decimals = f.decimals;
    return b;
}

Value RawRecordContext::FieldValue(uint32_t, uint32_t field) const {
    const FieldInfo& f = layout_.fields[field];
    // A record shorter than the field gives an empty Value rather than reading past the data.
    if (record_.size() < f.offset + f.width) return Value();
    const char* p = record_.data() + f.offset;
    switch (f.type) {
        case FieldType::Numeric:
        case FieldType::Float:
            return Value::Numeric(ParseNumber(std::string_view(p, f.width)));
        case FieldType::Integer:
            return Value::Numeric(static_cast<int32_t>(LoadLe32(p)));
        case FieldType::Currency:
            // Currency is stored as a 64-bit integer scaled by 10000: a stored 123456 reads as
            // 12.3456.
            return Value::Numeric(static_cast<double>(LoadLe64(p)) / 10000.0);
        case FieldType::Double: {
            double d;
            std::memcpy(&d, p, sizeof d);
            return Value::Numeric(d);
        }
        case FieldType::Date: {
            auto d = ParseDate(std::string_view(p, f.width));
            // An unparseable date text reads as kEmptyDate, not as an error.
            return Value::Date(d ? static_cast<int32_t>(JulianDay(*d)) : kEmptyDate);
        }
        case FieldType::DateTime:
            // Only the first four stored bytes are read here.
            return Value::Date(static_cast<int32_t>(LoadLe32(p)));
        case FieldType::Logical: {
            auto l = ParseLogical(*p);
            return Value::Logical(l && *l);
        }
        case FieldType::Character:
            return Value::Character(std::string_view(p, f.width));
        default:
            return Value();
    }
}

std::optional<std::string_view> RawRecordContext::FieldText(uint32_t, uint32_t field) const {
    const FieldInfo& f = layout_.fields[field];
    if (f.type != FieldType::Character || record_.size() < f.offset + f.width) return std::nullopt;
    return record_.substr(f.offset, f.width);
}

bool RawRecordContext::IsNull(uint32_t field) const {
    const FieldInfo& f = layout_.fields[field];
    // A negative nullBit means the field has no NULL flag.
    if (f.nullBit < 0 || layout_.nullFlagsField < 0) return false;
    const FieldInfo& flags = layout_.fields[layout_.nullFlagsField];
    // Example: nullBit 10 reads the byte at the flags offset + 1, bit 2.
    uint32_t byte = flags.offset + static_cast<uint32_t>(f.nullBit) / 8;
    if (byte >= record_.size()) return false;
    return (static_cast<uint8_t>(record_[byte]) >> (f.nullBit % 8)) & 1;
}

const CaseMap& CaseMapForLanguageDriver(uint8_t languageDriver) {
    switch (languageDriver) {
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return CaseMap::Windows1252();
        case 0x01:
        case 0x02:
            return CaseMap::Ascii();
        // Any mark not listed above falls to Windows1250.
        default:
            return CaseMap::Windows1250();
    }
}

Result<KeyShape> ShapeOfKey(const DbfLayout& layout, const RecordFieldBinder& binder,
                            const std::string& keyExpression) {
    // A bare Integer or DateTime field is keyed as a binary type straight from its stored bytes
    // (see Build). Every other key takes its type from the compiled expression.
    if (auto bare = BareField(keyExpression)) {
        if (auto b = binder.Bind(bare->first, bare->second)) {
            switch (static_cast<FieldType>(b->type)) {
                case FieldType::Integer:
                    return KeyShape{IndexKeyType::Integer, 4};
                case FieldType::DateTime:
                    return KeyShape{IndexKeyType::DateTime, 8};
                default:
                    break;
            }
        }
    }
    CompileOptions options;
    options.caseMap = &CaseMapForLanguageDriver(layout.languageDriver);
    auto expr = Expression::Compile(keyExpression, binder, options);
    if (!expr.ok()) return expr.status();
    switch (expr->type()) {
        case ValueType::Character: {
            uint32_t length = expr->ResultLength();
            // Character keys must fit in 1 to 240 bytes; a length of 0 comes from an expression of
            // unknown width.
            if (length == 0 || length > 240) {
                return Status::InvalidArgument("key expression " + keyExpression + " gives " +
                                               std::to_string(length) +
                                               " characters (1 to 240 fit a key)");
            }
            return KeyShape{IndexKeyType::Character, length};
        }
        case ValueType::Numeric:
            return KeyShape{IndexKeyType::Numeric, 8};
        case ValueType::Date:
            return KeyShape{IndexKeyType::Date, 8};
        case ValueType::Logical:
            return KeyShape{IndexKeyType::Logical, 1};
    }
    return Status::InvalidArgument("key expression " + keyExpression + " has no key type");
}

Result<IndexKeyBuilder> IndexKeyBuilder::Make(const DbfLayout& layout,
                                              const RecordFieldBinder& binder,
                                              const std::string& keyExpression,
                                              const std::string& forExpression, uint32_t keyLength,
                                              bool nullable) {
    IndexKeyBuilder b(layout);
    auto shape = ShapeOfKey(layout, binder, keyExpression);
    if (!shape.ok()) return shape.status();
    b.type_ = shape->type;
    b.nullable_ = nullable;
    // A NULL-capable tag adds one prefix byte. An existing tag passes its stored length, and for
    // fixed types that length must match: a nullable Integer key must be 5 bytes, or Make reports
    // Corruption.
    uint32_t natural = shape->length + (nullable ? 1 : 0);
    b.keyLength_ = keyLength ? keyLength : natural;
    uint32_t fixed = FixedLength(b.type_);
    if (fixed && b.keyLength_ != fixed + (nullable ? 1 : 0)) {
        return Status::Corruption("key length " + std::to_string(b.keyLength_) +
                                  " does not suit the key " + keyExpression);
    }
    // bareField_ is set for any key type. Build uses it for NULL detection and for the binary
    // keys.
    if (auto bare = BareField(keyExpression)) b.bareField_ = binder.FieldIndex(bare->second);
    CompileOptions options;
    options.caseMap = &CaseMapForLanguageDriver(layout.languageDriver);
    b.caseMap_ = options.caseMap;
    if (b.type_ == IndexKeyType::Character) {
        auto isCharacter = [&](int field) {
            return field >= 0 &&
                   layout.fields[static_cast<size_t>(field)].type == FieldType::Character;
        };
        // The shortcuts apply only when the tag is Character-typed and the field is a Character
        // field; other keys always go through the evaluator.
        if (isCharacter(b.bareField_)) {
            b.direct_ = Direct::Field;
            b.directField_ = b.bareField_;
        } else if (auto inner = UpperArgument(keyExpression)) {
            auto bare = BareField(*inner);
            int field = bare ? binder.FieldIndex(bare->second) : -1;
            if (isCharacter(field)) {
                b.direct_ = Direct::UpperField;
                b.directField_ = field;
            }
        }
    }
    auto key = Expression::Compile(keyExpression, binder, options);
    if (!key.ok()) return key.status();
    b.key_ = std::move(*key);
    if (!forExpression.empty()) {
        auto cond = Expression::Compile(forExpression, binder, options);
        if (!cond.ok()) return cond.status();
        if (!cond->IsLogical())
            return Status::InvalidArgument("FOR expression " + forExpression + " is not logical");
        b.for_ = std::move(*cond);
        // The FOR expression is still compiled and checked as logical; the flag only lets Build
        // skip evaluating it.
        b.forNotDeleted_ = IsNotDeleted(forExpression);
    }
    return b;
}

bool IndexKeyBuilder::BuildDirect(std::string_view record, std::string* key) const {
    const FieldInfo& f = context_->layout().fields[static_cast<size_t>(directField_)];
    if (record.size() < f.offset + f.width) return false;
    // Example: keyLength 11, nullable, field width 20 gives inner 10 and copies 10 bytes. A field
    // of width 6 copies 6 bytes and is then padded with 4 blanks.
    const uint32_t inner = keyLength_ - (nullable_ ? 1 : 0);
    const uint32_t copied = std::min<uint32_t>(inner, f.width);
    key->assign(nullable_ ? 1 : 0, '\x80');
    key->append(record.data() + f.offset, copied);
    // Only the copied field bytes are upper-cased; the 0x80 prefix is left as it is.
    if (direct_ == Direct::UpperField) {
        for (size_t i = key->size() - copied; i < key->size(); ++i)
            (*key)[i] = static_cast<char>(caseMap_->Upper(static_cast<unsigned char>((*key)[i])));
    }
    key->resize(keyLength_, ' ');
    return true;
}

std::string IndexKeyBuilder::EncodeValue(const Value& v) const {
    uint32_t inner = keyLength_ - (nullable_ ? 1 : 0);
    switch (type_) {
        case IndexKeyType::Character:
            return EncodeCharacterKey(v.text(), inner);
        case IndexKeyType::Numeric:
            return EncodeNumericKey(v.number());
        case IndexKeyType::Date:
            // Date keys accept a date or a plain number, which is taken as a Julian day.
            return EncodeDateKey(v.IsDate() ? v.julianDay() : static_cast<int32_t>(v.number()));
        case IndexKeyType::Logical:
            return EncodeLogicalKey(v.logical());
        case IndexKeyType::Integer:
            return EncodeIntegerKey(static_cast<int32_t>(v.number()));
        case IndexKeyType::DateTime:
            return EncodeNumericKey(v.IsDate() ? v.julianDay() : v.number());
    }
    return std::string();
}

Status IndexKeyBuilder::Build(std::string_view record, uint32_t recno, std::string* key,
                              bool* included) const {
    // The context must be set before the FOR test and IsNull, both of which read this record.
    context_->Set(record, recno);
    *included = true;
    // The deleted-record shortcut is checked first so the compiled FOR is never evaluated for such
    // tags.
    if (forNotDeleted_) {
        *included = !context_->Deleted();
    } else if (for_) {
        auto test = for_->Test(*context_);
        if (!test.ok()) return test.status();
        *included = *test;
    }
    // A NULL bare field gets the NULL key; the inclusion computed above still holds.
    if (bareField_ >= 0 && nullable_ && context_->IsNull(static_cast<uint32_t>(bareField_))) {
        *key = EncodeNullableKey(std::nullopt, keyLength_);
        return Status::Ok();
    }
    // When BuildDirect refuses a short record, the evaluator below runs and reports the problem.
    if (direct_ != Direct::None && BuildDirect(record, key)) return Status::Ok();
    std::string inner;
    // ShapeOfKey gives these two types only for a bound bare field, so bareField_ is a valid
    // layout index here.
    if (type_ == IndexKeyType::Integer || type_ == IndexKeyType::DateTime) {
        // Binary fields are keyed from their stored bytes.
        const FieldInfo& f = context_->layout().fields[bareField_];
        if (record.size() < f.offset + f.width || f.width < 4)
            return Status::Corruption("record shorter than its fields");
        const char* p = record.data() + f.offset;
        if (type_ == IndexKeyType::Integer) {
            inner = EncodeIntegerKey(static_cast<int32_t>(LoadLe32(p)));
        } else {
            inner = EncodeDateTimeKey(static_cast<int32_t>(LoadLe32(p)),
                                      static_cast<int32_t>(LoadLe32(p + 4)));
        }
    } else {
        // scratch_ and context_ belong to the builder, so one builder serves one Build at a time.
        Status s = key_->EvaluateInto(*context_, scratch_);
        if (!s.ok()) return s;
        inner = EncodeValue(scratch_);
    }
    *key = nullable_ ? EncodeNullableKey(inner, keyLength_) : std::move(inner);
    return Status::Ok();
}

Result<std::string> IndexKeyBuilder::SeekKeyOfText(std::string_view text) const {
    Value v;
    switch (type_) {
        case IndexKeyType::Character:
            v = Value::Character(text);
            break;
        case IndexKeyType::Logical: {
            // An empty text or an unparseable letter seeks false.
            auto l = text.empty() ? std::nullopt : ParseLogical(text[0]);
            v = Value::Logical(l && *l);
            break;
        }
        case IndexKeyType::Date:
        case IndexKeyType::DateTime: {
            // Date and DateTime seek texts must be YYYYMMDD; anything else is rejected before
            // encoding.
            auto d = ParseDtos(text);
            if (!d)
                return Status::InvalidArgument("'" + std::string(text) +
                                               "' is not a date (YYYYMMDD)");
            v = Value::Date(*d);
            break;
        }
        default:
            // Numeric and Integer tags parse the text as a decimal number.
            v = Value::Numeric(ParseNumber(text));
            break;
    }
    return SeekKey(v);
}

Result<std::string> IndexKeyBuilder::SeekKey(const Value& value) const {
    std::string inner;
    if (type_ == IndexKeyType::Character) {
        if (!value.IsCharacter()) return Status::InvalidArgument("the tag's keys are texts");
        // Texts are cut to the key width but neither padded nor case-mapped. So "SM" finds keys
        // starting "SM", and an UPPER() tag needs an upper-case seek text.
        inner = value.text().substr(0, keyLength_ - (nullable_ ? 1 : 0));
    } else if (type_ == IndexKeyType::Logical) {
        if (!value.IsLogical()) return Status::InvalidArgument("the tag's keys are logical values");
        inner = EncodeValue(value);
    } else {
        // Numbers and dates are accepted for each other, since EncodeValue converts between Julian
        // days and numbers.
        if (value.IsCharacter() || value.IsLogical())
            return Status::InvalidArgument("the tag's keys are numbers or dates");
        inner = EncodeValue(value);
    }
    if (!nullable_) return inner;
    // The 0x80 prefix is the same byte BuildDirect writes before a non-NULL key, so a seek
    // compares like with like.
    return std::string(1, '\x80') + inner;
}

}  // namespace vux::xbase
