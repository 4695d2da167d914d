#pragma once
// The base of the newer level meters ("softvumeter", "imagevumeter"): one bound level parameter,
// the shared ballistics (a level that rises at once and falls linearly, a peak that follows the
// mapped value, holds and then falls) and the XML settings common to both views. A 40 ms timer
// runs the ballistics while a fall or a peak display is wanted; otherwise every value that
// arrives is shown as it is. Message thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class UIBuilder;
struct WidgetRequest;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::Widgets
{
// Level and peak of a meter, in positions along it, advanced one tick at a time.
struct MeterBallistics
{
    int32_t mReleaseTicks = 0;
    int32_t mPeakHoldTicks = 0;
    int32_t mPeakReleaseTicks = 0;
    bool mShowPeak = false;
    bool mInfinitePeak = false;
    float mTarget = 0.f;
    float mLevel = 0.f;
    float mPeak = 0.f;
    int32_t mHoldCounter = 0;

    // The level rises at once and falls by 1 / release ticks per tick, never below the target.
    void StepLevel();
    // Follows the target upwards; above it, holds for the hold ticks, then falls like the level
    // (or at once without peak release ticks). An infinite peak never falls.
    void StepPeak();
};

class IVuMeter : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::IViewControlled,
                 public juce::Timer
{
public:
    enum Mapping : int32_t
    {
        kMappingPpm = 0,
        kMappingParam = 1,
    };

    IVuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
             int32_t inParamId);
    ~IVuMeter() override;

    using Node = rapidxml::xml_node<char>;
    // Reads the common settings; throws CException on an unknown "vu-mapping".
    virtual void InitMeterFromXML(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder);
    virtual bool NeedsRepaint(float inOld, float inNew, bool inIsPeak) = 0;
    virtual void OnLevelChanged() {}
    virtual void OnPeakChanged() {}

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void timerCallback() override;
    // One tick of the ballistics, then the repaints the view asks for.
    void UpdateMeter();

    // A value of the parameter as a meter position: through the meter curve, or as it is.
    float MapValue(float inValue) const;
    // A zone threshold given in the XML: in dB for the curve, a parameter value otherwise.
    float MapThreshold(double inThreshold) const;

    const MeterBallistics& GetBallistics() const { return mBallistics; }
    int32_t GetMapping() const { return mMapping; }
    bool IsVertical() const { return mVertical; }
    bool IsInverted() const { return mInvert; }
    int32_t GetPeakCursorSize() const { return mPeakCursorSize; }
    float GetCursorFraction() const { return mCursorFraction; }
    std::optional<juce::Colour> GetPeakColour() const { return mPeakColour; }

protected:
    // The meter's own attribute first, then its predefined style's.
    static const Node* StyleOf(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder);
    bool ShowsPeak() const { return mBallistics.mShowPeak; }
    void SetShowPeak(bool inOn) { mBallistics.mShowPeak = inOn; }

    MeterBallistics mBallistics;
    int32_t mMapping = kMappingPpm;
    bool mVertical = true;
    int32_t mPeakCursorSize = 0;
    bool mInvert = false;
    float mCursorFraction = 0.1f;
    std::optional<juce::Colour> mPeakColour;
};

// The factory for "softvumeter" and "imagevumeter": reads the parameter, builds the view and
// lets it read its XML.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateSoftVuMeter(DeclarativeUI::WidgetRequest& ioRequest);
std::unique_ptr<DeclarativeUI::SmartComponent> CreateImageVuMeter(DeclarativeUI::WidgetRequest& ioRequest);
} // namespace Talvesk::JuceTalveskLib::Widgets
