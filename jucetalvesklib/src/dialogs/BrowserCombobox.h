#pragma once
// The combobox lives with the preset browser views.
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
