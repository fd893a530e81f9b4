// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// A filter of simple terms tested on a record's stored bytes in place: a
// character field of the table compared with a constant by `=`, `==` or
// `<>` (either side), DELETED(), logical constants, .NOT., .AND., .OR.
// Anything else is left to the evaluator (Compile gives nullopt). The
// result is the evaluator's, byte for byte: texts compare as unsigned
// bytes with trailing blanks ignored, `=` lets a longer left value match by
// its beginning and an empty right value match everything.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "xbase/expression.h"
#include "xbase/table.h"

namespace vux::xbase {

class RecordMatcher {
  public:
    // `filter` bound to `table` as source 0 (a TableContext of that table).
    static std::optional<RecordMatcher> Compile(const Expression& filter, const Table& table);

    // `record`: the stored bytes with the deletion flag first.
    bool Matches(const char* record) const {
        // The usual filter is one comparison: tested here without a call.
        const Term& t = terms_[root_];
        switch (t.op) {
            case Op::Begins:
                return record[t.offset] == t.text[0] &&
                       std::memcmp(record + t.offset, t.text.data(), t.text.size()) == 0;
            case Op::Equals:
                return record[t.offset] == t.text[0] &&
                       std::memcmp(record + t.offset, t.text.data(), t.width) == 0;
            default:
                return Test(root_, record);
        }
    }

  private:
    enum class Op : uint8_t {
        True,
        False,
        Deleted,
        Begins,  // field = constant: the field starts with `text` (trimmed, not empty)
        Equals,  // field == constant: the field is `text` padded to its width
        Within,  // constant = field: the trimmed field begins `text` (trimmed)
        Not,
        And,
        Or,
    };
    struct Term {
        explicit Term(Op o, uint32_t at = 0, uint32_t w = 0) : op(o), offset(at), width(w) {}
        Op op;
        uint32_t offset = 0;
        uint32_t width = 0;
        uint32_t left = 0, right = 0;  // terms of Not/And/Or
        std::string text;
    };

    bool Test(uint32_t term, const char* record) const;
    std::optional<uint32_t> Add(const void* node, const Table& table);
    uint32_t Push(Term term);

    std::vector<Term> terms_;
    uint32_t root_ = 0;
};

}  // namespace vux::xbase
