#pragma once
// Log lines of the parameter tables: the call site in front of the message, as every log call
// site of the system writes it.
#include "basictools/log/CLog.h"

#define PARAMS_LOG_AT(category, level, ...) TLOG_AT((category), (level), __VA_ARGS__)
