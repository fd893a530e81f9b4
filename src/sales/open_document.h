// The three ways into the document dialog. Each builds the dialog, fills
// its pages, runs it modally and releases its lists afterwards. Texts are
// UTF-8.
#pragma once

#include <string>

namespace vux::sales {

// A new document for a customer, after the caller (the customer selection)
// made sure that no document is open, chose the type and drew the next
// number. `priceList` is the customer's CENIK, 1..4 (other values give 1);
// texts come trimmed. When the type cannot be loaded the dialog opens
// empty, with every button of the header page disabled.
struct NewDocument {
    std::string numberText;  // from NextDocumentNumber
    std::string kupec;
    std::string marznaSk;
    std::string rabatnaSk;
    std::string placnik;  // passed along, unused
    int priceList = 1;
    std::string nazivK1;
    std::string naslovK;
    std::string krajK;
    std::string kratica;
    std::string skupina;
};
void OpenNewDocument(const NewDocument& document);

// The open sales document (glavedok). With a `requiredKratica` (a main-screen
// button of one type) the open document must be of that type, else "Odprt
// je dokument %s" and nothing opens. Nothing opens either when glavedok
// cannot be opened or is empty, or the type cannot be loaded.
void ContinueOpenDocument(const std::string& requiredKratica = {});

// One glavearh record, shown read-only; only "Tiskaj" acts.
struct ArchivedHeader {
    std::string stevilka;
    std::string kupec;
    std::string datVnos, uraVnos;
    std::string datIzpis, uraIzpis;
    std::string kratica;
    std::string tipPlac;
};
void ViewArchivedDocument(const ArchivedHeader& header);

// CENIK as a price list number: 1..4, anything else 1.
int PriceListFromCenik(const std::string& cenik);

}  // namespace vux::sales
