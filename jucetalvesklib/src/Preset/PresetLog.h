#pragma once
// Log lines of the preset code: category "preset", with the call site in front as every log call
// site of the system writes it.
#include "basictools/log/CLog.h"

#define PRESET_LOG_AT(category, level, ...) TLOG_AT((category), (level), __VA_ARGS__)

#define PRESET_LOG(level, ...) PRESET_LOG_AT("preset", (level), __VA_ARGS__)
