// How vuxdb writes values: JSON texts for --json, the plain form's escapes,
// a progress line on a terminal, and "-" as standard input or output.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "xbase/schema.h"

namespace vuxdb {

// A JSON string literal of UTF-8 `text` (quotes included).
std::string JsonString(const std::string& text);
// A field's text (as FieldText gives it) as a JSON value: numbers as
// numbers, logicals as true/false, blanks of both as null, the rest texts.
std::string JsonValue(const vux::xbase::FieldInfo& field, const std::string& text);

// The plain form of dump: one record per line, values between '|'. A value
// holding a line break, a tab, '|' or '\' has them written \n, \r, \t, \| and \\.
std::string PlainEscape(const std::string& text);

// An output file, or standard output for "-".
class Output {
  public:
    explicit Output(const std::string& name);
    bool ok() const { return out_ && out_->good(); }
    std::ostream& stream() { return *out_; }
    // Flushes and closes a file; false when something could not be written.
    bool Close();

  private:
    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_;
};

// An input file (binary), or standard input for "-".
class Input {
  public:
    explicit Input(const std::string& name);
    bool ok() const { return in_ && !in_->fail(); }
    std::istream& stream() { return *in_; }

  private:
    std::unique_ptr<std::ifstream> file_;
    std::istream* in_;
};

// "vuxdb: WHAT 40% (400 of 1000)" on one line of standard error, redrawn a
// few times a second: only when standard error is a terminal and the work
// is large enough to wait for. Done() (or the destructor) clears the line.
class Progress {
  public:
    Progress(std::string what, uint64_t total);
    ~Progress() { Done(); }
    void Update(uint64_t done) {
        if (shown_ && (done & 255) == 0) Draw(done);
    }
    // For work done in one call: "vuxdb: WHAT (N items)" until Done().
    void Begin();
    void Done();

    // Works of fewer items than this show no progress.
    static constexpr uint64_t kLargeWork = 20000;

  private:
    void Draw(uint64_t done);
    std::string what_;
    uint64_t total_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace vuxdb
