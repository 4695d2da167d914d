#pragma once
// Columns and style attributes of the MIDI assignment list, the factory MIDI configuration
// identities and names, and the MIDI configuration toolbar's names.
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::MidiAssignmentNames
{
struct MidiAssignmentColumn
{
    std::string_view mTitle;
    float mWidth; // fraction of the list's width
};

// A MIDI configuration is identified by its name and its factory flag.
struct MidiConfigIdentity
{
    std::string_view mName;
    bool mFactory;
};

// List style attributes.
extern const std::string_view kSliderMarginAttributeName;
extern const std::string_view kSliderEmptyColorAttributeName;
extern const std::string_view kSliderFillColorAttributeName;
extern const std::string_view kSliderBorderColorAttributeName;
extern const std::string_view kSliderBorderThicknessAttributeName;
extern const std::string_view kSliderTextColorAttributeName;
extern const std::string_view kSliderBackgroundTransparencyAttributeName;
extern const std::string_view kControllerEditModeAttributeName;

// The factory configuration name the loader renames to "Generic".
extern const std::string_view kDefaultMidiConfigName;

// Toolbar: child element holding the configuration file extension, and the save popup.
extern const std::string_view kExtensionElementName;
extern const std::string_view kMidiSavePopupName;

// In column order; the widths add up to 1.
extern const std::array<MidiAssignmentColumn, 5> kMidiAssignmentColumns;

// Defaults of the list style attributes (colours ARGB).
extern const int32_t kDefaultSliderMargin;
extern const uint32_t kDefaultSliderEmptyColour;
extern const uint32_t kDefaultSliderFillColour;
extern const uint32_t kDefaultSliderBorderColour;
extern const float kDefaultSliderBorderThickness;
extern const uint32_t kDefaultSliderTextColour;
extern const float kDefaultSliderBackgroundTransparency;
extern const bool kDefaultControllerEditMode;

extern const MidiConfigIdentity kGenericMidiConfig;
extern const MidiConfigIdentity kEmptyMidiConfig;
// The names a factory configuration may have, by controller family.
extern const std::array<std::string_view, 3> kFactoryMidiConfigNames;
} // namespace Talvesk::MidiAssignmentNames
