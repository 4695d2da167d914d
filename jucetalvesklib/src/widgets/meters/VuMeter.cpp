/*
 * Animates a level and a held peak from one parameter. Create turns the attributes into Settings,
 * builds the meter and loads its images; after that, model updates and timer ticks both run
 * Update. Update eases the level, picks up a new peak, counts down on ticks and then calls
 * UpdateLevel and UpdatePeak. These steps share mLevel, mPeak, mStep and the two counters, so
 * their order matters. Draw only hands the resulting state to DrawImageMeter.
 */
#include "jucetalvesklib/src/widgets/meters/VuMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/meters/MeterCurve.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Smaller movements cause no repaint: on a bar of 1000 pixels this is a hundredth of a pixel.
constexpr float kRepaintEpsilon = 0.00001f;

// Saturating conversion for numbers from attributes: NaN gives 0 and values beyond the int32 range
// give the nearest limit, because a plain cast would be undefined for them.
int32_t Truncated(double inValue)
{
    if (!(inValue > static_cast<double>(std::numeric_limits<int32_t>::min())))
        return inValue != inValue ? 0 : std::numeric_limits<int32_t>::min();
    if (inValue >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(inValue);
}
} // namespace

VuMeter::VuMeter(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 int32_t inParamId, const Settings& inSettings)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mSettings(inSettings)
{
    // Without a falling level or a peak nothing moves by itself, so model updates alone are enough
    // and no timer runs.
    if (mSettings.mGoBackToZero || mSettings.mShowPeak)
        startTimer(kMeterTickMs);
}

VuMeter::~VuMeter()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::SmartComponent> VuMeter::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const auto& numbers = shared.mDoubleConstants;
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // Each numeric attribute below goes through this, so they share the same style node, constants
    // and upper limit.
    const auto number = [&](const char* inName, double inDefault) {
        return XMLUtils::GetDoubleAttribute(inName, &node, style, inDefault, numbers, kMax);
    };
    const DrawableXml::Reader read(&node, style, shared);
    Settings settings;
    settings.mVertical = !XMLUtils::GetBoolAttribute("horizontal", &node, style, false);
    settings.mInvert = XMLUtils::GetBoolAttribute("invert", &node, style, false);
    settings.mGoBackToZero = XMLUtils::GetBoolAttribute("go-back-to-zero", &node, style, true);
    // Integer division to whole ticks: the default 400 ms gives 10, and 100 ms gives 2.
    settings.mFallTicks = Truncated(number("time-to-zero", 400.0)) / kMeterTickMs;
    // Without this attribute the other peak attributes are not read, and the defaults of Settings
    // keep the peak off.
    if (read.Find("show-peak") != nullptr)
    {
        settings.mShowPeak = XMLUtils::GetBoolAttribute("show-peak", &node, style, false);
        settings.mPeakCursorSize = Truncated(number("peak-cursor-size", 3.0));
        settings.mPeakHoldTicks = Truncated(number("time-show-peak", 400.0)) / kMeterTickMs;
    }
    settings.mEdgeSize = Truncated(number("edge-size", 4.0));
    settings.mUseParamMapping = XMLUtils::GetBoolAttribute("use-param-mapping", &node, style, false);
    const std::string image = read.Text("fg-image").value_or(std::string());
    // The default depends on the image: a given image without a count is a single picture, and no
    // image means no frames.
    settings.mImageCount = Truncated(number("image-nb", image.empty() ? 0.0 : 1.0));
    const int32_t overlap = Truncated(number("peak-image-overlap", 0.0));
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    auto meter = std::make_unique<VuMeter>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId, settings);
    // The count and the orientation must already be in the meter's settings here, as LoadImages
    // reads them from there.
    meter->LoadImages(image, read.Text("peak-image").value_or(std::string()), overlap);
    if (const auto* edge = read.Find("edge-color"))
        meter->mSettings.mEdgeColour = AColour::GetColourFromAttribute(edge, shared);
    return meter;
}

void VuMeter::LoadImages(const std::string& inImagePath, const std::string& inPeakPath, int32_t inOverlap)
{
    LoadMeterImages(*this, inImagePath, mSettings.mImageCount, inPeakPath, inOverlap, mSettings.mVertical, true,
                    mPieces);
}

void VuMeter::UpdateAfterChildrenLoading()
{
    // Turns the cursor size from pixels into a fraction of the length: 3 on a length of 60 gives
    // 0.05. With a length of zero the earlier fraction stays and the division is avoided.
    const int length = mSettings.mVertical ? getHeight() : getWidth();
    if (length > 0)
        mCursorFraction = static_cast<float>(mSettings.mPeakCursorSize) / static_cast<float>(length);
}

void VuMeter::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The pieces are fetched again at each layout. Frames in the strip count from 1, so piece 0
    // takes frame 1; the order of mPieces must therefore match the strip.
    const std::string key = GetImagePath("peak-image");
    if (!key.empty())
        for (size_t i = 0; i < mPieces.size(); ++i)
            mPieces[i].mImage = TalveskImageManager::GetInstance()->GetImageFromStrip(key, static_cast<int32_t>(i) + 1);
    // At least one pixel remains however small the scale: size 4 at scale 1.5 gives 6, at scale
    // 0.1 it gives 1.
    mEdgePixels = std::max(1, static_cast<int32_t>(GetScaleFactor() * static_cast<float>(mSettings.mEdgeSize)));
}

float VuMeter::MappedValue() const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return 0.f;
    const float value = controller->GetValue();
    // By default the value is taken as a linear amplitude, so 0.1 gives position 0.5.
    if (!mSettings.mUseParamMapping)
        return ToPpmPosition(value);
    const MappingTools::ValueMapping& mapping = controller->GetValueMapping();
    const float range = mapping.GetMax() - mapping.GetMin();
    // A mapping without a range has no position to give.
    return range != 0.f ? mapping.ToValue(value) / range : 0.f;
}

void VuMeter::UpdateViewFromModel(int32_t)
{
    GuardUi("VuMeter update", [&] {
        // The target is stored before Update runs, so the new value already counts in this pass.
        // Only the peak display eases towards mTarget; otherwise it is not needed.
        if (mSettings.mShowPeak)
            mTarget = MappedValue();
        Update(false);
    });
}

void VuMeter::timerCallback()
{
    GuardUi("VuMeter tick", [&] { Update(true); });
}

// While the meter is hidden the level and peak still advance; only the repaint request is dropped.
void VuMeter::AskRepaint()
{
    if (isShowing())
        repaint();
}

void VuMeter::Update(bool inFromTimer)
{
    const int32_t n = mSettings.mImageCount;
    const float before = mLevel;
    // A rise is taken at once, a fall covers a fifth of the gap per update: from 0.8 towards 0.3
    // the level goes to 0.7.
    if (mSettings.mShowPeak)
        mLevel = mLevel > mTarget ? mLevel + (mTarget - mLevel) * 0.2f : mTarget;
    if (n > 1)
    {
        // StripIndex counts from 0 and mFrameIndex from 1: level 0.55 with 10 frames gives index 5
        // and frame 6. A strip is repainted only when the frame changes, since smaller movements
        // look the same.
        const int32_t frame = StripIndex(n, mLevel) + 1;
        if (frame != mFrameIndex)
            AskRepaint();
        mFrameIndex = frame;
    }
    else if (std::abs(mLevel - before) > kRepaintEpsilon)
        AskRepaint();

    if (mSettings.mShowPeak)
    {
        if (mLevel > mPeak)
        {
            // Positions above 0 dB exceed 1, so the peak is clamped; while the level stays above
            // 1, each update renews the hold.
            mPeak = std::clamp(mLevel, 0.f, 1.f);
            // Hold and fall share one counter: with 10 ticks each it starts at 20, and UpdatePeak
            // leaves the peak still until it has come down to 10.
            mHoldCounter = mSettings.mPeakHoldTicks + mSettings.mFallTicks;
            // The lowest frame gives -1, the same value as a meter without images.
            mPeakIndex = n > 0 ? StripIndex(n, mPeak) - 1 : -1;
        }
        // Spreads the gap between peak and level over the ticks left, but never over more than the
        // fall time: peak 0.8, level 0.3 and counter 20 with 10 fall ticks give a step of 0.05.
        // The lower bound of 1 prevents a division by zero. UpdateLevel uses the same mStep unless
        // a new maximum replaces it.
        const int32_t divider = mHoldCounter < 1 ? 1 : std::min(mHoldCounter, mSettings.mFallTicks);
        mStep = mSettings.mFallTicks <= 0 || divider <= 0 ? mPeak - mLevel
                                                          : (mPeak - mLevel) / static_cast<float>(divider);
    }
    if (inFromTimer)
    {
        // Counted down before the two calls below, so that both act on the count of the current
        // tick. A negative counter means that its fall is over.
        --mFallCounter;
        --mHoldCounter;
    }
    UpdateLevel();
    UpdatePeak();
}

void VuMeter::UpdateLevel()
{
    const float before = mLevel;
    float v = MappedValue();
    if (!mSettings.mGoBackToZero)
        mLevel = v;
    else
    {
        // A new maximum restarts the fall with a step that reaches zero in mFallTicks: 0.8 over 10
        // ticks gives 0.08. The first step is taken in this same call, leaving 0.72.
        if (v > mLevel)
        {
            mLevel = v;
            mFallCounter = mSettings.mFallTicks;
            mStep = v / static_cast<float>(std::max(mSettings.mFallTicks, 1));
        }
        else
            v = mLevel;
        if (mFallCounter >= 0)
        {
            mLevel = v - mStep;
            if (mLevel < 0.f)
            {
                // Ends the fall early, so later updates leave the level at zero until a larger
                // value arrives.
                mLevel = 0.f;
                mFallCounter = -1;
            }
        }
    }
    if (std::abs(mLevel - before) > kRepaintEpsilon)
        AskRepaint();
}

void VuMeter::UpdatePeak()
{
    // Below 0 the fall is finished; above mFallTicks the peak is still being held.
    if (!mSettings.mShowPeak || mHoldCounter < 0 || mHoldCounter > mSettings.mFallTicks)
        return;
    const float before = mPeak;
    mPeak -= mStep;
    // The negated test also catches NaN, so a bad peak ends at 0 and does not linger.
    if (!(mPeak > 0.f))
    {
        mPeak = 0.f;
        mHoldCounter = -1;
    }
    else if (mHoldCounter == 0)
    {
        // The time is used up but the peak is still above zero. Putting the counter back to 1
        // keeps the next tick inside the range accepted above, so the peak goes on moving.
        mHoldCounter = 1;
        mStep = (mPeak - mLevel) / static_cast<float>(std::max(mSettings.mFallTicks, 1));
    }
    const int32_t n = mSettings.mImageCount;
    if (n > 1)
    {
        const int32_t index = StripIndex(n, mPeak) - 1;
        if (index != mPeakIndex)
            AskRepaint();
        mPeakIndex = index;
    }
    else if (std::abs(mPeak - before) > kRepaintEpsilon)
        AskRepaint();
}

void VuMeter::Draw(juce::Graphics& ioGraphics)
{
    // The look is a snapshot for one drawing pass; only the pieces are passed by pointer, which is
    // valid because mPieces outlives the call.
    ImageMeterLook look;
    look.mImageCount = mSettings.mImageCount;
    look.mFrameIndex = mFrameIndex;
    look.mPeakIndex = mPeakIndex;
    look.mCursorFraction = mCursorFraction;
    look.mVertical = mSettings.mVertical;
    look.mInvert = mSettings.mInvert;
    look.mShowPeak = mSettings.mShowPeak;
    look.mLevel = mLevel;
    look.mPeak = mPeak;
    look.mPieces = &mPieces;
    look.mFillWithoutImages = true;
    look.mEdgeColour = mSettings.mEdgeColour;
    look.mEdgePixels = mEdgePixels;
    DrawImageMeter(ioGraphics, *this, look);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
