/*
 * Each finder looks its type up in the window registry, where the dialogs and pages publish
 * themselves while they exist. IsHeaderConfirmed asks the header page.
 */
#include "sales/document_registry.h"

#include "sales/document_dlg.h"
#include "sales/document_review_dlg.h"
#include "window/registry.h"

namespace vux::sales {

CDocumentDlg* OpenDocumentDlg() {
    return window::Registry::Find<CDocumentDlg>();
}
CHeaderPage* OpenHeaderPage() {
    return window::Registry::Find<CHeaderPage>();
}
CLinesPage* OpenLinesPage() {
    return window::Registry::Find<CLinesPage>();
}
CArticlePage* OpenArticlePage() {
    return window::Registry::Find<CArticlePage>();
}
CDocumentReviewDlg* OpenReviewDlg() {
    return window::Registry::Find<CDocumentReviewDlg>();
}
CustomerListHolder* OpenCustomerList() {
    return window::Registry::Find<CustomerListHolder>();
}

bool IsHeaderConfirmed() {
    const CHeaderPage* header = OpenHeaderPage();
    // With no header page published this is false, without calling into any page.
    return header && header->IsHeaderConfirmed();
}

}  // namespace vux::sales
