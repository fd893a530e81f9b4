// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Parses tokens into a bound, type-checked tree, folding constant parts.
// Internal to the expression pipeline.
#pragma once

#include <string_view>

#include "platform/status.h"
#include "xbase/expr_case.h"
#include "xbase/expr_tree.h"
#include "xbase/expression.h"

namespace vux::xbase::detail {

// Deepest nesting accepted (parentheses, operator chains, function calls),
// so that neither parsing nor evaluation can exhaust the stack.
constexpr int kMaxDepth = 200;

Result<NodePtr> Parse(std::string_view text, const FieldBinder& binder, const CaseMap& caseMap);

}  // namespace vux::xbase::detail
