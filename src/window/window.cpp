/*
 * Implements key names, window lifetime flags and the dialog's tab pages. A Dialog keeps, for each
 * tab control id, the pages added to it in tab order; SelectTab flips each page's shown flag,
 * moves the tab control's selection, focuses the new page and then notifies the dialog. OwnerOf
 * and FocusOwner search those pages so that a control id or the focus resolves to the window whose
 * form holds it, with shown pages ahead of hidden ones. Modal runs are handed to the current
 * window system.
 */
#include "window/window.h"

#include <algorithm>
#include <cctype>

#include "window/control_behaviour.h"
#include "window/window_system.h"

namespace vux::window {

namespace {
// Indexed by the Key value, so the order here must follow the Key enumerators, Enter at 0 through
// Character at 9.
const char* const kKeyNames[] = {"Enter", "Space",  "Up",  "Down",      "Left",
                                 "Right", "Escape", "Tab", "Backspace", "Character"};
}  // namespace

const char* KeyName(Key key) {
    return kKeyNames[static_cast<int>(key)];
}

bool KeyFromName(const std::string& name, Key* key) {
    std::string lower;
    for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The loop stops before Character, so "Character" is never accepted by name; "return" is taken
    // for index 0 (Enter) and "esc" for index 6 (Escape), e.g. "ESC" lowercases to "esc" and
    // yields Key::Escape.
    for (int i = 0; i < static_cast<int>(Key::Character); ++i) {
        std::string candidate = kKeyNames[i];
        for (char& ch : candidate)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (candidate == lower || (lower == "return" && i == 0) || (lower == "esc" && i == 6)) {
            *key = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

Window::Window(std::string className, Form form)
    : className_(std::move(className)), form_(std::move(form)) {}

void Window::Create() {
    // The flag keeps OnInit to one call until Reset clears it for a second run.
    if (created_) return;
    created_ = true;
    OnInit();
}

void Window::Close(int code) {
    // Only records the end; whoever runs the window reads closed() and closeCode().
    closed_ = true;
    closeCode_ = code;
}

void Window::Reset() {
    created_ = false;
    closed_ = false;
    closeCode_ = 0;
}

Window* Window::OwnerOf(int id) {
    // A plain window has no pages, so only its own form is searched.
    return form_.Find(id) ? this : nullptr;
}

Window* Window::FocusOwner() {
    return this;
}

int Dialog::DoModal() {
    return CurrentWindowSystem().RunModal(*this);
}

bool Dialog::OnCommand(int id) {
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void Dialog::AddPage(int tabControlId, Page& page) {
    auto it = std::find_if(tabs_.begin(), tabs_.end(),
                           [&](const TabPages& t) { return t.tabControlId == tabControlId; });
    if (it == tabs_.end()) {
        tabs_.push_back(TabPages{tabControlId, {}});
        // The group is taken again from end() after push_back because the push may have moved the
        // vector.
        it = tabs_.end() - 1;
    }
    // A duplicate returns before Create, so the page's OnInit does not run a second time.
    if (std::find(it->pages.begin(), it->pages.end(), &page) != it->pages.end()) return;
    it->pages.push_back(&page);
    page.dialog_ = this;
    page.shown_ = false;
    page.Create();
}

std::vector<Page*> Dialog::Pages(int tabControlId) const {
    for (const TabPages& t : tabs_)
        if (t.tabControlId == tabControlId) return t.pages;
    return {};
}

void Dialog::SelectTab(int tabControlId, int index) {
    Control* tab = form().Find(tabControlId);
    if (!tab) return;
    std::vector<Page*> pages = Pages(tabControlId);
    int previous = tab->selected;
    bool anyShown = std::any_of(pages.begin(), pages.end(), [](Page* p) { return p->shown(); });
    // The current index is still processed when no page is shown, e.g. right after AddPage left
    // every page hidden while the tab already reads 0, so the first SelectTab(id, 0) shows page 0.
    if (index == previous && anyShown) return;
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->shown_ = static_cast<int>(i) == index;
    form().SetSelected(tabControlId, index);
    // An index outside the pages hides them all but still moves the selection and calls
    // OnTabChanged.
    if (index >= 0 && index < static_cast<int>(pages.size())) {
        Page* page = pages[index];
        // The shown page gets the focus: its first control that can take it.
        for (const Control& c : page->form().controls()) {
            if (Focusable(c)) {
                page->form().SetFocus(c.id);
                break;
            }
        }
        page->OnShow();
    }
    OnTabChanged(tabControlId, previous, index);
}

Rect Dialog::PageArea(int tabControlId) const {
    const Control* tab = form().Find(tabControlId);
    if (!tab) return {};
    Rect r = tab->rect;
    // Example: a tab control at {10, 10, 200, 100} gives {11, 31, 198, 78}: one pixel inside each
    // edge and below the 20-pixel tab row; sizes never go below 0.
    return Rect{r.left + 1, r.top + kTabRowHeight + 1, std::max(0, r.width - 2),
                std::max(0, r.height - kTabRowHeight - 2)};
}

Window* Dialog::OwnerOf(int id) {
    // Shown pages are searched first, then the dialog's own form, then hidden pages, so an id used
    // on both the dialog and a page resolves to what the user sees.
    for (const TabPages& t : tabs_)
        for (Page* p : t.pages)
            if (p->shown() && p->form().Find(id)) return p;
    if (form().Find(id)) return this;
    for (const TabPages& t : tabs_)
        for (Page* p : t.pages)
            if (p->form().Find(id)) return p;
    return nullptr;
}

Window* Dialog::FocusOwner() {
    // A shown page with a focused control replaces the current choice when that choice has no
    // focus or the page took its focus later, by focus stamp.
    Window* best = this;
    for (const TabPages& t : tabs_)
        for (Page* p : t.pages)
            if (p->shown() && p->form().focus() != 0 &&
                (best->form().focus() == 0 || p->form().focusStamp() > best->form().focusStamp()))
                best = p;
    return best;
}

}  // namespace vux::window
