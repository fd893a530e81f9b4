// What progress bars showed, step by step: every value a form's progress bar
// is set to is recorded, so a scenario can check the values a bar went
// through during a step (`expect progress`), even when the dialog that
// showed it has ended by then. The step driver turns the page at each step.
#pragma once

#include <vector>

namespace vux::window {

// Records a value of progress bar `id` in the current step (a value equal
// to the one recorded just before for that bar is not repeated).
void RecordProgress(int id, int value);
// Starts a new step: what the current one recorded becomes the previous one's.
void NextProgressStep();
// The values progress bar `id` reached during the previous step, in order.
std::vector<int> ProgressOfPreviousStep(int id);

}  // namespace vux::window
