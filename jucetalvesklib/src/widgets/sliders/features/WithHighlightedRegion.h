#pragma once
// A highlighted range of the slider's travel, kept as two floats (minimum, maximum positions;
// -1, -1 for none) in an 8-byte data parameter titled "highlighted-region". Optional parameters
// titled "highlight-on", "highlight-edit" and "highlight-hover" show it, make it draggable and
// show it while hovering.
#include <memory>

#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
// How other components (a highlight overlay, for one) find and change a slider's range.
class Highlightable
{
public:
    virtual ~Highlightable() = default;
    virtual int32_t GetHighlightParamId() const = 0;
    // Without a range: [p, min(p + 0.25, 1)] from the main position p, the minimum at most
    // 0.95 when the range reaches the top.
    virtual void AddDefaultHighlight() = 0;
    virtual void RemoveHighlight() = 0;
};

class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kHighlightedRegion;

    struct Range
    {
        float mMin = -1.0f;
        float mMax = -1.0f;
        bool operator==(const Range&) const = default;
        bool IsNone() const { return mMin == -1.0f && mMax == -1.0f; }
    };

    WithHighlightedRegion();
    ~WithHighlightedRegion() override;

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    void OnParamChanged(int32_t inParamId);
    void Draw(juce::Graphics& ioGraphics);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);

    int32_t GetHighlightParamId() const override;
    void AddDefaultHighlight() override;
    void RemoveHighlight() override;

    bool IsHighlightOn() const;
    bool IsEditing() const;
    void SetRange(Range inRange);
    void UpdateHasHighlight();
    // The range the region parameter holds now; none when its data is not 8 bytes.
    Range ReadRange() const;
    Range GetCachedRange() const { return mRange; }
    bool HasHighlight() const { return mHasHighlight; }

    juce::Colour mHighlightColour;
    bool mEditRange;
    int32_t mRegionIndex = -1;
    int32_t mOnIndex = -1;
    int32_t mEditIndex = -1;
    int32_t mHoverIndex = -1;
    Range mRange;
    bool mEditingLower = false;
    bool mDisplayExtremities;

private:
    // A flag parameter's position is above one half; false without that parameter.
    bool IsFlagAbove(int32_t inIndex, float inThreshold) const;
    bool IsHoverShown() const;
    int32_t IdAt(int32_t inIndex) const;
    // [p, min(p + 0.25, 1)]; when that reaches the top the minimum becomes 0.95, or with
    // inKeepBelow min(p, 0.95).
    static Range DefaultRange(float inPosition, bool inKeepBelow);

    std::unique_ptr<UI::Signal<void(int)>> mHasHighlightSignal;
    bool mHasHighlight = false;
};
} // namespace Talvesk::JuceTalveskLib
