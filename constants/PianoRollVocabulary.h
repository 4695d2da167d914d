#pragma once
// GUI-description names of the step-sequencer piano roll and the LED.
#include <array>
#include <string_view>

namespace Talvesk::PianoRollVocabulary
{
extern const std::string_view kParamTypeAttributeName;
extern const std::string_view kDataName;
extern const std::string_view kFloatName;
extern const std::string_view kRowsCountAttributeName;
extern const std::string_view kStepsCountAttributeName;
extern const std::string_view kEditAttributeName;
extern const std::string_view kMaxStepsPerColumnAttributeName;
extern const std::string_view kBgDarkAttributeName;
extern const std::string_view kBgLightAttributeName;
extern const std::string_view kColInactiveColorAttributeName;
extern const std::string_view kLinesColorAttributeName;
extern const std::string_view kStepsColorAttributeName;
extern const std::string_view kEditedNoteColorAttributeName;
extern const std::string_view kTrackLengthColorAttributeName;
extern const std::string_view kPlaybackLineColorAttributeName;
extern const std::string_view kEnableStepEditAttributeName;
extern const std::string_view kShowParamInStepAttributeName;
extern const std::string_view kShowSelectedStepAttributeName;
extern const std::string_view kShowParam1AsNoteAttributeName;
extern const std::string_view kShowParam2AsVelocityAttributeName;
extern const std::string_view kResetParam2AttributeName;
extern const std::string_view kParam1DefaultValAttributeName;
extern const std::string_view kParam2DefaultValAttributeName;
extern const std::string_view kParam1SensitivityAttributeName;
extern const std::string_view kParam2SensitivityAttributeName;
extern const std::string_view kColorKeyRowsAttributeName;
extern const std::string_view kColorKeyRowsOffsetAttributeName;
extern const std::string_view kMultiSelectAttributeName;
extern const std::string_view kFreeDrawAttributeName;
extern const std::string_view kEnableDragTopStepAttributeName;
extern const std::string_view kLengthInHalfStepsAttributeName;
extern const std::string_view kEnableDelKeyAttributeName;
extern const std::string_view kEnableSelectAllAttributeName;
extern const std::string_view kEnableNotesResizingAttributeName;
// PianoRoll
extern const std::string_view kCurrentEditedNoteOnSignalName;      // (int)
extern const std::string_view kCurrentEditedLengthSignalName;      // (double)
extern const std::string_view kCurrentEditedParam1SignalName;      // (double)
extern const std::string_view kCurrentEditedParam2SignalName;      // (double)
extern const std::string_view kCurrentEditedStepInfoSignalName;    // (string)
extern const std::string_view kCurrentStepChangedSignalName;       // (int)
extern const std::string_view kCurrentEditedLengthChangedSlotName; // (int, float)
extern const std::string_view kCurrentEditedParam1ChangedSlotName; // (int, float)
extern const std::string_view kCurrentEditedParam2ChangedSlotName; // (int, float)
extern const std::string_view kParam1TrackChangedSlotName;         // (double, int)
// Led
extern const std::string_view kImageAttributeName;

// Roles of the piano roll's parameters; the position is the parameter's index.
extern const std::array<std::string_view, 9> kPianoRollParamRoles;
} // namespace Talvesk::PianoRollVocabulary
