/*
 * Mirrors a window's form as Qt widgets. Build makes one widget per control, Apply copies each
 * control's state to its widget, and the form reports later changes through the observer
 * callbacks. User actions go the other way: a signal handler writes the new text, selection or
 * choice into the form's control, then Deliver passes the event to the top window and runs
 * afterEvent_. syncing_ marks changes that come from the form, so they are not echoed back. A tab
 * control holds one nested FormView per page, and the outer view sets its scale.
 */
#include "ui/form_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QFontDatabase>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "ui/grid_view.h"
#include "ui/icons.h"
#include "window/control_behaviour.h"
#include "window/dispatch.h"

namespace vux::ui {

using window::Control;
using window::ControlKind;

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}
// Qt writes mnemonics as '&' too; the form keeps them as written.
QString Caption(const std::string& s) {
    return Q(s);
}
}  // namespace

// Sets a pixel size of ten per unit of scale, never below 10: scale 1.5 gives 15 pixels, and scale
// 0.8 gives 10.
QFont ScaledFont(QFont font, double scale) {
    font.setPixelSize(std::max(10, static_cast<int>(10 * scale)));
    return font;
}

// The widgets are built before the view registers as the form's observer. The application-wide
// event filter lets focus-ins of any widget, page views' widgets included, reach eventFilter.
FormView::FormView(window::Window& owner, window::Window& top, std::function<void()> afterEvent,
                   QWidget* parent)
    : QWidget(parent), owner_(owner), top_(top), afterEvent_(std::move(afterEvent)) {
    Build();
    owner_.form().SetObserver(this);
    qApp->installEventFilter(this);
}

FormView::~FormView() {
    // Children go after this destructor and may move the focus meanwhile.
    qApp->removeEventFilter(this);
    owner_.form().SetObserver(nullptr);
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    // Page views leave this to the view of their dialog, which knows them all.
    if (event->type() != QEvent::FocusIn || fixedScale_ || syncing_) return false;
    // Only focus that the user moved counts; focus set by code, such as by FocusChanged, is not
    // copied back to the form.
    switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            break;
        default:
            return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    window::Window* owner = nullptr;
    int id = widget ? IdOf(widget, &owner) : 0;
    // syncing_ stays set while the form takes the focus, so the FocusChanged it reports does not
    // move Qt's focus again.
    if (id != 0 && owner->form().focus() != id) {
        syncing_ = true;
        owner->form().SetFocus(id);
        syncing_ = false;
    }
    return false;
}

// Searches this view's own widgets when the window is its own, otherwise each page view in turn,
// nested ones too; nullptr when no view holds the control.
QWidget* FormView::WidgetFor(const window::Window& window, int id) const {
    if (&window == &owner_) return WidgetOf(id);
    for (const auto& [tab, pages] : pageViews_)
        for (FormView* page : pages)
            if (QWidget* w = page->WidgetFor(window, id)) return w;
    return nullptr;
}

void FormView::ShowFocus() {
    // The top window names the window holding the focus, which may be a page; that window's
    // focused control gets Qt's focus.
    window::Window* owner = top_.FocusOwner();
    if (QWidget* widget = WidgetFor(*owner, owner->form().focus())) widget->setFocus();
}

QWidget* FormView::WidgetOf(int id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

// Finds the control whose widget is the given widget or contains it, walking widgets_ in id order;
// 0 when no widget of this view holds it. `owner`, when given, receives the window that the
// returned id belongs to.
int FormView::IdOf(const QWidget* widget, window::Window** owner) const {
    for (const auto& [id, w] : widgets_)
        if (w == widget || w->isAncestorOf(widget)) {
            // A page's widget is deeper: ask the page views first.
            auto pages = pageViews_.find(id);
            if (pages != pageViews_.end())
                for (FormView* page : pages->second)
                    if (int inner = page->IdOf(widget, owner)) return inner;
            if (owner) *owner = &owner_;
            return id;
        }
    return 0;
}

void FormView::Deliver(const std::function<void()>& deliver) {
    // Events raised while the view copies the form's state are dropped, so a change the form made
    // never returns to it as a user event; afterEvent_ runs after each delivered event.
    if (syncing_) return;
    deliver();
    if (afterEvent_) afterEvent_();
}

void FormView::Build() {
    for (const Control& c : owner_.form().controls()) {
        QWidget* widget = MakeWidget(c);
        // The widget must be in widgets_ before Apply, which looks it up by id.
        widgets_[c.id] = widget;
        Apply(c);
        if (c.kind == ControlKind::GroupBox) widget->lower();  // frames stay behind
    }
}

QWidget* FormView::MakeWidget(const Control& c) {
    int id = c.id;
    window::Form& form = owner_.form();
    switch (c.kind) {
        case ControlKind::Button: {
            auto* b = new QPushButton(this);
            // With auto-default off, only the control the form marks isDefault (set in Apply)
            // becomes the default button.
            b->setAutoDefault(false);
            // Keyboard users must see which button Enter and Space press.
            b->setStyleSheet(
                "QPushButton:focus { border: 2px solid palette(highlight); border-radius: 3px;"
                " background: palette(button); }");
            connect(b, &QPushButton::clicked, this,
                    [this, id] { Deliver([this, id] { window::PressControl(top_, id); }); });
            return b;
        }
        case ControlKind::Edit:
        case ControlKind::PasswordEdit: {
            auto* e = new QLineEdit(this);
            if (c.kind == ControlKind::PasswordEdit) e->setEchoMode(QLineEdit::Password);
            // textEdited fires for typing only, not for setText, so the form's text and caret are
            // updated before the event is delivered.
            connect(e, &QLineEdit::textEdited, this, [this, id, e, &form](const QString& text) {
                if (Control* control = form.Find(id)) {
                    control->text = S(text);
                    control->selStart = control->selEnd = e->cursorPosition();
                }
                Deliver([this, id] { window::DeliverTextChanged(top_, id); });
            });
            connect(e, &QLineEdit::selectionChanged, this, [e, id, &form] {
                if (Control* control = form.Find(id); control && e->hasSelectedText()) {
                    control->selStart = e->selectionStart();
                    // The end is stored as start plus the selected length: selecting 3 characters
                    // from position 2 gives selStart 2 and selEnd 5.
                    control->selEnd = e->selectionStart() + e->selectedText().size();
                }
            });
            // Without a selection both ends follow the caret; with one, selectionChanged keeps
            // them.
            connect(e, &QLineEdit::cursorPositionChanged, this, [e, id, &form](int, int now) {
                if (Control* control = form.Find(id); control && !e->hasSelectedText())
                    control->selStart = control->selEnd = now;
            });
            return e;
        }
        case ControlKind::Combo: {
            auto* box = new QComboBox(this);
            // activated comes from the user's choice only; the new index is stored in the form
            // before the event goes out.
            connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, id, &form](int i) {
                if (Control* control = form.Find(id)) control->selected = i;
                Deliver([this, id] { window::DeliverSelectionChanged(top_, id); });
            });
            return box;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(this);
            // Row changes made in Apply are blocked by its QSignalBlocker, so only the user's
            // changes reach the form.
            connect(list, &QListWidget::currentRowChanged, this, [this, id, &form](int row) {
                if (Control* control = form.Find(id)) control->selected = row;
                Deliver([this, id] { window::DeliverSelectionChanged(top_, id); });
            });
            connect(list, &QListWidget::itemDoubleClicked, this,
                    [this, id] { Deliver([this, id] { window::DeliverDoubleClick(top_, id); }); });
            return list;
        }
        case ControlKind::CheckBox:
        case ControlKind::Radio: {
            QAbstractButton* b;
            if (c.kind == ControlKind::CheckBox) {
                b = new QCheckBox(this);
            } else {
                b = new QRadioButton(this);
                b->setAutoExclusive(false);  // the form keeps the groups
            }
            // The form keeps the state: the tap toggles (or checks) it there.
            connect(b, &QAbstractButton::clicked, this,
                    [this, id] { Deliver([this, id] { window::PressControl(top_, id); }); });
            return b;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(this);
        case ControlKind::ProgressBar:
            return new QProgressBar(this);
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignCenter);
            return label;
        }
        case ControlKind::TabControl: {
            auto* tabs = new QTabWidget(this);
            if (auto* dialog = dynamic_cast<window::Dialog*>(&owner_)) {
                for (window::Page* page : dialog->Pages(id)) {
                    // One view per page of the tab control. fixedScale_ turns off the page view's
                    // own resize scaling and focus filter, because the outer view scales it and
                    // tracks its focus.
                    auto* view = new FormView(*page, top_, afterEvent_);
                    view->fixedScale_ = true;
                    pageViews_[id].push_back(view);
                    tabs->addTab(view, QString());
                }
            }
            connect(tabs, &QTabWidget::currentChanged, this, [this, id](int index) {
                Deliver([this, id, index] { window::DeliverTabChange(top_, id, index); });
            });
            return tabs;
        }
        case ControlKind::Grid: {
            auto* grid = new GridView(this);
            connect(grid, &QTableView::clicked, this, [this, id](const QModelIndex& index) {
                Deliver([this, id, index] {
                    // Form grid rows count from 1, with 0 for the header: a click on the first
                    // data row delivers row 1, and a click on a column header delivers row 0.
                    window::DeliverGridClick(top_, id, index.row() + 1, index.column());
                });
            });
            connect(grid, &QTableView::doubleClicked, this, [this, id](const QModelIndex& index) {
                Deliver([this, id, index] {
                    window::DeliverGridDoubleClick(top_, id, index.row() + 1, index.column());
                });
            });
            connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                    [this, id](int col) {
                        Deliver([this, id, col] { window::DeliverGridClick(top_, id, 0, col); });
                    });
            return grid;
        }
        case ControlKind::Label:
        default: {
            auto* label = new QLabel(this);
            label->setWordWrap(true);  // a long label must not widen the window
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
    }
}

// Copies every property of the control to its widget while the widget's signals are blocked and
// syncing_ is set. The earlier syncing_ is put back afterwards, so a call nested in another keeps
// the outer state. Casts are tried in order: QPushButton comes before QAbstractButton, so only
// check boxes and radios reach the checked branch.
void FormView::Apply(const Control& c) {
    QWidget* widget = WidgetOf(c.id);
    if (!widget) return;
    bool wasSyncing = syncing_;
    syncing_ = true;
    QSignalBlocker block(widget);
    widget->setVisible(c.visible);
    widget->setEnabled(c.enabled);
    if (auto* b = qobject_cast<QPushButton*>(widget)) {
        b->setText(Caption(c.text));
        b->setDefault(c.isDefault);
    } else if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        // The text is set only when it differs, so an unchanged edit keeps its caret and undo
        // history.
        if (e->text() != Q(c.text)) e->setText(Q(c.text));
        e->setReadOnly(c.readOnly);
        // A selection start of 2 and end of 5 selects 3 characters; equal ends only place the
        // caret.
        if (c.selStart != c.selEnd)
            e->setSelection(c.selStart, c.selEnd - c.selStart);
        else
            e->setCursorPosition(c.selStart);
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (const std::string& item : c.items) items << Q(item);
        QStringList current;
        for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
        // Items are rebuilt only when their texts differ from the widget's current ones.
        if (items != current) {
            box->clear();
            box->addItems(items);
        }
        box->setCurrentIndex(c.selected);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList items;
        for (const std::string& item : c.items) items << Q(item);
        QStringList current;
        for (int i = 0; i < list->count(); ++i) current << list->item(i)->text();
        if (items != current) {
            list->clear();
            list->addItems(items);
        }
        list->setCurrentRow(c.selected);
    } else if (auto* check = qobject_cast<QAbstractButton*>(widget)) {
        check->setText(Caption(c.text));
        check->setChecked(c.checked);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(Q(c.text));
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(c.minimum, c.maximum);
        bar->setValue(c.value);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < static_cast<int>(c.items.size()); ++i) {
            // Items beyond the page views get an empty page, so every item has a tab to name.
            if (i >= tabs->count()) tabs->addTab(new QWidget, QString());  // a tab without a page
            tabs->setTabText(i, Q(c.items[i]));
        }
        // A selection out of range leaves the current tab as it is.
        if (c.selected >= 0 && c.selected < tabs->count()) tabs->setCurrentIndex(c.selected);
    } else if (auto* grid = dynamic_cast<GridView*>(widget)) {
        // A different source is set on the model; the same source is only refreshed.
        if (grid->gridModel()->source() != c.grid)
            grid->gridModel()->SetSource(c.grid);
        else
            grid->gridModel()->Refresh();
        grid->ApplyColumnWidths(scaleX_);
        // gridRow counts from 1, and 0 or less selects nothing here: row 3 with column -1 selects
        // model row 2, column 0.
        if (c.gridRow > 0)
            grid->setCurrentIndex(grid->model()->index(c.gridRow - 1, std::max(0, c.gridCol)));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (c.kind == ControlKind::Icon)
            label->setPixmap(IconFor(c.text).pixmap(std::min(widget->width(), widget->height())));
        else
            label->setText(Q(c.text));
    }
    widget->setAccessibleName(Q(AccessibleName(c)));
    Place(c, widget);
    syncing_ = wasSyncing;
}

// Buttons, check boxes, radios, group boxes and labels are named by their own text without the
// mnemonic. Other controls are named by a label that directly precedes them in the form's order,
// otherwise by the kind's name.
std::string FormView::AccessibleName(const Control& c) const {
    switch (c.kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
        case ControlKind::GroupBox:
        case ControlKind::Label:
            return window::StripMnemonic(c.text);
        default:
            break;
    }
    // Edits, combos, lists, grids: the label just before them says what they are.
    const auto& controls = owner_.form().controls();
    for (auto it = controls.begin(); it != controls.end(); ++it)
        if (it->id == c.id && it != controls.begin() &&
            std::prev(it)->kind == ControlKind::Label)
            return window::StripMnemonic(std::prev(it)->text);
    return window::KindName(c.kind);
}

void FormView::Place(const Control& c, QWidget* widget) {
    const window::Rect& r = c.rect;
    // The form rectangle is scaled to pixels: a left of 10 at scaleX 1.5 becomes 15. Width and
    // height never fall below 1, and the font follows the smaller of the two scales.
    widget->setGeometry(static_cast<int>(r.left * scaleX_), static_cast<int>(r.top * scaleY_),
                        std::max(1, static_cast<int>(r.width * scaleX_)),
                        std::max(1, static_cast<int>(r.height * scaleY_)));
    QFont font = widget->font();
    const double scale = std::min(scaleX_, scaleY_);
    if (c.fixedFont) {
        // Columns of text: a 48-column receipt line fits the 240-pixel screen.
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        // Seven pixels per unit of scale, never below 7: scale 2 gives 14, and scale 0.8 gives 7.
        font.setPixelSize(std::max(7, static_cast<int>(7 * scale)));
        widget->setFont(font);
        return;
    }
    widget->setFont(ScaledFont(font, scale));
}

// Re-places every control and its grid columns, then passes the same scale to each page view,
// which has no scale of its own.
void FormView::SetScale(double scaleX, double scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    for (const Control& c : owner_.form().controls()) {
        Place(c, WidgetOf(c.id));
        if (c.kind == ControlKind::Grid)
            static_cast<GridView*>(WidgetOf(c.id))->ApplyColumnWidths(scaleX_);
    }
    for (auto& [id, pages] : pageViews_)
        for (FormView* page : pages) page->SetScale(scaleX, scaleY);
}

void FormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fixedScale_) return;
    const window::Form& form = owner_.form();
    if (form.width() <= 0 || form.height() <= 0) return;
    // A form 240 wide and 320 high shown at 480 by 640 gives scale 2 on both axes; a zero form
    // size returns earlier and so avoids a division by zero.
    SetScale(static_cast<double>(width()) / form.width(),
             static_cast<double>(height()) / form.height());
}

void FormView::ControlChanged(const Control& control) {
    // Observer callback: the form reports a changed control, and its widget is brought up to date.
    Apply(control);
}

void FormView::FocusChanged(int id) {
    // Skipped while the focus comes from eventFilter, which has already set Qt's focus.
    if (syncing_) return;
    // Before the window is shown too: Qt then focuses it on activation.
    if (QWidget* widget = WidgetOf(id); widget && widget->isVisibleTo(window())) {
        syncing_ = true;
        widget->setFocus();
        syncing_ = false;
    }
}

void FormView::CaptionChanged(const std::string& caption) {
    // Titles the top-level widget that holds this view.
    if (QWidget* w = window()) w->setWindowTitle(Q(caption));
}

}  // namespace vux::ui
