// xBase expressions: the filters of queries and grids and the keys and FOR
// conditions of indexes. Text is compiled once (lexer, parser, binding of
// field names, constant folding) into a typed tree, then evaluated per record.
//
// The language:
//   fields      NAME, alias->NAME, alias.NAME (any letter case)
//   literals    'text' "text" [text]  12  3.25  .5  .T. .F. .Y. .N.
//   operators   by falling precedence, each level left to right:
//               unary + -;  * /;  + -;  = == <> # != < <= > >= $;
//               .NOT. !;  .AND.;  .OR.   (keywords in any case)
//   functions   ABS ALLTRIM ASC AT CHR CTOD DATE DAY DELETED DTOC DTOS EMPTY
//               IIF INT LEFT LEN LOWER LTRIM MONTH PADL PADR RECNO REPLICATE
//               RIGHT ROUND RTRIM SPACE STR STRZERO SUBSTR TRIM UPPER VAL YEAR
//               (a name may be shortened to four or more letters if unique)
// Types are checked when compiling, so a type mismatch is a compile error
// with its position; evaluation errors (division by zero, a result beyond
// kMaxTextLength) come back as a Status. Texts follow value.h: trailing
// blanks never count, `=` also matches a longer left value by its beginning,
// `==` compares whole values. Dates: DTOC gives "dd/mm/yy", CTOD reads
// d/m/y with a two-digit year meaning 1950..2049 or a four-digit year.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "xbase/expr_case.h"
#include "xbase/value.h"

namespace vux::xbase {

// Where a name was found: opaque to the expression, handed back to the
// RecordContext at evaluation.
struct FieldBinding {
    uint32_t source = 0;  // e.g. which table of a relation
    uint32_t field = 0;   // e.g. the field's index in that table
    char type = 'C';      // DBF type letter: C M N F I Y B D T L
    uint16_t width = 0;
    uint8_t decimals = 0;
};

// Implemented by the table side. `alias` is empty for an unqualified name;
// both arrive as written, matching them (case-insensitively) is the binder's job.
class FieldBinder {
  public:
    virtual ~FieldBinder() = default;
    virtual std::optional<FieldBinding> Bind(std::string_view alias,
                                             std::string_view name) const = 0;
};

// The record an expression is evaluated on, implemented by the table side.
class RecordContext {
  public:
    virtual ~RecordContext() = default;
    // Character fields blank padded as stored; N/F/I/Y/B fields Numeric;
    // D/T fields Date; L fields Logical.
    virtual Value FieldValue(uint32_t source, uint32_t field) const = 0;
    // Optional fast path for character fields: the stored bytes without a copy,
    // valid until the record changes. nullopt means "use FieldValue".
    virtual std::optional<std::string_view> FieldText(uint32_t /*source*/,
                                                      uint32_t /*field*/) const {
        return std::nullopt;
    }
    virtual bool Deleted() const = 0;
    virtual uint32_t RecNo() const = 0;
};

// A binder that knows no fields and a context with no record (RECNO() 0, not
// deleted), for constant expressions.
const FieldBinder& NoFields();
const RecordContext& NoRecord();

struct CompileOptions {
    // Letter case for UPPER()/LOWER(): the table's code page. nullptr = Windows-1250.
    const CaseMap* caseMap = nullptr;
};

// Longest character value an expression may build; longer results are an error.
constexpr uint32_t kMaxTextLength = 65535;

namespace detail {
class Node;
}

// A compiled expression. Copies share the compiled tree; evaluation uses
// buffers inside the tree, so one expression (and its copies) must not be
// evaluated from two threads at once.
class Expression {
  public:
    // Surrounding blanks are ignored (stored index expressions carry them).
    static Result<Expression> Compile(std::string_view text, const FieldBinder& binder,
                                      const CompileOptions& options = {});
    // An expression without fields.
    static Result<Expression> Compile(std::string_view text) { return Compile(text, NoFields()); }

    const std::string& text() const { return text_; }
    ValueType type() const;
    bool IsLogical() const { return type() == ValueType::Logical; }

    // For character results: the longest value the expression can give, as
    // index keys are sized (field widths summed for +, UPPER keeps the length,
    // STR() is 10 wide by default, SUBSTR/LEFT/PADR with a constant length,
    // TRIM keeps its argument's length). Numeric and date: 8; logical: 1.
    uint32_t ResultLength() const;
    // False when a character length depends on the record (e.g. SPACE(field)).
    bool ResultLengthKnown() const;

    // Character results are not padded to ResultLength(); the key builder pads.
    Result<Value> Evaluate(const RecordContext& record) const;
    Result<Value> Evaluate() const { return Evaluate(NoRecord()); }
    // Fills `out`, reusing its buffer (no allocation per record once warm).
    Status EvaluateInto(const RecordContext& record, Value& out) const;
    // For filters: the logical result; an error if the expression is not logical.
    Result<bool> Test(const RecordContext& record) const;

    // The compiled tree, for the engine's own compilers (record_matcher.h).
    const detail::Node* tree() const { return root_.get(); }

  private:
    Expression() = default;
    std::string text_;
    std::shared_ptr<const detail::Node> root_;
};

}  // namespace vux::xbase
