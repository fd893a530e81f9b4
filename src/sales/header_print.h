// What the header page's "Tiskaj" and "Predogled" do: printing the open
// document or the archived one shown, and looking at the printout first.
#pragma once

namespace vux::sales {

class CHeaderPage;

// "Tiskaj". The open document: the print date and time go into glavedok,
// the lists release their tables, the document prints and the lines are
// listed again; the dialog stays. The archive view: the date and time go
// into the review's selected record, the document prints, the review lists
// every archived document again and the document dialog ends.
void PrintFromHeaderPage(CHeaderPage& page);

// "Predogled": the same printout on screen. It writes nothing (no print
// date), asks nothing, and leaves the lists as they are.
void PreviewFromHeaderPage(CHeaderPage& page);

}  // namespace vux::sales
