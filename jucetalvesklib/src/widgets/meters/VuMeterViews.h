#pragma once
// The two views of IVuMeter: SoftVuMeter draws a track in colour zones (a base zone, zones in XML
// order, an optional clipping zone that takes the whole meter), with backlight, glow and
// separations; ImageVuMeter draws a cropped image or a frame of an image strip, with its peak
// from a peak image or from pieces of a peak strip.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/meters/IVuMeter.h"
#include "jucetalvesklib/src/widgets/meters/ImageMeterDrawing.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
struct ColourZone
{
    float mThreshold = 0.f;
    juce::Colour mColour;
    juce::Colour mGradientColour;
    bool mHasGradient = false;
};

class SoftVuMeter : public IVuMeter
{
public:
    SoftVuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                int32_t inParamId);

    void InitMeterFromXML(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder) override;
    bool NeedsRepaint(float inOld, float inNew, bool inIsPeak) override;
    void Draw(juce::Graphics& ioGraphics) override;
    // "backlight", "glow", "glow-alpha" and "separation-thickness" on top of the component's own.
    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

    // What the two threshold slots do; an index outside the zones is ignored.
    void SetZoneThresholdDb(double inDb, int inIndex);
    void SetZoneThreshold(double inValue, int inIndex);

    const std::vector<ColourZone>& GetZones() const { return mZones; }
    const std::optional<ColourZone>& GetClippingZone() const { return mClippingZone; }
    float GetBacklight() const { return mBacklight; }
    float GetGlow() const { return mGlow; }
    float GetGlowAlpha() const { return mGlowAlpha; }
    float GetSeparationThickness() const { return mSeparationThickness; }
    // Each of red, green and blue becomes trunc(255 - (255 - c) / (backlight + 1)).
    static juce::Colour Lighten(juce::Colour inColour, float inBacklight);

protected:
    std::vector<ColourZone> mZones;
    std::optional<ColourZone> mClippingZone;

private:
    friend struct SoftVuMeterRowList;

    ColourZone BaseZone();
    void DrawSegment(juce::Graphics& ioGraphics, float inFrom, float inTo, const ColourZone& inZone,
                     bool inFirst);

    // Set from the meter's rows.
    float mBacklight;
    float mGlow;
    float mGlowAlpha;
    float mSeparationThickness;
};

class ImageVuMeter : public IVuMeter
{
public:
    using IVuMeter::IVuMeter;

    void InitMeterFromXML(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder) override;
    bool NeedsRepaint(float inOld, float inNew, bool inIsPeak) override;
    void OnLevelChanged() override;
    void OnPeakChanged() override;
    void Draw(juce::Graphics& ioGraphics) override;

    // Registers the meter image and the peak image or strip; throws CException when one is
    // missing.
    void LoadImages(const std::string& inImagePath, int32_t inCount, const std::string& inPeakPath,
                    int32_t inOverlap);

    int32_t GetImageCount() const { return mImageCount; }
    int32_t GetFrameIndex() const { return mFrameIndex; }
    int32_t GetPeakIndex() const { return mPeakIndex; }
    const std::vector<PeakPiece>& GetPeakPieces() const { return mPieces; }

    // clamp(trunc(n x value), 0, n - 1): the frame (+ 1) or the peak piece (- 1) a value selects.
    static int32_t StripIndex(int32_t inCount, float inValue);

private:
    int32_t mImageCount = 0;
    int32_t mFrameIndex = 1;
    std::vector<PeakPiece> mPieces;
    int32_t mPeakIndex = -1;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
