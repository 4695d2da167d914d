#pragma once
// A highlighted range of the travel kept in an 8-byte data parameter (minimum and maximum
// positions as two floats; -1, -1 for none): drawn by the view, its ends dragged while editing.
#include <memory>
#include <utility>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
// How other components reach a component's highlighted range.
class Highlightable
{
public:
    virtual ~Highlightable() = default;
    virtual int32_t GetHighlightParamId() const = 0;
    virtual void AddDefaultHighlight() = 0;
    virtual void RemoveHighlight() = 0;
};

class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    using Node = rapidxml::xml_node<char>;
    using Range = std::pair<float, float>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kHighlightedRegion;

    WithHighlightedRegion();
    ~WithHighlightedRegion() override;

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException without an 8-byte "highlighted-region" data parameter.
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    void Draw(juce::Graphics& ioGraphics);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    void OnParamChanged(int32_t inParamId);

    int32_t GetHighlightParamId() const override;
    void AddDefaultHighlight() override;
    void RemoveHighlight() override;

    bool IsHighlightOn() const;
    bool IsEditing() const;
    void SetRange(float inMinimum, float inMaximum);
    const Range& GetCachedRange() const { return mCachedRange; }

    juce::Colour mHighlightColour{0xffffff00u};
    bool mEditRange = true;
    bool mDisplayExtremities = true;

private:
    Range ReadRange() const;
    float FlagPosition(int32_t inIndex) const;
    void UpdateHasHighlight();

    int32_t mRegionIndex = -1;
    int32_t mOnIndex = -1;
    int32_t mEditIndex = -1;
    int32_t mHoverIndex = -1;
    Range mCachedRange{-1.0f, -1.0f};
    bool mEditingLowerEnd = false;
    std::unique_ptr<UI::Signal<void(int)>> mHasHighlightSignal;
    bool mHasHighlight = false;
};
} // namespace Talvesk::JuceTalveskLib
