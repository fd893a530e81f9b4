/*
 * Registers the vux verbs on a window::Scenario. Each verb's parser checks its words when the file
 * is loaded and returns a ScriptStep whose action runs later, so a usage error stops the whole
 * file before anything happens. The prepare and expect steps are windowless. They work on the
 * device through setup::, or, for tables named by a device path, by opening the file read-only
 * here. Screenshot and prepare clock reach the run through the PlayState passed by reference,
 * which must therefore outlive the scenario.
 */
#include "shell/scenario_steps.h"

#include <cstdio>
#include <memory>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/files.h"
#include "shell/device_setup.h"
#include "window/window_system.h"
#include "xbase/table.h"

namespace vux::shell {
namespace {

using window::ScenarioLine;
using window::ScriptStep;

std::string At(const ScenarioLine& line) {
    return "line " + std::to_string(line.line) + ": ";
}

ScriptStep Windowless(const ScenarioLine& line, std::function<Status()> action) {
    ScriptStep step;
    step.line = line.line;
    step.text = line.text;
    step.needsWindow = false;
    // The window pointer is ignored; needsWindow false lets the driver run the step outside the
    // program, before or after it.
    step.action = [action = std::move(action)](window::Window*) { return action(); };
    return step;
}

Result<ScriptStep> PrepareClock(const ScenarioLine& line, PlayState& state) {
    const char* usage = "prepare clock YYYY-MM-DD HH:MM";
    if (Status s = window::ExpectWords(line, 4, 4, usage); !s.ok()) return s;
    LocalTime t;
    // tail must stay unmatched: anything after the day or the minutes makes sscanf fill it and
    // return one more, so the line is rejected. The day is only checked against 1-31, not against
    // its month.
    char tail = 0;
    if (std::sscanf(line.words[2].c_str(), "%d-%d-%d%c", &t.year, &t.month, &t.day, &tail) != 3 ||
        std::sscanf(line.words[3].c_str(), "%d:%d%c", &t.hour, &t.minute, &tail) != 2 ||
        t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59)
        return Status::InvalidArgument(At(line) + "usage: " + usage);
    // The time is parsed now and captured by value. The fake clock is made and installed on first
    // use, and later clock steps only move it.
    return Windowless(line, [&state, t] {
        if (!state.clock) {
            state.clock = std::make_unique<FakeClock>();
            SetCurrentClock(state.clock.get());
        }
        state.clock->now = t;
        return Status::Ok();
    });
}

// The fourth word picks the form. Create and remove take no more words; add takes F=V words from
// the fifth on; change takes a record number and at least one F=V; delete takes just the number.
// Anything else, including create with extra words, is a usage error.
Result<ScriptStep> PrepareTable(const ScenarioLine& line) {
    const char* usage =
        "prepare table <name> create|remove | add F=V... | change <n> F=V... | delete <n>";
    const auto& w = line.words;
    if (w.size() < 4) return Status::InvalidArgument(At(line) + "usage: " + usage);
    std::string table = w[2];
    std::string what = w[3];
    if ((what == "create" || what == "remove") && w.size() == 4) {
        return Windowless(line, [table, what] {
            return what == "create" ? setup::CreateTable(table) : setup::RemoveTable(table);
        });
    }
    if (what == "add") {
        auto values = setup::ParseFieldValues(w, 4);
        // The line prefix is added here, since ParseFieldValues sees only the words.
        if (!values.ok()) return Status::InvalidArgument(At(line) + values.status().message());
        return Windowless(line, [table, v = *values] { return setup::AddRecord(table, v); });
    }
    if ((what == "change" && w.size() >= 6) || (what == "delete" && w.size() == 5)) {
        Result<int> n = window::ParseInt(line, w[4]);
        if (!n.ok()) return n.status();
        if (what == "delete")
            return Windowless(line, [table, n = *n] { return setup::DeleteRecord(table, n); });
        auto values = setup::ParseFieldValues(w, 5);
        if (!values.ok()) return Status::InvalidArgument(At(line) + values.status().message());
        return Windowless(
            line, [table, n = *n, v = *values] { return setup::ChangeRecord(table, n, v); });
    }
    return Status::InvalidArgument(At(line) + "usage: " + usage);
}

// A table named by a device path ("\\My documents\\vux\\prenos\\glave") rather
// than by its catalogue name: any table outside the data folder.
bool IsDevicePath(const std::string& table) {
    // Any slash or backslash makes it a path; plain names go through the setup catalogue.
    return table.find_first_of("\\/") != std::string::npos;
}

Result<std::unique_ptr<xbase::Table>> OpenByPath(const std::string& devicePath) {
    // Resolved under the current device root, which PlayScenario sets for the run.
    auto host = CurrentDeviceRoot().Resolve(devicePath);
    if (!host.ok()) return host.status();
    auto table = xbase::Table::Open(*host, xbase::OpenOptions{.readOnly = true});
    if (!table.ok())
        return Status::IoError("cannot open table " + devicePath + ": " +
                               table.status().message());
    return std::move(table.value());
}

std::string TrimBlanks(std::string_view s) {
    // Only spaces are trimmed, from both ends; an all-blank value gives an empty string.
    size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Walks the live records in record order; `visit` returns false to stop.
Status EachLiveRecord(xbase::Table& t, const std::function<bool()>& visit) {
    // Deleted records are skipped without stopping the walk. The table's last error is returned so
    // a read failure during the walk is not taken for a normal end.
    for (bool on = t.Top(); on && !t.Eof(); on = t.Skip(1))
        if (!t.Deleted() && !visit()) break;
    return t.lastError();
}

Result<int> LiveRecords(const std::string& table) {
    if (!IsDevicePath(table)) return setup::LiveRecordCount(table);
    auto t = OpenByPath(table);
    if (!t.ok()) return t.status();
    int n = 0;
    // The comma expression counts the record and keeps the walk going.
    if (Status s = EachLiveRecord(**t, [&] { return ++n, true; }); !s.ok()) return s;
    return n;
}

Result<std::map<std::string, std::string>> Record(const std::string& table, int n) {
    if (!IsDevicePath(table)) return setup::ReadRecord(table, n);
    auto t = OpenByPath(table);
    if (!t.ok()) return t.status();
    xbase::Table& dbf = **t;
    // n counts live records from 1: with records 1 and 3 live and 2 deleted, n = 2 reads record 3.
    int i = 0;
    std::map<std::string, std::string> fields;
    Status s = EachLiveRecord(dbf, [&] {
        if (++i < n) return true;
        for (int f = 1; f <= dbf.FieldCount(); ++f)
            fields[dbf.FieldAt(f).name] = CurrentCodePage().ToUtf8(TrimBlanks(dbf.Str(f)));
        return false;
    });
    if (!s.ok()) return s;
    // i is the number of live records seen when the walk ran out.
    if (i < n)
        return Status::NotFound("table " + table + " has no record " + std::to_string(n) + " (" +
                                std::to_string(i) + " live)");
    return fields;
}

Result<ScriptStep> ExpectTable(const ScenarioLine& line) {
    const char* usage = "expect table <name|device path> empty | count <n>";
    const auto& w = line.words;
    int want = 0;
    // "empty" is the same check as "count 0".
    if (w.size() == 4 && w[3] == "empty") {
        want = 0;
    } else if (w.size() == 5 && w[3] == "count") {
        Result<int> n = window::ParseInt(line, w[4]);
        if (!n.ok()) return n.status();
        want = *n;
    } else {
        return Status::InvalidArgument(At(line) + "usage: " + usage);
    }
    std::string table = w[2];
    // Counted when the step runs, so it sees whatever the program left.
    return Windowless(line, [table, want]() -> Status {
        Result<int> have = LiveRecords(table);
        if (!have.ok()) return have.status();
        if (*have == want) return Status::Ok();
        return Status::InvalidArgument("table " + table + " holds " + std::to_string(*have) +
                                       " records, expected " + std::to_string(want));
    });
}

Result<ScriptStep> ExpectRow(const ScenarioLine& line) {
    const auto& w = line.words;
    if (w.size() < 5)
        return Status::InvalidArgument(At(line) +
                                       "usage: expect row <table|device path> <n> F=V...");
    Result<int> n = window::ParseInt(line, w[3]);
    if (!n.ok()) return n.status();
    auto values = setup::ParseFieldValues(w, 4);
    if (!values.ok()) return Status::InvalidArgument(At(line) + values.status().message());
    std::string table = w[2];
    return Windowless(line, [table, n = *n, want = *values]() -> Status {
        auto record = Record(table, n);
        if (!record.ok()) return record.status();
        // Only the named fields are checked, each compared exactly. The name is upper-cased before
        // the lookup, so f=... finds field F.
        for (const auto& [field, value] : want) {
            std::string name = field;
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            auto it = record->find(name);
            if (it == record->end())
                return Status::InvalidArgument("table " + table + " has no field " + field);
            if (it->second != value)
                return Status::InvalidArgument(table + " record " + std::to_string(n) + " " + name +
                                               " is \"" + it->second + "\", expected \"" + value +
                                               "\"");
        }
        return Status::Ok();
    });
}

// Two device files are byte copies of each other.
Status SameBytes(const std::string& path, const std::string& other) {
    std::string bytes[2];
    const std::string* names[2] = {&path, &other};
    // Both paths are resolved and read whole before comparing; a missing or unreadable file fails
    // first, naming that file.
    for (int i = 0; i < 2; ++i) {
        auto host = CurrentDeviceRoot().Resolve(*names[i]);
        if (!host.ok()) return host.status();
        if (!files::Exists(*host)) return Status::NotFound(*names[i] + " is missing");
        auto read = files::ReadAll(*host);
        if (!read.ok()) return read.status();
        bytes[i] = std::move(read.value());
    }
    if (bytes[0] == bytes[1]) return Status::Ok();
    // at stops at the first differing byte, or at the shorter length when one file is a prefix of
    // the other: "abc" and "abd" differ from byte 2, and so do "ab" and "abc".
    size_t at = 0;
    while (at < bytes[0].size() && at < bytes[1].size() && bytes[0][at] == bytes[1][at]) ++at;
    return Status::InvalidArgument(path + " (" + std::to_string(bytes[0].size()) + " bytes) and " +
                                   other + " (" + std::to_string(bytes[1].size()) +
                                   " bytes) differ from byte " + std::to_string(at));
}

}  // namespace

void AddVuxSteps(window::Scenario& scenario, PlayState& state) {
    using window::ExpectWords;

    scenario.AddVerb("prepare clock",
                     [&state](const ScenarioLine& line) { return PrepareClock(line, state); });

    scenario.AddVerb("prepare device", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "prepare device minimal|empty"); !s.ok()) return s;
        std::string kind = line.words[2];
        if (kind != "minimal" && kind != "empty")
            return Status::InvalidArgument(At(line) + "usage: prepare device minimal|empty");
        return Windowless(line, [kind] {
            // Both kinds create "\\My documents"; minimal then adds what setup::MakeMinimalDevice
            // makes.
            if (Status s = setup::MakeDeviceFolder("\\My documents"); !s.ok()) return s;
            return kind == "minimal" ? setup::MakeMinimalDevice() : Status::Ok();
        });
    });

    scenario.AddVerb("prepare settings", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "prepare settings \"<line>\""); !s.ok()) return s;
        // The quoted word is one settings line. Each step appends it with a newline, so several
        // steps build vux.ini in scenario order.
        std::string text = line.words[2] + "\n";
        return Windowless(
            line, [text] { return setup::AppendDeviceFile("\\My documents\\vux.ini", text); });
    });

    scenario.AddVerb("prepare table", PrepareTable);

    scenario.AddVerb("prepare file", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 4, 4, "prepare file \"<device path>\" \"<text>\"");
            !s.ok())
            return s;
        std::string path = line.words[2], text = line.words[3];
        return Windowless(line, [path, text] { return setup::WriteDeviceFile(path, text); });
    });

    scenario.AddVerb("prepare folder", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "prepare folder \"<device path>\""); !s.ok())
            return s;
        std::string path = line.words[2];
        return Windowless(line, [path] { return setup::MakeDeviceFolder(path); });
    });

    scenario.AddVerb("prepare remove", [](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "prepare remove \"<device path>\""); !s.ok())
            return s;
        std::string path = line.words[2];
        return Windowless(line, [path] { return setup::RemoveDevicePath(path); });
    });

    scenario.AddVerb("expect exit", [&state](const ScenarioLine& line) -> Result<ScriptStep> {
        if (Status s = ExpectWords(line, 3, 3, "expect exit <code>"); !s.ok()) return s;
        Result<int> want = window::ParseInt(line, line.words[2]);
        if (!want.ok()) return want.status();
        return Windowless(line, [&state, want = *want]() -> Status {
            // Fails before any start has run, rather than comparing the default exit code.
            if (!state.started) return Status::InvalidArgument("the program has not run");
            if (state.exitCode == want) return Status::Ok();
            return Status::InvalidArgument("the program ended with " +
                                           std::to_string(state.exitCode) + ", expected " +
                                           std::to_string(want));
        });
    });

    scenario.AddVerb("expect table", ExpectTable);
    scenario.AddVerb("expect row", ExpectRow);

    scenario.AddVerb("expect file", [](const ScenarioLine& line) -> Result<ScriptStep> {
        const char* usage =
            "expect file \"<device path>\" exists|missing|\"<text>\"|same \"<device path>\"";
        if (Status s = ExpectWords(line, 4, 5, usage); !s.ok()) return s;
        std::string path = line.words[2], want = line.words[3];
        // Five words are allowed only for the "same" form, which compares two device files byte
        // for byte.
        if (line.words.size() == 5) {
            if (want != "same") return Status::InvalidArgument(At(line) + "usage: " + usage);
            return Windowless(line, [path, other = line.words[4]] { return SameBytes(path, other); });
        }
        return Windowless(line, [path, want]() -> Status {
            bool exists = setup::DevicePathExists(path);
            // "exists" and "missing" are read as keywords before any text comparison; any other
            // fourth word is the file's expected full content.
            if (want == "exists" || want == "missing") {
                if (exists == (want == "exists")) return Status::Ok();
                return Status::InvalidArgument(path + (exists ? " exists" : " is missing"));
            }
            auto text = setup::ReadDeviceFile(path);
            if (!text.ok()) return text.status();
            if (*text == want) return Status::Ok();
            return Status::InvalidArgument(path + " holds \"" + *text + "\", expected \"" + want +
                                           "\"");
        });
    });

    scenario.AddVerb("screenshot", [&state](const ScenarioLine& line) -> Result<ScriptStep> {
        const char* usage = "screenshot <name> [at-update <n>]";
        if (Status s = ExpectWords(line, 2, 4, usage); !s.ok()) return s;
        std::string name = line.words[1];
        int atUpdate = 0;
        if (line.words.size() > 2) {
            if (line.words.size() != 4 || line.words[2] != "at-update")
                return Status::InvalidArgument(At(line) + "usage: " + usage);
            Result<int> n = window::ParseInt(line, line.words[3]);
            if (!n.ok()) return n.status();
            // 0 stands for taking the picture at once, so a given count starts at 1.
            if (*n < 1) return Status::InvalidArgument(At(line) + "at-update counts from 1");
            atUpdate = *n;
        }
        ScriptStep step;
        step.line = line.line;
        step.text = line.text;
        // Needs the window up, so it runs inside the program; headless it does nothing.
        step.action = [&state, name, atUpdate](window::Window*) -> Status {
            if (!state.screenshot) return Status::Ok();
            if (atUpdate == 0) return state.screenshot(name);
            // Taken in the middle of the next long operation: at its
            // atUpdate-th screen update (an import's progress, say).
            auto left = std::make_shared<int>(atUpdate);
            window::SetUpdateScreenListener([&state, name, left] {
                if (--*left > 0) return;
                window::SetUpdateScreenListener({});
                (void)state.screenshot(name);  // a failed picture shows as a missing file
            });
            // The step succeeds at once; the picture follows later, or never if no long operation
            // comes.
            return Status::Ok();
        };
        return step;
    });
}

}  // namespace vux::shell
