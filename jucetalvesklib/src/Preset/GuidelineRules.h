#pragma once
// The sound-design guideline rules of the maker's instruments, run by the pack validation after
// the validator's checks. Each rule set acts on presets of one instrument: guideline notes go to
// the warnings collection, failures to the errors collection, both under code 17. Rules read a
// parameter the preset lacks as 0 without adding it; only fixes change the record, and a fix
// sets ioPresetFlag.
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetPathMap.h"

namespace Talvesk::JuceTalveskLib
{
constexpr int32_t kGuidelineCode = 17;

void ApplyInstrumentGuidelines(PresetPathMap& ioErrors, PresetPathMap& ioWarnings,
                               PresetData& ioPreset, bool& ioPresetFlag);

// "[" catalogue name "] " preset name " - " text "." under code 17, also logged.
void ReportGuideline(PresetPathMap& ioWarnings, const PresetData& inPreset,
                     const std::string& inText);
// "[" catalogue name "] " preset name " (failed). " text "." under code 17, also logged.
void ReportFailure(PresetPathMap& ioErrors, const PresetData& inPreset, const std::string& inText);
} // namespace Talvesk::JuceTalveskLib
