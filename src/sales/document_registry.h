// The program-wide registry of the open document dialog: while a
// CDocumentDlg exists it publishes itself and its three pages, so that the
// pages reach each other (the header page releases and re-binds the lines
// page's list; the article page reads the header). Each finder returns null
// when no document dialog is open.
#pragma once

namespace vux::sales {

class CDocumentDlg;
class CHeaderPage;
class CLinesPage;
class CArticlePage;
class CDocumentReviewDlg;

CDocumentDlg* OpenDocumentDlg();
CHeaderPage* OpenHeaderPage();
CLinesPage* OpenLinesPage();
CArticlePage* OpenArticlePage();
// The review dialog while it runs (the archive view's "Tiskaj" writes into its list).
CDocumentReviewDlg* OpenReviewDlg();

// Whether the open document's header is stored ("Potrdi" has become
// "Shrani"); false when no document dialog is open.
bool IsHeaderConfirmed();

// A dialog below which a document dialog runs and that holds a list of
// customers (the customer selection): printing releases it so that no table
// is held open, and lets it list again afterwards. The holder publishes
// itself in the window registry as CustomerListHolder.
class CustomerListHolder {
  public:
    virtual ~CustomerListHolder() = default;
    virtual void ReleaseCustomerList() = 0;
    virtual void RefreshCustomerList() = 0;
};
CustomerListHolder* OpenCustomerList();

}  // namespace vux::sales
