// The modal boxes the program asked for during a test, in order.
#pragma once

#include <vector>

#include "fmx/Dialogs.h"

struct RecordedDialog {
  fmx::DialogKind kind;
  String text;
};

std::vector<RecordedDialog>& recordedDialogs();
