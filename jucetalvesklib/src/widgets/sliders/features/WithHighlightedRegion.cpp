#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"

#include <algorithm>
#include <cstring>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const WithHighlightedRegion::Range kNoRange{-1.0f, -1.0f};
constexpr float kMinimumGap = 0.05f;
} // namespace

WithHighlightedRegion::WithHighlightedRegion() = default;
WithHighlightedRegion::~WithHighlightedRegion() = default;

void WithHighlightedRegion::AddAttributes(UI::AttributesTable& ioTable)
{
    using H = WithHighlightedRegion;
    SliderFeatureDetail::AddColourEntry<H>(ioTable, "highlight-color", &H::mHighlightColour,
                                           juce::Colour(0xffffff00u));
    ioTable.AddMemberAttribute<H>("highlight-edit-range", &H::mEditRange, true);
    ioTable.AddMemberAttribute<H>("highlight-display-extremities", &H::mDisplayExtremities, true);
}

void WithHighlightedRegion::InitFromXML(const Node* inNode, const std::string& inName,
                                        UI::SShared& ioShared,
                                        const UI::ParametersAttributes& inParams)
{
    const SliderFeatureDetail::XmlReader xml(inNode, ioShared);
    xml.Read("highlight-color", mHighlightColour);
    xml.Read("highlight-edit-range", mEditRange);
    xml.Read("highlight-display-extremities", mDisplayExtremities);
    const auto find = [&inParams](const char* inTitle)
    {
        const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
        return found == inParams.mTitles.end()
                   ? -1
                   : static_cast<int32_t>(found - inParams.mTitles.begin());
    };
    mRegionIndex = find("highlighted-region");
    if (mRegionIndex == -1)
        THROW_EXCEPTION("WithHighlightedRegion: Can't find highlighted-region parameter for "
                        "component "
                        << inName);
    const UI::IParameterController* region =
        GetSlider().FindParamController(GetHighlightParamId());
    if (region == nullptr || !region->HoldsData() || region->GetData().second != 8)
        THROW_EXCEPTION("WithHighlightedRegion: highlighted-region parameter must be a data of "
                        "size 8. (min value & max value)"
                        << inName);
    mOnIndex = find("highlight-on");
    mEditIndex = find("highlight-edit");
    mHoverIndex = find("highlight-hover");
    ISlider& slider = GetSlider();
    mHasHighlightSignal = std::make_unique<UI::Signal<void(int)>>();
    slider.RegisterSignal<void(int)>("HasHighlight", mHasHighlightSignal.get());
    slider.RegisterSlot<void()>("RemoveHighlight",
                                UI::SlotFunction<void()>([this] { RemoveHighlight(); }));
}

int32_t WithHighlightedRegion::GetHighlightParamId() const
{
    return mRegionIndex == -1 ? -1 : GetSlider().GetParamIdFromIdx(mRegionIndex);
}

WithHighlightedRegion::Range WithHighlightedRegion::ReadRange() const
{
    const UI::IParameterController* region =
        GetSlider().FindParamController(GetHighlightParamId());
    if (region == nullptr)
        return kNoRange;
    const UI::ParamDataBlock block = region->GetData();
    if (block.first == nullptr || block.second < 8)
        return kNoRange;
    float values[2];
    std::memcpy(values, block.first, sizeof(values));
    return {values[0], values[1]};
}

float WithHighlightedRegion::FlagPosition(int32_t inIndex) const
{
    return GetSlider().GetPosition(GetSlider().GetParamIdFromIdx(inIndex));
}

bool WithHighlightedRegion::IsHighlightOn() const
{
    if (mOnIndex == -1)
        return true;
    if (FlagPosition(mOnIndex) > 0.5f)
        return true;
    return mHoverIndex != -1 && FlagPosition(mHoverIndex) > 0.5f;
}

bool WithHighlightedRegion::IsEditing() const
{
    return IsHighlightOn() && mEditIndex != -1 && FlagPosition(mEditIndex) > 0.5f;
}

void WithHighlightedRegion::SetRange(float inMinimum, float inMaximum)
{
    const Range range{inMinimum, inMaximum};
    if (range == mCachedRange)
        return;
    mCachedRange = range;
    uint8_t data[8];
    std::memcpy(data, &range.first, 4);
    std::memcpy(data + 4, &range.second, 4);
    ISlider& slider = GetSlider();
    slider.SetParamData(GetHighlightParamId(), {data, 8}, true);
    slider.repaint();
}

void WithHighlightedRegion::AddDefaultHighlight()
{
    if (ReadRange() != kNoRange)
        return;
    const float p = GetSlider().GetPosition(-1);
    const float maximum = std::min(p + 0.25f, 1.0f);
    SetRange(maximum == 1.0f ? std::min(p, 0.95f) : p, maximum);
}

void WithHighlightedRegion::RemoveHighlight()
{
    SetRange(-1.0f, -1.0f);
}

void WithHighlightedRegion::UpdateHasHighlight()
{
    const bool hovered = mHoverIndex != -1 && FlagPosition(mHoverIndex) != 0.0f;
    const bool has = (IsEditing() || hovered) && ReadRange() != kNoRange;
    if (has == mHasHighlight)
        return;
    mHasHighlight = has;
    if (mHasHighlightSignal != nullptr)
        (*mHasHighlightSignal)(has ? 1 : 0);
}

void WithHighlightedRegion::OnParamChanged(int32_t inParamId)
{
    if (mRegionIndex == -1)
        return;
    ISlider& slider = GetSlider();
    const auto is = [&slider, inParamId](int32_t inIndex)
    { return inIndex != -1 && slider.GetParamIdFromIdx(inIndex) == inParamId; };
    if (is(mRegionIndex))
    {
        const Range range = ReadRange();
        if (range != mCachedRange)
        {
            mCachedRange = range;
            slider.repaint();
        }
    }
    else if (is(mOnIndex) || is(mHoverIndex) || is(mEditIndex))
        slider.repaint();
    else
        return;
    UpdateHasHighlight();
}

void WithHighlightedRegion::Draw(juce::Graphics& ioGraphics)
{
    if (!IsHighlightOn() || mCachedRange == kNoRange)
        return;
    const bool hovered = mHoverIndex != -1 && FlagPosition(mHoverIndex) != 0.0f;
    GetSlider().DrawHighlightedRegion(ioGraphics, mCachedRange.first, mCachedRange.second,
                                      mHighlightColour, juce::Colour(0x00ffffffu),
                                      IsEditing() && mDisplayExtremities, hovered);
}

bool WithHighlightedRegion::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                             int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    const bool main = ioParamId == -1 || ioParamId == slider.GetMainParamId();
    const Range range = ReadRange();
    if (!IsEditing() || !mEditRange || !main || range == kNoRange)
        return false;
    const bool editLower = inEvent.mods.isShiftDown() || inEvent.mods.isRightButtonDown();
    const int32_t region = GetHighlightParamId();
    switch (inKind)
    {
    case kSliderMouseDown:
        slider.BeginDrag(inEvent, region, editLower ? range.first : range.second);
        mEditingLowerEnd = editLower;
        return true;
    case kSliderMouseDrag:
    case kSliderMouseWheelDrag:
    {
        const float e = slider.DragTo(inEvent, region, editLower ? range.first : range.second,
                                      0.004f, false, editLower != mEditingLowerEnd);
        float minimum = range.first;
        float maximum = range.second;
        if (!editLower)
        {
            maximum = e;
            if (minimum > e - kMinimumGap)
            {
                minimum = std::max(e - kMinimumGap, 0.0f);
                if (minimum == 0.0f)
                    maximum = kMinimumGap;
            }
        }
        else
        {
            minimum = e;
            if (e > maximum - kMinimumGap)
            {
                maximum = std::min(e + kMinimumGap, 1.0f);
                if (maximum == 1.0f)
                    minimum = 1.0f - kMinimumGap;
            }
        }
        SetRange(minimum, maximum);
        mEditingLowerEnd = editLower;
        return true;
    }
    case kSliderMouseDoubleClick:
    {
        const float p = slider.GetPosition(-1);
        const float top = std::min(p + 0.25f, 1.0f);
        SetRange(top == 1.0f ? 1.0f - kMinimumGap : p, top);
        return true;
    }
    default:
        ioParamId = region;
        return false;
    }
}
} // namespace Talvesk::JuceTalveskLib
