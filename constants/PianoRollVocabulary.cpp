#include "constants/PianoRollVocabulary.h"

namespace Talvesk::PianoRollVocabulary
{
constexpr std::string_view kParamTypeAttributeName = "param-type";
constexpr std::string_view kDataName = "data";
constexpr std::string_view kFloatName = "float";
constexpr std::string_view kRowsCountAttributeName = "rows-count";
constexpr std::string_view kStepsCountAttributeName = "steps-count";
constexpr std::string_view kEditAttributeName = "edit";
constexpr std::string_view kMaxStepsPerColumnAttributeName = "max-steps-per-column";
constexpr std::string_view kBgDarkAttributeName = "bg-dark";
constexpr std::string_view kBgLightAttributeName = "bg-light";
constexpr std::string_view kColInactiveColorAttributeName = "col-inactive-color";
constexpr std::string_view kLinesColorAttributeName = "lines-color";
constexpr std::string_view kStepsColorAttributeName = "steps-color";
constexpr std::string_view kEditedNoteColorAttributeName = "edited-note-color";
constexpr std::string_view kTrackLengthColorAttributeName = "track-length-color";
constexpr std::string_view kPlaybackLineColorAttributeName = "playback-line-color";
constexpr std::string_view kEnableStepEditAttributeName = "enable-step-edit";
constexpr std::string_view kShowParamInStepAttributeName = "show-param-in-step";
constexpr std::string_view kShowSelectedStepAttributeName = "show-selected-step";
constexpr std::string_view kShowParam1AsNoteAttributeName = "show-param1-as-note";
constexpr std::string_view kShowParam2AsVelocityAttributeName = "show-param2-as-velocity";
constexpr std::string_view kResetParam2AttributeName = "reset-param2";
constexpr std::string_view kParam1DefaultValAttributeName = "param1-default-val";
constexpr std::string_view kParam2DefaultValAttributeName = "param2-default-val";
constexpr std::string_view kParam1SensitivityAttributeName = "param1-sensitivity";
constexpr std::string_view kParam2SensitivityAttributeName = "param2-sensitivity";
constexpr std::string_view kColorKeyRowsAttributeName = "color-key-rows";
constexpr std::string_view kColorKeyRowsOffsetAttributeName = "color-key-rows-offset";
constexpr std::string_view kMultiSelectAttributeName = "multi-select";
constexpr std::string_view kFreeDrawAttributeName = "free-draw";
constexpr std::string_view kEnableDragTopStepAttributeName = "enable-drag-top-step";
constexpr std::string_view kLengthInHalfStepsAttributeName = "length-in-half-steps";
constexpr std::string_view kEnableDelKeyAttributeName = "enable-del-key";
constexpr std::string_view kEnableSelectAllAttributeName = "enable-select-all";
constexpr std::string_view kEnableNotesResizingAttributeName = "enable-notes-resizing";
constexpr std::string_view kCurrentEditedNoteOnSignalName = "CurrentEditedNoteOn";
constexpr std::string_view kCurrentEditedLengthSignalName = "CurrentEditedLength";
constexpr std::string_view kCurrentEditedParam1SignalName = "CurrentEditedParam1";
constexpr std::string_view kCurrentEditedParam2SignalName = "CurrentEditedParam2";
constexpr std::string_view kCurrentEditedStepInfoSignalName = "CurrentEditedStepInfo";
constexpr std::string_view kCurrentStepChangedSignalName = "CurrentStepChanged";
constexpr std::string_view kCurrentEditedLengthChangedSlotName = "CurrentEditedLengthChanged";
constexpr std::string_view kCurrentEditedParam1ChangedSlotName = "CurrentEditedParam1Changed";
constexpr std::string_view kCurrentEditedParam2ChangedSlotName = "CurrentEditedParam2Changed";
constexpr std::string_view kParam1TrackChangedSlotName = "Param1TrackChanged";
constexpr std::string_view kImageAttributeName = "image";

constexpr std::array<std::string_view, 9> kPianoRollParamRoles{
    "IsRunning",      "PositionPointerCurrentStep", "PositionPointerInStep",
    "SequencerState", "SequencerParam1State",       "SequencerParam2State",
    "TrackLength",    "SequencerPolyrhythm",        "OnOff"};
} // namespace Talvesk::PianoRollVocabulary
