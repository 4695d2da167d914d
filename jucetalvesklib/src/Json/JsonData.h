#pragma once
// Records of the tag, playlist and preset pack JSON files. The tag record is declared with the
// default tag table, which the constants library builds without this library; it is the same
// type here.
#include "constants/JsonDataTag.h"
