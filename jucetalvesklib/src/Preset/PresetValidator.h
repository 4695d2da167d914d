#pragma once
// The pack validator of the authoring validator mode: checks of a preset's identity, texts,
// characteristics, parameter values and macros, filed as notes under validation codes into the
// caller's two collections (errors and warnings). The texts of the codes are in the preset
// vocabulary (constants/PresetVocabulary.h).
#include <set>
#include <string>
#include <vector>

#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetPathMap.h"

namespace Talvesk::JuceTalveskLib
{
class SpellChecker;

// Runs every check on ioPreset. The record changes only by the trimming of its comment.
// ioPresetFlag is set for user and favourite presets and for presets of an unknown pack.
void ValidatePreset(PresetPathMap& ioErrors, PresetPathMap& ioWarnings, PresetData& ioPreset,
                    const PresetVocabulary::TypeSubtypeMap& inTypes,
                    const PresetVocabulary::CharacteristicMap& inCharacteristics,
                    const std::vector<std::string>& inPackNames, bool& ioPresetFlag);

// Files a code-44 note for every comment word that the dictionary rejects, with its
// suggestions. Nothing for instruments 16 and 18.
void CheckCommentSpelling(PresetPathMap& ioWarnings, const PresetData& inPreset,
                          const SpellChecker& inChecker);

// The pieces of one comment word that are spell checked: a final punctuation character and a
// surrounding pair of brackets or quotes removed, and two words joined by "/" split.
std::vector<std::string> SplitSpellWord(const std::string& inWord);

// A value with six decimals in the classic locale ("0.300000").
std::string FormatSixDecimals(float inValue);
} // namespace Talvesk::JuceTalveskLib
