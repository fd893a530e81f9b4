// The ways into the receiving dialog and what happens when it ends. Texts
// are UTF-8.
#pragma once

#include <string>

#include "store/documents.h"

namespace vux::receiving {

// A new receipt for the supplier chosen in the customer selection: `number`
// from NextDocumentNumber, the supplier's texts as read from kupci (not
// trimmed). Runs the dialog, then AfterReceivingDialog.
void OpenNewReceiving(const std::string& number, const std::string& kupec,
                      const std::string& nazivK1, const std::string& naslovK,
                      const std::string& krajK, const std::string& kratica);

// The open receipt, from the main screen. With a required KRATICA (a
// document-type button chose the type: the main screen's startedFromButton)
// the receipt must be of that type ("Odprt je dokument %s"); empty requires
// none. Not shown when glavedok cannot be read or is empty, the type
// differs, or the type cannot be loaded.
void ContinueOpenReceiving(const std::string& requiredKratica = {});

class CReceivingDlg;

// After the run: the lists are released; a receipt filled by an import in
// this dialog is finished ("Dokument moram zapreti!"), or cancelled when it
// has no line ("Dokument preklicujem!"). A receipt that "Zakljuci" or
// "Preklici" has already closed is left alone.
void AfterReceivingDialog(CReceivingDlg& dialog);

// Deletes the open receipt (its lines have moved no stock yet).
using store::CancelOpenReceiving;

}  // namespace vux::receiving
