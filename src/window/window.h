// Windows of the window layer: a Window owns a form and reacts to events;
// a Dialog runs modally and may hold tab pages; a Page is a dialog-like
// object shown inside a tab control; a FrameWindow is the main window with
// its menu bar. None of them touches a widget: a backend shows the form and
// delivers the user's actions (see dispatch.h).
#pragma once

#include <string>
#include <vector>

#include "window/form.h"
#include "window/menu.h"

namespace vux::window {

// End codes of modal runs and the ids of the standard buttons.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
// End code of a run that the backend had to break off (a failed script).
constexpr int kRunAborted = -1;

enum class Key { Enter, Space, Up, Down, Left, Right, Escape, Tab, Backspace, Character };

struct KeyPress {
    Key key = Key::Enter;
    std::string character;  // the UTF-8 character of Key::Character
};

const char* KeyName(Key key);
// "Enter", "Space", "Up", ... (case-insensitive); false when unknown.
bool KeyFromName(const std::string& name, Key* key);

class Window {
  public:
    Window(std::string className, Form form);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The documented class name ("CLoginDlg"), shown in transcripts.
    const std::string& className() const { return className_; }
    Form& form() { return form_; }
    const Form& form() const { return form_; }

    // Creates the window: OnInit runs once per run.
    void Create();
    bool created() const { return created_; }
    // Ends the modal run (or the main loop) with this code.
    void Close(int code);
    bool closed() const { return closed_; }
    int closeCode() const { return closeCode_; }
    // Back to the state before Create, for a second run of the same object.
    void Reset();

    // The window whose form holds the control: this one or one of its
    // pages (shown pages first). Null when no form has it.
    virtual Window* OwnerOf(int id);
    // The control with the focus and the window that owns it.
    virtual Window* FocusOwner();

    // Events. Return true when handled; unhandled commands and keys of a
    // page go on to its dialog, unhandled keys then get the controls'
    // standard behaviour.
    virtual void OnInit() {}
    virtual bool OnCommand(int id) {
        (void)id;
        return false;
    }
    virtual bool OnDoubleClick(int id) {
        (void)id;
        return false;
    }
    virtual bool OnKey(int id, const KeyPress& key) {
        (void)id;
        (void)key;
        return false;
    }
    virtual void OnTextChanged(int id) { (void)id; }
    virtual void OnSelectionChanged(int id) { (void)id; }
    // Row 0 is the grid's header row.
    virtual void OnGridClick(int id, int row, int col) { (void)id, (void)row, (void)col; }
    virtual void OnGridDoubleClick(int id, int row, int col) { (void)id, (void)row, (void)col; }
    // The close button of the caption.
    virtual void OnClose() { Close(IDCANCEL); }

  private:
    std::string className_;
    Form form_;
    bool created_ = false;
    bool closed_ = false;
    int closeCode_ = 0;
};

class Page;

class Dialog : public Window {
  public:
    using Window::Window;

    // Runs the dialog modally through the current window system and returns
    // its end code.
    int DoModal();
    void EndDialog(int code) { Close(code); }

    // IDOK -> OnOK, IDCANCEL -> OnCancel; a subclass calls this for the ids
    // it does not handle itself.
    bool OnCommand(int id) override;
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void OnClose() override { OnCancel(); }

    // Creates a page of a tab control (its OnInit runs now), hidden; page
    // i belongs to tab i. Adding the same page twice does nothing.
    void AddPage(int tabControlId, Page& page);
    std::vector<Page*> Pages(int tabControlId) const;
    // Makes tab index current: the other pages are hidden, this one shown
    // and focused, then OnTabChanged. Selecting the current tab does nothing.
    void SelectTab(int tabControlId, int index);
    virtual void OnTabChanged(int tabControlId, int previous, int current) {
        (void)tabControlId, (void)previous, (void)current;
    }
    // Where pages of the tab control sit in the dialog's form: below the tab
    // row, inside the control's edges.
    Rect PageArea(int tabControlId) const;
    static constexpr int kTabRowHeight = 20;

    Window* OwnerOf(int id) override;
    Window* FocusOwner() override;

    struct TabPages {
        int tabControlId;
        std::vector<Page*> pages;
    };
    const std::vector<TabPages>& tabs() const { return tabs_; }

  private:
    std::vector<TabPages> tabs_;
};

class Page : public Window {
  public:
    using Window::Window;

    Dialog* dialog() const { return dialog_; }
    bool shown() const { return shown_; }
    // The page became the current tab.
    virtual void OnShow() {}

  private:
    friend class Dialog;
    Dialog* dialog_ = nullptr;
    bool shown_ = false;
};

// The program's main window: a menu bar (command bar) over a view form.
class FrameWindow : public Window {
  public:
    using Window::Window;
    MenuBar& menu() { return menu_; }
    const MenuBar& menu() const { return menu_; }
    // Leaves the main loop; RunMain returns this code.
    void Exit(int code) { Close(code); }

  private:
    MenuBar menu_;
};

}  // namespace vux::window
