// Document types (rows of splosni), the type in use, and document numbers.
// Codes are UTF-8 and match as whole values.
#pragma once

#include <string>

namespace vux::store {

// The document type in use, filled by LoadDocumentType. At start every text
// is empty and every number 0.
struct DocumentType {
    int stockSign = 0;       // V_ZALOGO: "+" 1, "0" 0, "-" -1; other values keep it
    std::string predpona;    // number prefix, trailing blanks removed
    std::string kratica;     // abbreviation, trailing blanks removed
    std::string nextNumber;  // counter + 1, unpadded
    std::string lokValuta;   // currency; an empty column keeps the previous one
    std::string opis;        // description; an empty column keeps the previous one
    int numberWidth = 0;     // counter width, set by NextDocumentNumber
};

DocumentType& CurrentDocType();

// Fills CurrentDocType from the splosni row of `kratica`. False when the row
// is missing, or (after "Ne morem odpreti tabele") the table cannot be opened.
bool LoadDocumentType(const std::string& kratica);

// MENU (trimmed) of the type `kratica`; empty when absent, or after "Ne morem
// odpreti tabele SPLOSNI" when the table cannot be opened.
std::string MenuForKratica(const std::string& kratica);

// The first type of kind `menu` in MENU_TAG order, trimmed.
bool KraticaForMenu(const std::string& menu, std::string& kratica);

// The proposed number of the next document of that kind and type: the
// counter + 1, zero-padded to the counter's width (which grows when needed);
// "1" when no row has both values. Sets CurrentDocType().numberWidth. Empty
// after "Ne morem odpreti tabele", and after "Ne morem povecati stevilke
// dokumenta! Poklicite pomoc.." ("..pomoc!" for kind PRE) when the number
// no longer fits the counter's field (finishing could not store it). The
// counter itself is not changed.
std::string NextDocumentNumber(const std::string& menu, const std::string& kratica);

// "0"s prefixed until `text` is `width` long; a longer text is unchanged.
std::string PadLeftZeros(const std::string& text, int width);

// Stores counter + 1 (zero-padded to the stored width) for the type
// `kratica`. False when the row is missing, when the new counter does not
// fit its field, or after "Ne morem odpreti tabele SPLOSNI".
bool IncrementDocumentNumber(const std::string& kratica);

// The two halves of IncrementDocumentNumber, for a finish that must know the
// new counter before it changes anything: the counter to store (false, and
// empty, as IncrementDocumentNumber would fail before storing), and storing
// it, which changes nothing when the stored counter is that high already.
bool NextCounter(const std::string& kratica, std::string& next);
bool StoreCounter(const std::string& kratica, const std::string& counter);

// The decimal value of a counter text read the usual way (leading blanks, digits up
// to the first non-digit; none gives 0).
long long CounterValue(const std::string& counter);

}  // namespace vux::store
