// The shell's messages, word for word as the user sees them. "%s" marks the
// place of a document kind.
#pragma once

#include "vux_version.h"

namespace vux::shell::texts {

// VUX_VERSION is joined to the text at compile time, so it must be a string literal.
inline constexpr const char* kProgramTitle = "Pelorna prodaja v" VUX_VERSION;
inline constexpr const char* kAboutCaption = "Pelorna prodaja";
inline constexpr const char* kAboutText = "vux verzija " VUX_VERSION;

// Shown when the splosni table cannot be opened while buttons are built; only the two fixed
// buttons then exist.
inline constexpr const char* kCannotOpenSplosni = "Ne morem odpreti tabele Splosni";

// WithKind replaces only the first "%s", e.g. with "IZD".
inline constexpr const char* kOtherDocumentOpen = "Odprt je dokument tipa %s. Zakljucite ga!";
// Shown when the open document's menu is empty.
inline constexpr const char* kProbablyUnknownDocument =
    "Verjetno je odprt\rneznan dokument.\rPredlagam, da ga zbrisete\r(Orodja-Brisi trenutni "
    "dokument)";
// Shown when the open document's menu is none of PRE, IZD or PRN.
inline constexpr const char* kUnknownDocument =
    "Trenutno je odprt\rneznan dokument.\rPredlagam, da ga zbrisete\r(Orodja-Brisi trenutni "
    "dokument)";
// A yes opens the sales document already open.
inline constexpr const char* kFinishFirst = "Najprej zakljuci dokument. Ga odprem?";
// A yes starts a new document.
inline constexpr const char* kNoDocumentOpenNew =
    "Trenutno ni odprt noben dokument. Odprem novega?";
inline constexpr const char* kDocumentOpen = "Trenutno je odprt dokument %s";

// Both questions must be answered yes before the four document tables are emptied.
inline constexpr const char* kDeleteAllFirst = "Zelite res brisati vse vnose?";
inline constexpr const char* kDeleteAllSecond = "Pobrisal bom vse dokumente. Nadaljujem?";
inline constexpr const char* kCancelCurrent = "Preklicem trenutni dokument?";
inline constexpr const char* kLockExplained =
    "Kljucavnica se brise v primeru, da je prenos \rzaklenjen kljub temu, da\rje dokument ze "
    "zaprt..";
// Asked after kLockExplained; only a yes releases the transfer lock.
inline constexpr const char* kRemoveLock = "Brisem kljucavnico?";

// Commands whose dialogs this build does not have yet.
inline constexpr const char* kNotAvailable = "Ta funkcija se ni na voljo";
inline constexpr const char* kHelpMissing = "Datoteke pomoci vux.htp ni";
inline constexpr const char* kHelpUnreadable = "Ne morem prebrati datoteke pomoci vux.htp";

}  // namespace vux::shell::texts
