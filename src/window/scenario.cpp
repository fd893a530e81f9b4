/*
 * Turns a scenario text into steps for a StepDriver. TokenizeScenario splits each line that is not
 * blank or a comment into words, decoding the escapes in quoted text. Load looks up each line's
 * verb, first as the first two words (such as "expect field") and then as the first word alone.
 * The verb's handler checks the words at load time and builds a ScriptStep, whose action runs
 * later against the top window, mostly through UserInput. The constructor registers every verb,
 * and the whole text is parsed before any step reaches the driver.
 */
#include "window/scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "window/grid_source.h"
#include "window/progress_log.h"
#include "window/screen_text.h"

namespace vux::window {

namespace {

// Prefix of every parse and check error, naming the line's 1-based number in the scenario text.
std::string At(const ScenarioLine& line) {
    return "line " + std::to_string(line.line) + ": ";
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Wraps an action that needs an open window: if no window is open when the step runs, it fails
// with "no window is open" and act is not called.
ScriptStep WindowStep(const ScenarioLine& line, std::function<Status(Window&)> act) {
    ScriptStep step;
    step.line = line.line;
    step.text = line.text;
    step.action = [act = std::move(act)](Window* top) {
        return top ? act(*top) : Status::InvalidArgument("no window is open");
    };
    return step;
}

// A control of the top window or its pages, shown or not (expectations may
// look at hidden controls).
Result<const Control*> LookUp(Window& top, const ControlRef& ref) {
    // The reference is resolved to an id through UserInput, so names, ids and captions resolve as
    // they do for actions. OwnerOf then finds which window, the top one or one of its pages, holds
    // that id.
    Result<int> resolved = UserInput(top).Resolve(ref);
    if (!resolved.ok()) return resolved.status();
    int id = *resolved;
    Window* owner = top.OwnerOf(id);
    if (!owner) return Status::NotFound("no control " + ref.ToString() + " in " + top.className());
    return static_cast<const Control*>(owner->form().Find(id));
}

// A control counts as shown only if its own visible flag is set and, when it sits on a page, that
// page is shown. A visible control on a hidden page therefore reads as hidden.
bool ControlShown(Window& top, const Control& c) {
    Window* owner = top.OwnerOf(c.id);
    auto* page = dynamic_cast<Page*>(owner);
    return c.visible && (!page || page->shown());
}

Result<ScriptStep> ExpectMessageStep(const ScenarioLine& line) {
    const auto& w = line.words;
    // Either three words (expect message "Saved") or five with an answer (expect message "Delete?"
    // answer no). Four words, or a fifth word other than the four answers, are refused.
    if (w.size() != 3 && !(w.size() == 5 && w[3] == "answer"))
        return Status::InvalidArgument(
            At(line) + "usage: expect message \"<text>\" [answer yes|no|ok|cancel]");
    ScriptStep step;
    step.line = line.line;
    step.text = line.text;
    // This step sets no action. It carries the expected message text and, when one is given, the
    // answer to give.
    step.expectsMessage = true;
    step.messageText = w[2];
    if (w.size() == 5) {
        if (w[4] == "yes" || w[4] == "ok") {
            step.answer = true;
        } else if (w[4] == "no" || w[4] == "cancel") {
            step.answer = false;
        } else {
            return Status::InvalidArgument(At(line) + "answer must be yes, no, ok or cancel");
        }
    }
    return step;
}

// Combos, list boxes and tab controls compare by the text of their selected item, which is empty
// when none is selected. Every other kind compares by its text.
std::string FieldText(const Control& c) {
    if (c.kind == ControlKind::Combo || c.kind == ControlKind::ListBox ||
        c.kind == ControlKind::TabControl)
        return c.SelectedItem();
    return c.text;
}

}  // namespace

Result<std::vector<ScenarioLine>> TokenizeScenario(const std::string& text) {
    std::vector<ScenarioLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Line numbers count every line, blank and comment lines included, so errors point at the line
    // as it stands in the file.
    while (std::getline(in, raw)) {
        ++number;
        // The trailing '\r' is dropped so that files with CRLF line ends read the same as LF
        // files.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        ScenarioLine line;
        line.line = number;
        size_t i = 0;
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        // A line is skipped when it is blank or its first non-blank character is '#'. A '#' later
        // in a line is an ordinary character.
        if (i == raw.size() || raw[i] == '#') continue;
        // text keeps the line without its leading and trailing blanks, for messages and reports;
        // words holds the split form.
        line.text = TrimRight(raw.substr(i));
        while (i < raw.size()) {
            if (raw[i] == ' ' || raw[i] == '\t') {
                ++i;
                continue;
            }
            std::string word;
            // quoted records, word by word, whether the word came in quotes. ControlWord uses it
            // so that a quoted word is never taken as a control name.
            line.quoted.push_back(raw[i] == '"');
            if (raw[i] == '"') {
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    char ch = raw[i++];
                    if (ch == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash escapes the next character. As the last character of the line it
                    // stays a plain backslash, and the quote is then reported as unterminated.
                    if (ch == '\\' && i < raw.size()) {
                        char esc = raw[i++];
                        switch (esc) {
                            case 'n':
                                word += '\n';
                                break;
                            case 'r':
                                word += '\r';
                                break;
                            case 't':
                                word += '\t';
                                break;
                            case 'f':
                                word += '\f';
                                break;
                            case 'x': {
                                auto hex = [](char h) {
                                    if (h >= '0' && h <= '9') return h - '0';
                                    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                                    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                                    return -1;
                                };
                                // Exactly two hex digits are read, and one byte is added: \x4F
                                // adds 4*16+15 = 79. A missing or non-hex digit fails the whole
                                // scenario.
                                int high = i < raw.size() ? hex(raw[i]) : -1;
                                int low = i + 1 < raw.size() ? hex(raw[i + 1]) : -1;
                                if (high < 0 || low < 0)
                                    return Status::InvalidArgument(
                                        "line " + std::to_string(number) +
                                        ": \\x needs two hex digits");
                                // The byte (0 to 255) is stored as a char, so text outside ASCII
                                // can be written byte by byte.
                                word += static_cast<char>(high * 16 + low);
                                i += 2;
                                break;
                            }
                            default:
                                word += esc;
                                break;  // \" and \\ and the rest
                        }
                        continue;
                    }
                    word += ch;
                }
                // An unterminated quote rejects the whole scenario, not just this line.
                if (!closed)
                    return Status::InvalidArgument("line " + std::to_string(number) +
                                                   ": unterminated quoted text");
            } else {
                while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word += raw[i++];
            }
            line.words.push_back(std::move(word));
        }
        // Every line stored here has at least one word, because blank lines were skipped above;
        // Load relies on that when it reads words[0].
        lines.push_back(std::move(line));
    }
    return lines;
}

ControlRef ParseControlRef(const std::string& word) {
    // Up to nine digits form an id: "12" gives id 12. Nine digits cannot overflow an int in stoi.
    // "0", longer digit runs and any other word are kept as text.
    bool digits = !word.empty() && word.size() < 10 &&
                  word.find_first_not_of("0123456789") == std::string::npos;
    if (digits && word != "0") return ControlRef{std::stoi(word), {}};
    return ControlRef{0, word};
}

ControlRef ControlWord(const ScenarioLine& line, size_t index) {
    const std::string& word = line.words.at(index);
    bool quoted = index < line.quoted.size() && line.quoted[index];
    // An unquoted word that IsControlName accepts becomes a name reference; otherwise the word is
    // parsed as an id or a caption. at() throws for a missing word, so callers check the word
    // count first.
    if (!quoted && IsControlName(word)) return ControlRef{0, {}, word};
    return ParseControlRef(word);
}

Status ExpectWords(const ScenarioLine& line, size_t min, size_t max, const char* usage) {
    // The bounds count every word, the verb's words included: "press OK" has 2 words and "expect
    // field Name "x"" has 4.
    if (line.words.size() < min || line.words.size() > max)
        return Status::InvalidArgument(At(line) + "usage: " + usage);
    return Status::Ok();
}

Result<int> ParseInt(const ScenarioLine& line, const std::string& word) {
    // An optional '-' and one to nine digits are accepted: "-12" gives -12. "+5", "1.0", "", "-"
    // and ten-digit numbers are refused, which keeps stoi within the range of int.
    bool negative = !word.empty() && word[0] == '-';
    std::string digits = negative ? word.substr(1) : word;
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return Status::InvalidArgument(At(line) + "\"" + word + "\" is not a number");
    int value = std::stoi(digits);
    return negative ? -value : value;
}

Scenario::Scenario() {
    // simple registers a verb that takes an exact number of words. Its step builds a UserInput on
    // the top window when it runs and calls act. The line is copied into the step so that act can
    // still read the words after loading.
    auto simple = [this](const char* verb, size_t words, const char* usage,
                         std::function<Status(UserInput&, const ScenarioLine&)> act) {
        AddVerb(verb, [=](const ScenarioLine& line) -> Result<ScriptStep> {
            if (Status s = ExpectWords(line, words, words, usage); !s.ok()) return s;
            return WindowStep(line, [act, line](Window& top) {
                UserInput input(top);
                return act(input, line);
            });
        });
    };
    simple("press", 2, "press <control>",
           [](UserInput& in, const auto& l) { return in.Press(ControlWord(l, 1)); });
    // menu and tab take their word as a caption text, not as a control reference.
    simple("menu", 2, "menu \"<item>\"",
           [](UserInput& in, const auto& l) { return in.Menu(l.words[1]); });
    simple("type", 3, "type <control> \"<text>\"",
           [](UserInput& in, const auto& l) { return in.Type(ControlWord(l, 1), l.words[2]); });
    simple("clear", 2, "clear <control>",
           [](UserInput& in, const auto& l) { return in.Clear(ControlWord(l, 1)); });
    simple("choose", 3, "choose <control> \"<item>\"",
           [](UserInput& in, const auto& l) { return in.Choose(ControlWord(l, 1), l.words[2]); });
    simple("focus", 2, "focus <control>",
           [](UserInput& in, const auto& l) { return in.Focus(ControlWord(l, 1)); });
    simple("doubleclick", 2, "doubleclick <control>",
           [](UserInput& in, const auto& l) { return in.DoubleClick(ControlWord(l, 1)); });
    simple("tab", 2, "tab \"<title>\"",
           [](UserInput& in, const auto& l) { return in.SelectTab(l.words[1]); });
    simple("close", 1, "close", [](UserInput& in, const auto&) { return in.Close(); });

    AddVerb("key", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 2, 2,
                                   "key <Enter|Space|Up|Down|Left|Right|Escape|Tab|Backspace>");
            !s.ok())
            return s;
        Key key;
        // Names are mapped by KeyFromName. An unknown name, or one that maps to Key::Character,
        // fails the load.
        if (!KeyFromName(line.words[1], &key) || key == Key::Character)
            return Status::InvalidArgument(At(line) + "unknown key " + line.words[1]);
        return WindowStep(line, [key](Window& top) { return UserInput(top).PressKey(key); });
    });

    // One handler serves both tap and doubletap, and twice chooses which call to make. Row and
    // column are parsed at load time, so a bad number fails the load rather than the run. Negative
    // numbers pass here and are left for Tap to judge.
    for (bool twice : {false, true}) {
        AddVerb(twice ? "doubletap" : "tap",
                [twice](const ScenarioLine& line) -> Result<ScriptStep> {
                    if (Status s = ExpectWords(line, 4, 4, "tap <grid> <row> <col>"); !s.ok())
                        return s;
                    Result<int> row = ParseInt(line, line.words[2]);
                    Result<int> col = ParseInt(line, line.words[3]);
                    if (!row.ok()) return row.status();
                    if (!col.ok()) return col.status();
                    ControlRef grid = ControlWord(line, 1);
                    int r = *row, c = *col;
                    return WindowStep(line, [=](Window& top) {
                        UserInput in(top);
                        return twice ? in.DoubleTap(grid, r, c) : in.Tap(grid, r, c);
                    });
                });
    }

    // Two-word verbs are keyed with one space between the words, which is the same way Load joins
    // a line's first two words.
    AddVerb("expect message", ExpectMessageStep);

    AddVerb("expect dialog", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "expect dialog <ClassName>"); !s.ok()) return s;
        std::string name = line.words[2];
        return WindowStep(line, [name](Window& top) {
            // Only the top window's class name is compared, exactly; a dialog lower in the stack
            // does not match.
            if (top.className() == name) return Status::Ok();
            return Status::InvalidArgument("expected dialog " + name + ", but " + top.className() +
                                           " is open");
        });
    });

    AddVerb("expect field", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 4, 4, "expect field <control> \"<text>\""); !s.ok())
            return s;
        ControlRef ref = ControlWord(line, 2);
        std::string want = line.words[3];
        return WindowStep(line, [=](Window& top) -> Status {
            Result<const Control*> c = LookUp(top, ref);
            if (!c.ok()) return c.status();
            // Through FieldText, a combo with nothing selected reads "", so expect field Kind ""
            // passes for it.
            std::string have = FieldText(**c);
            if (have == want) return Status::Ok();
            return Status::InvalidArgument("field " + ref.ToString() + " reads \"" + have +
                                           "\", expected \"" + want + "\"");
        });
    });

    AddVerb("expect state", [](const ScenarioLine& line) -> Result<ScriptStep> {
        const char* usage =
            "expect state <control> enabled|disabled|visible|hidden|checked|unchecked|focused";
        if (Status s = ExpectWords(line, 4, 4, usage); !s.ok()) return s;
        ControlRef ref = ControlWord(line, 2);
        std::string state = line.words[3];
        static const char* const kStates[] = {"enabled", "disabled",  "visible", "hidden",
                                              "checked", "unchecked", "focused"};
        // The state word is checked at load time, so a misspelt state fails the load and not the
        // run.
        if (std::find(std::begin(kStates), std::end(kStates), state) == std::end(kStates))
            return Status::InvalidArgument(At(line) + "usage: " + usage);
        return WindowStep(line, [=](Window& top) -> Status {
            Result<const Control*> found = LookUp(top, ref);
            if (!found.ok()) return found.status();
            const Control& c = **found;
            bool ok = false;
            if (state == "enabled") ok = c.enabled;
            if (state == "disabled") ok = !c.enabled;
            if (state == "visible") ok = ControlShown(top, c);
            if (state == "hidden") ok = !ControlShown(top, c);
            if (state == "checked") ok = c.checked;
            if (state == "unchecked") ok = !c.checked;
            // The control must be the focus of the window that holds focus, and the control found
            // must be the very object in that window's form. An equal id on another page does not
            // pass.
            if (state == "focused") {
                Window* owner = top.FocusOwner();
                ok = owner->form().focus() == c.id && owner->form().Find(c.id) == &c;
            }
            if (ok) return Status::Ok();
            return Status::InvalidArgument("control " + ref.ToString() + " is not " + state);
        });
    });

    AddVerb("show", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 1, 1, "show"); !s.ok()) return s;
        // The action only needs an open window. The report lists the lines DescribeWindow gives
        // for the top window, or nothing when none is open.
        ScriptStep step = WindowStep(line, [](Window&) { return Status::Ok(); });
        step.report = [](Window* top) {
            return top ? DescribeWindow(*top) : std::vector<std::string>{};
        };
        return step;
    });

    AddVerb("expect cell", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 6, 6, "expect cell <grid> <row> <col> \"<text>\"");
            !s.ok())
            return s;
        Result<int> row = ParseInt(line, line.words[3]);
        Result<int> col = ParseInt(line, line.words[4]);
        if (!row.ok()) return row.status();
        if (!col.ok()) return col.status();
        ControlRef ref = ControlWord(line, 2);
        int r = *row, c = *col;
        // Both sides are trimmed on the right, so trailing padding does not matter: a cell reading
        // "Apple   " matches "Apple".
        std::string want = TrimRight(line.words[5]);
        return WindowStep(line, [=](Window& top) -> Status {
            Result<const Control*> found = LookUp(top, ref);
            if (!found.ok()) return found.status();
            GridSource* grid = (*found)->grid;
            if ((*found)->kind != ControlKind::Grid || !grid)
                return Status::InvalidArgument("control " + ref.ToString() + " shows no grid");
            // Row 0 is the header and can be checked too: with RowCount 5, the valid rows are 0 to
            // 4.
            if (r < 0 || r >= grid->RowCount() || c < 0 || c >= grid->ColumnCount())
                return Status::InvalidArgument("grid " + ref.ToString() + " has no cell " +
                                               std::to_string(r) + "," + std::to_string(c));
            // As a view would: hint the row, read it, end the paint.
            if (r > 0) grid->CacheHint(r, r);
            std::string have = TrimRight(grid->CellText(r, c));
            if (r > 0) grid->CacheHint(-1, -1);
            if (have == want) return Status::Ok();
            return Status::InvalidArgument("cell " + std::to_string(r) + "," + std::to_string(c) +
                                           " reads \"" + have + "\", expected \"" + want + "\"");
        });
    });

    AddVerb("expect list", [](const ScenarioLine& line) -> Result<ScriptStep> {
        // The expected lines run from the fourth word to the end. With no lines after the control,
        // the step expects an empty list.
        if (Status s = ExpectWords(line, 3, 10000, "expect list <control> \"<line>\" ...");
            !s.ok())
            return s;
        ControlRef ref = ControlWord(line, 2);
        std::vector<std::string> want(line.words.begin() + 3, line.words.end());
        return WindowStep(line, [=](Window& top) -> Status {
            Result<const Control*> found = LookUp(top, ref);
            if (!found.ok()) return found.status();
            const Control& c = **found;
            if (c.kind != ControlKind::ListBox && c.kind != ControlKind::Combo)
                return Status::InvalidArgument("control " + ref.ToString() + " is not a list");
            // Items are compared whole and in order, whatever is selected; for a combo these are
            // its drop-down items.
            if (c.items == want) return Status::Ok();
            auto quote = [](const std::vector<std::string>& lines) {
                std::string out;
                for (const std::string& l : lines) out += " \"" + l + "\"";
                return lines.empty() ? std::string(" nothing") : out;
            };
            return Status::InvalidArgument("list " + ref.ToString() + " reads" + quote(c.items) +
                                           ", expected" + quote(want));
        });
    });

    AddVerb("expect rows", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 4, 4, "expect rows <grid> <n>"); !s.ok()) return s;
        Result<int> n = ParseInt(line, line.words[3]);
        if (!n.ok()) return n.status();
        ControlRef ref = ControlWord(line, 2);
        int want = *n;
        return WindowStep(line, [=](Window& top) -> Status {
            Result<const Control*> found = LookUp(top, ref);
            if (!found.ok()) return found.status();
            if ((*found)->kind != ControlKind::Grid)
                return Status::InvalidArgument("control " + ref.ToString() + " is not a grid");
            GridSource* grid = (*found)->grid;
            // RowCount includes the header, so RowCount 4 lists 3 rows. A missing grid, or
            // RowCount 0, counts as 0 rows.
            int have = grid ? std::max(0, grid->RowCount() - 1) : 0;  // row 0 is the header
            if (have == want) return Status::Ok();
            return Status::InvalidArgument("grid " + ref.ToString() + " lists " +
                                           std::to_string(have) + " rows, expected " +
                                           std::to_string(want));
        });
    });

    AddVerb("expect progress", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 10000, "expect progress <control> <value> ...");
            !s.ok())
            return s;
        // expect progress 7 0 50 100 expects bar 7 to have gone through 0, 50 and 100.
        std::vector<int> want;
        for (size_t i = 3; i < line.words.size(); ++i) {
            Result<int> v = ParseInt(line, line.words[i]);
            if (!v.ok()) return v.status();
            want.push_back(*v);
        }
        ControlRef ref = ControlWord(line, 2);
        ScriptStep step;
        step.line = line.line;
        step.text = line.text;
        // The dialog that showed the bar may have ended: a window is not needed
        // when the bar is named by id.
        step.needsWindow = ref.id == 0;
        step.action = [=](Window* top) -> Status {
            int id = ref.id;
            if (id == 0) {
                if (!top) return Status::InvalidArgument("no window is open");
                Result<int> resolved = UserInput(*top).Resolve(ref);
                if (!resolved.ok()) return resolved.status();
                id = *resolved;
            }
            // The previous step's log is read, so the values compared are those recorded while the
            // step before this line ran. Repeated values were already collapsed by RecordProgress,
            // so each change is listed once.
            std::vector<int> have = ProgressOfPreviousStep(id);
            if (have == want) return Status::Ok();
            auto list = [](const std::vector<int>& values) {
                std::string out;
                for (int v : values) out += " " + std::to_string(v);
                // An empty list prints as " nothing" in the message.
                return values.empty() ? std::string(" nothing") : out;
            };
            return Status::InvalidArgument("progress " + ref.ToString() + " reached" + list(have) +
                                           ", expected" + list(want));
        };
        return step;
    });
}

void Scenario::AddVerb(const std::string& verb, VerbHandler handler) {
    // Adding a verb that is already registered replaces its handler.
    verbs_[verb] = std::move(handler);
}

Status Scenario::Load(const std::string& text, StepDriver& driver) const {
    Result<std::vector<ScenarioLine>> lines = TokenizeScenario(text);
    if (!lines.ok()) return lines.status();
    std::vector<ScriptStep> steps;
    for (const ScenarioLine& line : *lines) {
        auto handler = verbs_.end();
        // The two-word key is tried first, so "expect field" is found before any one-word verb. A
        // line with a single word can match only a one-word verb.
        if (line.words.size() >= 2) handler = verbs_.find(line.words[0] + " " + line.words[1]);
        if (handler == verbs_.end()) handler = verbs_.find(line.words[0]);
        // An unknown verb fails the whole load.
        if (handler == verbs_.end())
            return Status::InvalidArgument(At(line) + "unknown step \"" + line.text + "\"");
        Result<ScriptStep> step = handler->second(line);
        if (!step.ok()) return step.status();
        steps.push_back(std::move(step).value());
    }
    // Steps reach the driver only after every line has parsed, so a failed load adds no steps.
    for (ScriptStep& step : steps) driver.Add(std::move(step));
    return Status::Ok();
}

Status Scenario::LoadFile(const std::string& path, StepDriver& driver) const {
    // The file is read whole, in binary mode, so that no line-end translation takes place;
    // TokenizeScenario removes the '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::IoError("cannot read scenario " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return Load(text.str(), driver);
}

}  // namespace vux::window
