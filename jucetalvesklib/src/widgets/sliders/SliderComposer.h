#pragma once
// One slider made of a view and an ordered list of features.
//
// The composition derives from the view, then from each feature in template order, and holds
// no data of its own. It turns the features' hooks into the slider's virtual operations by
// fixed rules; every rule walks the features in template order, each hook is a qualified call
// (F::Hook) and is made only for the features that define it, which is decided here at compile
// time. An operation that no feature of the set defines keeps the view's behaviour.
//
// Rules (features in order):
//   hitTest               the view's test AND every feature's HitTest, all of them called
//   Draw                  the view (unless its display state is hidden), then every feature
//   GetPopupPosition      the last feature with an opinion, else the component's own
//   HandleMouseEvent      when the view lets features handle the mouse, the first feature that
//                         consumes the event ends it; else the view decides
//   HandleMouseWheel      the first feature that consumes it; else the view's answer
//   GetDragSensitivity    the first answer other than 1000 (NaN counts as 1000), else 1000
//   ComputeDraggedValue   the first value other than -1 (NaN counts as -1), else base + delta
//   GetParamDisplayInfos  the view's records, then every feature's; the hovered id's first
//                         record is marked active
//   UpdateViewFromModel   the view, then every feature's OnParamChanged
//   SetGhostValue         stored as the view stores it; repainted when the set holds WithGhost
//   GetAttributes         one table per composed class: the view's under its name, a fixed
//                         "type", then every feature's AddAttributes
#include <cmath>
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"
#include "jucetalvesklib/src/widgets/sliders/SliderFeature.h"

namespace Talvesk::JuceTalveskLib
{
// The set of a view without features.
struct NoFeature
{
    static const std::string& TypeName();
};

namespace SliderHookDetail
{
using Node = rapidxml::xml_node<char>;

template <class F>
concept HasAddAttributes = requires(UI::AttributesTable& ioTable) { F::AddAttributes(ioTable); };
template <class F>
concept HasInitFromXML = requires(F& ioFeature, const Node* inNode, const std::string& inName,
                                  UI::SShared& ioShared, const UI::ParametersAttributes& inParams) {
    ioFeature.F::InitFromXML(inNode, inName, ioShared, inParams);
};
template <class F>
concept HasDraw = requires(F& ioFeature, juce::Graphics& ioGraphics) {
    ioFeature.F::Draw(ioGraphics);
};
template <class F>
concept HasHitTest = requires(F& ioFeature, int inX, int inY) {
    { ioFeature.F::HitTest(inX, inY) } -> std::convertible_to<bool>;
};
template <class F>
concept HasHandleMouseEvent =
    requires(F& ioFeature, int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioId) {
        { ioFeature.F::HandleMouseEvent(inKind, inEvent, ioId) } -> std::convertible_to<bool>;
    };
template <class F>
concept HasHandleMouseWheel = requires(F& ioFeature, const juce::MouseEvent& inEvent,
                                       const juce::MouseWheelDetails& inWheel, int32_t& ioId) {
    { ioFeature.F::HandleMouseWheel(inEvent, inWheel, ioId) } -> std::convertible_to<bool>;
};
template <class F>
concept HasGetDragSensitivity =
    requires(F& ioFeature, const juce::MouseEvent& inEvent, int32_t inId) {
        { ioFeature.F::GetDragSensitivity(inEvent, inId) } -> std::convertible_to<float>;
    };
// With the parameter id, or (the discretization's form) without it.
template <class F>
concept HasComputeDraggedValueWithId = requires(F& ioFeature, float inBase, float inDelta,
                                                int32_t inId) {
    { ioFeature.F::ComputeDraggedValue(inBase, inDelta, inId) } -> std::same_as<DraggedValue>;
};
template <class F>
concept HasComputeDraggedValueWithoutId = requires(F& ioFeature, float inBase, float inDelta) {
    { ioFeature.F::ComputeDraggedValue(inBase, inDelta) } -> std::same_as<DraggedValue>;
};
template <class F>
concept HasComputeDraggedValue =
    HasComputeDraggedValueWithId<F> || HasComputeDraggedValueWithoutId<F>;
template <class F>
concept HasAddParamDisplayInfos =
    requires(F& ioFeature, std::vector<UI::ParamDisplayInfo>& ioInfos) {
        ioFeature.F::AddParamDisplayInfos(ioInfos);
    };
// With the parameter id, or (the hide-on-default form) without it.
template <class F>
concept HasOnParamChangedWithId = requires(F& ioFeature, int32_t inId) {
    ioFeature.F::OnParamChanged(inId);
};
template <class F>
concept HasOnParamChangedWithoutId = requires(F& ioFeature) { ioFeature.F::OnParamChanged(); };
template <class F>
concept HasOnParamChanged = HasOnParamChangedWithId<F> || HasOnParamChangedWithoutId<F>;

template <class F> constexpr uint32_t DetectedHooks()
{
    return (HasAddAttributes<F> ? kHookAddAttributes : 0u) |
           (HasInitFromXML<F> ? kHookInitFromXML : 0u) | (HasDraw<F> ? kHookDraw : 0u) |
           (HasHitTest<F> ? kHookHitTest : 0u) |
           (HasHandleMouseEvent<F> ? kHookHandleMouseEvent : 0u) |
           (HasHandleMouseWheel<F> ? kHookHandleMouseWheel : 0u) |
           (HasGetDragSensitivity<F> ? kHookGetDragSensitivity : 0u) |
           (HasComputeDraggedValue<F> ? kHookComputeDraggedValue : 0u) |
           (HasAddParamDisplayInfos<F> ? kHookAddParamDisplayInfos : 0u) |
           (HasOnParamChanged<F> ? kHookOnParamChanged : 0u);
}

template <class F> constexpr bool RowMatches()
{
    return DetectedHooks<F>() == F::kSliderHooks;
}

// Instantiated once per feature, so a failing row names its feature.
template <class F> struct CheckedRow
{
    static_assert(RowMatches<F>(), "a feature's hooks differ from its row (kSliderHooks)");
    static constexpr bool value = true;
};
} // namespace SliderHookDetail

template <class View, class Tag, class... Features>
class SliderComposer final : public View, public Features...
{
    static_assert(std::is_base_of_v<ISlider, View>, "the view of a slider derives from ISlider");
    static_assert(sizeof...(Features) > 0, "a set holds at least one feature (WithNoFeature)");
    static_assert((std::is_base_of_v<SliderFeature, Features> && ...),
                  "every feature derives from SliderFeature");
    // One check per feature: the hooks found are exactly the feature's row.
    static_assert((SliderHookDetail::CheckedRow<Features>::value && ...));

    static constexpr bool kAnyWheel = (SliderHookDetail::HasHandleMouseWheel<Features> || ...);
    static constexpr bool kAnySensitivity =
        (SliderHookDetail::HasGetDragSensitivity<Features> || ...);
    static constexpr bool kHasGhost = (std::is_same_v<Features, WithGhost> || ...);

public:
    using Node = rapidxml::xml_node<char>;

    SliderComposer(const std::string& inName, const ISliderAttribute& inAttributes,
                   UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inParamIds)
        : View(inName, inAttributes, inGenerator, inParamIds), Features()...
    {
    }
    ~SliderComposer() override = default;

    // Reads the element, builds the slider and starts it from the model. Throws CException;
    // the slider stays owned until it is returned, so a failing step destroys it, and its
    // destruction releases its controllers and leaves the tooltip manager, so nothing is left
    // behind.
    static std::unique_ptr<ISlider> Create(const Node* inNode, const std::string& inName,
                                           IMidiAssignmentManager* inMidiManager,
                                           UI::SShared& ioShared)
    {
        UI::ParametersAttributes params =
            UI::GetParametersAttributes(inNode, inName, ioShared, "param");
        // Title i names id i: untitled entries get the empty title.
        if (params.mTitles.size() < params.mIds.size())
            params.mTitles.resize(params.mIds.size());
        if (params.mIds.empty() || params.mIds.front() != params.mId)
        {
            params.mIds.insert(params.mIds.begin(), params.mId);
            params.mTitles.insert(params.mTitles.begin(), std::string());
        }
        ISliderAttribute record;
        ISlider::GetISliderAttribute(inNode, ioShared, record);
        UI::IParameterControllerGenerator* generator =
            params.mGenerator != nullptr ? params.mGenerator : ioShared.mControllerGenerator;
        auto slider = std::make_unique<SliderComposer>(inName, record, generator, params.mIds);
        UI::InitViewControlledAttributes(inNode, ioShared, params, *slider, false);
        slider->InitMidiAssignables(inMidiManager, slider.get());
        RegisterParamTooltip(*slider, *slider, ioShared.mParamTooltipManager, params);
        if constexpr (!std::is_same_v<View, ISlider>)
            slider->View::InitViewFromXML(inNode, ioShared);
        (slider->template InitFeatureFromXML<Features>(inNode, inName, ioShared, params), ...);
        slider->UpdateViewFromModel(params.mIds.front());
        return slider;
    }

    // The composition is the slider of each of its features.
    ISlider& GetSlider() override { return *this; }
    const ISlider& GetSlider() const override { return *this; }

    bool hitTest(int inX, int inY) override
    {
        static const UI::AttributeDescriptor* alphaHitTest =
            UI::SmartComponent::GetAttributes().FindAttribute("alpha-hit-test");
        if (alphaHitTest != nullptr && !alphaHitTest->getter(*this).AsBool())
            return true;
        bool result = View::hitTest(inX, inY);
        // Every feature is asked, whatever the answers before it.
        ((result = CallHitTest<Features>(inX, inY) && result), ...);
        return result;
    }

    void Draw(juce::Graphics& ioGraphics) override
    {
        if (this->GetViewDisplayState() != kViewDisplayHidden)
            View::Draw(ioGraphics);
        (CallDraw<Features>(ioGraphics), ...);
    }

    juce::Point<int> GetPopupPosition() const override
    {
        const juce::Point<int> none(INT_MAX, INT_MAX);
        juce::Point<int> kept = none;
        (
            [&]
            {
                const juce::Point<int> position =
                    static_cast<const Features&>(*this).GetFeaturePopupPosition();
                if (position != none)
                    kept = position;
            }(),
            ...);
        return kept != none ? kept : View::GetPopupPosition();
    }

    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                          int32_t& ioParamId) override
    {
        if (this->LetFeaturesHandleMouse())
            if ((CallHandleMouseEvent<Features>(inKind, inEvent, ioParamId) || ...))
                return true;
        return View::HandleMouseEvent(inKind, inEvent, ioParamId);
    }

    bool HandleMouseWheel(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel,
                          int32_t& ioParamId) override
    {
        if constexpr (kAnyWheel)
            return (CallHandleMouseWheel<Features>(inEvent, inWheel, ioParamId) || ...);
        else
            return View::HandleMouseWheel(inEvent, inWheel, ioParamId);
    }

    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId) override
    {
        if constexpr (kAnySensitivity)
        {
            float answer = kNoSensitivity;
            static_cast<void>(
                (((answer = CallGetDragSensitivity<Features>(inEvent, inParamId)) !=
                  kNoSensitivity) ||
                 ...));
            return answer;
        }
        else
            return View::GetDragSensitivity(inEvent, inParamId);
    }

    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId) override
    {
        DraggedValue answer{kNoDraggedValue, false};
        static_cast<void>(
            (((answer = CallComputeDraggedValue<Features>(inBase, inDelta, inParamId)).mValue !=
              kNoDraggedValue) ||
             ...));
        if (answer.mValue == kNoDraggedValue)
            return View::ComputeDraggedValue(inBase, inDelta, inParamId);
        return answer;
    }

    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override
    {
        View::GetParamDisplayInfos(outInfos);
        (CallAddParamDisplayInfos<Features>(outInfos), ...);
        const int32_t hovered = this->GetHoveredParamId();
        if (hovered == -1)
            return;
        for (UI::ParamDisplayInfo& info : outInfos)
            if (info.mParamId == hovered)
            {
                info.mFlag = true;
                break;
            }
    }

    void UpdateViewFromModel(int32_t inParamId) override
    {
        View::UpdateViewFromModel(inParamId);
        (CallOnParamChanged<Features>(inParamId), ...);
    }

    void SetGhostValue(float inPosition) override
    {
        View::SetGhostValue(inPosition);
        if constexpr (kHasGhost)
            this->repaint();
    }

    std::string_view GetViewName() const override { return View::GetViewName(); }
    std::string_view GetTypeName() const override { return Tag::TypeName(); }

    const UI::AttributesTable& GetAttributes() const override
    {
        static const UI::AttributesTable table = [this]
        {
            UI::AttributesTable t(std::string(View::GetViewName()), View::GetAttributes());
            t.AddFixedAttribute("type", UI::AttributeValue::Reference(Tag::TypeName()));
            (CallAddAttributes<Features>(t), ...);
            return t;
        }();
        return table;
    }

private:
    static constexpr float kNoSensitivity = 1000.0f;
    static constexpr float kNoDraggedValue = -1.0f;

    template <class F> F& Feature() { return static_cast<F&>(*this); }

    template <class F>
    void InitFeatureFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                            const UI::ParametersAttributes& inParams)
    {
        if constexpr (SliderHookDetail::HasInitFromXML<F>)
            Feature<F>().F::InitFromXML(inNode, inName, ioShared, inParams);
    }
    template <class F> bool CallHitTest(int inX, int inY)
    {
        if constexpr (SliderHookDetail::HasHitTest<F>)
            return Feature<F>().F::HitTest(inX, inY);
        else
            return true;
    }
    template <class F> void CallDraw(juce::Graphics& ioGraphics)
    {
        if constexpr (SliderHookDetail::HasDraw<F>)
            Feature<F>().F::Draw(ioGraphics);
    }
    template <class F>
    bool CallHandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId)
    {
        if constexpr (SliderHookDetail::HasHandleMouseEvent<F>)
            return Feature<F>().F::HandleMouseEvent(inKind, inEvent, ioParamId);
        else
            return false;
    }
    template <class F>
    bool CallHandleMouseWheel(const juce::MouseEvent& inEvent,
                              const juce::MouseWheelDetails& inWheel, int32_t& ioParamId)
    {
        if constexpr (SliderHookDetail::HasHandleMouseWheel<F>)
            return Feature<F>().F::HandleMouseWheel(inEvent, inWheel, ioParamId);
        else
            return false;
    }
    template <class F> float CallGetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inId)
    {
        if constexpr (SliderHookDetail::HasGetDragSensitivity<F>)
        {
            const float answer = Feature<F>().F::GetDragSensitivity(inEvent, inId);
            return std::isnan(answer) ? kNoSensitivity : answer;
        }
        else
            return kNoSensitivity;
    }
    template <class F> DraggedValue CallComputeDraggedValue(float inBase, float inDelta, int32_t inId)
    {
        DraggedValue answer{kNoDraggedValue, false};
        if constexpr (SliderHookDetail::HasComputeDraggedValueWithId<F>)
            answer = Feature<F>().F::ComputeDraggedValue(inBase, inDelta, inId);
        else if constexpr (SliderHookDetail::HasComputeDraggedValueWithoutId<F>)
            answer = Feature<F>().F::ComputeDraggedValue(inBase, inDelta);
        if (std::isnan(answer.mValue))
            answer.mValue = kNoDraggedValue;
        return answer;
    }
    template <class F> void CallAddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
    {
        if constexpr (SliderHookDetail::HasAddParamDisplayInfos<F>)
            Feature<F>().F::AddParamDisplayInfos(ioInfos);
    }
    template <class F> void CallOnParamChanged(int32_t inId)
    {
        if constexpr (SliderHookDetail::HasOnParamChangedWithId<F>)
            Feature<F>().F::OnParamChanged(inId);
        else if constexpr (SliderHookDetail::HasOnParamChangedWithoutId<F>)
            Feature<F>().F::OnParamChanged();
    }
    template <class F> static void CallAddAttributes(UI::AttributesTable& ioTable)
    {
        if constexpr (SliderHookDetail::HasAddAttributes<F>)
            F::AddAttributes(ioTable);
    }
};
} // namespace Talvesk::JuceTalveskLib
