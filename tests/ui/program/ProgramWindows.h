// What the in-process tests of the whole program share, whichever camera libraries they link: both
// windows built as the entry builds them (the main one shown) and taken down again with the camera
// they opened, and a user's click on a control.
#pragma once

#include "fmx/Fmx.h"

namespace programtest {

void openProgramWindows();
void closeProgramWindows();

// A left click where a user clicks the control: its middle, or a radio button's indicator.
void clickAsUser(TControl* control);

}  // namespace programtest
