// How index maintenance (or anything else) follows every change of a table's
// stored records. Observers are attached to the table file shared by all
// handles of one table in the process, so a change made through any handle
// reaches them. The observer must outlive its registration (remove it first).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/status.h"

namespace vux::xbase {

// One record about to change or just changed. `before` is the stored record
// (empty for an append), `after` the new one; both include the deletion flag
// byte and are exactly the record length long otherwise.
struct RecordChange {
    uint32_t recno = 0;
    std::string_view before;
    std::string_view after;
    bool IsAppend() const { return before.empty(); }
};

class TableObserver {
  public:
    virtual ~TableObserver() = default;
    // Before the bytes are written. A non-ok Status stops the change: nothing
    // is written and the caller gets that Status.
    virtual Status BeforeRecordChange(const RecordChange&) { return Status::Ok(); }
    // After the bytes are stored (append, field write, delete, recall). A
    // failure is reported to the caller; a changed record stays written, an
    // appended one still held in memory is taken back.
    virtual Status AfterRecordChange(const RecordChange&) { return Status::Ok(); }
    // Before Pack or Zap rewrites the table; a failure stops it.
    virtual Status BeforeRewrite() { return Status::Ok(); }
    // After Pack removed the deleted records (record numbers have changed) and
    // after Zap emptied the table: indexes are rebuilt or emptied here.
    virtual Status AfterPack() { return Status::Ok(); }
    virtual Status AfterZap() { return Status::Ok(); }
    // Pack or Zap failed after the table had changed (or may have): what the
    // observer keeps beside the table no longer describes it.
    virtual void RewriteFailed() {}
    // The table was just stored and synced (Flush, and so every close):
    // whatever the observer keeps beside it is stored now; a failure fails
    // the flush.
    virtual Status OnFlush() { return Status::Ok(); }
    // The table file is being closed by its last handle.
    virtual void OnClose() {}
};

}  // namespace vux::xbase
