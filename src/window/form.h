// A form: the controls of one dialog, page or view, with their ids, kinds,
// texts, places on a 240 x 320 screen and state. Dialogs change the form;
// a backend (headless or Qt) shows it and reports the user's actions back as
// events. The form never touches widgets: the Qt backend watches it through
// FormObserver and mirrors every change.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace vux::window {

class GridSource;

// Screen rectangle in the form's own pixels (the layout of a 240 x 320 device).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

enum class ControlKind {
    Button,
    Edit,
    PasswordEdit,  // an edit whose characters are hidden
    Combo,         // drop-down list: items, one selected (or none, -1)
    CheckBox,
    Radio,
    Label,
    GroupBox,
    ListBox,
    ProgressBar,
    TabControl,  // items are the tab titles, selected is the current tab
    Grid,        // cells come from a GridSource
    Icon,        // shows the named icon (Control::text)
};

const char* KindName(ControlKind kind);

struct Control {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    std::string text;  // UTF-8; caption of buttons, content of edits
    Rect rect;
    bool visible = true;
    bool enabled = true;
    bool checked = false;            // check boxes and radios
    bool isDefault = false;          // the button Enter presses
    bool readOnly = false;           // edits
    bool multiLine = false;          // edits and labels
    bool fixedFont = false;          // list boxes: every character one column wide
    int group = 0;                   // radios of one group exclude each other
    std::vector<std::string> items;  // combo, list box, tab control
    int selected = -1;               // index into items, -1 for none
    int selStart = 0;                // edit selection in characters
    int selEnd = 0;
    int value = 0;  // progress bar (every value set is recorded: progress_log.h)
    int minimum = 0;
    int maximum = 100;
    GridSource* grid = nullptr;  // not owned; the dialog owns its grid
    int gridRow = -1;            // focus cell of a grid
    int gridCol = -1;

    bool IsEdit() const { return kind == ControlKind::Edit || kind == ControlKind::PasswordEdit; }
    // Text of the selected item, empty when none.
    std::string SelectedItem() const;
};

class FormObserver {
  public:
    virtual ~FormObserver() = default;
    virtual void ControlChanged(const Control& control) = 0;
    virtual void FocusChanged(int id) = 0;
    virtual void CaptionChanged(const std::string& caption) = 0;
};

class Form {
  public:
    explicit Form(std::string caption = "", int width = 240, int height = 320);

    const std::string& caption() const { return caption_; }
    void SetCaption(std::string caption);
    int width() const { return width_; }
    int height() const { return height_; }
    void SetSize(int width, int height);
    // Name of the window's icon ("" for none); backends map names to images.
    const std::string& icon() const { return icon_; }
    void SetIcon(std::string icon) { icon_ = std::move(icon); }
    bool centred() const { return centred_; }
    void SetCentred(bool centred) { centred_ = centred; }

    // Adds a control; ids are unique within a form (a second control with the
    // same id replaces nothing and is refused: returns the existing one).
    Control& Add(Control control);
    Control& AddButton(int id, std::string text, Rect rect, bool isDefault = false);
    Control& AddEdit(int id, Rect rect, ControlKind kind = ControlKind::Edit);
    Control& AddLabel(int id, std::string text, Rect rect);
    Control& AddCombo(int id, Rect rect, std::vector<std::string> items = {});
    // `grid` is not owned: the dialog owns its grid.
    Control& AddGrid(int id, Rect rect, GridSource* grid);
    Control& AddGroupBox(int id, std::string text, Rect rect);

    // Null when the form has no control with this id.
    Control* Find(int id);
    const Control* Find(int id) const;
    // The control whose caption (with '&' mnemonics removed) is text:
    // a button, check box or radio that reads so; else the edit or combo
    // that a label reading so announces (the control right after the label);
    // else any control that reads so. With `visibleOnly` hidden controls
    // are passed over.
    const Control* FindByCaption(const std::string& text, bool visibleOnly = true) const;
    const std::deque<Control>& controls() const { return controls_; }

    // Mutators: each tells the observer. Unknown ids are ignored.
    void SetText(int id, std::string text);
    std::string Text(int id) const;
    void SetVisible(int id, bool visible);
    void SetEnabled(int id, bool enabled);
    void SetChecked(int id, bool checked);
    void SetItems(int id, std::vector<std::string> items);
    void AddItem(int id, std::string item);
    void SetSelected(int id, int index);  // out of range selects nothing
    int Selected(int id) const;
    void SetEditSelection(int id, int start, int end);
    void SetProgress(int id, int value);
    void SetGrid(int id, GridSource* grid);
    void SetGridFocus(int id, int row, int col);

    int focus() const { return focus_; }
    void SetFocus(int id);
    // Grows with every SetFocus of any form: among the forms of one dialog
    // and its pages, the one focused last has the highest stamp.
    unsigned long focusStamp() const { return focusStamp_; }

    // For changes made through Find(): tells the observer afterwards.
    void Changed(int id);

    void SetObserver(FormObserver* observer) { observer_ = observer; }

  private:
    std::string caption_;
    int width_;
    int height_;
    std::string icon_;
    bool centred_ = false;
    std::deque<Control> controls_;  // deque: pointers stay valid when adding
    int focus_ = 0;
    unsigned long focusStamp_ = 0;
    FormObserver* observer_ = nullptr;
};

// "&Pomoc" -> "Pomoc": the caption as the user reads it.
std::string StripMnemonic(const std::string& caption);

// UTF-8 helpers for edits: the text split into characters, and joined back.
std::vector<std::string> SplitCharacters(const std::string& text);
int CharacterCount(const std::string& text);

}  // namespace vux::window
