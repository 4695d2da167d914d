/*
 * Defines the element, attribute, signal and slot names of the preset loader and turns its mode
 * text into a number. GetPresetLoaderMode looks the text up in a constant table and falls back to
 * a default, so it returns a usable mode for unknown text too.
 */
#include "constants/PresetLoaderNames.h"

namespace Talvesk::PresetLoaderNames
{
constexpr std::string_view kAllPacksName = "All Packs";
constexpr std::string_view kAllPresetsName = "All Presets";
constexpr std::string_view kFilterName = "Filter";
constexpr std::string_view kModeElementName = "mode";
constexpr std::string_view kDisplayMultiChildElementName = "display-multi-child";
constexpr std::string_view kDisplayPresetNameElementName = "display-preset-name";
constexpr std::string_view kPresetLoaderOpenPopupSignalName = "PresetLoader_OpenPopup";
constexpr std::string_view kCurrentPresetNameHoveredSignalName = "CurrentPresetNameHovered";
constexpr std::string_view kNbChildAttributeName = "nb-child";
constexpr std::string_view kSingleTypeAttributeName = "single-type";
constexpr std::string_view kResetPresetNameAttributeName = "reset-preset-name";
constexpr std::string_view kChildrenStateChangedSignalName = "Children_State_Changed";
constexpr std::string_view kCurrentGroupChangedPresetNameSignalName =
    "CurrentGroupChanged_PresetName";
constexpr std::string_view kCurrentGroupChangedIdSignalName = "CurrentGroupChanged_Id";
constexpr std::string_view kSingleWasResetSignalName = "SingleWasReset";
constexpr std::string_view kPresetchangedSlotName = "presetchanged";
constexpr std::string_view kPresetmodifiedSlotName = "presetmodified";
constexpr std::string_view kEditPreviousGroupSlotName = "EditPreviousGroup";
constexpr std::string_view kEditNextGroupSlotName = "EditNextGroup";
constexpr std::string_view kSetSingleNameSlotName = "SetSingleName";

// The numbers are what GetPresetLoaderMode returns, so code that compares its result depends on
// them.
constexpr Constants::FixedMap<std::string_view, int32_t, 3> kPresetLoaderModes{
    {{{"single", 0}, {"multi", 1}, {"all", 2}}}, true};
// Equals the number of "all" in the table above; the two must change together if unknown text is
// to keep meaning "all".
constexpr int32_t kPresetLoaderDefaultMode = 2;

int32_t GetPresetLoaderMode(std::string_view inText)
{
    // Find gives a pointer to the stored number, or null when there is no entry: "multi" yields 1,
    // "other" yields 2.
    const int32_t* mode = kPresetLoaderModes.Find(inText);
    return mode ? *mode : kPresetLoaderDefaultMode;
}
} // namespace Talvesk::PresetLoaderNames
