#pragma once
// "vumeter": the older level meter with ballistics of its own. The level falls linearly back to
// zero over "time-to-zero" after each new maximum; the peak holds, then falls towards the level
// with the same step. Drawn from a meter image or strip, or without images as a bar in the
// background colour with an optional edge line. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/meters/ImageMeterDrawing.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class VuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    struct Settings
    {
        bool mVertical = true;
        bool mInvert = false;
        bool mGoBackToZero = true;
        int32_t mFallTicks = 10;
        bool mShowPeak = false;
        int32_t mPeakCursorSize = 3;
        int32_t mPeakHoldTicks = 10;
        int32_t mEdgeSize = 4;
        bool mUseParamMapping = false;
        int32_t mImageCount = 0;
        juce::Colour mEdgeColour{0x00ffffffu};
    };

    VuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
            const Settings& inSettings);
    ~VuMeter() override;

    // Throws CException for a missing image or a malformed boolean.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    void LoadImages(const std::string& inImagePath, const std::string& inPeakPath, int32_t inOverlap);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void timerCallback() override;
    // One update; the counters count only timer ticks.
    void Update(bool inFromTimer);
    // The parameter's value as a position: through its own mapping or the meter curve.
    float MappedValue() const;

    float GetLevel() const { return mLevel; }
    float GetPeak() const { return mPeak; }
    int32_t GetHoldCounter() const { return mHoldCounter; }
    const Settings& GetSettings() const { return mSettings; }
    int32_t GetEdgePixels() const { return mEdgePixels; }

private:
    void UpdateLevel();
    void UpdatePeak();
    void AskRepaint();

    Settings mSettings;
    float mTarget = 0.f;
    float mLevel = 0.f;
    float mPeak = 0.f;
    float mStep = 0.f;
    int32_t mFallCounter = 0;
    int32_t mHoldCounter = 0;
    int32_t mFrameIndex = 1;
    int32_t mPeakIndex = -1;
    float mCursorFraction = 0.1f;
    std::vector<PeakPiece> mPieces;
    int32_t mEdgePixels = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
