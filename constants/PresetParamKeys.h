#pragma once
// The vocabulary of the actions file's "customablepresetparam" element, the string preference
// that remembers the chosen MIDI controller, and the liked marker of the hardware controller's
// preset screen.
#include <string_view>

namespace Talvesk::PresetParamKeys
{
inline constexpr std::string_view kCustomablePresetParamAction = "customablepresetparam";
// Attributes of the element.
inline constexpr std::string_view kNoRecallAttribute = "no-recall";
inline constexpr std::string_view kClearRecallValuesOnPresetLoadingAttribute =
    "clear-recall-values-on-preset-loading";
// Children of the element.
inline constexpr std::string_view kPresetParamNode = "preset_param";
inline constexpr std::string_view kLockParamNode = "lock_param";
inline constexpr std::string_view kParamNode = "param";
inline constexpr std::string_view kPresetNode = "preset";
// A "preset" element's child, and that child's attribute.
inline constexpr std::string_view kValueKey = "value";
// A "preset" element's comma-separated values, read before any "value" child.
inline constexpr std::string_view kValuesAttribute = "values";

// The controller's string preference naming the MIDI controller chosen for MIDI output.
inline constexpr std::string_view kMidiControllerPreferenceKey = "MidiController";
// A capital F and one blank: the hardware controller's preset screen marks a liked preset so.
inline constexpr std::string_view kLikedMarker = "F ";
} // namespace Talvesk::PresetParamKeys
