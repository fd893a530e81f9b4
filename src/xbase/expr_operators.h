// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Tree nodes for fields and operators, with their type rules. Internal to the
// expression pipeline; errors come back without a position (the parser adds it).
#pragma once

#include <string>

#include "platform/status.h"
#include "xbase/expr_tree.h"

namespace vux::xbase::detail {

enum class UnaryOp { Plus, Negate, Not };

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Equal,
    ExactEqual,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains,
    And,
    Or,
};

// A bound field; `name` is kept for messages. Fails for field types the
// language has no value for (general, picture, blob...).
Result<NodePtr> MakeField(const FieldBinding& binding, std::string name);
Result<NodePtr> MakeUnary(UnaryOp op, NodePtr operand);
Result<NodePtr> MakeBinary(BinaryOp op, NodePtr left, NodePtr right);

// Latest date the language represents (9999-12-31).
int32_t MaxJulianDay();

}  // namespace vux::xbase::detail
