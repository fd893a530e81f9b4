// The transfer's list lines, messages and questions, word for word.
#pragma once

namespace vux::exchange::texts {

// The first log line, added right after the list is cleared on each press.
inline constexpr const char* kStart = "Zacetek..";
// Both logged and shown when PRENOS_DIR is empty; the transfer stops there.
inline constexpr const char* kNoFolderSetting = "V ini datoteki nastavite direktorij za prenos";
inline constexpr const char* kFolderMissing =
    "Direktorij za prenos ne obstaja. Preverite ini datoteko!";
// %s: the MENU code of the open document.
inline constexpr const char* kFinishOpenQuestion = "Odprt je dokument tipa %s. Ga zakljucim?";
// Logged when the user declines to finish the open document, or after kUnknownLine when its MENU
// code is neither PRE nor IZD.
inline constexpr const char* kCancelled = "Prenos preklican..";
inline constexpr const char* kFinishingReceipt = "Zakljucem prevzem..";
inline constexpr const char* kFinishingSale = "Zakljucem izdajo..";
// Goes to a message box; kUnknownLine is the matching log line.
inline constexpr const char* kUnknownMessage = "Neznan dokument!";
inline constexpr const char* kUnknownLine = "Neznan dokument";
// Asked only when the headers or lines target already exists; a no stops with no further log line.
inline constexpr const char* kEarlierTransferQuestion = "Prenos ze obstaja. Ga pobrisem?";
// Logged as its own line between each copy's source and target.
inline constexpr const char* kArrow = "->";
inline constexpr const char* kCopyOk = "ok..";
inline constexpr const char* kCopyFailed = "Napaka..";
// Shown when a copy failed to stage or the commit failed.
inline constexpr const char* kCopyErrors = "Prislo je do napak pri prenosu..";
inline constexpr const char* kEmptyQuestion = "Pobrisem stare dokumente?";
inline constexpr const char* kKept = "Stari dokumenti so ohranjeni!";
inline constexpr const char* kSucceeded = "Prenos uspesno koncan!";
inline constexpr const char* kEmptying = "Praznim dokumente..";
inline constexpr const char* kEmptied = "Uspesno praznenje!";
inline constexpr const char* kEmptyErrors = "Napake pri praznenju!";
inline constexpr const char* kEnd = "konec..";

}  // namespace vux::exchange::texts
