// Index keys from table records: binding of expression names to a table's
// fields, an expression context over a raw record (as a table observer sees
// it), and the builder that turns a tag's key and FOR expressions into key
// bytes (docs/formats/cdx.md, "Key encodings").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/dbf_header.h"
#include "xbase/expression.h"
#include "xbase/index_key.h"

namespace vux::xbase {

// Names a table's fields: bare, or qualified by the table's alias. Tables of
// a database container may be given the long field names (in field order)
// that their index expressions use.
class RecordFieldBinder : public FieldBinder {
  public:
    RecordFieldBinder(const DbfLayout& layout, std::string alias,
                      std::vector<std::string> longNames = {});
    std::optional<FieldBinding> Bind(std::string_view alias, std::string_view name) const override;
    // The field a name stands for, or -1.
    int FieldIndex(std::string_view name) const;

  private:
    const DbfLayout& layout_;
    std::string alias_;
    std::vector<std::string> longNames_;  // by visible field, may be empty
    std::vector<int> visible_;            // layout index of each visible field
};

// The fields of one raw record (deletion flag first) for evaluation.
class RawRecordContext : public RecordContext {
  public:
    explicit RawRecordContext(const DbfLayout& layout) : layout_(layout) {}
    void Set(std::string_view record, uint32_t recno) {
        record_ = record;
        recno_ = recno;
    }
    Value FieldValue(uint32_t source, uint32_t field) const override;
    std::optional<std::string_view> FieldText(uint32_t source, uint32_t field) const override;
    bool Deleted() const override { return !record_.empty() && record_[0] == '*'; }
    uint32_t RecNo() const override { return recno_; }
    bool IsNull(uint32_t field) const;
    const DbfLayout& layout() const { return layout_; }

  private:
    const DbfLayout& layout_;
    std::string_view record_;
    uint32_t recno_ = 0;
};

// The letter case rules of a table's code page mark.
const CaseMap& CaseMapForLanguageDriver(uint8_t languageDriver);

// Computes the key of one tag for a record, and whether the record belongs
// in the tag (its FOR condition).
class IndexKeyBuilder {
  public:
    // `keyLength` 0 means "as the expression gives it" (new tags).
    static Result<IndexKeyBuilder> Make(const DbfLayout& layout, const RecordFieldBinder& binder,
                                        const std::string& keyExpression,
                                        const std::string& forExpression, uint32_t keyLength,
                                        bool nullable);

    IndexKeyType keyType() const { return type_; }
    uint32_t keyLength() const { return keyLength_; }

    // Fills `key` and `included` for `record` (deletion flag first).
    Status Build(std::string_view record, uint32_t recno, std::string* key, bool* included) const;
    // Key bytes for a value typed by a user or program, as a seek wants it:
    // texts are not padded (a shorter text matches keys that begin with it);
    // numbers, dates and logicals are encoded. NULL-capable tags get the
    // value prefix.
    Result<std::string> SeekKey(const Value& value) const;
    // SeekKey of a seek text read as the tag's type: texts as they are,
    // numbers in decimal, dates YYYYMMDD, logicals T/F/Y/N.
    Result<std::string> SeekKeyOfText(std::string_view text) const;

  private:
    IndexKeyBuilder(const DbfLayout& layout)
        : context_(std::make_shared<RawRecordContext>(layout)) {}
    std::string EncodeValue(const Value& value) const;
    // The key of a Direct key expression; false when the record is too short
    // (the evaluator then reports it).
    bool BuildDirect(std::string_view record, std::string* key) const;

    std::optional<Expression> key_;
    std::optional<Expression> for_;
    IndexKeyType type_ = IndexKeyType::Character;
    uint32_t keyLength_ = 0;
    bool nullable_ = false;
    int bareField_ = -1;  // layout index when the key is a single field
    // Keys of the commonest tags come straight from the record bytes: a
    // character field as stored or UPPER() of one, and a FOR condition that
    // only excludes deleted records. They give what the evaluator gives.
    enum class Direct { None, Field, UpperField };
    Direct direct_ = Direct::None;
    int directField_ = -1;
    const CaseMap* caseMap_ = nullptr;
    bool forNotDeleted_ = false;
    std::shared_ptr<RawRecordContext> context_;
    mutable Value scratch_;
};

// The key length and type a new tag on `keyExpression` gets.
struct KeyShape {
    IndexKeyType type;
    uint32_t length;
};
Result<KeyShape> ShapeOfKey(const DbfLayout& layout, const RecordFieldBinder& binder,
                            const std::string& keyExpression);

}  // namespace vux::xbase
