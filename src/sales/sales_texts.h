// The messages of the sales documents, word for word as the user sees them.
#pragma once

namespace vux::sales::texts {

// Shown by OpenNewDocument when the chosen document type cannot be loaded.
inline constexpr const char* kCannotReadSplosneNew = "Ne morem prebrati Splosne tabele";
// Shown by ContinueOpenDocument when the open document's type cannot be loaded.
inline constexpr const char* kCannotReadSplosnoContinue = "Ne morem prebrati Splosno tabelo!";
// Must keep its "%s": ContinueOpenDocument finds that pair of characters and replaces it with the
// open document's kratica.
inline constexpr const char* kDocumentOfType = "Odprt je dokument %s";
inline constexpr const char* kCannotOpenTable = "Ne morem odpreti tabele";
// Shown by FillCustomer when the kupci table cannot be opened; the header then keeps price list 1
// and no customer details.
inline constexpr const char* kCannotOpenKupci = "Ne morem odpreti tabele kupci";

inline constexpr const char* kEnterKratica = "Vpisite kratico!";
inline constexpr const char* kEnterPaymentType = "Vpisite tip placila!";
inline constexpr const char* kAskSaveHeader = "Zelite res shraniti spremembe glave?";
inline constexpr const char* kAmountNotUpdated = "Napaka pri azururanju cene!";
inline constexpr const char* kFillFields = "Izpolnite polja!";
inline constexpr const char* kAskFinish = "Zelite zakljuciti dokument?";
inline constexpr const char* kAskFinishSure =
    "Ko je dokument zakljucen, ga ne morete vec popravljati. Nadaljujem?";
inline constexpr const char* kAskCancel = "Zelite preklicati dokument?";
inline constexpr const char* kPrintDateNotStored = "Ne morem azurirati datuma izpisa";

inline constexpr const char* kChooseLine = "Izberite postavko!";
inline constexpr const char* kAskDeleteLine = "Res zelite brisati ";

}  // namespace vux::sales::texts
