/*
 * Compiles expression text into a shared, immutable tree and evaluates it against records. Compile
 * cuts trailing blanks before parsing, so that error positions count from the start of the text as
 * given, and it strips leading blanks only from the text it stores. The parsed node moves into a
 * shared_ptr, so copies of an Expression share one tree. Evaluate, EvaluateInto and Test each run
 * the root's Eval with a fresh EvalState; they differ in how the slot is returned. A default
 * Expression has no tree, and each accessor then answers with a fixed default.
 */
#include "xbase/expression.h"

#include "xbase/expr_parser.h"
#include "xbase/expr_tree.h"

namespace vux::xbase {

namespace {
// Refuses every name, so any field in the text compiles to an "unknown field" error.
class NoFieldsBinder : public FieldBinder {
  public:
    std::optional<FieldBinding> Bind(std::string_view, std::string_view) const override {
        return std::nullopt;
    }
};
// Reading a field gives an empty Value; there is no record number and nothing is deleted.
class NoRecordContext : public RecordContext {
  public:
    Value FieldValue(uint32_t, uint32_t) const override { return Value(); }
    bool Deleted() const override { return false; }
    uint32_t RecNo() const override { return 0; }
};
}  // namespace

// Function-local statics: one shared instance each, built on first use.
const FieldBinder& NoFields() {
    static const NoFieldsBinder binder;
    return binder;
}
const RecordContext& NoRecord() {
    static const NoRecordContext context;
    return context;
}

Result<Expression> Expression::Compile(std::string_view text, const FieldBinder& binder,
                                       const CompileOptions& options) {
    // Positions in messages count from the start of the text as given.
    size_t end = text.find_last_not_of(" \t\r\n");
    std::string_view body =
        end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    // The case map is passed by reference and must outlive compilation only; the default is
    // Windows-1250.
    const CaseMap& caseMap = options.caseMap ? *options.caseMap : CaseMap::Windows1250();
    auto root = detail::Parse(body, binder, caseMap);
    if (!root.ok()) return root.status();
    Expression expression;
    size_t start = body.find_first_not_of(" \t\r\n");
    // Leading blanks are stripped only from the stored text used in messages.
    expression.text_ = std::string(body.substr(start == std::string_view::npos ? 0 : start));
    expression.root_ = std::shared_ptr<const detail::Node>(std::move(root).value());
    return expression;
}

ValueType Expression::type() const {
    // root_ is null only for an Expression that was never compiled; it then reports Character,
    // length 0 and length unknown.
    return root_ ? root_->type() : ValueType::Character;
}
uint32_t Expression::ResultLength() const {
    return root_ ? root_->length() : 0;
}
bool Expression::ResultLengthKnown() const {
    return root_ && root_->lengthKnown();
}

Result<Value> Expression::Evaluate(const RecordContext& record) const {
    Value out;
    Status status = EvaluateInto(record, out);
    if (!status.ok()) return status;
    return out;
}

Status Expression::EvaluateInto(const RecordContext& record, Value& out) const {
    if (!root_) return Status::InvalidArgument("empty expression");
    detail::EvalState state{record, Status::Ok()};
    detail::Slot slot;
    // On failure `out` is left unchanged, because StoreSlot runs only after a successful Eval.
    if (!root_->Eval(state, slot)) return state.error;
    detail::StoreSlot(root_->type(), slot, out);
    return Status::Ok();
}

Result<bool> Expression::Test(const RecordContext& record) const {
    if (!root_) return Status::InvalidArgument("empty expression");
    // The type is checked before evaluating, so a non-logical expression never reads the record.
    if (root_->type() != ValueType::Logical) {
        return Status::InvalidArgument("expression is not logical: " + text_);
    }
    detail::EvalState state{record, Status::Ok()};
    detail::Slot slot;
    if (!root_->Eval(state, slot)) return state.error;
    // The logical is read straight from the slot, without building a Value.
    return slot.logical;
}

}  // namespace vux::xbase
