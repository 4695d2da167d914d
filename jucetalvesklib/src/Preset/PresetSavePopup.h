#pragma once
// The save form lives with the preset browser views.
#include "jucetalvesklib/src/PresetBrowser/PresetSavePopup.h"
