// The window toolkit as the windows use it.
#pragma once

#include "fmx/Classes.h"
#include "fmx/Colors.h"
#include "fmx/Controls.h"
#include "fmx/Dialogs.h"
#include "fmx/Forms.h"
#include "fmx/Graphics.h"
#include "fmx/ListBox.h"
#include "fmx/Objects.h"
#include "fmx/StdCtrls.h"
#include "fmx/StyleBook.h"
#include "fmx/SysUtils.h"
#include "fmx/TimeSpan.h"
#include "fmx/Timer.h"
