// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The built-in functions: their signatures, result lengths and evaluation.
// Internal to the expression pipeline; errors come back without a position.
#pragma once

#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/expr_case.h"
#include "xbase/expr_tree.h"

namespace vux::xbase::detail {

// A call of `name` (any case, or a unique abbreviation of four letters or
// more) with compiled arguments; fails for an unknown name, a wrong number of
// arguments or an argument of the wrong type.
Result<NodePtr> MakeCall(std::string_view name, std::vector<NodePtr> args, const CaseMap& caseMap);

}  // namespace vux::xbase::detail
