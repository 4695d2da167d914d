/*
 * Creates two kinds of level meter from XML and paints them: one as a track of coloured zones, the
 * other from images. A factory reads the parameter id, constructs the view and then runs its XML
 * initialisation, which fills the zones or loads the images. Afterwards both views work from the
 * level and peak held in the inherited mBallistics. NeedsRepaint compares an old value with a new
 * one and filters out changes that would not show, and Draw turns the current values into pixels.
 * The image view also caches a frame index and a peak index, which its change hooks update before
 * the repaint test runs.
 */
#include "jucetalvesklib/src/widgets/meters/VuMeterViews.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/VuMeterListVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Gradient.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Changes up to this size on the 0 to 1 scale are treated as no change.
constexpr float kVuMeterViewsRepaintEpsilon = 0.00001f;

// View needs a constructor taking name, generator and parameter id, plus InitMeterFromXML. The XML
// is read after construction, when the object is complete and the view's own override can run. The
// builder doubles as the parameter controller generator.
template <typename View>
std::unique_ptr<DeclarativeUI::SmartComponent> CreateMeter(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(), "param");
    auto meter = std::make_unique<View>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId);
    meter->InitMeterFromXML(ioRequest.mNode, ioRequest.mBuilder);
    return meter;
}

float Clamp01(float inValue)
{
    return std::clamp(inValue, 0.f, 1.f);
}

// The default threshold passes through MapThreshold just like a written one, so it must be given
// in the attribute's units, not as a meter position. The stored result is what Draw compares
// directly with the level.
ColourZone ReadZone(const XMLUtils::Node& inElement, float inDefaultThreshold, const IVuMeter& inMeter,
                    DeclarativeUI::SShared& ioShared)
{
    ColourZone zone;
    zone.mColour = GetRequiredColourAttribute("color", &inElement, nullptr, ioShared, "");
    const double threshold = XMLUtils::GetDoubleAttribute("threshold", &inElement, nullptr, inDefaultThreshold,
                                                          ioShared.mDoubleConstants,
                                                          std::numeric_limits<double>::max());
    zone.mThreshold = inMeter.MapThreshold(threshold);
    // Without this attribute mHasGradient stays false and mGradientColour is not used for drawing.
    if (const auto* gradient = XMLUtils::FindAttribute("gradient-color", &inElement, nullptr))
    {
        zone.mGradientColour = AColour::GetColourFromAttribute(gradient, ioShared);
        zone.mHasGradient = true;
    }
    return zone;
}

// The elements of one name among the meter's children, else among its style's.
std::vector<const XMLUtils::Node*> ZoneElements(const XMLUtils::Node& inNode, const XMLUtils::Node* inStyle,
                                                const char* inName)
{
    // These pointers refer into the XML tree, so use them while the meter's node and its style are
    // still alive.
    std::vector<const XMLUtils::Node*> found;
    for (const XMLUtils::Node& child : XMLUtils::NamedChildRange(&inNode, inName))
        found.push_back(&child);
    // The two sources are not merged: one matching child on the meter hides all those of the
    // style, so a meter with one zone and a style with three gives one zone.
    if (found.empty() && inStyle != nullptr)
        for (const XMLUtils::Node& child : XMLUtils::NamedChildRange(inStyle, inName))
            found.push_back(&child);
    return found;
}

} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> CreateSoftVuMeter(DeclarativeUI::WidgetRequest& ioRequest)
{
    // The zones are read from the meter's own child elements.
    ioRequest.mBuildChildren = false;
    return CreateMeter<SoftVuMeter>(ioRequest);
}

// Unlike the soft meter, this one leaves mBuildChildren as the request has it.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateImageVuMeter(DeclarativeUI::WidgetRequest& ioRequest)
{
    return CreateMeter<ImageVuMeter>(ioRequest);
}

// ---- SoftVuMeter ----

// The meter's look, read when it is built and held by its table; a write repaints.
struct SoftVuMeterRowList
{
    // One list, built on the first call, serves the constructor's defaults, the attribute table
    // and the XML reading, so a name or default changed here changes for all three.
    static const DeclarativeUI::AttributeRows<SoftVuMeter>& Get()
    {
        using M = SoftVuMeter;
        using namespace VuMeterListVocabulary;
        static const DeclarativeUI::AttributeRows<M> rows = {
            DeclarativeUI::Row(kBacklightAttributeName, &M::mBacklight, 0.f),
            DeclarativeUI::Row(kGlowAttributeName, &M::mGlow, 0.f),
            DeclarativeUI::Row(kGlowAlphaAttributeName, &M::mGlowAlpha, 0.2f),
            DeclarativeUI::Row(kSeparationThicknessAttributeName, &M::mSeparationThickness, 1.f),
        };
        return rows;
    }
};

SoftVuMeter::SoftVuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                         int32_t inParamId)
    : IVuMeter(inName, inGenerator, inParamId)
{
    // The four look fields have no initialiser in the class, so they must get their defaults here,
    // before anything reads them.
    DeclarativeUI::ResetRows(SoftVuMeterRowList::Get(), *this);
}

const DeclarativeUI::AttributesTable& SoftVuMeter::GetAttributes() const
{
    // The lambda runs once, for the first meter that asks, and later meters share its table.
    // Nothing specific to one instance may therefore go into it; `this` serves to reach the base
    // class's attributes.
    static const DeclarativeUI::AttributesTable sTable = [this] {
        DeclarativeUI::AttributesTable table("softvumeter", SmartComponent::GetAttributes());
        DeclarativeUI::AddRows(SoftVuMeterRowList::Get(), table);
        return table;
    }();
    return sTable;
}

// Call this once per meter: zones are appended to mZones without clearing it, so a second call
// would double them. They keep their XML order and are not sorted, while Draw relies on ascending
// thresholds.
void SoftVuMeter::InitMeterFromXML(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder)
{
    IVuMeter::InitMeterFromXML(inNode, ioBuilder);
    DeclarativeUI::SShared& shared = ioBuilder.GetShared();
    const Node* style = StyleOf(inNode, ioBuilder);
    DeclarativeUI::ApplyRows(SoftVuMeterRowList::Get(), DeclarativeUI::RowSource(&inNode, shared), *this);
    for (const Node* element : ZoneElements(inNode, style, "optionalcolor"))
        mZones.push_back(ReadZone(*element, 0.f, *this, shared));
    // Only the first clipping element counts. With none, mClippingZone stays empty and the meter
    // never switches to a clipping colour.
    const std::vector<const Node*> clipping = ZoneElements(inNode, style, "optionalclippingcolor");
    if (!clipping.empty())
        mClippingZone = ReadZone(*clipping.front(), 1.f, *this, shared);
}

// Returns true once one of the two threshold slots is registered under its name; other names go on
// to the component. Both slots take the value first and the zone index second.
bool SoftVuMeter::CreateSlot(const std::string& inName)
{
    if (inName == "SetOptionalColorThresholdDB")
    {
        RegisterSlot<void(double, int)>(inName, [this](double inDb, int inIndex) {
            GuardUi("SoftVuMeter SetOptionalColorThresholdDB", [&] { SetZoneThresholdDb(inDb, inIndex); });
        });
        return true;
    }
    if (inName == "SetOptionalColorThreshold")
    {
        RegisterSlot<void(double, int)>(inName, [this](double inValue, int inIndex) {
            GuardUi("SoftVuMeter SetOptionalColorThreshold", [&] { SetZoneThreshold(inValue, inIndex); });
        });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

// Uses the same mapping as the XML thresholds. The zones are not reordered, so the new value
// should stay between those of its neighbours.
void SoftVuMeter::SetZoneThresholdDb(double inDb, int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mZones.size())
        return;
    mZones[static_cast<size_t>(inIndex)].mThreshold = MapThreshold(inDb);
}

// Takes a value already on the meter's scale rather than in dB. Only the PPM mapping needs a
// conversion; otherwise the value is stored as it is.
void SoftVuMeter::SetZoneThreshold(double inValue, int inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mZones.size())
        return;
    mZones[static_cast<size_t>(inIndex)].mThreshold =
        mMapping == kMappingPpm ? ToPpmPosition(static_cast<float>(inValue)) : static_cast<float>(inValue);
}

bool SoftVuMeter::NeedsRepaint(float inOld, float inNew, bool)
{
    // A fall to zero repaints even within one pixel, so that no remainder of the bar stays: at 200
    // pixels, 0.004 and 0 both truncate to pixel 0 and would fail the next test.
    if (inNew == 0.f && inOld != 0.f)
        return true;
    const float length = static_cast<float>(mVertical ? getHeight() : getWidth());
    // Only a move to another whole pixel shows. At 200 pixels, 0.501 to 0.504 stays on pixel 100
    // and is skipped, while 0.504 to 0.506 reaches 101. Level and peak share this test.
    if (std::trunc(length * inNew) == std::trunc(length * inOld))
        return false;
    return std::abs(inOld - inNew) > kVuMeterViewsRepaintEpsilon;
}

// Moves each channel towards white and keeps alpha. With a backlight of 1 the distance to 255 is
// halved: 55 becomes 255 - 200 / 2 = 155. A backlight of 0 changes nothing, and callers here pass
// only positive values.
juce::Colour SoftVuMeter::Lighten(juce::Colour inColour, float inBacklight)
{
    const auto lighten = [&](juce::uint8 inChannel) {
        const float value = 255.f - (255.f - static_cast<float>(inChannel)) / (inBacklight + 1.f);
        return static_cast<juce::uint8>(std::clamp(std::trunc(value), 0.f, 255.f));
    };
    return juce::Colour(lighten(inColour.getRed()), lighten(inColour.getGreen()), lighten(inColour.getBlue()),
                        inColour.getAlpha());
}

// Rebuilt on each Draw, so it follows the current foreground and background. Its threshold stays 0
// and is not read, because this zone starts at the bottom of the scale.
ColourZone SoftVuMeter::BaseZone()
{
    ColourZone zone;
    const FilledDrawable& foreground = std::as_const(*this).GetForeground();
    zone.mColour = foreground.GetColour();
    // An angular foreground shades the first zone from its colour to the background's.
    if (foreground.GetGradient().mType == Gradient::kAngular)
    {
        zone.mHasGradient = true;
        zone.mGradientColour = std::as_const(*this).GetBackground().GetColour();
    }
    return zone;
}

void SoftVuMeter::Draw(juce::Graphics& ioGraphics)
{
    const float level = Clamp01(mBallistics.mLevel);
    const float peak = Clamp01(mBallistics.mPeak);
    // Unlike the zone tests this one includes equality, and it looks at the peak too. With a
    // threshold of 0.9, a level of 0.4 and a peak of 0.95 the bar still has the clipping colour,
    // until the peak drops as well.
    const bool clipping = mClippingZone.has_value() && mClippingZone->mThreshold <= std::max(level, peak);
    const ColourZone base = BaseZone();

    // A level exactly on a threshold stays in the zone below it: every test is strict.
    bool last = mZones.empty() || !(level > mZones.front().mThreshold);
    float end = last ? level : mZones.front().mThreshold;
    // Must run even at level 0, because the first segment also paints the track's background.
    DrawSegment(ioGraphics, 0.f, end, clipping ? *mClippingZone : base, true);
    // Each pass draws one zone up to the next threshold or to the level, whichever comes first.
    // With thresholds 0.5 and 0.8, a level of 0.9 gives base 0 to 0.5, zone 0 from 0.5 to 0.8 and
    // zone 1 from 0.8 to 0.9; a level of 0.6 ends in zone 0.
    for (size_t i = 0; i < mZones.size() && !last; ++i)
    {
        const float from = end;
        if (i + 1 < mZones.size() && level > mZones[i + 1].mThreshold)
            end = mZones[i + 1].mThreshold;
        else
        {
            end = level;
            last = true;
        }
        DrawSegment(ioGraphics, from, end, clipping ? *mClippingZone : mZones[i], false);
    }

    // The peak cursor appears only while it stands strictly above the bar.
    if (!(mBallistics.mShowPeak && peak > mBallistics.mLevel))
        return;
    juce::Colour tint = clipping ? mClippingZone->mColour : mPeakColour.value_or(base.mColour);
    // The last zone the peak has passed gives the tint, unless mPeakColour is set. Stopping at the
    // first zone not passed again relies on ascending thresholds.
    for (const ColourZone& zone : mZones)
    {
        if (!(peak > zone.mThreshold))
            break;
        tint = mPeakColour.value_or(zone.mColour);
    }
    const int width = getWidth();
    const int height = getHeight();
    juce::Rectangle<int> box;
    if (mVertical)
    {
        // The cursor is centred on the peak, and y grows downwards, hence 1 - peak. With height
        // 128, fraction 0.03125 and peak 0.75, h is 4 and the box runs from y 30 to 34.
        const int h = static_cast<int>(mCursorFraction * static_cast<float>(height));
        const float p = mInvert ? peak : 1.f - peak;
        const int w = static_cast<int>((1.f - 2.f * mGlow) * static_cast<float>(width));
        box = {(width - w) / 2, static_cast<int>(static_cast<float>(height) * p) - h / 2, w, h};
    }
    else
    {
        const int w = static_cast<int>(static_cast<float>(width) * mCursorFraction);
        const float p = mInvert ? 1.f - peak : peak;
        const int h = static_cast<int>((1.f - 2.f * mGlow) * static_cast<float>(height));
        box = {static_cast<int>(p * static_cast<float>(width)) - w / 2, (height - h) / 2, w, h};
    }
    if (mBacklight <= 0.f)
        ioGraphics.setColour(tint);
    else
    {
        // The gradient runs across the meter, not along it, so the light band in the middle lines
        // up with the one in the backlit bar.
        const juce::Point<float> start(static_cast<float>(box.getX()), static_cast<float>(box.getBottom()));
        const juce::Point<float> stop = mVertical
                                            ? juce::Point<float>(static_cast<float>(box.getRight()), start.y)
                                            : juce::Point<float>(start.x, static_cast<float>(box.getY()));
        juce::ColourGradient gradient(tint, start, tint, stop, false);
        gradient.addColour(0.5, Lighten(tint, mBacklight));
        ioGraphics.setGradientFill(gradient);
    }
    ioGraphics.fillRect(box);
}

// inFrom and inTo are fractions of the meter's length, counted from its zero end. The segment with
// inFirst set must be drawn before the others.
void SoftVuMeter::DrawSegment(juce::Graphics& ioGraphics, float inFrom, float inTo, const ColourZone& inZone,
                              bool inFirst)
{
    float from = inFrom;
    float to = inTo;
    // A vertical meter grows upwards, a horizontal one to the right; invert turns both round.
    if (mVertical != mInvert)
    {
        from = 1.f - from;
        to = 1.f - to;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    juce::Rectangle<float> track;
    if (mVertical)
    {
        // mGlow is the share of the width left free on each side: 0.1 leaves 80 percent for the
        // track, and 0.5 would leave none.
        const float tw = (1.f - 2.f * mGlow) * width;
        track = {(width - tw) * 0.5f, 0.f, tw, height};
    }
    else
    {
        const float th = (1.f - 2.f * mGlow) * height;
        track = {0.f, (height - th) * 0.5f, width, th};
    }
    const float s = mSeparationThickness;
    juce::Rectangle<float> stretch;
    if (mVertical)
    {
        // On an upright meter half the separation is taken from each side of a boundary. With
        // height 100 and thickness 1, the segment 0.5 to 0.8 covers y 20.5 to 49.5, and the next
        // one starts at 19.5, leaving a gap of 1. The first segment has no neighbour below, so it
        // keeps its full start.
        const float a = height * from - (inFirst ? 0.f : s / 2.f);
        const float b = height * to + s / 2.f;
        stretch = {track.getX(), std::min(a, b), track.getWidth(), std::abs(b - a)};
    }
    else
    {
        const float a = width * from - s / 2.f;
        const float b = width * to + s / 2.f;
        // Flipping can put either end first, so min and abs keep the rectangle's size from going
        // negative.
        stretch = {std::min(a, b), track.getY(), std::abs(b - a), track.getHeight()};
    }
    {
        // The rounded clip lasts for this block only; the glow and the border below are drawn
        // without it.
        juce::Graphics::ScopedSaveState saved(ioGraphics);
        const float corner = GetCornerSize();
        if (corner > 0.f)
        {
            juce::Path rounded;
            rounded.addRoundedRectangle(track, corner);
            ioGraphics.reduceClipRegion(rounded);
        }
        // Filling the track again for a later segment would wipe out those already drawn.
        if (inFirst)
        {
            ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
            ioGraphics.fillRect(track);
        }
        if (mBacklight <= 0.f)
        {
            // The zone's own gradient is used only without backlight. Its main colour sits at the
            // top or right end of the segment, whichever way the meter is inverted.
            if (inZone.mHasGradient)
            {
                const juce::Point<float> start = mVertical ? stretch.getTopLeft() : stretch.getTopRight();
                const juce::Point<float> stop = mVertical ? stretch.getBottomLeft() : stretch.getTopLeft();
                ioGraphics.setGradientFill(
                    juce::ColourGradient(inZone.mColour, start, inZone.mGradientColour, stop, false));
            }
            else
                ioGraphics.setColour(inZone.mColour);
        }
        else
        {
            const juce::Point<float> start = stretch.getBottomLeft();
            const juce::Point<float> stop = mVertical ? stretch.getBottomRight() : stretch.getTopLeft();
            juce::ColourGradient gradient(inZone.mColour, start, inZone.mColour, stop, false);
            gradient.addColour(0.5, Lighten(inZone.mColour, mBacklight));
            ioGraphics.setGradientFill(gradient);
        }
        ioGraphics.fillRect(stretch);
    }
    if (mGlow > 0.f)
    {
        // The glow keeps the zone's colour with its alpha scaled: an opaque zone at 0.2 gives 255
        // x 0.2 = 51. Both limits keep the result valid for the cast to a byte.
        const float alpha = std::min(255.f, std::round(static_cast<float>(inZone.mColour.getAlpha()) * mGlowAlpha));
        const juce::Colour glow = inZone.mColour.withAlpha(static_cast<juce::uint8>(std::max(alpha, 0.f)));
        juce::Rectangle<float> area;
        juce::Point<float> start;
        juce::Point<float> stop;
        if (mVertical)
        {
            area = {0.f, stretch.getY(), width, stretch.getHeight()};
            start = {0.f, stretch.getBottom()};
            stop = {width, stretch.getBottom()};
        }
        else
        {
            area = {stretch.getX(), 0.f, stretch.getWidth(), height};
            start = {stretch.getX(), height};
            stop = {stretch.getX(), 0.f};
        }
        juce::ColourGradient gradient(juce::Colours::transparentBlack, start, juce::Colours::transparentBlack, stop,
                                      false);
        // The glow rises from transparent at the outer edge to full at the track's edge, stays
        // level across the track and fades out on the other side. It is therefore laid over the
        // bar as well.
        gradient.addColour(static_cast<double>(mGlow), glow);
        gradient.addColour(1.0 - static_cast<double>(mGlow), glow);
        ioGraphics.setGradientFill(gradient);
        ioGraphics.fillRect(area);
    }
    // Repeated after each segment, because the next segment's fill can cover a border drawn
    // earlier.
    DrawBorder(ioGraphics);
}

// ---- ImageVuMeter ----

int32_t ImageVuMeter::StripIndex(int32_t inCount, float inValue)
{
    // The namespace is needed: an unqualified call would find this member itself and recurse
    // without end.
    return Widgets::StripIndex(inCount, inValue);
}

void ImageVuMeter::InitMeterFromXML(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder)
{
    // The base goes first, since the steps below use the inherited mVertical and mBallistics.
    IVuMeter::InitMeterFromXML(inNode, ioBuilder);
    DeclarativeUI::SShared& shared = ioBuilder.GetShared();
    const Node* style = StyleOf(inNode, ioBuilder);
    const ExpressionVariables variables(shared.mDoubleConstants);
    const int32_t count = XMLUtils::GetIntAttributeWithVariables("image-nb", &inNode, style, 0, variables,
                                                                 std::numeric_limits<int32_t>::max());
    const DrawableXml::Reader read(&inNode, style, shared);
    const std::string image = read.Text("fg-image").value_or(std::string());
    const int32_t overlap = read.Int("peak-image-overlap").value_or(0);
    LoadImages(image, count, read.Text("peak-image").value_or(std::string()), overlap);
    // Without a hold time there is no peak to show.
    SetShowPeak(mBallistics.mPeakHoldTicks > 0);
}

void ImageVuMeter::LoadImages(const std::string& inImagePath, int32_t inCount, const std::string& inPeakPath,
                              int32_t inOverlap)
{
    // The count decides the mode everywhere else: up to 1 means a single image, more means a strip
    // of frames. mPieces is handed over to be filled and is later read by Draw.
    mImageCount = inCount;
    LoadMeterImages(*this, inImagePath, inCount, inPeakPath, inOverlap, mVertical, false, mPieces);
}

bool ImageVuMeter::NeedsRepaint(float inOld, float inNew, bool inIsPeak)
{
    const int32_t n = mImageCount;
    // A single image follows the value continuously, so any real change counts. A strip changes
    // only with its index: with 10 frames, 0.42 to 0.48 stays at index 4, while 0.52 selects 5.
    if (n <= 1)
        return std::abs(inOld - inNew) > kVuMeterViewsRepaintEpsilon;
    // The index the old value selected: the hooks have already moved to the new one.
    if (inIsPeak)
        return StripIndex(n, inNew) - 1 != StripIndex(n, inOld) - 1;
    return StripIndex(n, inNew) + 1 != StripIndex(n, inOld) + 1;
}

// Frames are numbered from 1: with 60 frames, level 0 gives 1, 0.5 gives 31 and full level gives
// 60. A single image keeps the initial 1.
void ImageVuMeter::OnLevelChanged()
{
    if (mImageCount > 1)
        mFrameIndex = StripIndex(mImageCount, mBallistics.mLevel) + 1;
}

// The peak index is one below the strip index: with 10 frames, a peak of 0.55 gives 5 - 1 = 4. The
// lowest step gives -1, the same as the initial value.
void ImageVuMeter::OnPeakChanged()
{
    if (mImageCount > 1)
        mPeakIndex = StripIndex(mImageCount, mBallistics.mPeak) - 1;
}

// Gathers the current state into a fresh look for each paint. The pieces go by pointer and stay
// owned by the meter, and level and peak are passed without the clamping the soft meter applies.
void ImageVuMeter::Draw(juce::Graphics& ioGraphics)
{
    ImageMeterLook look;
    look.mImageCount = mImageCount;
    look.mFrameIndex = mFrameIndex;
    look.mPeakIndex = mPeakIndex;
    look.mCursorFraction = mCursorFraction;
    look.mVertical = mVertical;
    look.mInvert = mInvert;
    look.mShowPeak = mBallistics.mShowPeak;
    look.mLevel = mBallistics.mLevel;
    look.mPeak = mBallistics.mPeak;
    look.mPieces = &mPieces;
    DrawImageMeter(ioGraphics, *this, look);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
