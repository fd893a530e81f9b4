// The frame window: the command bar with the program's menu over the main
// view. Commands go to the view first; "I&zhod" ends the program.
#pragma once

#include "shell/vux_doc.h"
#include "shell/vux_view.h"
#include "window/window.h"

namespace vux::shell {

class CMainFrame : public window::FrameWindow {
  public:
    explicit CMainFrame(const CVuxDoc& doc);

    CVuxView& view() { return view_; }

    // The view's first update; ends the program when start-up fails.
    void OnInit() override;
    bool OnCommand(int id) override;
    // The caption's close button does not end the program: only "I&zhod" does.
    void OnClose() override {}

  private:
    void BuildMenu();

    CVuxView view_;
};

}  // namespace vux::shell
