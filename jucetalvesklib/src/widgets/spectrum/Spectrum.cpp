/*
 * Draws live stream levels as curves, gradients or filled areas over a frequency and dB grid. A
 * parameter change opens a reader for its stream and starts the timer; each tick pulls the readers
 * into mAnalysis and asks for a redraw when a frame completes. RenderOpenGL then draws the grid
 * and, stream by stream, turns levels into vertices and draws them, while Draw paints the text.
 * Both sides share the dB range, which auto scale widens during rendering, and the point count,
 * which layout sets from the width.
 */
#include "jucetalvesklib/src/widgets/spectrum/Spectrum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SpectrumVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kSpectrumSource = "jucetalvesklib/src/widgets/spectrum/Spectrum";

// False while either bound still holds an auto-scale start value. Each bound is compared with both
// sentinels, whichever side they ended up on.
bool IsFinite(float inTop, float inBottom)
{
    return inTop != Spectrum::kUnsetTop && inBottom != Spectrum::kUnsetBottom &&
           inTop != Spectrum::kUnsetBottom && inBottom != Spectrum::kUnsetTop;
}

// The colour attribute of stream k: the plain name for one stream, else name-1, name-2, ...
std::string Numbered(const char* inName, size_t inCount, size_t inIndex)
{
    // Numbering starts at 1: index 0 gives "spectrum-color" for one stream and "spectrum-color-1"
    // for two.
    return inCount < 2 ? std::string(inName) : std::string(inName) + "-" + std::to_string(inIndex + 1);
}

juce::Colour Argb(juce::uint32 inColour)
{
    return juce::Colour(inColour);
}
} // namespace

std::unique_ptr<UI::SmartComponent> Spectrum::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node& node = ioRequest.mNode;
    const std::string& name = ioRequest.mTitle;
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(&node, name, shared, "param");
    // An id of -1 stands for no parameter, so a list or a single id must be present.
    if (params.mIds.empty() && params.mId == -1)
        throw CException(name + ": Stream parameter ID is mandatory.", kSpectrumSource, 70);
    const float order = XMLUtils::GetFloatAttributeWithVariables(
        "alpha-mapping-order", &node, shared.GetStyleNode(&node), 4.0f, shared.mDoubleConstants,
        FLT_MAX);
    // The exponential mapping divides by exp(order) - 1, which is 0 for order 0.
    if (order == 0.0f)
        throw CException(name + ": Exponential mapping can't have 0 order (not defined)", kSpectrumSource,
                         76);
    const std::vector<int32_t> ids = params.mIds.empty() ? std::vector<int32_t>{params.mId} : params.mIds;
    auto spectrum = std::make_unique<Spectrum>(name, params.mGenerator, ids, order);
    spectrum->ReadAttributes(node, shared, ids.size());
    return spectrum;
}

// Even an empty id list gets one stream, so the per-stream vectors have an element to work with.
// Data checks come before the slots are registered, and an id without a controller passes them.
Spectrum::Spectrum(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inStreamIds, float inAlphaOrder, IClock& inClock,
                   const std::vector<bool>& inChecked)
    : UI::SmartComponent(inName), UI::IViewControlled(inGenerator, inStreamIds, this),
      mStreamIds(inStreamIds), mAnalysis(std::max<size_t>(inStreamIds.size(), 1)),
      mAlphaOrder(inAlphaOrder), mTimer([this] { TimerTick(); }, inClock)
{
    const size_t count = mAnalysis.GetStreamCount();
    // Pads the ids with -1, which UpdateViewFromModel treats as no parameter.
    mStreamIds.resize(count, -1);
    mRender.resize(count);
    mColours.assign(count, kDefaultColour);
    mOutlineColours.assign(count, kDefaultColour);
    // Streams beyond the end of inChecked are checked as well, so the default empty list checks
    // every id.
    for (size_t k = 0; k < inStreamIds.size(); ++k)
        if (const UI::IParameterController* controller =
                k >= inChecked.size() || inChecked[k] ? FindParamController(inStreamIds[k]) : nullptr)
            if (!controller->HoldsData())
                throw CException("Spectrum : " + controller->GetName() + " param must be a stream data.",
                                 kSpectrumSource, 120);

    using StringIndex = void(const std::string&, int);
    RegisterSlot<void(const std::string&)>(
        "SetSpectrumColor",
        [this](const std::string& inText)
        {
            // Recolours all streams at once; the outline colours stay as they are.
            std::fill(mColours.begin(), mColours.end(), ParseHexColour(inText).getARGB());
            TriggerOpenGLRepaint();
        });
    RegisterSlot<StringIndex>("SetSpectrumColorForIndex",
                              [this](const std::string& inText, int inIndex)
                              {
                                  if (const auto k = SlotIndex("SetSpectrumColorForIndex", inIndex))
                                      SetStreamColour(*k, ParseHexColour(inText).getARGB());
                              });
    RegisterSlot<StringIndex>("SetSpectrumOutlineColorForIndex",
                              [this](const std::string& inText, int inIndex)
                              {
                                  if (const auto k =
                                          SlotIndex("SetSpectrumOutlineColorForIndex", inIndex))
                                      SetStreamOutlineColour(*k, ParseHexColour(inText).getARGB());
                              });
    RegisterSlot<void(int, int)>("DisplaySpectrum",
                                 [this](int inIndex, int inShow) { DisplayStream(inIndex, inShow); });
    RegisterSlot<void(int, int)>("SetdBScale",
                                 [this](int inMin, int inMax) { SetDbScale(inMin, inMax); });
}

Spectrum::~Spectrum()
{
    // The timer callback uses this object, so it stops before the members go away.
    mTimer.Stop();
}

// Turns a 1-based slot argument into a vector index. With two streams, 1 and 2 give 0 and 1, while
// 0 and 3 are logged and give nullopt. The test for less than 1 comes first, so a negative value
// is not converted to a huge size_t.
std::optional<size_t> Spectrum::SlotIndex(const char* inSlot, int32_t inIndex) const
{
    if (inIndex < 1 || static_cast<size_t>(inIndex) > mStreamIds.size())
    {
        TLOG("gui", eLogWarning,
             getName() << ": " << inSlot << " index " << inIndex << " outside 1.." << mStreamIds.size());
        return std::nullopt;
    }
    return static_cast<size_t>(inIndex - 1);
}

void Spectrum::SetStreamColour(size_t inIndex, juce::uint32 inColour)
{
    // inIndex is 0-based here, already converted by SlotIndex for the slots. An index past the
    // list changes no colour.
    if (inIndex < mColours.size())
        mColours[inIndex] = inColour;
    TriggerOpenGLRepaint();
}

void Spectrum::SetStreamOutlineColour(size_t inIndex, juce::uint32 inColour)
{
    if (inIndex < mOutlineColours.size())
        mOutlineColours[inIndex] = inColour;
    TriggerOpenGLRepaint();
}

void Spectrum::DisplayStream(int32_t inIndex, int32_t inShow)
{
    const auto k = SlotIndex("DisplaySpectrum", inIndex);
    if (!k)
        return;
    SpectrumAnalysis::Stream& stream = mAnalysis.GetStream(*k);
    // Smoothing is reset only when a hidden stream becomes shown; a repeated show request leaves a
    // running average alone.
    if (inShow > 0 && !stream.mDisplayed)
        mAnalysis.ResetSmoothing(*k);
    stream.mDisplayed = inShow > 0;
    TriggerOpenGLRepaint();
}

// Takes the bounds in either order, since ComputeCurvePoints sorts them before clamping. Under
// auto scale they are a starting range that later levels can widen. The whole component is
// repainted because the dB labels change too.
void Spectrum::SetDbScale(int32_t inMin, int32_t inMax)
{
    mMinDb = static_cast<float>(inMin);
    mMaxDb = static_cast<float>(inMax);
    repaint();
}

// Reads settings with their defaults and throws at the first bad value, by which time earlier
// members are already changed. The analysis receives its settings only at the end, after Check has
// accepted them as a whole.
void Spectrum::ReadAttributes(const Node& inNode, UI::SShared& ioShared, size_t inStreams)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const auto& numbers = ioShared.mDoubleConstants;
    const DrawableXml::Reader read(&inNode, style, ioShared);
    // toStdString returns a temporary; binding it to a const reference keeps it alive to the end
    // of the method.
    const std::string& name = getName().toStdString();

    const bool shown = read.Bool(SpectrumVocabulary::kDisplaySpectrumAttributeName).value_or(true);
    for (size_t k = 0; k < mAnalysis.GetStreamCount(); ++k)
        mAnalysis.GetStream(k).mDisplayed = shown;
    // The colour lists follow inStreams (a derived view may count its streams otherwise).
    mColours.resize(std::max(mColours.size(), inStreams), kDefaultColour);
    mOutlineColours.resize(std::max(mOutlineColours.size(), inStreams), kDefaultColour);
    for (size_t k = 0; k < inStreams; ++k)
        mColours[k] = read.Colour(Numbered("spectrum-color", inStreams, k))
                          .value_or(juce::Colour(kDefaultColour))
                          .getARGB();
    for (size_t k = 0; k < inStreams; ++k)
        mOutlineColours[k] = read.Colour(Numbered("spectrum-outline-color", inStreams, k))
                                 .value_or(juce::Colour(kDefaultColour))
                                 .getARGB();
    mGridColour = read.Colour(SpectrumVocabulary::kGridColorAttributeName)
                      .value_or(juce::Colour(0xFF4F4F4Fu))
                      .getARGB();
    // Must be read before the bold line and amplitude label colours, which fall back to it.
    mGridHighlightColour = read.Colour(SpectrumVocabulary::kGridHighlightColorAttributeName)
                               .value_or(juce::Colour(0xFF717171u))
                               .getARGB();
    mBoldLinesColour = read.Colour(SpectrumVocabulary::kBoldLinesHighlightColorAttributeName)
                           .value_or(juce::Colour(mGridHighlightColour))
                           .getARGB();
    mAmplitudeLabelsColour = read.Colour(SpectrumVocabulary::kAmplitudeLabelsColorAttributeName)
                                 .value_or(juce::Colour(mGridHighlightColour))
                                 .getARGB();

    mSettings.mWindowSize = XMLUtils::GetOptionalSizeAttribute("window-size-samples", &inNode,
                                                               style, 16384, numbers, UINT64_MAX);
    // 0 passes this test; any other size must suit the FFT, which takes powers of two.
    if (mSettings.mWindowSize != 0 && !IsPowerOfTwo(mSettings.mWindowSize))
        throw CException(name + ": Parameter window-size-samples must be a power of two.", kSpectrumSource, 260);
    mAutoScale = read.Bool(SpectrumVocabulary::kDbAutoScaleAttributeName).value_or(false);
    // Explicit dB bounds are read only without auto scale, which starts from an empty range
    // instead.
    if (mAutoScale)
        RestartAutoScale();
    else
    {
        mMinDb = read.Float(SpectrumVocabulary::kMinDbAttributeName).value_or(-160.0f);
        mMaxDb = read.Float(SpectrumVocabulary::kMaxDbAttributeName).value_or(0.0f);
    }
    mExpAlpha = read.Bool(SpectrumVocabulary::kWantExpAlphaMappingAttributeName).value_or(false);
    const std::string axis =
        read.Raw(SpectrumVocabulary::kFrequencyAxisAttributeName).value_or("log");
    if (axis != "log" && axis != "lin")
        throw CException(name + ": Parameter frequency-axis has unknown value: " + axis +
                             ". Can only be log or lin",
                         kSpectrumSource, 281);
    mSettings.mLogAxis = axis == "log";
    mSettings.mOverlapFactor =
        read.Float(SpectrumVocabulary::kOverlapFactorAttributeName).value_or(-1.0f);
    mSettings.mHopMs = read.Float(SpectrumVocabulary::kHopSizeMsAttributeName).value_or(-1.0f);
    // The default of -1 means not given, so only two positive values conflict.
    if (mSettings.mOverlapFactor > 0.0f && mSettings.mHopMs > 0.0f)
        throw CException(name + ": hop-size and overlap-factor are exclusive.", kSpectrumSource, 289);
    mPaddingRatio = read.Float(SpectrumVocabulary::kPaddingRatioAttributeName).value_or(0.0f);
    const std::string mode =
        read.Raw(SpectrumVocabulary::kDisplayModeAttributeName).value_or("curve");
    // The position in this list becomes the DisplayMode value, so the order must match the enum:
    // "plain-curve" is 2 and "curve-gradient" is 3.
    const std::vector<std::string> modes = {"curve", "gradient", "plain-curve", "curve-gradient",
                                            "plain-curve-outlined"};
    const auto found = std::find(modes.begin(), modes.end(), mode);
    if (found == modes.end())
        throw CException(name + ": Parameter display-mode has unknown value: " + mode, kSpectrumSource, 300);
    mDisplayMode = static_cast<int32_t>(found - modes.begin());
    mFillPrettyAlpha = read.Bool(SpectrumVocabulary::kFillPrettyAlphaAttributeName).value_or(false);
    mFrequencyLabels =
        read.Bool(SpectrumVocabulary::kDisplayFrequencyLabelsAttributeName).value_or(true);
    mVerticalLines =
        read.Bool(SpectrumVocabulary::kDisplayVerticalLinesAttributeName).value_or(true);
    mAmplitudeLabels =
        read.Bool(SpectrumVocabulary::kDisplayAmplitudeLabelsAttributeName).value_or(true);
    mLabelsOnTop = read.Bool(SpectrumVocabulary::kFrequencyLabelsOnTopAttributeName).value_or(true);
    mFlip = read.Bool(SpectrumVocabulary::kFlipCurveAttributeName).value_or(false);
    // The lower limit of 1 keeps the frequency positive, as a logarithmic axis requires.
    mSettings.mMinFrequency =
        std::max(read.Float(SpectrumVocabulary::kMinFrequencyAttributeName).value_or(1.0f), 1.0f);
    mDbInterval = read.Int(SpectrumVocabulary::kDbLinesIntervalAttributeName).value_or(12);
    // The interval is both a divisor and the loop step of the dB lines: 0 would divide by zero,
    // and a negative step would move away from the end of the loop.
    if (mDbInterval < 1)
        throw CException(name + ": Parameter db-lines-interval must be at least 1.", kSpectrumSource, 318);
    mClipInBounds = read.Bool(SpectrumVocabulary::kClipCurveInBoundsAttributeName).value_or(true);
    mSettings.mMaxFrequency = std::min(
        read.Float(SpectrumVocabulary::kMaxFrequencyAttributeName).value_or(22050.0f), 22050.0f);
    mSettings.mTimeAverageMs =
        read.Float(SpectrumVocabulary::kTimeAvgMsAttributeName).value_or(70.0f);
    mPullPeriod = read.Int(SpectrumVocabulary::kPullPeriodMsAttributeName).value_or(10);
    // A period of 0 or less would make the timer spin.
    mPullPeriod = std::max(mPullPeriod, 1);
    mCurveThickness =
        read.Float(SpectrumVocabulary::kSpectrumCurveThicknessAttributeName).value_or(4.0f);
    mSettings.mWindowFollowsRate =
        read.Bool(SpectrumVocabulary::kWindowSizeFollowsSampleRateAttributeName).value_or(false);
    mSettings.mTiltAmount = read.Float(SpectrumVocabulary::kTiltAmountAttributeName).value_or(0.0f);
    mSettings.mTiltCentre =
        read.Float(SpectrumVocabulary::kTiltCenterFrequencyAttributeName).value_or(1000.0f);
    if (const auto problem = mSettings.Check())
        throw CException(name + ": " + *problem, kSpectrumSource, 335);
    mAnalysis.SetSettings(mSettings);
}

// Starts with an inverted range, so the first level replaces both bounds: with -60, the smaller of
// kUnsetBottom and -60 and the larger of kUnsetTop and -60 are both -60.
void Spectrum::RestartAutoScale()
{
    mMinDb = kUnsetBottom;
    mMaxDb = kUnsetTop;
}

float Spectrum::GetFontSize() const
{
    return const_cast<Spectrum*>(this)->GetCurrentDrawable().GetTextDrawable().GetFontSize();
}

float Spectrum::RenderScale() const
{
    return GetScaleFactor();
}

// Reopens the reader of the stream bound to inParamId. The timer stops first and restarts only
// once the parameter has supplied a full handle; the early returns after that stop leave it
// stopped. Unknown ids and the -1 placeholder return before the timer is touched.
void Spectrum::UpdateViewFromModel(int32_t inParamId)
{
    const auto it = std::find(mStreamIds.begin(), mStreamIds.end(), inParamId);
    if (it == mStreamIds.end() || inParamId == -1)
        return;
    const auto k = static_cast<size_t>(it - mStreamIds.begin());
    mTimer.Stop();
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    const UI::ParamDataBlock data = controller->GetData();
    // Data too short for a handle drops the old reader, so the view no longer pulls from a stream
    // the parameter has let go.
    if (data.first == nullptr || data.second < FeedbackStreamHandle::kBytes)
    {
        mAnalysis.GetStream(k).mReader.reset();
        return;
    }
    // The parameter holds a registry handle; a stale or cleared one opens nothing.
    auto reader = OpenFeedbackStream(data.first, data.second);
    // A rate of 0 means no reader or a rate not known yet. The current rate then stays, and
    // PullStreams looks again on later ticks.
    const float rate = reader ? reader->GetSampleRate() : 0.0f;
    mAnalysis.GetStream(k).mReader = std::move(reader);
    if (rate > 0.0f && rate != mAnalysis.GetSampleRate())
        SetSampleRate(rate);
    mTimer.Start(mPullPeriod);
}

void Spectrum::UpdateAfterChildrenLoading()
{
    // Fetches the handles the parameters already hold, so a stream set before this view was built
    // is opened without waiting for a change.
    for (const int32_t id : mStreamIds)
        UpdateViewFromModel(id);
}

void Spectrum::InitAfterAllGUILoaded(UI::SShared&)
{
    // Runs even if some readers are missing; TimerTick returns early until every stream has one.
    mTimer.Start(mPullPeriod);
}

void Spectrum::SetSampleRate(float inRate)
{
    mAnalysis.SetSampleRate(inRate);
}

// Sizes the vertex data and the analysis together so that levels and points match. The points
// restart at zero.
void Spectrum::SetNumPoints(size_t inPoints)
{
    for (RenderState& state : mRender)
    {
        state.mPoints.assign(inPoints, {0.0f, 0.0f});
        state.mCopy.assign(inPoints, {0.0f, 0.0f});
        // Room for two vertices of two floats per point in the stroke, and for one vertex per
        // point plus two closing corners in the fill, so the lists need not grow while rendering a
        // curve of that size.
        state.mStroke.reserve(4 * inPoints);
        state.mFill.reserve(2 * inPoints + 4);
    }
    mAnalysis.SetNumPoints(inPoints);
}

void Spectrum::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The padding applies to both sides: width 400 with ratio 0.25 gives 200 points. A ratio of
    // 0.5 or more gives none, and the test below keeps a negative value away from the unsigned
    // cast.
    const double points = (1.0 - 2.0 * double(mPaddingRatio)) * double(getWidth());
    SetNumPoints(points > 0.0 ? static_cast<size_t>(points) : 0);
}

bool Spectrum::PullStreams()
{
    // A stream whose rate arrived after its handle (the host set it up later) configures now.
    for (size_t k = 0; k < mAnalysis.GetStreamCount(); ++k)
        if (const auto& reader = mAnalysis.GetStream(k).mReader)
        {
            const float rate = reader->GetSampleRate();
            if (rate > 0.0f && rate != mAnalysis.GetSampleRate())
                SetSampleRate(rate);
        }
    return mAnalysis.Pull();
}

// Pulls nothing while the component is not showing or any stream lacks a reader, and redraws only
// when a frame has completed.
void Spectrum::TimerTick()
{
    if (!isShowing())
        return;
    for (size_t k = 0; k < mAnalysis.GetStreamCount(); ++k)
        if (!mAnalysis.GetStream(k).mReader)
            return;
    if (!PullStreams())
        return;
    // Without dB labels the OpenGL layer alone needs a redraw. Otherwise the left strip is
    // repainted, 3 font sizes wide like the label boxes in Draw.
    if (mDisplayMode == kGradient || !mAmplitudeLabels)
        TriggerOpenGLRepaint();
    else
        repaint(0, 0, static_cast<int>(3.0f * GetFontSize()), getHeight());
}

// A click forgets the collected range so that auto scale starts again from the next levels drawn.
// With a fixed range it does nothing.
void Spectrum::mouseDown(const juce::MouseEvent&)
{
    if (!mAutoScale)
        return;
    RestartAutoScale();
    if (mDisplayMode == kGradient || !mAmplitudeLabels)
        TriggerOpenGLRepaint();
    else
        repaint(0, 0, static_cast<int>(3.0f * GetFontSize()), getHeight());
}

// Returns top first, then bottom. Stored bounds are limited to 36 and -280 here, since SetDbScale
// and the attributes accept values beyond them.
std::pair<float, float> Spectrum::GetDrawnRange() const
{
    if (!IsFinite(mMaxDb, mMinDb))
        return {-180.0f, -220.0f};
    return {std::min(mMaxDb, 36.0f), std::max(mMinDb, -280.0f)};
}

// Lists the multiples of the interval from the top down, without the bottom itself: 0 to -160 in
// steps of 12 gives 0, -12 and so on to -156. Gradient mode shows level as opacity, so it has no
// dB lines.
std::vector<int> Spectrum::GetDbLineValues() const
{
    std::vector<int> values;
    if (mDisplayMode == kGradient)
        return values;
    const auto [top, bottom] = GetDrawnRange();
    const int t = static_cast<int>(top);
    const int b = static_cast<int>(bottom);
    // The remainder takes the sign of t, so a negative top rounds up: -5 with interval 12 starts
    // at 0, above the range. DrawGrid drops such a line through its distance test at the top.
    for (int u = t - (t % mDbInterval); u > b; u -= mDbInterval)
        values.push_back(u);
    return values;
}

// Uses the same steps as GetDbLineValues, so labels fall on lines, but leaves out a value equal to
// the top of the range.
std::vector<int> Spectrum::GetDbLabelValues() const
{
    std::vector<int> values;
    if (mDisplayMode == kGradient || !mAmplitudeLabels)
        return values;
    const auto [top, bottom] = GetDrawnRange();
    const int t = static_cast<int>(top);
    const int b = static_cast<int>(bottom);
    for (int l = t - (t % mDbInterval); l > b; l -= mDbInterval)
        if (l != t && l != b)
            values.push_back(l);
    return values;
}

// Prepares what DrawStream needs for the current mode and must run before it. mPoints becomes
// pixel heights for the curve modes, while mCopy keeps the dB values until they become opacities
// from 0 to 1.
void Spectrum::ComputeCurvePoints(size_t inStream)
{
    RenderState& state = mRender.at(inStream);
    const std::vector<float>& levels = mAnalysis.GetStream(inStream).mLevels;
    // Takes the shorter length, so neither vector is read or written past its end.
    const size_t count = std::min(levels.size(), state.mPoints.size());
    const auto height = static_cast<float>(getHeight());
    for (size_t i = 0; i < count; ++i)
    {
        const float v = levels[i];
        if (mAutoScale)
        {
            // The range is shared by all streams and kept between frames, so each level can only
            // widen it, within -280 to 36.
            mMinDb = std::max(std::min(mMinDb, v), -280.0f);
            mMaxDb = std::min(std::max(mMaxDb, v), 36.0f);
        }
        state.mPoints[i] = {static_cast<float>(i), v};
        state.mCopy[i] = {static_cast<float>(i), v};
    }
    // Taken after the loop above, so that it includes the levels just seen.
    const float span = mMaxDb - mMinDb;
    const bool curve = mDisplayMode != kGradient;
    if (curve)
        for (size_t i = 0; i < count; ++i)
        {
            const float v = state.mPoints[i].y;
            // std::clamp needs its lower bound first, hence the sorting: SetDbScale may have set
            // the minimum above the maximum.
            const float shown = mClipInBounds ? std::clamp(v, std::min(mMinDb, mMaxDb), std::max(mMinDb, mMaxDb)) : v;
            // Heights count up from the bottom: -40 in a range of -160 to 0 and a height of 200
            // gives 120 / 160 * 200 = 150. An empty span gives 0 instead of a division by zero.
            state.mPoints[i].y = span != 0.0f ? (shown - mMinDb) / span * height : 0.0f;
        }
    if (mDisplayMode == kCurve || mDisplayMode == kPlainCurveOutlined)
        BuildThickLineStrip(state.mPoints, state.mStroke, RenderScale() * mCurveThickness);
    if (mDisplayMode == kPlainCurve || mDisplayMode == kCurveGradient || mDisplayMode == kPlainCurveOutlined)
    {
        state.mFill.clear();
        for (size_t i = 0; i < count; ++i)
        {
            state.mFill.push_back(state.mPoints[i].x);
            state.mFill.push_back(state.mPoints[i].y);
        }
        // Closes the area under the curve with the bottom right and bottom left corners.
        state.mFill.insert(state.mFill.end(), {static_cast<float>(count), 0.0f, 0.0f, 0.0f});
    }
    if (mDisplayMode == kGradient || mDisplayMode == kCurveGradient)
        for (size_t i = 0; i < count; ++i)
        {
            float y = span != 0.0f ? (std::clamp(state.mCopy[i].y, std::min(mMinDb, mMaxDb),
                                                 std::max(mMinDb, mMaxDb)) - mMinDb) / span
                                   : 0.0f;
            // Bends the opacity but keeps 0 and 1 in place. With order 4, a value of 0.75 becomes
            // (e^3 - 1) / (e^4 - 1), about 0.36, so quiet levels fade more.
            if (mExpAlpha)
                y = (std::exp(mAlphaOrder * y) - 1.0f) / (std::exp(mAlphaOrder) - 1.0f);
            state.mCopy[i].y = y;
        }
}

// Works with y counted up from the bottom, so it must run before RenderOpenGL flips the projection
// for the curves.
void Spectrum::DrawGrid(float inTop, float inBottom)
{
    using namespace juce::gl;
    const float s = RenderScale();
    const auto width = static_cast<float>(mAnalysis.GetNumPoints());
    const auto height = static_cast<float>(getHeight());
    const float font = GetFontSize();
    SetGLColour(Argb(mGridColour));
    if (mDisplayMode != kGradient && inTop != inBottom)
    {
        // Lines begin just right of the label boxes, which are 3 font sizes wide.
        const float x0 = mAmplitudeLabels ? 3.2f * font : 0.0f;
        for (const int u : GetDbLineValues())
        {
            const float y = (static_cast<float>(u) - inBottom) / (inTop - inBottom) * height;
            // Keeps the top clear. For -12 in a range of 0 to -160 and height 200, y is 185 and
            // the distance 15: drawn at font size 12 (limit 13.2), skipped at 14 (limit 15.4).
            if (height - y <= 1.1f * font)
                continue;
            // The projection is not flipped yet, so the line is mirrored by hand: y = 150 of 200
            // moves to 50.
            if (mFlip)
                glRectf(x0, height - y, width, height - y - s);
            else
                glRectf(x0, y, width, y + s);
        }
    }
    if (!mVerticalLines)
        return;
    // With frequency labels off, no room is kept for them and the lines run the full height.
    const float h = mFrequencyLabels ? font : 0.0f;
    for (const SpectrumGridLine& line : mAnalysis.GetGridLines())
    {
        const float clear = static_cast<float>(line.mClearance) * h;
        if (mLabelsOnTop)
            glRectf(line.mX, 0.0f, line.mX + s, height - clear);
        else
            glRectf(line.mX, clear, line.mX + s, height);
    }
    // The bold lines at the labelled frequencies come after the thin ones and cover them where
    // they meet.
    SetGLColour(Argb(mBoldLinesColour));
    for (const SpectrumLabel& label : mAnalysis.GetLabels())
    {
        if (mLabelsOnTop)
            glRectf(label.mX, 0.0f, label.mX + 2.0f * s, height - h);
        else
            glRectf(label.mX, h, label.mX + 2.0f * s, height);
    }
}

namespace
{
void DrawStrip(const VertexArray& inStrip)
{
    using namespace juce::gl;
    // Four floats are two vertices, one step of the strip; this also keeps an empty array from
    // reaching OpenGL.
    if (inStrip.size() < 4)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, inStrip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(inStrip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}
} // namespace

// Draws from the lists ComputeCurvePoints has just filled for this stream and mode. The two
// lambdas paint the full height; DrawClippedToPolygon limits them to the area under the curve
// where the mode asks for it.
void Spectrum::DrawStream(size_t inStream)
{
    using namespace juce::gl;
    const RenderState& state = mRender[inStream];
    const juce::Colour colour = Argb(mColours.at(inStream));
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const auto gradientBars = [&state, colour, height]
    {
        for (const juce::Point<float>& point : state.mCopy)
        {
            // Scales the stream's own alpha by the level: 255 at 0.75 gives 191. Both limits are
            // applied before the cast, because a value outside 0 to 255 does not fit in uint8.
            const float alpha = std::min(std::round(static_cast<float>(colour.getAlpha()) * point.y), 255.0f);
            SetGLColour(colour.withAlpha(static_cast<juce::uint8>(std::max(alpha, 0.0f))));
            glRectf(point.x, 0.0f, point.x + 1.0f, height);
        }
    };
    const auto plainFill = [this, colour, width, height]
    {
        // Fades from the full colour at y = height to transparent at y = 0, as OpenGL blends the
        // vertex colours across the quad.
        if (mFillPrettyAlpha)
        {
            glBegin(GL_QUADS);
            SetGLColour(colour);
            glVertex2f(0.0f, height);
            glVertex2f(width, height);
            SetGLColour(colour.withAlpha(static_cast<juce::uint8>(0)));
            glVertex2f(width, 0.0f);
            glVertex2f(0.0f, 0.0f);
            glEnd();
        }
        else
            FillRectangleGL({0.0f, 0.0f, width, height}, colour);
    };
    switch (mDisplayMode)
    {
    case kCurve:
        SetGLColour(colour);
        DrawStrip(state.mStroke);
        break;
    case kGradient:
        gradientBars();
        break;
    case kCurveGradient:
        DrawClippedToPolygon(state.mFill, gradientBars);
        break;
    case kPlainCurve:
        DrawClippedToPolygon(state.mFill, plainFill);
        break;
    case kPlainCurveOutlined:
        // The fill goes first so that the outline, in its own colour, stays visible on top.
        DrawClippedToPolygon(state.mFill, plainFill);
        SetGLColour(Argb(mOutlineColours.at(inStream)));
        DrawStrip(state.mStroke);
        break;
    default:
        break;
    }
}

void Spectrum::RenderOpenGL()
{
    using namespace juce::gl;
    if (GetRenderContext() == nullptr)
        return;
    const auto width = static_cast<double>(getWidth());
    const auto height = static_cast<double>(getHeight());
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto [top, bottom] = GetDrawnRange();
    DrawGrid(top, bottom);
    if (mFlip)
    {
        // glOrtho multiplies the current matrix, so the first projection is cleared before the one
        // with bottom and top swapped is set. The grid is already drawn and does not turn with it.
        glLoadIdentity();
        glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    }
    for (size_t k = 0; k < mAnalysis.GetStreamCount(); ++k)
    {
        const SpectrumAnalysis::Stream& stream = mAnalysis.GetStream(k);
        // Skipped streams do not reach ComputeCurvePoints, so they have no effect on the
        // auto-scale range either.
        if (!stream.mDisplayed || !stream.mHasData)
            continue;
        // A transparent fill colour hides the stream except in outlined mode, where the outline
        // has a colour of its own.
        if (mDisplayMode != kPlainCurveOutlined && Argb(mColours.at(k)).getAlpha() == 0)
            continue;
        ComputeCurvePoints(k);
        DrawStream(k);
    }
    CheckGLError(kSpectrumSource, 560);
}

// Paints labels in toolkit coordinates, where y counts down from the top, unlike the grid and
// curves.
void Spectrum::Draw(juce::Graphics& ioGraphics)
{
    const float font = GetFontSize();
    const juce::Font face = GetCurrentDrawable().GetTextDrawable().GetFont();
    const int height = getHeight();
    if (mFrequencyLabels)
    {
        ioGraphics.setColour(Argb(mGridHighlightColour));
        ioGraphics.setFont(face);
        for (const SpectrumLabel& label : mAnalysis.GetLabels())
        {
            // The text box is 100 wide, so starting 50 to the left centres it on the grid line.
            const int x = static_cast<int>(label.mX) - 50;
            if (mLabelsOnTop)
                ioGraphics.drawText(label.mText, x, 0, 100, static_cast<int>(font),
                                    juce::Justification(36), false);
            else
                ioGraphics.drawText(label.mText, x, static_cast<int>(static_cast<float>(height) - 0.8f * font),
                                    100, static_cast<int>(font), juce::Justification(20), false);
        }
    }
    const auto [top, bottom] = GetDrawnRange();
    // Equal bounds would divide by zero below; the frequency labels are already painted.
    if (top == bottom)
        return;
    ioGraphics.setColour(Argb(mAmplitudeLabelsColour));
    ioGraphics.setFont(face);
    const int w = static_cast<int>(3.0f * font);
    for (const int l : GetDbLabelValues())
    {
        float u = (top - static_cast<float>(l)) / (top - bottom) * static_cast<float>(height);
        // The same limit as in DrawGrid, so a label near the top disappears together with its
        // line. It also drops values above the range.
        if (u <= 1.1f * font)
            continue;
        // Moves the box up by half its height to centre the text on the line.
        u -= 0.5f * font;
        const std::string text = std::to_string(l) + "dB";
        // Mirrors the whole box: with height 200 and font size 12, a top edge at 44 moves to 144,
        // so the centre goes from 50 to 150, where DrawGrid puts the flipped line.
        const int y = mFlip ? static_cast<int>(static_cast<float>(height) - u - font) : static_cast<int>(u);
        ioGraphics.drawText(text, 0, y, w, static_cast<int>(font), juce::Justification(34), false);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
