// Expressions over the current main record and its linked record: names
// bare or with the main table's alias address main fields, names with the
// linked table's alias (`artikli->naziv`) address linked fields. A linked
// record that is missing reads blank.
#pragma once

#include "xbase/expression.h"
#include "xbase/table.h"

namespace vux::lists {

class JoinedBinder : public xbase::FieldBinder {
  public:
    JoinedBinder(xbase::Table& main, xbase::Table* linked) : main_(main), linked_(linked) {}
    std::optional<xbase::FieldBinding> Bind(std::string_view alias,
                                            std::string_view name) const override;

  private:
    xbase::Table& main_;
    xbase::Table* linked_;
};

class JoinedRecord : public xbase::RecordContext {
  public:
    // `linkedOnRecord` tells whether the linked table stands on the main
    // record's linked record; it is read at each evaluation.
    JoinedRecord(xbase::Table& main, xbase::Table* linked, const bool* linkedOnRecord)
        : main_(main), linked_(linked), linkedOnRecord_(linkedOnRecord) {}

    xbase::Value FieldValue(uint32_t source, uint32_t field) const override;
    std::optional<std::string_view> FieldText(uint32_t source, uint32_t field) const override;
    bool Deleted() const override { return main_.Deleted(); }
    uint32_t RecNo() const override { return main_.RecNo(); }

  private:
    xbase::Table* Source(uint32_t source) const;

    xbase::Table& main_;
    xbase::Table* linked_;
    const bool* linkedOnRecord_;
};

}  // namespace vux::lists
