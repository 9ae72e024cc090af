// The window toolkit as the windows use it.
#pragma once

#include "Classes.h"
#include "Colors.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Graphics.h"
#include "ListBox.h"
#include "Objects.h"
#include "StdCtrls.h"
#include "StyleBook.h"
#include "SysUtils.h"
#include "TimeSpan.h"
#include "Timer.h"
