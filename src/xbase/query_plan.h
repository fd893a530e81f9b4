// Index-assisted queries: which records a filter can possibly accept, found
// through an index tag instead of reading every record.
//
// A filter qualifies when its top-level conjunction (terms joined by .AND.,
// no .OR. beside them) holds a comparison (= == < <= > >=) of a tag's key
// expression with a constant: a character key of any expression written as
// the tag writes it (ARTIKEL, UPPER(NAZIV)), a numeric or date key of a bare
// N, F or D field. The tag must hold every record the term can accept: a
// tag with a FOR condition serves only when that condition is itself one of
// the filter's terms (".NOT. DELETED()" for the tags of this system); unique
// and descending tags are not used. Of several usable terms the one with the
// fewest index entries wins. A comparison of a bare character field that no
// tag serves uses the field's in-memory order (field_order.h) once that is
// built. A term broader than the caller's scan bound is not gathered at
// all: reading the table in record order finds the first matches sooner.
// The query still tests the whole filter on
// every candidate, so the result is exactly that of a full scan: the `=`
// rule by the beginning, trailing blanks and the tag's FOR condition are
// all respected because only entries whose keys satisfy the term are taken.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/table.h"
#include "xbase/value.h"

namespace vux::xbase {

class QueryPlan {
  public:
    // nullptr when no term of `filter` can use a tag of `main` (or the
    // table has no usable index): the query then scans.
    static std::unique_ptr<QueryPlan> Make(Table& main, std::string_view filter);

    // The record numbers that may pass, ascending. False when the index
    // cannot serve now (damaged, tag gone, no order built) or every term
    // holds more than `scanAbove` records: the caller scans instead.
    bool Candidates(Table& main, std::vector<uint32_t>& out,
                    size_t scanAbove = std::numeric_limits<size_t>::max());

    // For messages and tests: the tag chosen by the last Candidates().
    const std::string& lastTag() const { return lastTag_; }

    enum class Op { Begins, Equals, Less, LessEqual, Greater, GreaterEqual };
    struct Term {
        std::string tag;  // empty: the in-memory order of `field`
        Op op;
        Value constant;
        int field = 0;
    };
    const std::vector<Term>& terms() const { return terms_; }

  private:
    std::vector<Term> terms_;
    std::string lastTag_;
};

}  // namespace vux::xbase
