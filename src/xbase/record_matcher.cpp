/*
 * Compiles a logical filter tree into a flat vector of terms that test a record's stored bytes
 * directly. Add walks the tree recursively and pushes each node's children before the node itself,
 * so every Not/And/Or term points only at earlier entries and the last term pushed is the root.
 * Character comparisons become Begins, Equals or Within terms holding the field's offset and
 * width, and `<>` becomes a Not over the same comparison. Any node Add cannot translate fails the
 * whole compile, and Test later evaluates the terms recursively from the root index.
 */
#include "xbase/record_matcher.h"

#include <cstring>

#include "xbase/expr_tree.h"

namespace vux::xbase {

namespace {

using detail::Node;
using detail::NodeShape;
using Kind = NodeShape::Kind;

// A character field of the table itself (not of a linked one), or nullptr.
const FieldInfo* TableField(const Node& node, const Table& table) {
    // A field of a linked source or of another type gives nullptr; the field number is also
    // checked against this table's count and type before FieldAt is used.
    NodeShape shape = node.Shape();
    if (shape.kind != Kind::Field || shape.field->source != 0 || shape.field->type != 'C')
        return nullptr;
    int number = static_cast<int>(shape.field->field);
    if (number < 1 || number > table.FieldCount()) return nullptr;
    const FieldInfo& f = table.FieldAt(number);
    return f.type == FieldType::Character ? &f : nullptr;
}

const Value* CharacterConstant(const Node& node) {
    NodeShape shape = node.Shape();
    if (shape.kind != Kind::Constant || !shape.constant->IsCharacter()) return nullptr;
    return shape.constant;
}

}  // namespace

std::optional<RecordMatcher> RecordMatcher::Compile(const Expression& filter, const Table& table) {
    // Any nullopt here or from Add means the filter must be left to the evaluator; no partial
    // matcher is ever returned.
    if (!filter.tree() || !filter.IsLogical() || !table.IsOpen()) return std::nullopt;
    RecordMatcher m;
    auto root = m.Add(filter.tree(), table);
    if (!root) return std::nullopt;
    // Add returns the index of the term pushed last, which is the top node's.
    m.root_ = *root;
    return m;
}

uint32_t RecordMatcher::Push(Term term) {
    terms_.push_back(std::move(term));
    return static_cast<uint32_t>(terms_.size() - 1);
}

// Because children are pushed first, each left/right index is smaller than its parent's, so Test's
// recursion always reaches a leaf.
std::optional<uint32_t> RecordMatcher::Add(const void* p, const Table& table) {
    const Node& node = *static_cast<const Node*>(p);
    NodeShape shape = node.Shape();
    switch (shape.kind) {
        case Kind::Constant:
            if (!shape.constant->IsLogical()) return std::nullopt;
            return Push(Term(shape.constant->logical() ? Op::True : Op::False));
        case Kind::Deleted:
            return Push(Term(Op::Deleted));
        case Kind::Not:
        case Kind::And:
        case Kind::Or: {
            auto left = Add(shape.left, table);
            if (!left) return std::nullopt;
            Term t(shape.kind == Kind::Not ? Op::Not : shape.kind == Kind::And ? Op::And : Op::Or);
            t.left = *left;
            if (shape.kind != Kind::Not) {
                auto right = Add(shape.right, table);
                if (!right) return std::nullopt;
                t.right = *right;
            }
            return Push(std::move(t));
        }
        case Kind::TextEqual:
        case Kind::TextExactEqual:
        case Kind::TextNotEqual:
            break;
        default:
            return std::nullopt;
    }
    // A field and a constant, in either order.
    const FieldInfo* field = TableField(*shape.left, table);
    const Value* constant = CharacterConstant(*shape.right);
    bool fieldLeft = field && constant;
    if (!fieldLeft) {
        field = TableField(*shape.right, table);
        constant = CharacterConstant(*shape.left);
        if (!field || !constant) return std::nullopt;
    }
    // Trailing blanks of the constant never count, so "AB  " is handled as "AB".
    const std::string_view text = TrimRight(constant->text());
    Term t(Op::Equals, field->offset, field->width);
    if (shape.kind == Kind::TextExactEqual) {
        // Trailing blanks never count: the field must hold the text and blanks.
        if (text.size() > field->width) return Push(Term(Op::False));
        t.text.assign(text);
        // Padding lets Equals compare all width bytes at once: "AB" in a 5-wide field becomes "AB
        // ".
        t.text.resize(field->width, ' ');
        return Push(std::move(t));
    }
    if (fieldLeft) {
        // With `<>` the Not pushed below turns this into a term that rejects every record.
        if (text.empty()) {
            t.op = Op::True;  // an empty right value matches everything
        } else if (text.size() > field->width) {
            // A trimmed text longer than the field cannot be its beginning, e.g. "ABCD" against a
            // 3-wide field.
            t.op = Op::False;
        } else {
            t.op = Op::Begins;
            t.text.assign(text);
        }
    } else {
        // Constant on the left: the record passes when its trimmed field is a prefix of the text,
        // e.g. text "ABC" and field "AB   " gives n 2 and a match.
        t.op = Op::Within;
        t.text.assign(text);
    }
    uint32_t term = Push(std::move(t));
    // For `<>` the comparison is wrapped in a Not, pushed after it so index order still holds.
    if (shape.kind == Kind::TextEqual) return term;
    Term negated(Op::Not);
    negated.left = term;
    return Push(std::move(negated));
}

bool RecordMatcher::Test(uint32_t index, const char* record) const {
    const Term& t = terms_[index];
    switch (t.op) {
        case Op::True:
            return true;
        case Op::False:
            return false;
        case Op::Deleted:
            // The deletion flag is the first record byte; '*' marks a deleted record.
            return record[0] == '*';
        case Op::Begins:
            // The first byte is compared before memcmp as a quick rejection; Begins text is never
            // empty, so text[0] exists.
            return record[t.offset] == t.text[0] &&
                   std::memcmp(record + t.offset, t.text.data(), t.text.size()) == 0;
        case Op::Equals:
            return record[t.offset] == t.text[0] &&
                   std::memcmp(record + t.offset, t.text.data(), t.width) == 0;
        case Op::Within: {
            uint32_t n = t.width;
            while (n > 0 && record[t.offset + n - 1] == ' ') --n;
            return n <= t.text.size() && std::memcmp(record + t.offset, t.text.data(), n) == 0;
        }
        case Op::Not:
            return !Test(t.left, record);
        case Op::And:
            return Test(t.left, record) && Test(t.right, record);
        case Op::Or:
            return Test(t.left, record) || Test(t.right, record);
    }
    return false;
}

}  // namespace vux::xbase
