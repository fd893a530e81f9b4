/*
 * Creates a relation and keeps its linked table positioned. Create checks both tables are open and
 * compiles the link expression in a context over both tables. Sync and PositionLinked decide,
 * through onDemand_ and behind_, when Position runs. Position evaluates the link on the main
 * record and seeks the value, leaving the linked table at eof on every miss or failure.
 */
#include "xbase/relation.h"

namespace vux::xbase {

Relation::Relation(Table& main, Table* linked)
    : main_(main),
      linked_(linked),
      context_(main, linked ? std::vector<Table*>{linked} : std::vector<Table*>{}) {}

Result<std::unique_ptr<Relation>> Relation::Create(Table& main, Table* linked,
                                                   std::string_view linkExpression) {
    if (!main.IsOpen()) return Status::InvalidArgument(main.path().string() + ": table is closed");
    if (linked && !linked->IsOpen())
        return Status::InvalidArgument(linked->path().string() + ": table is closed");
    // Built before compiling because the link is compiled against r->context_; the object is
    // dropped on any error.
    std::unique_ptr<Relation> r(new Relation(main, linked));
    if (linked) {
        // An empty or all-blank link expression is rejected only when a linked table exists.
        if (linkExpression.find_first_not_of(' ') == std::string_view::npos)
            return Status::InvalidArgument(main.path().string() +
                                           ": a linked table needs a link expression");
        auto link = Expression::Compile(linkExpression, r->context_);
        if (!link.ok())
            return Status::InvalidArgument(main.path().string() + ": link \"" +
                                           std::string(linkExpression) +
                                           "\": " + link.status().message());
        r->link_ = std::move(*link);
    }
    return r;
}

Status Relation::Sync() {
    if (onDemand_) {
        // With no linked table nothing can fall behind, so later PositionLinked calls do nothing.
        behind_ = linked_ != nullptr;
        return Status::Ok();
    }
    return Position();
}

Status Relation::PositionLinked() {
    // With on-demand off this always positions.
    if (onDemand_ && !behind_) return Status::Ok();
    behind_ = false;
    return Position();
}

Status Relation::Position() {
    if (!linked_) return Status::Ok();
    if (main_.Eof()) {
        linked_->GoEof();
        return Status::Ok();
    }
    Status s = link_->EvaluateInto(context_, linkValue_);
    // Going to eof first means a failed evaluation never leaves the previous linked record showing
    // for the new main record.
    if (!s.ok()) {
        linked_->GoEof();
        return s;
    }
    auto found = linked_->Seek(SeekText(linkValue_));
    if (!found.ok()) {
        linked_->GoEof();
        // A NotSupported seek is replaced by a message naming the linked table; other failures
        // pass through unchanged.
        return Status(
            found.status().code() == Status::Code::NotSupported
                ? Status::NotSupported(linked_->path().string() +
                                       ": the linked table needs an index order to seek in")
                : found.status());
    }
    // A missing key is not an error: the linked table goes to eof so its fields read blank.
    if (!*found) linked_->GoEof();
    return Status::Ok();
}

}  // namespace vux::xbase
