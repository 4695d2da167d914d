/*
 * Adds a highlighted range to a slider: paints it, lets the mouse move either end and stores it in
 * a data parameter. InitFromXML must run first, since it resolves the parameter indices that the
 * other methods look up. Changes made here go through SetRange, which updates the cached range and
 * writes the parameter, while OnParamChanged brings outside changes back into the cache. Draw
 * paints from the cache; mouse edits and the highlight state start from the stored data.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "basictools/exception/CException.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr float kDragSensitivity = 0.004f;
// The smallest span a drag leaves between the two ends.
constexpr float kMinimumSpan = 0.05f;
constexpr float kDefaultSpan = 0.25f;
constexpr uint32_t kRangeBytes = 2 * sizeof(float);

// One table, built on first use, feeds the constructor's defaults, the declared attributes and the
// XML parsing, so these cannot drift apart.
const UI::AttributeRows<WithHighlightedRegion>& HighlightRows()
{
    using F = WithHighlightedRegion;
    namespace V = SliderViewVocabulary;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kHighlightColorAttributeName, &F::mHighlightColour,
                                    juce::Colour(0xffffff00u)),
        SliderFeatureDetail::Row<F>(V::kHighlightEditRangeAttributeName, &F::mEditRange, true),
        SliderFeatureDetail::Row<F>(V::kHighlightDisplayExtremitiesAttributeName,
                                    &F::mDisplayExtremities, true),
    };
    return rows;
}
} // namespace

WithHighlightedRegion::WithHighlightedRegion()
{
    // mEditRange and mDisplayExtremities have no initialiser in the class; their starting values
    // come from the rows.
    UI::ResetRows(HighlightRows(), *this);
}

WithHighlightedRegion::~WithHighlightedRegion() = default;

void WithHighlightedRegion::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(HighlightRows(), ioTable);
}

void WithHighlightedRegion::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                        const std::string& inName, UI::SShared& ioShared,
                                        const UI::ParametersAttributes& inParams)
{
    UI::ApplyRows(HighlightRows(), UI::RowSource(inNode, ioShared), *this);

    // Gives a position in the component's parameter list, not a parameter id; IdAt converts it
    // when needed. An absent title gives -1.
    const auto indexOf = [&inParams](const char* inTitle)
    {
        const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
        return found == inParams.mTitles.end()
                   ? -1
                   : static_cast<int32_t>(found - inParams.mTitles.begin());
    };
    mRegionIndex = indexOf("highlighted-region");
    if (mRegionIndex < 0)
        THROW_EXCEPTION("WithHighlightedRegion: Can't find highlighted-region parameter for "
                        "component "
                        << inName);
    // ReadRange rejects any size but two floats, so a region parameter of the wrong kind stops the
    // setup here.
    const UI::IParameterController* region = GetSlider().FindParamController(IdAt(mRegionIndex));
    if (region == nullptr || !region->HoldsData() || region->GetData().second != kRangeBytes)
        THROW_EXCEPTION("WithHighlightedRegion: highlighted-region parameter must be a data of "
                        "size 8. (min value & max value)"
                        << inName);
    // The cache starts from the stored range, so that a first removal is not taken for a
    // repeat of what is there.
    mRange = ReadRange();
    // These three may stay at -1. Without highlight-on the highlight counts as on, without
    // highlight-edit it cannot be dragged, and without highlight-hover no hover state is shown.
    mOnIndex = indexOf("highlight-on");
    mEditIndex = indexOf("highlight-edit");
    mHoverIndex = indexOf("highlight-hover");

    ISlider& slider = GetSlider();
    // The slider receives a raw pointer while this object keeps ownership, so the signal has to
    // exist before it is registered.
    mHasHighlightSignal = std::make_unique<UI::Signal<void(int)>>();
    slider.RegisterSignal("HasHighlight", mHasHighlightSignal.get());
    slider.RegisterSlot<void()>("RemoveHighlight",
                                UI::SlotFunction<void()>([this] { RemoveHighlight(); }));
}

int32_t WithHighlightedRegion::IdAt(int32_t inIndex) const
{
    return GetSlider().GetParamIdFromIdx(inIndex);
}

// The index test comes first so that -1 never reaches IdAt. The comparison is strict: a position
// of exactly 0.5 is still off.
bool WithHighlightedRegion::IsFlagAbove(int32_t inIndex, float inThreshold) const
{
    return inIndex >= 0 && GetSlider().GetPosition(IdAt(inIndex)) > inThreshold;
}

// Any position other than 0 counts here, whereas IsHighlightOn asks the same parameter for more
// than 0.5.
bool WithHighlightedRegion::IsHoverShown() const
{
    return mHoverIndex >= 0 && GetSlider().GetPosition(IdAt(mHoverIndex)) != 0.0f;
}

bool WithHighlightedRegion::IsHighlightOn() const
{
    if (mOnIndex < 0)
        return true;
    if (IsFlagAbove(mOnIndex, 0.5f))
        return true;
    return IsFlagAbove(mHoverIndex, 0.5f);
}

bool WithHighlightedRegion::IsEditing() const
{
    return IsHighlightOn() && IsFlagAbove(mEditIndex, 0.5f);
}

int32_t WithHighlightedRegion::GetHighlightParamId() const
{
    return IdAt(mRegionIndex);
}

WithHighlightedRegion::Range WithHighlightedRegion::ReadRange() const
{
    const UI::IParameterController* region = GetSlider().FindParamController(IdAt(mRegionIndex));
    if (region == nullptr)
        return {};
    const UI::ParamDataBlock block = region->GetData();
    // The size test guards the fixed 8-byte copy below, which uses memcpy because the block need
    // not be aligned for floats.
    if (block.first == nullptr || block.second != kRangeBytes)
        return {};
    std::array<float, 2> values{};
    std::memcpy(values.data(), block.first, kRangeBytes);
    return {values[0], values[1]};
}

void WithHighlightedRegion::SetRange(Range inRange)
{
    if (inRange == mRange)
        return;
    // The cache is set before the parameter is written, so if the write leads back into
    // OnParamChanged the ranges already match and no second repaint is asked for.
    mRange = inRange;
    const std::array<float, 2> values{inRange.mMin, inRange.mMax};
    std::array<uint8_t, kRangeBytes> bytes{};
    std::memcpy(bytes.data(), values.data(), kRangeBytes);
    ISlider& slider = GetSlider();
    slider.SetParamData(IdAt(mRegionIndex), {bytes.data(), kRangeBytes}, true);
    slider.repaint();
}

void WithHighlightedRegion::UpdateHasHighlight()
{
    bool has = false;
    if (IsEditing() || IsHoverShown())
        has = !ReadRange().IsNone();
    if (has == mHasHighlight)
        return;
    // Stored before the signal goes out, so a listener that calls HasHighlight gets the new
    // answer. Listeners hear changes of state only.
    mHasHighlight = has;
    if (mHasHighlightSignal)
        (*mHasHighlightSignal)(has ? 1 : 0);
}

void WithHighlightedRegion::OnParamChanged(int32_t inParamId)
{
    if (mRegionIndex < 0)
        return;
    ISlider& slider = GetSlider();
    if (inParamId == IdAt(mRegionIndex))
    {
        const Range range = ReadRange();
        if (range != mRange)
        {
            mRange = range;
            slider.repaint();
        }
    }
    else if ((mOnIndex >= 0 && inParamId == IdAt(mOnIndex)) ||
             (mHoverIndex >= 0 && inParamId == IdAt(mHoverIndex)) ||
             (mEditIndex >= 0 && inParamId == IdAt(mEditIndex)))
    {
        slider.repaint();
    }
    else
    {
        return;
    }
    // A region change gets here even when the cache already matched: SetRange fills the cache
    // first, yet the range may have just appeared or gone.
    UpdateHasHighlight();
}

void WithHighlightedRegion::Draw(juce::Graphics& ioGraphics)
{
    if (!IsHighlightOn() || mRange.IsNone())
        return;
    GetSlider().DrawHighlightedRegion(ioGraphics, mRange.mMin, mRange.mMax, mHighlightColour,
                                      juce::Colour(0x00ffffffu),
                                      IsEditing() && mDisplayExtremities, IsHoverShown());
}

// From 0.6 the range is 0.6 to 0.85. From 0.8 it is cut at 1, and the minimum is 0.8 with
// inKeepBelow, 0.95 without. The exact test against 1 works because std::min returns that very
// constant.
WithHighlightedRegion::Range WithHighlightedRegion::DefaultRange(float inPosition,
                                                                 bool inKeepBelow)
{
    Range range{inPosition, std::min(inPosition + kDefaultSpan, 1.0f)};
    if (range.mMax == 1.0f)
        range.mMin = inKeepBelow ? std::min(inPosition, 1.0f - kMinimumSpan) : 1.0f - kMinimumSpan;
    return range;
}

void WithHighlightedRegion::AddDefaultHighlight()
{
    if (!ReadRange().IsNone())
        return;
    const ISlider& slider = GetSlider();
    SetRange(DefaultRange(slider.GetPosition(slider.GetMainParamId()), true));
}

void WithHighlightedRegion::RemoveHighlight()
{
    SetRange({});
}

// Takes part only while editing is on, a range exists and the event targets the main parameter or
// none (-1). True means the event was consumed as a range edit.
bool WithHighlightedRegion::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                             int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    const int32_t main = slider.GetMainParamId();
    if (!IsEditing() || !mEditRange || (ioParamId != main && ioParamId != -1))
        return false;
    const Range current = ReadRange();
    if (current.IsNone())
        return false;
    const int32_t region = IdAt(mRegionIndex);
    // Evaluated for each event, so pressing or releasing shift in mid-drag switches to the other
    // end.
    const bool editLower = inEvent.mods.isShiftDown() || inEvent.mods.isRightButtonDown();
    switch (inKind)
    {
    case kSliderMouseDown:
        slider.BeginDrag(inEvent, region, editLower ? current.mMin : current.mMax);
        mEditingLower = editLower;
        return true;
    case kSliderMouseDrag:
    case kSliderMouseWheelDrag:
    {
        // The last argument tells DragTo that the edited end has changed since the previous event.
        const float e = slider.DragTo(inEvent, region, editLower ? current.mMin : current.mMax,
                                      kDragSensitivity, false, editLower != mEditingLower);
        Range range = current;
        if (editLower)
        {
            range.mMin = e;
            // The lower end pushes the upper one. With 0.4 to 0.6, dragging to 0.58 gives 0.58 to
            // 0.63; dragging to 0.98 stops at 0.95 to 1.
            if (e > range.mMax - kMinimumSpan)
            {
                range.mMax = std::min(e + kMinimumSpan, 1.0f);
                if (range.mMax == 1.0f)
                    range.mMin = 1.0f - kMinimumSpan;
            }
        }
        else
        {
            range.mMax = e;
            // Mirror case: with 0.4 to 0.6, dragging the upper end to 0.42 gives 0.37 to 0.42, and
            // dragging it to 0.03 stops at 0 to 0.05.
            if (range.mMin > e - kMinimumSpan)
            {
                range.mMin = std::max(e - kMinimumSpan, 0.0f);
                if (range.mMin == 0.0f)
                    range.mMax = kMinimumSpan;
            }
        }
        SetRange(range);
        mEditingLower = editLower;
        return true;
    }
    // Replaces the range with a fresh one at the main position; near the top it shrinks to 0.95 to
    // 1.
    case kSliderMouseDoubleClick:
        SetRange(DefaultRange(slider.GetPosition(main), false));
        return true;
    default:
        // Other kinds of event are not consumed, but the caller now sees the region parameter as
        // their target.
        ioParamId = region;
        return false;
    }
}
} // namespace Talvesk::JuceTalveskLib
