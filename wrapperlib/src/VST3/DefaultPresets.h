#pragma once
// Where the default presets come from: the user's own default preset file (written by the
// preset toolbar's save-as-default command), else the featured-presets file of the product's
// preset folder, else the first file of the product's "Factory" bank folder for that default.
// Relative paths always resolve below the preset root, never against the working folder.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::WrapperLib
{
// The user default-preset file below the maker's data root: "tmp/defaultpreset", the default's
// name for effect products (catalogue kind 9) only, and ".pref". Empty when the data root is
// unknown.
std::string GetUserDefaultPresetPath(const std::string& inDefaultName, int32_t inCatalogueKind);

// Writes ioRecord as the user default preset, through a temporary file that replaces the old
// one only once written whole. False (logged) on failure; the old file is then kept.
bool SaveUserDefaultPreset(JuceTalveskLib::PresetData& ioRecord, const std::string& inDefaultName,
                           int32_t inCatalogueKind);

// A path absolute or relative to inPresetRoot, or empty when nothing fits. An "item" without
// "path" throws the attribute reader's error.
std::string GetDefaultPresetPath(const std::string& inProduct, const std::string& inPresetRoot,
                                 const std::string& inFeaturedFileName,
                                 const std::string& inDefaultName, int32_t inCatalogueKind);

// Reads the preset file (absolute, or relative to inPresetRoot) into outRecord and runs the
// post-read fix-up. outRecord changes only when the file is read whole.
bool LoadDefaultPreset(const std::string& inPath, const std::string& inPresetRoot,
                       JuceTalveskLib::PresetData& outRecord);
} // namespace Talvesk::WrapperLib
