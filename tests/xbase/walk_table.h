// Reads every field of every record both ways, as a reader of an unknown
// table would: shared by the damaged-table tests and the DBF fuzz target,
// which only check that nothing crashes or hangs.
#pragma once

#include "xbase/table.h"

namespace vux::xbase::testing {

inline void WalkEverything(Table& t) {
    for (bool on = t.Top(); on; on = t.Skip()) {
        (void)t.Deleted();
        for (int f = 1; f <= t.FieldCount(); ++f) {
            (void)t.Str(f);
            (void)t.Number(f);
            (void)t.Integer(f);
            (void)t.DateValue(f);
            (void)t.DateTimeValue(f);
            (void)t.Logical(f);
            (void)t.IsNull(f);
            if (t.FieldAt(f).IsMemo()) (void)t.Memo(f);
        }
    }
    t.Bottom();
    t.Skip(-3);
}

}  // namespace vux::xbase::testing
