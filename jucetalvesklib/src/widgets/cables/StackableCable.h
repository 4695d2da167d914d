#pragma once
// Jacks that know how many cables they carry: an input takes one, an output up to its stack
// maximum. While a cable is dragged the cable manager shows a ring on every jack that can take
// it and highlights the one under the mouse.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/CableJacks.h"

namespace Talvesk::JuceTalveskLib
{
class IStackableCableIO
{
public:
    virtual ~IStackableCableIO() = default;
    // The stack position of the new cable; -1 when the jack is full.
    virtual int ConnectCable() = 0;
    // Nothing when no cable is on the jack.
    virtual void DisconnectCable() = 0;
    virtual bool CanAcceptCable() const = 0;
    virtual int GetCableCount() const = 0;

    bool IsShown() const { return mShown; }
    bool IsHighlighted() const { return mHighlighted; }
    // True when a flag changed.
    bool SetRing(bool inShown, bool inHighlighted);
    // Draws the ring of a jack of that size (nothing unless shown).
    void DrawRing(juce::Graphics& ioGraphics, int inWidth, int inHeight, juce::Colour inColour) const;

private:
    bool mShown = false;
    bool mHighlighted = false;
};

class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    StackableCableInput(const std::string& inName, int32_t inParamId, int32_t inNoneIndex, int32_t inBypassIndex);
    // "stackable-cableinput": the input's attributes and "highlight-color".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    int ConnectCable() override;
    void DisconnectCable() override { mFree = true; }
    bool CanAcceptCable() const override { return mFree; }
    int GetCableCount() const override { return mFree ? 0 : 1; }

    void SetHighlightColour(juce::Colour inColour) { mHighlightColour = inColour; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

private:
    bool mFree = true;
    juce::Colour mHighlightColour;
};

class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    StackableCableOutput(const std::string& inName, std::string inTarget, juce::Colour inCableColour,
                         int inStackMax);
    // "stackable-cableoutput": "out-target" (required, the element's own), "stack-max",
    // "cable-color" and "highlight-color".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    int ConnectCable() override;
    void DisconnectCable() override;
    bool CanAcceptCable() const override { return mCount < mStackMax; }
    int GetCableCount() const override { return mCount; }
    int GetStackMax() const { return mStackMax; }

    void SetHighlightColour(juce::Colour inColour) { mHighlightColour = inColour; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

private:
    int mCount = 0;
    int mStackMax;
    juce::Colour mHighlightColour;
};

bool RegisterStackableCableWidgets();
} // namespace Talvesk::JuceTalveskLib
