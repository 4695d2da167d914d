/*
 * Supplies the assignment list's column layout, the default values of its style attributes, and
 * the names and flags that identify factory MIDI configurations.
 */
#include "constants/MidiAssignmentNames.h"

namespace Talvesk::MidiAssignmentNames
{
constexpr std::string_view kSliderMarginAttributeName = "slider-margin";
constexpr std::string_view kSliderEmptyColorAttributeName = "slider-empty-color";
constexpr std::string_view kSliderFillColorAttributeName = "slider-fill-color";
constexpr std::string_view kSliderBorderColorAttributeName = "slider-border-color";
constexpr std::string_view kSliderBorderThicknessAttributeName = "slider-border-thickness";
constexpr std::string_view kSliderTextColorAttributeName = "slider-text-color";
constexpr std::string_view kSliderBackgroundTransparencyAttributeName =
    "slider-background-transparency";
constexpr std::string_view kControllerEditModeAttributeName = "controller-edit-mode";
constexpr std::string_view kDefaultMidiConfigName = "Default";
constexpr std::string_view kExtensionElementName = "extension";
constexpr std::string_view kMidiSavePopupName = "MidiSavePopup";

// A list 400 wide gives columns of 40, 60, 140, 80 and 80. Changing one width means adjusting
// another, or the columns no longer fill the list exactly.
constexpr std::array<MidiAssignmentColumn, 5> kMidiAssignmentColumns = {{
    {"Ch", 0.1f},
    {"CC", 0.15f},
    {"Control", 0.35f},
    {"Min", 0.2f},
    {"Max", 0.2f},
}};

constexpr int32_t kDefaultSliderMargin = 2;
// The top byte is the alpha: 0xA0 is 160 of 255, so this default is partly see-through while the
// other three colours are opaque.
constexpr uint32_t kDefaultSliderEmptyColour = 0xA07FFF00u;
constexpr uint32_t kDefaultSliderFillColour = 0xFF00FFFFu;
constexpr uint32_t kDefaultSliderBorderColour = 0xFF000000u;
constexpr float kDefaultSliderBorderThickness = 1.0f;
constexpr uint32_t kDefaultSliderTextColour = 0xFFFFFFFFu;
constexpr float kDefaultSliderBackgroundTransparency = 0.0f;
constexpr bool kDefaultControllerEditMode = false;

constexpr MidiConfigIdentity kGenericMidiConfig = {"Generic", true};
constexpr MidiConfigIdentity kEmptyMidiConfig = {"Empty", true};
// The first entry repeats the name in kGenericMidiConfig, so keep the two equal. "Default" is
// absent because the loader renames it.
constexpr std::array<std::string_view, 3> kFactoryMidiConfigNames = {"Generic", "Brisklet 3",
                                                                     "Meltrix"};
} // namespace Talvesk::MidiAssignmentNames
