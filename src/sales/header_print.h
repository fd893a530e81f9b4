// What the header page's "Tiskaj" does: the one place where printing of
// the open or archived document is started from the document dialog.
#pragma once

namespace vux::sales {

class CHeaderPage;

// Until document printing is part of the program this only says so, and
// changes nothing.
void PrintFromHeaderPage(CHeaderPage& page);

}  // namespace vux::sales
