/*
 * Walks a relation's main table through the records a compiled filter accepts, keeping a Bof flag
 * and the last error beside the table's own cursor. A move has three ways to go. It can step the
 * table record by record and test each one (Passes). It can scan record bytes with a RecordMatcher
 * when nothing must be positioned per record (CanScan, ScanForward). In record order, it can visit
 * only the ascending candidate record numbers a QueryPlan gathers (UseIndex). Candidates are kept
 * between moves and gathered again when the file or index generation changes. Top, Bottom and Skip
 * first clear lastError_, and Fail stores a failure while returning false.
 */
#include "xbase/query.h"

#include <algorithm>
#include <limits>

#include "xbase/index_table.h"

namespace vux::xbase {

namespace {

// Binds as the relation's context does and notes whether a name of another
// table than the main one was bound.
class NotingBinder : public FieldBinder {
  public:
    explicit NotingBinder(const FieldBinder& inner) : inner_(inner) {}
    std::optional<FieldBinding> Bind(std::string_view alias, std::string_view name) const override {
        auto b = inner_.Bind(alias, name);
        // A source other than 0 is a table other than the main one. The flag is mutable because
        // Bind is const.
        if (b && b->source != 0) other_ = true;
        return b;
    }
    bool other() const { return other_; }

  private:
    const FieldBinder& inner_;
    mutable bool other_ = false;
};

}  // namespace

Result<std::unique_ptr<Query>> Query::Create(Relation& relation, std::string_view filter) {
    std::unique_ptr<Query> q(new Query(relation));
    // A filter of blanks only counts as no filter: no expression, matcher or plan is made, and
    // every record passes.
    if (filter.find_first_not_of(' ') != std::string_view::npos) {
        NotingBinder binder(relation.context());
        auto compiled = Expression::Compile(filter, binder);
        if (!compiled.ok())
            return Status::InvalidArgument(relation.main().path().string() + ": filter \"" +
                                           std::string(filter) +
                                           "\": " + compiled.status().message());
        if (!compiled->IsLogical())
            return Status::InvalidArgument(relation.main().path().string() + ": filter \"" +
                                           std::string(filter) + "\" is not a condition");
        q->filter_ = std::move(*compiled);
        // A filter naming linked fields gets no matcher, since the matcher reads only the main
        // record's bytes. It is tested through the expression instead, with the linked record
        // positioned.
        q->filterReadsLinked_ = binder.other();
        if (!q->filterReadsLinked_) q->matcher_ = RecordMatcher::Compile(*q->filter_, relation.main());
        // Make may give null when no term can be served; UseIndex then always answers false.
        q->plan_ = QueryPlan::Make(relation.main(), filter);
    }
    return q;
}

bool Query::Fail(const Status& s) {
    lastError_ = s;
    return false;
}

Result<bool> Query::Passes() {
    // The count rises before syncing, so a record whose sync fails still counts as tested.
    ++tested_;
    Status s = relation_.Sync();
    if (s.ok() && filterReadsLinked_) s = relation_.PositionLinked();
    if (!s.ok()) return s;
    if (!filter_) return true;
    // When a matcher exists, it decides on the raw record bytes without evaluating the expression.
    if (matcher_) return matcher_->Matches(relation_.main().RecordBytes().data());
    return filter_->Test(relation_.context());
}

bool Query::CanScan() {
    Relation& r = relation_;
    return matcher_ && r.main().IsOpen() && r.main().InPhysicalOrder() &&
           (!r.linked() || r.positionOnDemand());
}

bool Query::ScanForward() {
    Table& main = relation_.main();
    // The search begins at the current record number, so SettleForward keeps a current record that
    // already matches. 0 means no match up to the end.
    auto found = main.FindMatch(main.RecNo(), *matcher_, tested_);
    if (!found.ok() || *found == 0) {
        main.GoEof();
        (void)relation_.Sync();  // linked fields read blank at eof
        return found.ok() ? false : Fail(found.status());
    }
    if (!main.Go(*found)) return Fail(main.lastError());
    Status s = relation_.Sync();
    return s.ok() ? true : Fail(s);
}

bool Query::SettleForward() {
    Table& main = relation_.main();
    // Otherwise each record is synced and tested in turn until one passes or the table reaches
    // eof.
    if (!main.Eof() && CanScan()) return ScanForward();
    while (!main.Eof()) {
        auto passes = Passes();
        if (!passes.ok()) return Fail(passes.status());
        if (*passes) return true;
        main.Skip(1);
        if (!main.lastError().ok()) return Fail(main.lastError());
    }
    (void)relation_.Sync();  // linked fields read blank at eof
    return false;
}

bool Query::UseIndex() {
    usingIndex_ = false;
    if (!plan_) return false;
    Table& main = relation_.main();
    // The candidates come in record order; a tag order is walked as it is.
    if (!main.IsOpen() || !SelectedTag(main).empty()) return false;
    TableIndex* index = IndexOf(main);
    const uint64_t fileGeneration = main.file().generation();
    const uint64_t indexGeneration = index ? index->generation() : 0;
    // A missing index counts as generation 0, so the cache notices an index appearing or going
    // away.
    if (!candidatesChecked_ || fileGeneration != candidatesFileGeneration_ ||
        indexGeneration != candidatesIndexGeneration_) {
        // Where the matcher can read the table in place, a term that holds
        // more than 1/64 of it is not worth gathering: the first matches
        // come sooner in record order, and a whole pass costs about the same.
        const size_t scanAbove = CanScan() ? std::max<size_t>(main.RecordCount() / 64, 4096)
                                           : std::numeric_limits<size_t>::max();
        // With a scan to fall back on, the limit is the larger of 1/64 of the records and 4096:
        // 1,000,000 records give 15,625. Without one it is unbounded. Candidates answers false
        // when every term is broader, and the walk then reads records in order.
        candidatesValid_ = plan_->Candidates(main, candidates_, scanAbove);
        candidatesChecked_ = true;
        candidatesFileGeneration_ = fileGeneration;
        candidatesIndexGeneration_ = indexGeneration;
    }
    // The answer is also kept in usingIndex_, which indexUsed reports.
    return usingIndex_ = candidatesValid_;
}

bool Query::Forward(size_t from) {
    Table& main = relation_.main();
    for (size_t i = from; i < candidates_.size(); ++i) {
        // A candidate the table will not go to is passed over rather than ending the walk.
        if (!main.Go(candidates_[i])) continue;
        auto passes = Passes();
        if (!passes.ok()) return Fail(passes.status());
        if (*passes) return true;
    }
    // No candidate from `from` on passes, so the query ends at eof.
    main.GoEof();
    (void)relation_.Sync();
    return false;
}

bool Query::Back(size_t before, bool fromEof, uint32_t start) {
    Table& main = relation_.main();
    // i runs from before − 1 down to 0. Candidates ascend, so this walks backwards in record
    // order.
    for (size_t i = before; i-- > 0;) {
        if (!main.Go(candidates_[i])) continue;
        auto passes = Passes();
        if (!passes.ok()) return Fail(passes.status());
        if (*passes) {
            bof_ = false;
            return true;
        }
    }
    bof_ = true;
    // With no earlier match the cursor returns to where the step began, and Bof is set. It goes to
    // eof instead when the step began there or that record can no longer be reached.
    if (fromEof || !main.Go(start)) main.GoEof();
    (void)relation_.Sync();
    return false;
}

bool Query::Top() {
    lastError_ = Status::Ok();
    bof_ = false;
    Table& main = relation_.main();
    if (UseIndex()) {
        bool found = Forward(0);
        // With no passing candidate both Bof and Eof hold, as on the scan path.
        if (!found && lastError_.ok()) bof_ = true;
        return found;
    }
    // Table::Top false with no error means there is no record to stand on, which is not a failure.
    if (!main.Top()) {
        bof_ = true;
        (void)relation_.Sync();
        return main.lastError().ok() ? false : Fail(main.lastError());
    }
    bool found = SettleForward();
    if (!found && lastError_.ok()) bof_ = true;  // nothing passes: both ends at once
    return found;
}

bool Query::Bottom() {
    lastError_ = Status::Ok();
    Table& main = relation_.main();
    main.GoEof();
    bof_ = false;
    return StepBack();
}

// One match back from the current position; stays put (Bof) when there is none.
bool Query::StepBack() {
    Table& main = relation_.main();
    const bool fromEof = main.Eof();
    const uint32_t start = fromEof ? 0 : main.RecNo();
    if (UseIndex()) {
        // lower_bound finds the first candidate not below the current record, so every candidate
        // before it is strictly earlier. Example: candidates 3, 9, 20 at record 9 give before = 1,
        // and the step back tests 3.
        size_t before = fromEof ? candidates_.size()
                                : static_cast<size_t>(std::lower_bound(candidates_.begin(),
                                                                       candidates_.end(), start) -
                                                      candidates_.begin());
        return Back(before, fromEof, start);
    }
    // Skip(-1) ends the loop both at the top and on error, and lastError tells the two apart.
    while (main.Skip(-1)) {
        auto passes = Passes();
        if (!passes.ok()) return Fail(passes.status());
        if (*passes) {
            bof_ = false;
            return true;
        }
    }
    if (!main.lastError().ok()) return Fail(main.lastError());
    bof_ = true;
    if (fromEof) {
        main.GoEof();
    } else {
        // Going back to the starting record leaves the cursor on the first match when a step back
        // finds nothing.
        main.Go(start);
    }
    (void)relation_.Sync();
    return false;
}

bool Query::Skip(int64_t n) {
    lastError_ = Status::Ok();
    Table& main = relation_.main();
    if (n >= 0) {
        for (int64_t i = 0; i < n; ++i) {
            // Each forward step moves once and then settles on the next match, and stops without
            // error at eof.
            if (main.Eof()) return false;
            if (UseIndex()) {
                // upper_bound finds the first candidate after the current record. Example:
                // candidates 3, 9, 20 resume at 20 from record 9 and also from record 10.
                auto next = std::upper_bound(candidates_.begin(), candidates_.end(), main.RecNo());
                if (!Forward(static_cast<size_t>(next - candidates_.begin()))) return false;
                continue;
            }
            main.Skip(1);
            if (!main.lastError().ok()) return Fail(main.lastError());
            if (!SettleForward()) return false;
        }
        // Skip(0) clears Bof and only reports whether the cursor stands on a record.
        bof_ = false;
        return !main.Eof();
    }
    // Backward steps stop at the first StepBack with no earlier match, which leaves Bof set.
    for (int64_t i = 0; i < -n; ++i)
        if (!StepBack()) return false;
    return true;
}

Result<uint32_t> Query::Count() {
    Table& main = relation_.main();
    const bool wasEof = main.Eof();
    const uint32_t at = main.RecNo();
    const bool wasBof = bof_;
    uint32_t count = 0;
    Status failure;
    // The in-place count is used only when the matcher can scan and no candidates serve. Because
    // of the short-circuit, UseIndex runs here only when CanScan holds, and it may gather
    // candidates.
    if (CanScan() && !UseIndex()) {
        // Nothing is positioned per record: the matches are counted in place.
        auto counted = main.CountMatches(1, *matcher_, tested_);
        if (counted.ok())
            count = *counted;
        else
            failure = counted.status();
    } else {
        // Otherwise the matches are walked with the query's own moves, which change the cursor,
        // Bof and lastError_.
        for (bool on = Top(); on; on = Skip(1)) ++count;
        failure = lastError_;
    }
    // The position and Bof are restored whether or not counting failed.
    if (wasEof)
        main.GoEof();
    else
        main.Go(at);
    (void)relation_.Sync();
    bof_ = wasBof;
    if (!failure.ok()) return failure;
    return count;
}

}  // namespace vux::xbase
