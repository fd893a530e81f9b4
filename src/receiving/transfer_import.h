// The import of the host's delivery (table prenos) into the lines of the
// open receipt, without any window: the import page shows its progress and
// log, the benchmark runs it bare.
#pragma once

#include <string>

#include "store/data_table.h"

namespace vux::receiving {

struct ImportCounts {
    int transferred = 0;
    int failed = 0;
};

// What the import tells while it runs. Log lines are UTF-8.
class ImportObserver {
  public:
    virtual ~ImportObserver() = default;
    // Records done x 100 / records in the file, the current one counted.
    virtual void Progress(int percent) { (void)percent; }
    virtual void Log(const std::string& line) { (void)line; }
};

// Walks prenos from the first record to the last and appends to vsebdok one
// line (number, kratica, ARTIKEL as read, KOLICINA) for every record whose
// article exists in artikli, matched as a whole code. A record fails, and
// is skipped, when its code is empty (no log line), its quantity is not
// above 0, its article is unknown, or it cannot become a line (a quantity
// that is not a number or does not fit KOLICINA, a write that fails); a
// failure loses nothing else. `number` and `kratica` are the receipt's, UTF-8.
// prenos is not changed.
ImportCounts ImportTransferRecords(store::DataTable& prenos, store::DataTable& vsebdok,
                                   const std::string& number, const std::string& kratica,
                                   ImportObserver& observer);

}  // namespace vux::receiving
