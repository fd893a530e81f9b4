// Message boxes and questions: the one way the system's code speaks to the
// user outside its forms. The Qt backend shows real boxes; the headless
// backend records each box and answers questions from a script.
//
// Texts are UTF-8.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace vux::window {

enum class Icon { None, Information, Warning, Error, Question };

enum class Buttons { Ok, YesNo, OkCancel };

struct MessageBoxSpec {
    std::string text;
    std::string caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    bool topmost = false;  // the print module's boxes stay above every window
};

class Messages {
  public:
    virtual ~Messages() = default;
    // Shows the box and waits for the user. Returns true for Yes or OK.
    virtual bool Run(const MessageBoxSpec& box) = 0;

    void Show(const std::string& text, const std::string& caption = "vux", Icon icon = Icon::None);
    bool AskYesNo(const std::string& text, const std::string& caption = "vux",
                  Icon icon = Icon::Question);
    bool AskOkCancel(const std::string& text, const std::string& caption = "vux",
                     Icon icon = Icon::Question);
};

// Records every box; answers questions from a queue of scripted answers and
// remembers a question that had no answer waiting (answered No/Cancel).
class ScriptedMessages : public Messages {
  public:
    struct Shown {
        MessageBoxSpec box;
        bool answer = true;
    };

    bool Run(const MessageBoxSpec& box) override;

    void QueueAnswer(bool yes) { answers_.push_back(yes); }
    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> Texts() const;
    int unansweredQuestions() const { return unanswered_; }
    void Clear();

  private:
    std::deque<bool> answers_;
    std::vector<Shown> shown_;
    int unanswered_ = 0;
};

// The message service in force for the program; tests install their own.
Messages& CurrentMessages();
void SetCurrentMessages(Messages* messages);  // nullptr restores a silent default

}  // namespace vux::window
