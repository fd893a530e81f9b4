/*
 * Turns a node's slot back into a Value by the node's type, and implements the constant leaf: its
 * length rule and its evaluation.
 */
#include "xbase/expr_tree.h"

namespace vux::xbase::detail {

// Only the member that matches `type` is read; the other members of the slot are ignored.
void StoreSlot(ValueType type, const Slot& slot, Value& out) {
    switch (type) {
        case ValueType::Character:
            out.SetCharacter(slot.text);
            break;
        case ValueType::Numeric:
            out.SetNumeric(slot.number);
            break;
        case ValueType::Date:
            out.SetDate(slot.date);
            break;
        case ValueType::Logical:
            out.SetLogical(slot.logical);
            break;
    }
}

// Character length is the text's byte count, so 'abc' gives 3; numbers and dates give 8 and
// logicals 1, as ResultLength reports them.
uint32_t ConstantNode::LengthOf(const Value& value) {
    switch (value.type()) {
        case ValueType::Character:
            return static_cast<uint32_t>(value.text().size());
        case ValueType::Numeric:
        case ValueType::Date:
            return 8;
        case ValueType::Logical:
            return 1;
    }
    return 0;
}

// Fills every member of the slot whatever the type. The text points into value_, so it stays valid
// for as long as the node lives.
bool ConstantNode::Eval(EvalState&, Slot& out) const {
    out.number = value_.number();
    out.date = value_.julianDay();
    out.logical = value_.logical();
    out.text = value_.text();
    return true;
}

}  // namespace vux::xbase::detail
