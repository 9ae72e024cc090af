// Modal message boxes.
#pragma once

#include <functional>

#include "fmx/SysUtils.h"

// Shows a message in a modal box with an OK button.
void ShowMessage(const String& message);

namespace fmx {

enum class DialogKind { Message, Error };

// Shows a modal box: a plain message, or the error box of the exception dialog.
void showDialog(DialogKind kind, const String& text);

// Test hook: receives the dialogs instead of showing them. An empty function shows them again.
void setDialogHook(std::function<void(DialogKind, const String&)> hook);

}  // namespace fmx
