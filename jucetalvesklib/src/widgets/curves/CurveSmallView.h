#pragma once
// A small read-only view of a curve the engine keeps in a data parameter: n bipolar floats drawn
// left to right, optionally quantised into steps. Two live overlays show what the engine does
// with it: tracking (the curve lights up behind a moving position and fades) and remanence
// (short fading trails of up to 32 recent positions, with a dot at each head).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class CurveSmallView : public UI::SmartComponent, public UI::IViewControlled
{
public:
    static constexpr int kTrailCount = 32;
    static constexpr int kMaxAge = 100;

    CurveSmallView(const std::string& inName, const std::vector<int32_t>& inIds,
                   const std::vector<std::string>& inTitles, juce::Colour inColour,
                   UI::IParameterControllerGenerator* inGenerator);
    ~CurveSmallView() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    // Each channel moved toward white: c' = truncate(255 - (255 - c) * 0.71428573).
    static juce::Colour TrailColour(juce::Colour inColour);
    // The alpha of each trail path, newest first: 255, then 0.8 of the one before.
    static std::vector<int> TrailAlphas(int inCount);
    // The step count of a quantisation item index: 1 -> 16, ... 7 -> 2, else 0.
    static int StepCountOf(int inIndex);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;

    bool IsCurveParamDataValid() const;
    void UpdateQuantization();
    void UpdateRemanence();
    void UpdateTrackingAges();
    void UpdateTrackingGradient();

    // The curve index drawn at i with the current step count.
    int QuantisedIndex(int inIndex) const;
    // Pixel row of a curve value, clamped to the component.
    int PixelY(float inValue) const;

    int GetPointCount() const { return mPointCount; }
    int GetTrailLength() const { return mTrailLength; }
    int GetStepCount() const { return mStepCount; }
    int GetDirection() const { return mDirection; }
    int GetLastIndex() const { return mLastIndex; }
    const std::vector<int>& GetAges() const { return mAges; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const std::vector<juce::Path>& GetTrailPaths() const { return mTrailPaths; }
    const juce::Path& GetDotPath() const { return mDotPath; }
    juce::Colour GetTrailColourValue() const { return mTrailColour; }
    int32_t GetRoleId(size_t inRole) const { return mRoles.at(inRole); }

    enum Role : size_t
    {
        kCurve = 0,
        kTracking,
        kRemanence,
        kQuantization,
        kActive,
        kRoleCount
    };

protected:
    UI::IParameterController* RoleController(Role inRole) const;
    std::vector<float> ReadCurve() const;

private:
    float CurveAt(const std::vector<float>& inCurve, int inIndex) const;

    std::array<int32_t, kRoleCount> mRoles{-1, -1, -1, -1, -1};
    juce::Colour mColour;
    juce::Colour mTrailColour;
    int mPointCount = 0;
    float mHalfRange = 0.0f;
    int mTrailLength = 0;
    int mStepCount = 0;
    std::vector<int> mAges;
    int mDirection = 0;
    int mLastIndex = 0;
    int mReferenceHeight = 0;
    bool mActive = true;
    juce::Path mCurvePath;
    std::vector<juce::Path> mTrailPaths;
    juce::Path mDotPath;
    juce::ColourGradient mTrackingGradient;
};

// Registers "curve-small-view" with the widget factory; false when it was refused (logged).
bool RegisterCurveSmallViewWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
