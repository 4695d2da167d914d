#pragma once
// Names of the preset loader components: popup menu titles, configuration elements and
// attributes, signals and slots, and the loader's mode keywords.
#include <cstdint>
#include <string>
#include <string_view>

#include "constants/FixedTable.h"

namespace Talvesk::PresetLoaderNames
{
// Submenu titles of the preset popup menu.
extern const std::string_view kAllPacksName;
extern const std::string_view kAllPresetsName;
extern const std::string_view kFilterName;

// Preset loader: child elements and signals, both (string).
extern const std::string_view kModeElementName;
extern const std::string_view kDisplayMultiChildElementName;
extern const std::string_view kDisplayPresetNameElementName;
extern const std::string_view kPresetLoaderOpenPopupSignalName;
extern const std::string_view kCurrentPresetNameHoveredSignalName;

// Multi loader attributes.
extern const std::string_view kNbChildAttributeName;
extern const std::string_view kSingleTypeAttributeName;
extern const std::string_view kResetPresetNameAttributeName;

// Multi loader: Children_State_Changed (int, int), CurrentGroupChanged_PresetName (string),
// CurrentGroupChanged_Id (string), SingleWasReset (int); presetchanged (string), presetmodified
// (int), EditPreviousGroup (string), EditNextGroup (string), SetSingleName (string, int).
extern const std::string_view kChildrenStateChangedSignalName;
extern const std::string_view kCurrentGroupChangedPresetNameSignalName;
extern const std::string_view kCurrentGroupChangedIdSignalName;
extern const std::string_view kSingleWasResetSignalName;
extern const std::string_view kPresetchangedSlotName;
extern const std::string_view kPresetmodifiedSlotName;
extern const std::string_view kEditPreviousGroupSlotName;
extern const std::string_view kEditNextGroupSlotName;
extern const std::string_view kSetSingleNameSlotName;

// Mode keyword to the mode handed to the popup menu: "all" 2, "multi" 1, "single" 0.
extern const Constants::FixedMap<std::string_view, int32_t, 3> kPresetLoaderModes;
// The mode of an absent "mode" element or of a text outside the map.
extern const int32_t kPresetLoaderDefaultMode;
// Mode of the "mode" element's text (exact comparison).
int32_t GetPresetLoaderMode(std::string_view inText);

// The multi loader's attributes with their defaults.
struct PresetMultiLoaderAttributes
{
    int32_t mNbChild = 0;
    std::string mSingleType = "single";
    std::string mResetPresetName;
};
} // namespace Talvesk::PresetLoaderNames
