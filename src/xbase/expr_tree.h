// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The compiled form of an expression: a typed tree whose field leaves are
// already bound. Internal to the expression pipeline.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "xbase/expression.h"
#include "xbase/value.h"

namespace vux::xbase::detail {

// The result of one node. `text` points into the node's own buffer, a
// constant, or the record's bytes; it stays valid until that node is
// evaluated again, which is enough for its parent to use it.
struct Slot {
    double number = 0;
    int32_t date = 0;
    bool logical = false;
    std::string_view text;
};

struct EvalState {
    const RecordContext& record;
    Status error;
    bool Fail(std::string message) {
        error = Status::InvalidArgument(std::move(message));
        return false;
    }
};

class Node;

// What a node computes, for code that turns a tree into something faster
// (record_matcher.h). Only the shapes listed are described; everything
// else is Other.
struct NodeShape {
    enum class Kind : uint8_t {
        Other,
        Field,           // `field` set
        Constant,        // `constant` set
        Not,             // `left` is the operand
        And,             // `left`, `right`
        Or,              // `left`, `right`
        TextEqual,       // C = C
        TextExactEqual,  // C == C
        TextNotEqual,    // C <> C (also # and !=)
        Deleted,         // DELETED()
    };
    Kind kind = Kind::Other;
    const Node* left = nullptr;
    const Node* right = nullptr;
    const FieldBinding* field = nullptr;
    const Value* constant = nullptr;
};

class Node {
  public:
    Node(ValueType type, uint32_t length, bool lengthKnown)
        : type_(type), length_(length), lengthKnown_(lengthKnown) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    ValueType type() const { return type_; }
    // See Expression::ResultLength.
    uint32_t length() const { return length_; }
    bool lengthKnown() const { return lengthKnown_; }
    // Longest path to a leaf, for the nesting limit.
    int depth() const { return depth_; }
    void set_depth(int depth) { depth_ = depth; }

    // False with state.error set when the value cannot be computed.
    virtual bool Eval(EvalState& state, Slot& out) const = 0;
    // True when the value never depends on the record or the clock.
    virtual bool IsPure() const { return true; }
    virtual bool IsConstant() const { return false; }
    virtual NodeShape Shape() const { return {}; }

  private:
    ValueType type_;
    uint32_t length_;
    bool lengthKnown_;
    int depth_ = 1;
};

using NodePtr = std::unique_ptr<Node>;

// Converts a slot of the given type into a value (copying its text).
void StoreSlot(ValueType type, const Slot& slot, Value& out);

class ConstantNode : public Node {
  public:
    // `length` may exceed the value's own (e.g. a folded TRIM keeps the key length).
    ConstantNode(Value value, uint32_t length, bool lengthKnown)
        : Node(value.type(), length, lengthKnown), value_(std::move(value)) {}
    explicit ConstantNode(Value value) : ConstantNode(value, LengthOf(value), true) {}
    bool Eval(EvalState& state, Slot& out) const override;
    bool IsConstant() const override { return true; }
    NodeShape Shape() const override {
        NodeShape shape;
        shape.kind = NodeShape::Kind::Constant;
        shape.constant = &value_;
        return shape;
    }
    const Value& value() const { return value_; }

  private:
    static uint32_t LengthOf(const Value& value);
    Value value_;
};

}  // namespace vux::xbase::detail
