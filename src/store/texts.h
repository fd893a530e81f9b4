// The store's messages, word for word as the user sees them. "%S" marks the
// place of a table path.
#pragma once

namespace vux::store::texts {

inline constexpr const char* kTableMissing = "Tabela %S ne obstaja!";
inline constexpr const char* kCannotOpenTableNamed = "Ne morem odpreti tabele %S";
inline constexpr const char* kCannotOpenTable = "Ne morem odpreti tabele";
inline constexpr const char* kCannotOpenSplosni = "Ne morem odpreti tabele SPLOSNI";
inline constexpr const char* kCannotOpenZaloga = "Ne morem odpreti tabele zaloga";
inline constexpr const char* kCannotEmptyPrenos =
    "Ne morem odpreti tabele prenos in brisati prenesene artikle";
inline constexpr const char* kCannotEmptyTable = "Ne morem brisati tabele";
inline constexpr const char* kCannotDeleteLock =
    "Ne morem pobrisati vux.rdy.\rPrenos ni priporocljiv!";
// The host must not believe that no document is in work.
inline constexpr const char* kCannotCreateLock =
    "Ne morem narediti vux.rdy.\rPrenos ni priporocljiv!";
inline constexpr const char* kCannotOpenCustomers = "Ne morem odpreti kupcev";
inline constexpr const char* kCannotOpenKupci = "Ne morem odpreti tabele kupci";
inline constexpr const char* kCannotAdvanceSalesNumber =
    "Ne morem povecati stevilke dokumenta! Poklicite pomoc..";
inline constexpr const char* kCannotAdvanceReceiptNumber =
    "Ne morem povecati stevilke dokumenta! Poklicite pomoc!";


// Finishing and cancelling under an intent record (store/documents.cpp).
// Nothing changed: the document stays open as it was.
inline constexpr const char* kFinishFailed = "Dokumenta ne morem zakljuciti, ostaja odprt.";
inline constexpr const char* kCancelFailed = "Dokumenta ne morem preklicati, ostaja odprt.";
// Part of the work is done; the rest is done before the next document.
inline constexpr const char* kFinishIncomplete =
    "Dokument je v arhivu, zakljucevanje pa ni koncano. Program ga bo dokoncal.";
inline constexpr const char* kCancelIncomplete =
    "Preklic dokumenta ni koncan. Program ga bo dokoncal.";
// An import from prenos that stopped half way is taken back whole.
inline constexpr const char* kImportUndoPending =
    "Prenos iz tabele ni koncan. Program ga bo preklical.";
// A line and its stock row that could not be brought together yet.
inline constexpr const char* kLineChangePending =
    "Sprememba postavke ni koncana. Program jo bo dokoncal.";
inline constexpr const char* kIntentUnreadable = "Ne morem prebrati datoteke dokument.int";
// A stock row was found (or was to be made) but could not be written.
inline constexpr const char* kStockNotWritten = "Ne morem zapisati zaloge";

}  // namespace vux::store::texts
