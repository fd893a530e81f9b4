/*
 * Builds typed nodes for fields and for unary and binary operators. Operand types are checked
 * once, at construction, so Eval only reads the Slot member that the settled rule needs.
 * MakeField, MakeUnary and MakeBinary return an InvalidArgument status naming the operator or
 * field and the types involved. Each Eval fills a Slot, and on a runtime error it returns false
 * through state.Fail. Results that need storage are built in mutable members of the node, so Eval
 * stays const. Shape reports field, NOT, AND/OR and text-equality structure to callers.
 */
#include "xbase/expr_operators.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vux::xbase::detail {

namespace {

std::string TypeName(const Node& node) {
    return ValueTypeName(node.type());
}

// A character field first asks the record for raw bytes. Every other case goes through FieldValue
// and checks its type against the one fixed at construction.
class FieldNode : public Node {
  public:
    FieldNode(ValueType type, uint32_t width, const FieldBinding& binding, std::string name)
        : Node(type, width, true), binding_(binding), name_(std::move(name)) {}

    bool Eval(EvalState& state, Slot& out) const override {
        if (type() == ValueType::Character) {
            // This fast path hands the bytes straight to the slot without building a Value. It
            // falls back when FieldText yields nothing.
            if (auto bytes = state.record.FieldText(binding_.source, binding_.field)) {
                out.text = *bytes;
                return true;
            }
        }
        buffer_ = state.record.FieldValue(binding_.source, binding_.field);
        // This catches a record whose value type differs from what the binding promised. The
        // message names the field and both types.
        if (buffer_.type() != type()) {
            return state.Fail("field " + name_ + " gave a value of type " +
                              ValueTypeName(buffer_.type()) + ", expected " +
                              ValueTypeName(type()));
        }
        // All four members are copied whatever the type.
        out.text = buffer_.text();
        out.number = buffer_.number();
        out.date = buffer_.julianDay();
        out.logical = buffer_.logical();
        return true;
    }
    // Returns false because the result depends on the current record in state.
    bool IsPure() const override { return false; }
    NodeShape Shape() const override {
        NodeShape shape;
        shape.kind = NodeShape::Kind::Field;
        shape.field = &binding_;
        return shape;
    }

  private:
    FieldBinding binding_;
    std::string name_;
    mutable Value buffer_;
};

// Only Negate and Not reach this class, since MakeUnary returns the operand itself for Plus. The
// operand is evaluated into the caller's slot and flipped in place.
class UnaryNode : public Node {
  public:
    UnaryNode(UnaryOp op, NodePtr operand)
        : Node(operand->type(), operand->length(), true), op_(op), operand_(std::move(operand)) {}

    bool Eval(EvalState& state, Slot& out) const override {
        if (!operand_->Eval(state, out)) return false;
        if (op_ == UnaryOp::Negate) out.number = -out.number;
        if (op_ == UnaryOp::Not) out.logical = !out.logical;
        return true;
    }
    // Only Not gets a shape of its own. A negation keeps the default shape.
    NodeShape Shape() const override {
        NodeShape shape;
        if (op_ == UnaryOp::Not) {
            shape.kind = NodeShape::Kind::Not;
            shape.left = operand_.get();
        }
        return shape;
    }

  private:
    UnaryOp op_;
    NodePtr operand_;
};

// Operand types are settled when the node is made; Kind says which rule applies.
enum class Kind {
    NumberArithmetic,
    Concatenate,      // C + C
    // For example, "AB  " - "CD" gives "ABCD  ".
    ConcatenateMove,  // C - C: the left's trailing blanks go to the end
    DatePlusNumber,
    NumberPlusDate,
    DateMinusNumber,
    DateMinusDate,
    CompareText,
    CompareNumber,
    CompareDate,
    CompareLogical,
    Contains,
    Logical,
};

// These are the seven comparison operators. Contains is handled separately.
bool Relational(BinaryOp op) {
    switch (op) {
        case BinaryOp::Equal:
        case BinaryOp::ExactEqual:
        case BinaryOp::NotEqual:
        case BinaryOp::Less:
        case BinaryOp::LessEqual:
        case BinaryOp::Greater:
        case BinaryOp::GreaterEqual:
            return true;
        default:
            return false;
    }
}

// order is the sign produced by Order. Equal and ExactEqual test the same thing here; they differ
// only for text, which goes through TextRelation.
bool OrderHolds(BinaryOp op, int order) {
    switch (op) {
        case BinaryOp::Equal:
        case BinaryOp::ExactEqual:
            return order == 0;
        case BinaryOp::NotEqual:
            return order != 0;
        case BinaryOp::Less:
            return order < 0;
        case BinaryOp::LessEqual:
            return order <= 0;
        case BinaryOp::Greater:
            return order > 0;
        case BinaryOp::GreaterEqual:
            return order >= 0;
        default:
            return false;
    }
}

// Uses only operator<: -1 or 1 when one side is less, otherwise 0.
template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Spellings used in Mismatch messages.
const char* OpName(BinaryOp op) {
    switch (op) {
        case BinaryOp::Add:
            return "+";
        case BinaryOp::Subtract:
            return "-";
        case BinaryOp::Multiply:
            return "*";
        case BinaryOp::Divide:
            return "/";
        case BinaryOp::Equal:
            return "=";
        case BinaryOp::ExactEqual:
            return "==";
        case BinaryOp::NotEqual:
            return "<>";
        case BinaryOp::Less:
            return "<";
        case BinaryOp::LessEqual:
            return "<=";
        case BinaryOp::Greater:
            return ">";
        case BinaryOp::GreaterEqual:
            return ">=";
        case BinaryOp::Contains:
            return "$";
        case BinaryOp::And:
            return ".AND.";
        case BinaryOp::Or:
            return ".OR.";
    }
    return "?";
}

// Days are truncated toward zero: +2.9 adds 2, and -2.9 subtracts 2. The negated range test also
// rejects NaN, because both comparisons fail for it.
bool ShiftDate(EvalState& state, int32_t date, double days, int32_t& out) {
    if (date == kEmptyDate) {  // an empty date stays empty
        out = kEmptyDate;
        return true;
    }
    double shifted = static_cast<double>(date) + std::trunc(days);
    if (!(shifted >= 1 && shifted <= MaxJulianDay())) return state.Fail("date out of range");
    out = static_cast<int32_t>(shifted);
    return true;
}

class BinaryNode : public Node {
  public:
    BinaryNode(ValueType type, uint32_t length, bool lengthKnown, BinaryOp op, Kind kind,
               NodePtr left, NodePtr right)
        : Node(type, length, lengthKnown),
          op_(op),
          kind_(kind),
          left_(std::move(left)),
          right_(std::move(right)) {}

    bool Eval(EvalState& state, Slot& out) const override {
        Slot a;
        if (!left_->Eval(state, a)) return false;
        // AND stops on false and OR stops on true, so the right side, and any error it would
        // raise, is skipped when the left side decides. Otherwise the result is the right
        // operand's value.
        if (kind_ == Kind::Logical) {  // short circuit
            if (op_ == BinaryOp::And ? !a.logical : a.logical) {
                out.logical = a.logical;
                return true;
            }
            Slot b;
            if (!right_->Eval(state, b)) return false;
            out.logical = b.logical;
            return true;
        }
        Slot b;
        if (!right_->Eval(state, b)) return false;
        switch (kind_) {
            case Kind::NumberArithmetic:
                return Arithmetic(state, a.number, b.number, out);
            case Kind::Concatenate:
                return Join(state, a.text, b.text, false, out);
            case Kind::ConcatenateMove:
                return Join(state, a.text, b.text, true, out);
            case Kind::DatePlusNumber:
                return ShiftDate(state, a.date, b.number, out.date);
            case Kind::NumberPlusDate:
                return ShiftDate(state, b.date, a.number, out.date);
            case Kind::DateMinusNumber:
                return ShiftDate(state, a.date, -b.number, out.date);
            case Kind::DateMinusDate:
                // An empty date on either side gives 0. Otherwise the result is a day count: days
                // 2460000 and 2459990 give 10.
                out.number = (a.date == kEmptyDate || b.date == kEmptyDate)
                                 ? 0
                                 : static_cast<double>(a.date) - b.date;
                return true;
            case Kind::CompareText:
                out.logical = TextRelation(a.text, b.text);
                return true;
            case Kind::CompareNumber:
                out.logical = OrderHolds(op_, Order(a.number, b.number));
                return true;
            case Kind::CompareDate:
                out.logical = OrderHolds(op_, Order(a.date, b.date));
                return true;
            case Kind::CompareLogical:
                // Equality maps to 0 and inequality to 1. Only =, == and <> reach here, so the
                // sign never matters.
                out.logical = OrderHolds(op_, a.logical == b.logical ? 0 : 1);
                return true;
            case Kind::Contains:
                // An empty text is contained in every text.
                out.logical = b.text.find(a.text) != std::string_view::npos;
                return true;
            case Kind::Logical:
                break;
        }
        // Kind::Logical returned earlier, so this is reached only for a kind not handled above.
        return state.Fail("internal: bad operator");
    }

    // left and right are always set. Ordering comparisons on text and all non-text kinds report
    // Other.
    NodeShape Shape() const override {
        using K = NodeShape::Kind;
        NodeShape shape;
        shape.left = left_.get();
        shape.right = right_.get();
        if (kind_ == Kind::Logical) {
            shape.kind = op_ == BinaryOp::And ? K::And : K::Or;
        } else if (kind_ == Kind::CompareText) {
            shape.kind = op_ == BinaryOp::Equal        ? K::TextEqual
                         : op_ == BinaryOp::ExactEqual ? K::TextExactEqual
                         : op_ == BinaryOp::NotEqual   ? K::TextNotEqual
                                                       : K::Other;
        } else {
            shape.kind = K::Other;
        }
        return shape;
    }

  private:
    // Only division checks its operands: a zero divisor fails instead of giving infinity or NaN.
    bool Arithmetic(EvalState& state, double a, double b, Slot& out) const {
        switch (op_) {
            case BinaryOp::Add:
                out.number = a + b;
                return true;
            case BinaryOp::Subtract:
                out.number = a - b;
                return true;
            case BinaryOp::Multiply:
                out.number = a * b;
                return true;
            case BinaryOp::Divide:
                if (b == 0) return state.Fail("division by zero");
                out.number = a / b;
                return true;
            default:
                return state.Fail("internal: bad arithmetic");
        }
    }

    bool Join(EvalState& state, std::string_view a, std::string_view b, bool moveBlanks,
              Slot& out) const {
        // The length is checked before anything is built. With moveBlanks the removed trailing
        // blanks are appended after b, so the total length is still the sum of both sides.
        if (a.size() + b.size() > kMaxTextLength) return state.Fail("text too long");
        buffer_.clear();
        if (moveBlanks) {
            std::string_view trimmed = TrimRight(a);
            buffer_.append(trimmed).append(b).append(a.size() - trimmed.size(), ' ');
        } else {
            buffer_.append(a).append(b);
        }
        out.text = buffer_;
        return true;
    }

    // = and <> use TextMatches, == uses TextEquals, and the ordering operators use the sign from
    // CompareText.
    bool TextRelation(std::string_view a, std::string_view b) const {
        switch (op_) {
            case BinaryOp::Equal:
                return TextMatches(a, b);
            case BinaryOp::NotEqual:
                return !TextMatches(a, b);
            case BinaryOp::ExactEqual:
                return TextEquals(a, b);
            default:
                return OrderHolds(op_, CompareText(a, b));
        }
    }

    BinaryOp op_;
    Kind kind_;
    NodePtr left_;
    NodePtr right_;
    mutable std::string buffer_;
};

// Gives, for example, "operator + cannot combine types" followed by both type names.
Status Mismatch(BinaryOp op, const Node& left, const Node& right) {
    return Status::InvalidArgument(std::string("operator ") + OpName(op) +
                                   " cannot combine types " + TypeName(left) + " and " +
                                   TypeName(right));
}

}  // namespace

// Computed once on first use, since function-local static initialization happens once even across
// threads. It is the upper bound that ShiftDate enforces.
int32_t MaxJulianDay() {
    static const int32_t max = JulianDay(9999, 12, 31);
    return max;
}

// Character-like letters take the binding's width as their length, logical takes 1, and numeric
// and date take 8. Any other letter is rejected, and the message names the field and the letter.
Result<NodePtr> MakeField(const FieldBinding& binding, std::string name) {
    ValueType type;
    switch (binding.type) {
        case 'C':
        case 'M':
        case 'V':
            type = ValueType::Character;
            break;
        case 'N':
        case 'F':
        case 'I':
        case 'Y':
        case 'B':
            type = ValueType::Numeric;
            break;
        case 'D':
        case 'T':
            type = ValueType::Date;
            break;
        case 'L':
            type = ValueType::Logical;
            break;
        default:
            return Status::InvalidArgument("field " + name + " of type " +
                                           std::string(1, binding.type) +
                                           " cannot be used in an expression");
    }
    uint32_t length = type == ValueType::Character ? binding.width
                      : type == ValueType::Logical ? 1
                                                   : 8;
    return NodePtr(std::make_unique<FieldNode>(type, length, binding, std::move(name)));
}

Result<NodePtr> MakeUnary(UnaryOp op, NodePtr operand) {
    // .NOT. needs a logical operand; unary minus and plus need a numeric one.
    ValueType want = op == UnaryOp::Not ? ValueType::Logical : ValueType::Numeric;
    if (operand->type() != want) {
        const char* name = op == UnaryOp::Not ? ".NOT." : (op == UnaryOp::Negate ? "-" : "+");
        return Status::InvalidArgument(std::string("operator ") + name + " needs type " +
                                       ValueTypeName(want) + ", not " + TypeName(*operand));
    }
    // Unary plus adds no node.
    if (op == UnaryOp::Plus) return operand;
    return NodePtr(std::make_unique<UnaryNode>(op, std::move(operand)));
}

// How two operands of type `type` compare under `op`; nothing when they
// cannot (logical values only test for equality). Every path returns, so
// no value of the enumeration can leave the kind unset.
static std::optional<Kind> ComparisonKind(BinaryOp op, ValueType type) {
    switch (type) {
        case ValueType::Character:
            return Kind::CompareText;
        case ValueType::Numeric:
            return Kind::CompareNumber;
        case ValueType::Date:
            return Kind::CompareDate;
        case ValueType::Logical:
            if (op == BinaryOp::Equal || op == BinaryOp::ExactEqual || op == BinaryOp::NotEqual)
                return Kind::CompareLogical;
            return std::nullopt;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

// Results default to logical with length 1 and a known length. The tests run in order: AND/OR, $,
// comparisons, then the arithmetic and type-specific + and - cases. Anything left over is a
// mismatch.
Result<NodePtr> MakeBinary(BinaryOp op, NodePtr left, NodePtr right) {
    ValueType lt = left->type(), rt = right->type();
    using VT = ValueType;
    Kind kind;
    ValueType type = VT::Logical;
    uint32_t length = 1;
    bool known = true;
    if (op == BinaryOp::And || op == BinaryOp::Or) {
        if (lt != VT::Logical || rt != VT::Logical) return Mismatch(op, *left, *right);
        kind = Kind::Logical;
    } else if (op == BinaryOp::Contains) {
        if (lt != VT::Character || rt != VT::Character) return Mismatch(op, *left, *right);
        kind = Kind::Contains;
    } else if (Relational(op)) {
        // Comparisons need both sides of the same type. Logical operands also need an equality
        // operator.
        if (lt != rt) return Mismatch(op, *left, *right);
        std::optional<Kind> compare = ComparisonKind(op, lt);
        if (!compare) return Mismatch(op, *left, *right);
        kind = *compare;
    } else if (lt == VT::Numeric && rt == VT::Numeric) {
        kind = Kind::NumberArithmetic;
        type = VT::Numeric;
        length = 8;
    } else if (lt == VT::Character && rt == VT::Character &&
               (op == BinaryOp::Add || op == BinaryOp::Subtract)) {
        kind = op == BinaryOp::Add ? Kind::Concatenate : Kind::ConcatenateMove;
        type = VT::Character;
        // The sum is capped at kMaxTextLength: C(10) + C(5) gives 15. The length is known only
        // when both sides know theirs.
        length = std::min<uint64_t>(uint64_t{left->length()} + right->length(), kMaxTextLength);
        known = left->lengthKnown() && right->lengthKnown();
    } else if (lt == VT::Date && rt == VT::Numeric &&
               (op == BinaryOp::Add || op == BinaryOp::Subtract)) {
        kind = op == BinaryOp::Add ? Kind::DatePlusNumber : Kind::DateMinusNumber;
        type = VT::Date;
        length = 8;
    } else if (lt == VT::Numeric && rt == VT::Date && op == BinaryOp::Add) {
        kind = Kind::NumberPlusDate;
        type = VT::Date;
        length = 8;
    } else if (lt == VT::Date && rt == VT::Date && op == BinaryOp::Subtract) {
        // The difference of two dates is a number of days.
        kind = Kind::DateMinusDate;
        type = VT::Numeric;
        length = 8;
    } else {
        return Mismatch(op, *left, *right);
    }
    return NodePtr(std::make_unique<BinaryNode>(type, length, known, op, kind, std::move(left),
                                                std::move(right)));
}

}  // namespace vux::xbase::detail
