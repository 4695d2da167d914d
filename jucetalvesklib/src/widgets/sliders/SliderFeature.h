#pragma once
// The base of the slider features (the With mixins) and the hooks a feature may define.
//
// Hooks are plain member functions, not virtual: SliderComposer finds them at compile time and
// calls each as a qualified call (F::Hook), so a hook that no feature of a set defines costs
// nothing. A feature states the hooks it defines in kSliderHooks (its row of the hook table
// below); the composer checks the row against what it detects, so a hook whose signature
// drifted is an error, not a silently dropped call. A feature that derives from another and
// must not take part in one of its base's hooks declares that hook deleted.
#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class AttributesTable;
class SShared;
struct ParametersAttributes;
struct ParamDisplayInfo;
} // namespace DeclarativeUI

class ISlider;
// The ghost feature: a composition holding it repaints when the ghost position changes.
class WithGhost;

// Hook bits of a feature's row:
//   AddAttributes           static (AttributesTable&)
//   InitFromXML             (const Node*, const std::string& name, SShared&, const ParametersAttributes&)
//   Draw                    (Graphics&)
//   HitTest                 (int x, int y) -> bool                    no opinion: true
//   HandleMouseEvent        (int kind, const MouseEvent&, int& id) -> bool consumed
//   HandleMouseWheel        (const MouseEvent&, const MouseWheelDetails&, int& id) -> bool
//   GetDragSensitivity      (const MouseEvent&, int id) -> float      no opinion: 1000 (or NaN)
//   ComputeDraggedValue     (float base, float delta[, int id]) -> DraggedValue; no opinion: -1
//   AddParamDisplayInfos    (std::vector<ParamDisplayInfo>&)
//   OnParamChanged          ([int id])
enum SliderHook : uint32_t
{
    kHookAddAttributes = 1u << 0,
    kHookInitFromXML = 1u << 1,
    kHookDraw = 1u << 2,
    kHookHitTest = 1u << 3,
    kHookHandleMouseEvent = 1u << 4,
    kHookHandleMouseWheel = 1u << 5,
    kHookGetDragSensitivity = 1u << 6,
    kHookComputeDraggedValue = 1u << 7,
    kHookAddParamDisplayInfos = 1u << 8,
    kHookOnParamChanged = 1u << 9,
};

// The rows of the feature hook table.
namespace SliderHookRows
{
inline constexpr uint32_t kFader = kHookAddAttributes | kHookInitFromXML | kHookDraw |
                                   kHookHitTest | kHookHandleMouseEvent | kHookGetDragSensitivity;
inline constexpr uint32_t kAutoFoldFader = kFader;
inline constexpr uint32_t kAutoFade = kHookAddAttributes | kHookInitFromXML | kHookOnParamChanged;
inline constexpr uint32_t kSecondaryParam = kHookAddAttributes | kHookInitFromXML | kHookDraw |
                                            kHookHandleMouseEvent | kHookGetDragSensitivity |
                                            kHookAddParamDisplayInfos | kHookOnParamChanged;
inline constexpr uint32_t kModulationDisplay =
    kHookAddAttributes | kHookInitFromXML | kHookDraw | kHookHandleMouseEvent |
    kHookGetDragSensitivity | kHookComputeDraggedValue | kHookAddParamDisplayInfos |
    kHookOnParamChanged;
inline constexpr uint32_t kFeedback =
    kHookAddAttributes | kHookInitFromXML | kHookDraw | kHookOnParamChanged;
inline constexpr uint32_t kGhost = kHookAddAttributes | kHookInitFromXML | kHookDraw;
inline constexpr uint32_t kMagnetism = kHookInitFromXML | kHookHandleMouseEvent |
                                       kHookHandleMouseWheel | kHookComputeDraggedValue |
                                       kHookAddParamDisplayInfos;
inline constexpr uint32_t kDiscretization =
    kHookAddAttributes | kHookInitFromXML | kHookComputeDraggedValue;
inline constexpr uint32_t kHideOnDefaultValue =
    kHookAddAttributes | kHookInitFromXML | kHookDraw | kHookOnParamChanged;
inline constexpr uint32_t kVaryingColor =
    kHookAddAttributes | kHookInitFromXML | kHookOnParamChanged;
inline constexpr uint32_t kMappedSensitivity =
    kHookAddAttributes | kHookInitFromXML | kHookGetDragSensitivity;
inline constexpr uint32_t kParamConstrainer =
    kHookAddAttributes | kHookInitFromXML | kHookComputeDraggedValue | kHookOnParamChanged;
inline constexpr uint32_t kCustomResetValue =
    kHookAddAttributes | kHookInitFromXML | kHookHandleMouseEvent;
inline constexpr uint32_t kSwitch = kHookAddAttributes | kHookInitFromXML | kHookDraw |
                                    kHookHandleMouseEvent | kHookAddParamDisplayInfos |
                                    kHookOnParamChanged;
inline constexpr uint32_t kHighlightedRegion = kHookAddAttributes | kHookInitFromXML | kHookDraw |
                                               kHookHandleMouseEvent | kHookOnParamChanged;
inline constexpr uint32_t kNotifyOnMouseUp = kHookInitFromXML | kHookHandleMouseEvent;
inline constexpr uint32_t kMouseDownParam = kHookInitFromXML | kHookHandleMouseEvent;
inline constexpr uint32_t kFaderRandom = kHookInitFromXML | kHookDraw | kHookHitTest |
                                         kHookHandleMouseEvent | kHookGetDragSensitivity |
                                         kHookOnParamChanged;
inline constexpr uint32_t kFaderRandomAndTooltip = kFaderRandom;
inline constexpr uint32_t kParamSum = kHookInitFromXML | kHookOnParamChanged;
inline constexpr uint32_t kNoFeature = 0;
} // namespace SliderHookRows

class SliderFeature
{
public:
    virtual ~SliderFeature() = default;
    // The composed slider the feature lives in; implemented by the composition.
    virtual ISlider& GetSlider() = 0;
    virtual const ISlider& GetSlider() const = 0;
    // Where the slider's popup should appear; (INT_MAX, INT_MAX) is no opinion. Named apart
    // from the component's own popup position, which the composition overrides.
    virtual juce::Point<int> GetFeaturePopupPosition() const { return {INT_MAX, INT_MAX}; }
};

// The empty feature of a view without features.
class WithNoFeature : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kNoFeature;
};
} // namespace Talvesk::JuceTalveskLib
