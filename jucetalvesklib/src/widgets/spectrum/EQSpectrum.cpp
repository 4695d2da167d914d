/*
 * Draws filter curves and draggable band handles over the display of the Spectrum base class, and
 * turns mouse gestures into parameter changes. Create sorts the bound parameters into stream,
 * feedback and band ids by position or by title, depending on the filter-curve-type mode. Model
 * changes arrive in UpdateViewFromModel, which either copies a ready curve from a feedback
 * parameter or sets mCurveDirty so that the next TimerTick computes one. RenderOpenGL scales
 * mCurveData into mPoints and draws strokes, fills and handles from there. LayoutChildren must
 * have run first, because it gives mPoints the one-entry-per-pixel size that the curve
 * computations copy. Handles are measured upwards from the bottom edge while mouse positions run
 * downwards, so the mouse code flips y.
 */
#include "jucetalvesklib/src/widgets/spectrum/EQSpectrum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SpectrumVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/Easing.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/spectrum/EQSpectrum";
constexpr const char* kStreamName = "Spectrum Stream";

// Blends two packed colours one byte at a time, so alpha fades along with the colour channels.
// Going from 0x00 to 0xFF at 0.5 gives 127.5, which rounds to 128. The clamp keeps a channel from
// spilling into its neighbour if the easing yields a factor outside 0..1.
juce::uint32 Lerp(juce::uint32 inFrom, juce::uint32 inTo, float inT)
{
    juce::uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const auto a = static_cast<float>((inFrom >> shift) & 0xFFu);
        const auto b = static_cast<float>((inTo >> shift) & 0xFFu);
        const auto c = static_cast<juce::uint32>(std::clamp(std::round(a + (b - a) * inT), 0.0f, 255.0f));
        out |= c << shift;
    }
    return out;
}

// Clears the top byte of an ARGB colour but keeps the colour channels, so a fade that starts here
// changes opacity and not hue.
juce::uint32 WithoutAlpha(juce::uint32 inColour)
{
    return inColour & 0x00FFFFFFu;
}

// The stream number of a "Spectrum Stream n" name, or 0.
size_t StreamNumber(const std::string& inName)
{
    const size_t prefix = std::char_traits<char>::length(kStreamName);
    // The prefix is 15 characters long, so at least 17 are needed: the prefix, one separator and
    // one digit. "Spectrum Stream 3" passes and the digits are then read from index 16.
    if (inName.rfind(kStreamName, 0) != 0 || inName.size() < prefix + 2)
        return 0;
    const std::string digits = inName.substr(prefix + 1);
    // Checking for digits first means a title such as "Spectrum Stream A" yields 0 instead of
    // making stoul throw. Callers can treat 0 as no match because stream numbers start at 1.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return static_cast<size_t>(std::stoul(digits));
}

} // namespace

// Returns the colour for this frame and moves a running fade on by one; an mStep of -1 means idle
// and just repeats mCurrent. The first call uses t = 0 and the last t = 1, so an mSteps of 4 takes
// five calls. With mSteps at 0 the division is avoided and the fade ends in a single call.
juce::uint32 ColourFade::Step()
{
    if (mStep >= 0)
    {
        const float t = mSteps > 0 ? static_cast<float>(mStep) / static_cast<float>(mSteps) : 1.0f;
        mCurrent = Lerp(mFrom, mTo, ComputeEasing(t, mEasing));
        if (++mStep > mSteps)
        {
            mFrom = mTo;
            mStep = -1;
        }
    }
    return mCurrent;
}

// Aims the fade at a new colour without a jump.
void ColourFade::Retarget(juce::uint32 inColour)
{
    // A fade caught midway starts again from the colour on screen instead of its old starting
    // point.
    if (mStep >= 0)
        mFrom = mCurrent;
    // Asking for the colour already aimed at does not reset the step counter, so repeated calls
    // cannot hold a fade at its beginning.
    if (inColour != mTo)
    {
        mTo = inColour;
        mStep = 0;
    }
}

// Shows a colour at once and drops any fade in progress. Cutting to an alpha-less colour and then
// calling Retarget with the opaque one is how a fade-in is made.
void ColourFade::Cut(juce::uint32 inColour)
{
    mFrom = mCurrent = mTo = inColour;
    mStep = -1;
}

// The position of a name is its role, the index used for mBandIds, BandValue, BandPlain and
// SetBand. EQ bands take three roles each, so band 1 owns 3, 4 and 5; filter bands take two; the
// simple mode takes one. Low-pass comes first in filter mode but second in the simple mode.
// Reordering a list breaks the index arithmetic in the mouse, curve and handle code.
const std::vector<std::string>& EQSpectrum::BandNames(int32_t inMode)
{
    static const std::vector<std::string> eq = {
        "Low Shelf Frequency",  "Low Shelf Gain",  "Low Shelf Curve", "Bell Frequency", "Bell Gain",
        "Bell Q",               "High Shelf Frequency", "High Shelf Gain", "High Shelf Curve"};
    static const std::vector<std::string> filter = {"Low Pass Frequency", "Low Pass Resonance",
                                                    "High Pass Frequency", "High Pass Resonance"};
    static const std::vector<std::string> simple = {"High Pass Frequency", "Low Pass Frequency"};
    static const std::vector<std::string> none;
    switch (inMode)
    {
    case kForceEq:
        return eq;
    case kForceFilter:
        return filter;
    case kSimpleHpLp:
        return simple;
    default:
        return none;
    }
}

// Reads the node and its style, splits the bound parameters by mode, then constructs the view and
// applies its attributes. Missing required attributes, too few parameters and unknown titles
// throw, while an unknown curve type returns nullptr.
std::unique_ptr<UI::SmartComponent> EQSpectrum::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node& node = ioRequest.mNode;
    const Node* style = shared.GetStyleNode(&node);
    const std::string& name = ioRequest.mTitle;
    const UI::ParametersAttributes params = UI::GetParametersAttributes(&node, name, shared, "param");
    // A node bound to a single parameter may have only mId filled in, so it is turned into a
    // one-element list. An mId of -1 stands for no parameter and leaves the list empty.
    const std::vector<int32_t> ids = params.mIds.empty() && params.mId != -1 ? std::vector<int32_t>{params.mId} : params.mIds;
    const size_t count = ids.size();
    const auto required = [&](const char* inName)
    {
        if (XMLUtils::FindAttribute(inName, &node, style) == nullptr)
            throw CException(std::string("Attribute (") + inName + ") required not defined", kSource, 150);
        return XMLUtils::GetOptionalSizeAttribute(inName, &node, style, 0, shared.mDoubleConstants, UINT32_MAX);
    };
    const size_t streams = required("nb-spectrum-streams");
    const bool edited = XMLUtils::GetBoolAttributeWithConstants("edited-band-param", &node, style, false,
                                                                shared.mDoubleConstants);
    const auto* typeAttribute = XMLUtils::FindAttribute("filter-curve-type", &node, style);
    if (typeAttribute == nullptr)
        throw CException("Attribute (filter-curve-type) required not defined", kSource, 160);
    const std::string type = typeAttribute->value();
    // The index in this list is cast to the mode value, so the order has to match kFeedback,
    // kForceEq, kForceFilter and kSimpleHpLp.
    static const std::vector<std::string> types = {"feedback", "force-eq", "force-filter", "simple-hp-lp"};
    const auto found = std::find(types.begin(), types.end(), type);
    if (found == types.end())
        return nullptr;
    const auto mode = static_cast<int32_t>(found - types.begin());

    std::vector<int32_t> streamIds;
    std::vector<bool> named;
    std::vector<int32_t> feedbackIds;
    int32_t resolution = -1;
    std::vector<int32_t> bandIds;
    int32_t editedId = -1;
    size_t attributeStreams = streams;
    // Feedback parameters are told apart by position: streams first, then filter feedbacks, and
    // the resolution parameter last. With 2 streams and 3 filters at least 6 ids are needed, where
    // 0 and 1 are streams, 2 to 4 feedbacks and 5 the resolution. A seventh id would add a fourth
    // feedback curve, since the feedback range runs up to the last id.
    if (mode == kFeedback)
    {
        const size_t filters = required("nb-filter-feedbacks");
        if (count < streams + 1 + filters)
            throw CException(name + ": not enough stream/feedback parameters provided. nb-spectrum-streams = " +
                                 std::to_string(streams) + " . nb-filter-feedbacks = " + std::to_string(filters),
                             kSource, 180);
        streamIds.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(streams));
        feedbackIds.assign(ids.begin() + static_cast<std::ptrdiff_t>(streams), ids.end() - 1);
        resolution = ids.back();
        attributeStreams = count;
    }
    else
    {
        const std::vector<std::string>& names = BandNames(mode);
        static const char* kShort[] = {"", "not enough spectrum stream + force EQ parameters provided.",
                                       "not enough spectrum stream + force Filter parameters provided.",
                                       "not enough spectrum stream + Hp Lp parameters provided."};
        static const char* kUnknown[] = {"", "unknown parameter for force-eq mode.",
                                         "unknown parameter for force-filter mode.",
                                         "unknown parameter for simple-hp-lp mode."};
        // The simple mode takes no edited-band parameter, so the attribute does not raise the
        // required count there.
        const bool withEdited = edited && mode != kSimpleHpLp;
        if (count < streams + names.size() + (withEdited ? 1 : 0))
            throw CException(name + ": " + kShort[mode], kSource, 196);
        // The band modes match parameters by title, which lets them be listed in any order but
        // makes a title necessary for each id.
        if (params.mTitles.size() < count)
            throw CException(name + ": Each parameter must be named.", kSource, 198);
        streamIds.assign(std::max<size_t>(streams, 1), 0); // a stream no name reaches keeps id 0
        named.assign(streamIds.size(), false);
        // Roles that no title claims stay at -1, which the rest of the class reads as unbound.
        bandIds.assign(names.size(), -1);
        // Each title must be a band role, "Edited_Band" or a stream number within 1..streams;
        // anything else throws. If a title occurs twice, the later id wins.
        for (size_t i = 0; i < count; ++i)
        {
            const std::string& title = params.mTitles[i];
            const auto role = std::find(names.begin(), names.end(), title);
            if (role != names.end())
                bandIds[static_cast<size_t>(role - names.begin())] = ids[i];
            else if (title == "Edited_Band" && mode != kSimpleHpLp)
                editedId = ids[i];
            else if (const size_t n = StreamNumber(title); n >= 1 && n <= streams)
            {
                streamIds[n - 1] = ids[i];
                named[n - 1] = true;
            }
            else
                throw CException(name + ": " + kUnknown[mode], kSource, 212);
        }
        // The list was given at least one entry above, so it is emptied again when the node asks
        // for no streams.
        if (streams == 0)
            streamIds.clear();
    }
    auto view = std::make_unique<EQSpectrum>(name, params.mGenerator, streamIds, mode, feedbackIds,
                                             resolution, bandIds, IClock::System(), named);
    view->ReadAttributes(node, shared, attributeStreams);
    // Only the high-pass and low-pass handles describe their parameter in a tooltip.
    if (mode == kSimpleHpLp)
        RegisterParamTooltip(*view, *view, shared.mParamTooltipManager, params);
    // The edited-band parameter is kept out of the band ids and bound separately, once the view
    // exists.
    if (edited && editedId != -1)
        view->SetEditedBandParameter(editedId);
    return view;
}

// Hands the streams to the base class, binds the ids of the current mode, sizes the per-filter
// arrays and registers the slots that scripts or other widgets can call by name.
EQSpectrum::EQSpectrum(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inStreamIds, int32_t inMode,
                       const std::vector<int32_t>& inFeedbackIds, int32_t inResolutionId,
                       const std::vector<int32_t>& inBandIds, IClock& inClock,
                       const std::vector<bool>& inNamedStreams)
    : Spectrum(inName, inGenerator, inStreamIds, 4.0f, inClock, inNamedStreams), mMode(inMode),
      mFeedbackIds(inFeedbackIds), mResolutionId(inResolutionId), mBandIds(inBandIds)
{
    // Feedback mode also binds the resolution parameter, because LayoutChildren writes the view
    // width to it.
    std::vector<int32_t> bound = mMode == kFeedback ? mFeedbackIds : mBandIds;
    if (mMode == kFeedback)
        bound.push_back(mResolutionId);
    if (!bound.empty())
        Init(bound);
    // The band modes combine their bands into one curve, so they need a single slot, while
    // feedback mode needs one per feedback parameter.
    SetFilterCount(mMode == kFeedback ? mFeedbackIds.size() : 1);

    // Filter numbers given to the slots count from 1; FilterIndex converts them before they reach
    // an array.
    RegisterSlot<void(int, int)>("DisplayFilter", [this](int inIndex, int inShow) { DisplayFilter(inIndex, inShow); });
    RegisterSlot<void(int)>("SetFilterMindB", [this](int inValue) { mFilterMinDb = static_cast<float>(inValue); repaint(); });
    RegisterSlot<void(int)>("SetFilterMaxdB", [this](int inValue) { mFilterMaxDb = static_cast<float>(inValue); repaint(); });
    RegisterSlot<void(const std::string&, int)>(
        "FillBetweenFilters", [this](const std::string& inPair, int inOn) { FillBetweenFilters(inPair, inOn); });
    RegisterSlot<void(const std::string&)>("SetFillBetweenFiltersColor",
                                           [this](const std::string& inText)
                                           {
                                               // The colour is stored as well as sent to the fade,
                                               // because showing, hiding and layout later restart
                                               // the fade from mFillColour.
                                               mFillColour = ParseHexColour(inText).getARGB();
                                               mFillFade.Retarget(mFillColour);
                                               repaint();
                                           });
    RegisterSlot<void(const std::string&, int)>(
        "SetFilterColor",
        [this](const std::string& inText, int inIndex)
        {
            if (const auto k = FilterIndex("SetFilterColor", inIndex))
                SetFilterColour(*k, ParseHexColour(inText).getARGB());
        });
    RegisterSlot<void(const std::string&)>("SetControlPointsColor",
                                           [this](const std::string& inText)
                                           {
                                               mPointsColour = ParseHexColour(inText).getARGB();
                                               repaint();
                                           });
    RegisterSlot<void(const std::string&)>("SetFilterControlSelectedPointBorderColor",
                                           [this](const std::string& inText)
                                           {
                                               mSelectedBorderColour = ParseHexColour(inText).getARGB();
                                               repaint();
                                           });
}

// Keeps the per-filter arrays the same length, so that one index means the same filter in each of
// them. Entries that already exist keep their values; new ones start displayed, valid and with the
// default look.
void EQSpectrum::SetFilterCount(size_t inCount)
{
    mCurveData.resize(inCount);
    mStrokes.resize(inCount);
    mPoints.resize(inCount);
    mDisplayed.resize(inCount, true);
    mValid.resize(inCount, true);
    mFades.resize(inCount, ColourFade{});
    mColours.resize(inCount, kDefaultColour);
    mThicknesses.resize(inCount, 4.0f);
}

// Binds the parameter that mirrors which band is selected. The first band counts as selected until
// a value or a click says otherwise.
void EQSpectrum::SetEditedBandParameter(int32_t inId)
{
    mEditedBandId = inId;
    Init({inId});
    mSelected = 0;
}

// Converts a filter number from 1..n to an index from 0..n-1. With three curves, 3 becomes 2,
// while 0 or 4 is logged under the slot's name and gives nullopt, so callers just do nothing.
std::optional<size_t> EQSpectrum::FilterIndex(const char* inSlot, int32_t inIndex) const
{
    if (inIndex < 1 || static_cast<size_t>(inIndex) > mCurveData.size())
    {
        TLOG("gui", eLogWarning, getName() << ": " << inSlot << " index " << inIndex << " outside 1.." << mCurveData.size());
        return std::nullopt;
    }
    return static_cast<size_t>(inIndex - 1);
}

// Loads the look of the curves, fills and handles after the base class has read its own
// attributes. The order inside matters at the end, where the fill pair needs both the fill colour
// and the fade length.
void EQSpectrum::ReadAttributes(const Node& inNode, UI::SShared& ioShared, size_t inStreams)
{
    Spectrum::ReadAttributes(inNode, ioShared, inStreams);
    const Node* style = ioShared.GetStyleNode(&inNode);
    const auto& numbers = ioShared.mDoubleConstants;
    const std::string name = getName().toStdString();
    const DrawableXml::Reader read(&inNode, style, ioShared);
    size_t filters = mCurveData.size();
    if (mMode == kFeedback)
    {
        filters = XMLUtils::GetOptionalSizeAttribute("nb-filter-feedbacks", &inNode, style, filters,
                                                     numbers, UINT32_MAX);
        // More feedback parameters than filters: the extra curves take the last filter's look.
        filters = std::max(filters, mCurveData.size());
        // Only the colours and thicknesses grow to the declared filter count, which may exceed the
        // number of curves. The other per-filter arrays keep the size set by SetFilterCount.
        mColours.resize(filters, kDefaultColour);
        mThicknesses.resize(filters, 4.0f);
    }
    // A lone filter reads the plain "filter-color"; two or more read "filter-color-1",
    // "filter-color-2" and so on.
    for (size_t j = 0; j < filters; ++j)
        mColours[j] = read.Colour(filters < 2 ? std::string("filter-color")
                                              : "filter-color-" + std::to_string(j + 1))
                          .value_or(juce::Colour(kDefaultColour))
                          .getARGB();
    const float common =
        read.Float(SpectrumVocabulary::kFilterCurveThicknessAttributeName).value_or(4.0f);
    // Each filter starts from the common thickness, and a numbered attribute can override it when
    // there are at least two filters. The override is looked up in the node itself and not in the
    // style.
    for (size_t j = 0; j < filters; ++j)
    {
        mThicknesses[j] = common;
        if (filters < 2)
            continue;
        const std::string own = "filter-curve-thickness-" + std::to_string(j + 1);
        if (const auto* attribute = inNode.first_attribute(own.c_str()))
        {
            try
            {
                mThicknesses[j] = std::stof(attribute->value());
            }
            catch (const std::exception&)
            {
                // Rethrown with the widget and attribute names, which the exception from stof does
                // not carry.
                throw CException(name + ": Parameter " + own + " is not a number: " + attribute->value(),
                                 kSource, 330);
            }
        }
    }
    mRightClick = read.Bool("enable-right-click-control").value_or(false);
    mFilterMinDb = read.Float("filter-min-db").value_or(-30.0f);
    mFilterMaxDb = read.Float("filter-max-db").value_or(20.0f);
    mLegendColour =
        read.Colour("filter-legend-color").value_or(juce::Colour(kDefaultColour)).getARGB();
    mFillColour =
        read.Colour("fill-between-filters-color").value_or(juce::Colour(kDefaultColour)).getARGB();
    mPointsColour =
        read.Colour("filter-control-points-color").value_or(juce::Colour(0xFFFFFFFFu)).getARGB();
    mSelectedFillColour = read.Colour("filter-control-selected-point-fill-color")
                              .value_or(juce::Colour(0xFF555555u))
                              .getARGB();
    mSelectedBorderColour = read.Colour("filter-control-selected-point-border-color")
                                .value_or(juce::Colour(0xFF555555u))
                                .getARGB();
    const float fadeIn = read.Float("fill-between-filters-fadein").value_or(0.0f);
    // Turns the fade time into a number of steps at one per pull period, with a minimum of 1. A
    // fade time of 500 and a period of 20 give 25 steps.
    const auto steps = static_cast<int32_t>(std::max(fadeIn / static_cast<float>(GetPullPeriod()), 1.0f));
    // The lambda gathers pointers to the fill fade and the curve fades so that one loop can set
    // them up. The pointers stay valid because mFades is not resized inside the loop.
    for (ColourFade* fade : [this] {
             std::vector<ColourFade*> all{&mFillFade};
             for (ColourFade& f : mFades)
                 all.push_back(&f);
             return all;
         }())
    {
        fade->mSteps = steps;
        fade->mEasing = 1;
        // Ends any running fade so that the new step count applies from a clean start. The filter
        // colours read above reach the fades in LayoutChildren.
        fade->Cut(fade->mTo);
    }
    // Done after the colour and the step count are known, because adding a pair starts the fill
    // fade straight away.
    if (const auto* pair = inNode.first_attribute("fill-between-filters"))
        FillBetweenFilters(pair->value(), 1);
    const auto* style2 = read.Find("point-style");
    // A missing attribute or any value other than "simple-circle" selects style 0, the ringed
    // handles.
    mPointStyle = style2 != nullptr && std::string(style2->value()) == "simple-circle" ? 1 : 0;
    mResetFrequency = read.Bool("reset-frequency").value_or(true);
}

// Showing a filter fades its colour in, while hiding it takes effect at once. The cut to an
// alpha-less colour prepares the next show, which then has something to fade from.
void EQSpectrum::DisplayFilter(int32_t inIndex, int32_t inShow)
{
    const auto k = FilterIndex("DisplayFilter", inIndex);
    if (!k)
        return;
    mDisplayed[*k] = inShow > 0;
    if (inShow > 0)
        mFades[*k].Retarget(mColours[*k]);
    else
        mFades[*k].Cut(WithoutAlpha(mColours[*k]));
    repaint();
}

// Adds or removes a shaded area between two curves, given as a pair of filter numbers: "1,3"
// becomes indices 0 and 2. Text without a comma, without numbers or with a number outside the
// curve count is logged and ignored.
void EQSpectrum::FillBetweenFilters(const std::string& inPair, int32_t inOn)
{
    const size_t comma = inPair.find(',');
    int a = 0;
    int b = 0;
    try
    {
        // A missing comma yields 0, which the range check below rejects just like a failed
        // conversion.
        a = comma == std::string::npos ? 0 : std::stoi(inPair.substr(0, comma));
        b = comma == std::string::npos ? 0 : std::stoi(inPair.substr(comma + 1));
    }
    catch (const std::exception&)
    {
        a = b = 0;
    }
    const auto filters = static_cast<int>(mCurveData.size());
    if (a < 1 || b < 1 || a > filters || b > filters)
    {
        TLOG("gui", eLogWarning, getName() << ": fill between missing filters \"" << inPair << "\" ignored");
        return;
    }
    const std::pair<size_t, size_t> pair{static_cast<size_t>(a - 1), static_cast<size_t>(b - 1)};
    // The pair is compared in both orders, so "3,1" finds an area added as "1,3".
    const auto at = std::find_if(mFillPairs.begin(), mFillPairs.end(),
                                 [&](const auto& p)
                                 { return p == pair || (p.first == pair.second && p.second == pair.first); });
    if (inOn != 0)
    {
        // A pair that is already listed is left alone, so switching it on twice neither draws it
        // twice nor restarts the fade.
        if (at == mFillPairs.end())
        {
            mFillPairs.push_back(pair);
            mFillFade.Retarget(mFillColour);
        }
    }
    else
    {
        if (at != mFillPairs.end())
            mFillPairs.erase(at);
        mFillFade.Cut(WithoutAlpha(mFillColour));
    }
    repaint();
}

// The index is zero-based here and at() throws if it is out of range; the slot passes it through
// FilterIndex first.
void EQSpectrum::SetFilterColour(size_t inIndex, juce::uint32 inColour)
{
    mColours.at(inIndex) = inColour;
    mFades.at(inIndex).Retarget(inColour);
    repaint();
}

// Gives the normalised value of a band role, which serves for handle heights and curve shapes. An
// unbound role reads as 0.
float EQSpectrum::BandValue(size_t inRole) const
{
    const UI::IParameterController* controller =
        inRole < mBandIds.size() ? FindParamController(mBandIds[inRole]) : nullptr;
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

// Gives the value in the parameter's own units through its mapping. An unbound role reads as 0,
// and the curve computations rely on that to leave out a band with no frequency.
float EQSpectrum::BandPlain(size_t inRole) const
{
    const UI::IParameterController* controller =
        inRole < mBandIds.size() ? FindParamController(mBandIds[inRole]) : nullptr;
    return controller != nullptr ? controller->GetValueMapping().ToValue(controller->GetValue()) : 0.0f;
}

// Gives the analysis boundary frequency for a pixel column, shared by the curves and by dragging
// so that both agree on the axis. Columns past the table read as 0.
float EQSpectrum::BoundaryAt(size_t inColumn) const
{
    const std::vector<float>& bounds = GetAnalysis().GetBoundaryFrequencies();
    return inColumn < bounds.size() ? bounds[inColumn] : 0.0f;
}

// Writes a normalised value and clamps it to 0..1, so dragging beyond the view holds the parameter
// at its limit. Unbound roles are ignored.
void EQSpectrum::SetBand(size_t inRole, float inNormalized)
{
    if (inRole < mBandIds.size() && FindParamController(mBandIds[inRole]) != nullptr)
        SetParamValue(mBandIds[inRole], std::clamp(inNormalized, 0.0f, 1.0f), true);
}

void EQSpectrum::ResetBand(size_t inRole)
{
    if (inRole >= mBandIds.size())
        return;
    if (const UI::IParameterController* controller = FindParamController(mBandIds[inRole]))
        SetParamValue(mBandIds[inRole], controller->GetDefaultValue(), true);
}

// Routes a parameter change to the selection, a feedback curve or the dirty flag, and passes what
// it does not handle to the base class.
void EQSpectrum::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId != -1 && inParamId == mEditedBandId)
    {
        if (const UI::IParameterController* controller = FindParamController(inParamId))
        {
            // Splits the 0..1 range into equal parts, one per band. With three bands 0.5 gives 1.5
            // and so band 1, while 1.0 gives 3 and is clamped to 2. This reverses the value that
            // mouseDown writes.
            const int32_t steps = mMode == kForceEq ? 3 : 2;
            mSelected = std::clamp(static_cast<int32_t>(controller->GetValue() * static_cast<float>(steps)), 0,
                                   steps - 1);
        }
        repaint();
        return;
    }
    if (mMode == kFeedback)
    {
        const auto it = std::find(mFeedbackIds.begin(), mFeedbackIds.end(), inParamId);
        if (it != mFeedbackIds.end() && inParamId != -1)
        {
            const auto k = static_cast<size_t>(it - mFeedbackIds.begin());
            if (const UI::IParameterController* controller = FindParamController(inParamId))
            {
                const UI::ParamDataBlock data = controller->GetData();
                // The block size is in bytes. A null pointer counts as zero values, which empties
                // the curve.
                const size_t n = data.first != nullptr ? data.second / sizeof(float) : 0;
                mCurveData[k].resize(n);
                if (n > 0)
                    std::memcpy(mCurveData[k].data(), data.first, n * sizeof(float));
                const double sum = std::accumulate(mCurveData[k].begin(), mCurveData[k].end(), 0.0);
                // A curve is drawn only if its sum is finite and its mean is below 60; for 400
                // values the sum must stay under 24000. An empty curve fails too, because 0 is not
                // less than 0.
                mValid[k] = sum < 60.0 * double(n) && std::isfinite(sum);
                if (mDisplayed[k])
                    repaint();
            }
            return;
        }
    }
    else if (std::find(mBandIds.begin(), mBandIds.end(), inParamId) != mBandIds.end() && inParamId != -1)
    {
        // Only a flag is set here, so several parameter changes between two timer ticks cost one
        // computation. The test for -1 above matters because unbound roles hold that value and
        // would match.
        mCurveDirty = true;
        return;
    }
    Spectrum::UpdateViewFromModel(inParamId);
}

// Brings everything that depends on the width up to date and settles the fades on their final
// colours.
void EQSpectrum::LayoutChildren()
{
    Spectrum::LayoutChildren();
    const int width = getWidth();
    // Tells the model how many columns are visible. RenderOpenGL skips a feedback curve whose
    // length differs from the width, so this value decides whether new data can be drawn.
    if (mMode == kFeedback && mResolutionId != -1)
        if (const UI::IParameterController* controller = FindParamController(mResolutionId))
            SetParamValue(mResolutionId, controller->GetValueMapping().ToNormalized(static_cast<float>(width)), true);
    for (size_t j = 0; j < mPoints.size(); ++j)
    {
        // ComputeEqCurve and ComputeFilterCurve take their number of columns from this size, so it
        // must be set before the curve is marked dirty.
        mPoints[j].assign(static_cast<size_t>(std::max(width, 0)), {0.0f, 0.0f});
        mStrokes[j].reserve(2 * static_cast<size_t>(std::max(width, 0)));
    }
    if (mMode != kFeedback)
        mCurveDirty = true;
    for (size_t j = 0; j < mFades.size(); ++j)
        mFades[j].Cut(mColours[j]);
    // With no area to show, the fill starts transparent so that the first pair added can fade in.
    mFillFade.Cut(mFillPairs.empty() ? WithoutAlpha(mFillColour) : mFillColour);
}

void EQSpectrum::TimerTick()
{
    Spectrum::TimerTick();
    // The flag stays set while the view is hidden, so the curve is computed on the first tick
    // after it is shown.
    if (!mCurveDirty || !isShowing())
        return;
    // The simple mode has no curve to compute, as its trapezoid is built from the handles at
    // drawing time.
    if (mMode == kForceEq)
        ComputeEqCurve();
    else if (mMode == kForceFilter)
        ComputeFilterCurve();
    mCurveDirty = false;
}

// Computes the combined EQ response in dB for each pixel column. Each shelf is paired with a peak
// section at the same frequency, so the five sections describe three bands.
void EQSpectrum::ComputeEqCurve()
{
    struct Section
    {
        int mType; // 4 peak, 5 high shelf, 6 low shelf
        double mF0;
        double mQ;
        double mGain;
    };
    const double lowCurve = BandValue(2);
    const double highCurve = BandValue(8);
    // Maps the normalised Q exponentially onto 0.1..12, which leaves more travel for low values: 0
    // gives 0.1, 0.5 gives about 1.0 and 1 gives 12.
    const double bellQ = 0.1 + (12.0 - 0.1) * (std::exp(5.0 * double(BandValue(5))) - 1.0) / (std::exp(5.0) - 1.0);
    // The curve amount sharpens the shelf and adds an opposing peak at its corner. For a shelf
    // gain of 10 dB, an amount of 1 gives a Q of about 0.71 and a peak of -9 dB, while an amount
    // of 0 gives a Q of 0.4 and a peak of 0 dB, which adds nothing.
    const Section sections[] = {
        {6, BandPlain(0), 0.307 * lowCurve + 0.4, BandPlain(1)},
        {4, BandPlain(0), 0.70710677, -0.9 * lowCurve * double(BandPlain(1))},
        {4, BandPlain(3), bellQ, BandPlain(4)},
        {5, BandPlain(6), 0.307 * highCurve + 0.4, BandPlain(7)},
        {4, BandPlain(6), 0.70710677, -0.9 * highCurve * double(BandPlain(7))},
    };
    std::vector<float>& curve = mCurveData.at(0);
    curve.resize(mPoints.at(0).size());
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const double f = BoundaryAt(i);
        double value = 0.0;
        for (const Section& s : sections)
        {
            // An unbound frequency reads as 0, so this skips the section and also keeps the
            // divisions below away from zero.
            if (!(s.mF0 > 0.0) || !(s.mQ > 0.0))
                continue;
            // The formulas work on the squared frequency ratio, so h is 1 at the section's own
            // frequency.
            const double h = (f / s.mF0) * (f / s.mF0);
            const double inv = 1.0 / (s.mQ * s.mQ);
            // The gain is divided by 40 because j enters the ratio to the fourth power. For a peak
            // at h = 1 the ratio is exactly j to the fourth, and 10 * log10 of that gives back
            // mGain.
            const double j = std::pow(10.0, 0.025 * s.mGain);
            double num = 1.0;
            double den = 1.0;
            if (s.mType == 4)
            {
                const double n = (1.0 - h) * (1.0 - h);
                num = j * j * inv * h + n;
                den = inv * h / (j * j) + n;
            }
            else
            {
                // Both shelf types use the same two terms and swap them. For a low shelf, h = 0
                // gives the full gain, h = 1 gives half of it in dB, and large h tends to 0 dB;
                // the high shelf is the mirror image.
                const double k = j * inv * h;
                const double a = (j - h) * (j - h) + k;
                const double b = (1.0 - j * h) * (1.0 - j * h) + k;
                num = j * j * (s.mType == 6 ? a : b);
                den = s.mType == 6 ? b : a;
            }
            if (num > 0.0 && den > 0.0)
                value += 10.0 * std::log10(num / den);
        }
        curve[i] = static_cast<float>(value);
    }
    repaint();
}

// Computes the combined low-pass and high-pass response in dB for each pixel column, with a
// second-order formula for each filter.
void EQSpectrum::ComputeFilterCurve()
{
    // Turns a normalised resonance into damping, falling exponentially from 2.0 at 0 to about
    // 0.036 at 1. The level at the cutoff is -20 * log10 of the damping, so it runs from about -6
    // dB to about +28.8 dB.
    const auto damping = [](double inResonance)
    {
        const double shaped = (std::exp(-2.26 * inResonance) - 1.0) / (std::exp(-2.26) - 1.0);
        return (1.0 - shaped) * 1.9636412 + 0.036358833;
    };
    const auto controllerOf = [this](size_t inRole)
    { return inRole < mBandIds.size() ? FindParamController(mBandIds[inRole]) : nullptr; };
    const double lp = BandPlain(0);
    const double hp = BandPlain(2);
    const double kLp = damping(BandValue(1));
    const double kHp = damping(BandValue(3));
    const UI::IParameterController* lpController = controllerOf(0);
    const UI::IParameterController* hpController = controllerOf(2);
    // A low-pass at its maximum and a high-pass at its minimum count as switched off and leave the
    // curve flat. The test against 0 protects the division by the cutoff below.
    const bool withLp = lpController != nullptr && lp < double(lpController->GetValueMapping().GetMax()) && lp > 0.0;
    const bool withHp = hpController != nullptr && hp > double(hpController->GetValueMapping().GetMin()) && hp > 0.0;
    std::vector<float>& curve = mCurveData.at(0);
    curve.resize(mPoints.at(0).size());
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const double f = BoundaryAt(i);
        double value = 0.0;
        if (withLp)
        {
            const double k = (f / lp) * (f / lp);
            value += 10.0 * std::log10(1.0 / ((1.0 - k) * (1.0 - k) + k * kLp * kLp));
        }
        if (withHp)
        {
            const double k = (f / hp) * (f / hp);
            // A frequency of 0 (the first edge of a linear axis) is no -infinity.
            value += 10.0 * std::log10(std::max(k * k, 1e-30) / ((1.0 - k) * (1.0 - k) + k * kHp * kHp));
        }
        curve[i] = static_cast<float>(value);
    }
    repaint();
}

// Places a band's handle in drawing coordinates, with y growing upwards from the bottom edge.
// DragTo applies the reverse of these formulas, so the two must be changed together.
juce::Point<float> EQSpectrum::GetBandHandle(int32_t inBand) const
{
    const auto height = static_cast<float>(getHeight());
    const auto band = static_cast<size_t>(std::max(inBand, 0));
    switch (mMode)
    {
    case kForceEq:
        return {FrequencyToPosition(BandPlain(3 * band)), height * BandValue(3 * band + 1)};
    case kForceFilter:
        // Resonance uses only the upper half of the view: 0 sits at mid-height and 1 at the top.
        return {FrequencyToPosition(BandPlain(2 * band)), (BandValue(2 * band + 1) + 1.0f) * 0.5f * height};
    case kSimpleHpLp:
        // The simple mode has no second parameter, so its handles stay at 80 percent of the
        // height. The frequency axis is shifted right by the side padding, which leaves room for
        // the slopes of the trapezoid.
        return {FrequencyToPosition(BandPlain(band)) + static_cast<float>(getWidth()) * GetPaddingRatio(),
                0.8f * height};
    default:
        return {0.0f, 0.0f};
    }
}

// Tests the last stored mouse position, so callers must update mLastMouse first. The handle's y is
// flipped to match the mouse: in a view 200 high, a handle at 160 is compared at 40.
bool EQSpectrum::IsOverHandle(juce::Point<float> inHandle) const
{
    const juce::Point<float> mouse = mLastMouse.toFloat();
    const juce::Point<float> handle{inHandle.x, std::abs(inHandle.y - static_cast<float>(getHeight()))};
    return mouse.getDistanceFrom(handle) < kHandleRadius * GetScaleFactor();
}

// Returns the first band whose handle is under the mouse, or -1, so the order decides which one
// wins when handles overlap. In the simple mode the low-pass is tried before the high-pass.
// Feedback mode has no handles and gives -1.
int32_t EQSpectrum::PickBand() const
{
    std::vector<int32_t> order;
    if (mMode == kForceEq)
        order = {0, 1, 2};
    else if (mMode == kForceFilter)
        order = {0, 1};
    else if (mMode == kSimpleHpLp)
        order = {1, 0};
    for (const int32_t band : order)
        if (IsOverHandle(GetBandHandle(band)))
            return band;
    return -1;
}

void EQSpectrum::mouseMove(const juce::MouseEvent& inEvent)
{
    mLastMouse = inEvent.getPosition();
    // Hovering is worked out while drawing, so a mouse move only has to store the position and ask
    // for a new frame.
    TriggerOpenGLRepaint();
}

void EQSpectrum::mouseDown(const juce::MouseEvent& inEvent)
{
    Spectrum::mouseDown(inEvent);
    mLastMouse = inEvent.getPosition();
    mPreviousDragY = mLastMouse.y;
    const int32_t band = PickBand();
    if (band >= 0)
    {
        const juce::Point<float> handle = GetBandHandle(band);
        mDragged = mSelected = band;
        // Keeps the distance from the mouse to the handle centre so that the handle does not jump
        // when it is grabbed off centre. In a view 200 high, a handle at y 160 is drawn 40 from
        // the top; pressing at 43 stores -3, and moving to 50 then places it at 47.
        mDragOffset = {static_cast<int>(handle.x) - mLastMouse.x,
                       getHeight() - mLastMouse.y - static_cast<int>(handle.y)};
    }
    else
    {
        // A press beside the handles ends dragging but keeps the selected band.
        mDragged = -1;
        mDragOffset = {};
    }
    // Spreads the band index over 0..1: three EQ bands give 0, 0.5 and 1, two filter bands give 0
    // and 1. UpdateViewFromModel maps these back to the same index.
    if (mSelected >= 0 && mEditedBandId != -1)
        SetParamValue(mEditedBandId, static_cast<float>(mSelected) / (mMode == kForceEq ? 2.0f : 1.0f), true);
}

// Turns a mouse position into parameter values for the grabbed band and does nothing when no
// handle was grabbed.
void EQSpectrum::DragTo(juce::Point<int> inMouse, bool inRightButton)
{
    if (mDragged < 0)
        return;
    const int width = getWidth();
    const auto height = static_cast<float>(getHeight());
    const int x = mDragOffset.x + inMouse.x;
    size_t column = 0;
    if (mMode == kSimpleHpLp)
    {
        // Removes the side padding before the frequency lookup, since the table starts at the left
        // end of the axis. With a width of 400 and a padding ratio of 0.25, x is held to 100..299
        // and gives columns 0..199. The inner max keeps the clamp bounds in order in very narrow
        // views.
        const int pad = static_cast<int>(GetPaddingRatio() * static_cast<float>(width));
        const int right = static_cast<int>((1.0f - GetPaddingRatio()) * static_cast<float>(width)) - 1;
        column = static_cast<size_t>(std::max(std::clamp(x, pad, std::max(pad, right)) - pad, 0));
    }
    else
        column = static_cast<size_t>(std::clamp(x, 0, std::max(width - 1, 0)));
    const float f = BoundaryAt(column);
    const auto y = static_cast<float>(inMouse.y + mDragOffset.y);
    const auto normalised = [this](size_t inRole, float inHz)
    {
        const UI::IParameterController* controller =
            inRole < mBandIds.size() ? FindParamController(mBandIds[inRole]) : nullptr;
        return controller != nullptr ? controller->GetValueMapping().ToNormalized(inHz) : 0.0f;
    };
    const auto band = static_cast<size_t>(mDragged);
    switch (mMode)
    {
    case kForceEq:
        // A right-button drag changes the third role relative to the previous event, and moving
        // down raises it; a full view height covers the whole range. A plain drag sets frequency
        // and gain from the absolute position.
        if (inRightButton && mRightClick)
            SetBand(3 * band + 2, BandValue(3 * band + 2) +
                                      static_cast<float>(inMouse.y - mPreviousDragY) / height);
        else
        {
            SetBand(3 * band, normalised(3 * band, f));
            SetBand(3 * band + 1, 1.0f - y / height);
        }
        break;
    case kForceFilter:
        SetBand(2 * band, normalised(2 * band, f));
        // Dividing by half the height matches the handle placement: the top edge gives 1,
        // mid-height gives 0, and anything lower is clamped to 0 by SetBand.
        SetBand(2 * band + 1, 1.0f - y / static_cast<float>(getHeight() / 2));
        break;
    case kSimpleHpLp:
        // The low-pass never goes below the high-pass, nor the high-pass above the low-pass.
        if (band == 1)
            SetBand(1, normalised(1, std::max(f, BandPlain(0))));
        else
            SetBand(0, normalised(0, std::min(f, BandPlain(1))));
        break;
    default:
        break;
    }
    // The relative right-button drag adds up differences between events, so the reference must
    // move on with each one.
    mPreviousDragY = inMouse.y;
}

void EQSpectrum::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!isEnabled())
        return;
    DragTo(inEvent.getPosition(), inEvent.mods.isRightButtonDown());
    mLastMouse = inEvent.getPosition();
}

// Ends the drag but leaves mSelected alone, so the band stays highlighted and its values can still
// be shown.
void EQSpectrum::mouseUp(const juce::MouseEvent& inEvent)
{
    Spectrum::mouseUp(inEvent);
    mLastMouse = inEvent.getPosition();
    mDragged = -1;
}

// Resets the band under the mouse to its defaults. With the right button, when that control is
// enabled, only the third EQ role is reset; otherwise the frequency is reset only if
// mResetFrequency allows it. In the simple mode the frequency is the only parameter, so it is
// reset regardless.
void EQSpectrum::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    mLastMouse = inEvent.getPosition();
    const int32_t picked = PickBand();
    if (picked < 0)
        return;
    const auto band = static_cast<size_t>(picked);
    const bool right = inEvent.mods.isRightButtonDown() && mRightClick;
    switch (mMode)
    {
    case kForceEq:
        if (right)
            ResetBand(3 * band + 2);
        else
        {
            if (mResetFrequency)
                ResetBand(3 * band);
            ResetBand(3 * band + 1);
        }
        break;
    case kForceFilter:
        if (mResetFrequency)
            ResetBand(2 * band);
        ResetBand(2 * band + 1);
        break;
    case kSimpleHpLp:
        ResetBand(band);
        break;
    default:
        break;
    }
}

// Supplies the name and the current value with its unit for the selected handle. The list is
// cleared first, so an empty result means there is nothing to show, as in the other modes. In the
// simple mode the band index is also the role, which is why mSelected can index mBandIds directly.
void EQSpectrum::GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    if (mMode != kSimpleHpLp || mSelected < 0 || static_cast<size_t>(mSelected) >= mBandIds.size())
        return;
    const int32_t id = mBandIds[static_cast<size_t>(mSelected)];
    const UI::IParameterController* controller = FindParamController(id);
    if (controller == nullptr)
        return;
    char text[64] = {};
    std::snprintf(text, sizeof(text), "%.0f %s",
                  static_cast<double>(controller->GetValueMapping().ToValue(controller->GetValue())),
                  controller->GetUnit().c_str());
    UI::ParamDisplayInfo info;
    info.mParamId = id;
    info.mTitle = controller->GetName();
    info.mValueText = text;
    info.mName = controller->GetName();
    outInfos.push_back(std::move(info));
}

// Works like GetParamDisplayInfos but puts the parameter name where the value would be.
void EQSpectrum::GetParamInfoDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    outInfos.clear();
    if (mMode != kSimpleHpLp || mSelected < 0 || static_cast<size_t>(mSelected) >= mBandIds.size())
        return;
    const int32_t id = mBandIds[static_cast<size_t>(mSelected)];
    if (const UI::IParameterController* controller = FindParamController(id))
    {
        UI::ParamDisplayInfo info;
        info.mParamId = id;
        info.mTitle = controller->GetName();
        info.mValueText = controller->GetName();
        outInfos.push_back(std::move(info));
    }
}

// Builds the simple mode's outline: up from the baseline to the high-pass handle, across to the
// low-pass handle and back down. Each slope is as wide as the side padding.
Polyline EQSpectrum::GetTrapezoid() const
{
    const juce::Point<float> hp = GetBandHandle(0);
    const juce::Point<float> lp = GetBandHandle(1);
    const float d = static_cast<float>(getWidth()) * GetPaddingRatio();
    Polyline line{{hp.x - d, 0.0f}};
    if (BandPlain(0) > BandPlain(1))
    {
        // The rising and falling edges cross: their intersection is the top.
        const juce::Point<float> a{hp.x - d, 0.0f};
        const juce::Point<float> b{lp.x + d, 0.0f};
        const float s1 = (hp.x - a.x) != 0.0f ? (hp.y - a.y) / (hp.x - a.x) : 0.0f;
        const float s2 = (b.x - lp.x) != 0.0f ? (b.y - lp.y) / (b.x - lp.x) : 0.0f;
        // Intersects the two slopes. With a padding of 40, a height of 160, the high-pass at x 200
        // and the low-pass at 180, the slopes are 4 and -4 and meet at x 190, y 120. Equal slopes
        // have no single crossing, so the midpoint is used.
        const float x = s1 != s2 ? (lp.y - s2 * lp.x - a.y + s1 * a.x) / (s1 - s2) : (a.x + b.x) * 0.5f;
        line.push_back({x, a.y + s1 * (x - a.x)});
    }
    else
    {
        line.push_back(hp);
        // Equal frequencies put both handles on the same spot, and adding it once avoids a segment
        // of zero length.
        if (BandPlain(0) != BandPlain(1))
            line.push_back(lp);
    }
    line.push_back({lp.x + d, 0.0f});
    return line;
}

// Draws the base display first, then the curves, fills and handles on top of it.
void EQSpectrum::RenderOpenGL()
{
    using namespace juce::gl;
    if (GetRenderContext() == nullptr)
        return;
    Spectrum::RenderOpenGL();
    const float s = GetScaleFactor();
    const auto width = static_cast<size_t>(std::max(getWidth(), 0));
    const auto height = static_cast<float>(getHeight());
    const float span = mFilterMaxDb - mFilterMinDb;
    for (size_t j = 0; j < mCurveData.size(); ++j)
    {
        // After a resize a curve is skipped until its data has one value per column again. A
        // filter that is not displayed is drawn only while its fade is running.
        if (mCurveData[j].size() != width || !mValid[j] || (!mDisplayed[j] && !mFades[j].IsRunning()))
            continue;
        // Step is called only for curves that are drawn, so a fade advances with the frames and
        // not with the clock.
        const juce::Colour colour(mFades[j].Step());
        mPoints[j].resize(width);
        // Scales dB to pixels from the bottom edge. With limits of -30 and 20 and a height of 200,
        // 0 dB lands at 120. Equal limits would divide by zero, so the curve is put at 0 instead.
        for (size_t i = 0; i < width; ++i)
            mPoints[j][i] = {static_cast<float>(i), span != 0.0f ? (mCurveData[j][i] - mFilterMinDb) / span * height : 0.0f};
        BuildThickLineStrip(mPoints[j], mStrokes[j], s * mThicknesses.at(std::min(j, mThicknesses.size() - 1)));
        DrawTriangleStrip(mStrokes[j], colour);
    }
    // The fills reuse the points computed by the loop above, so they have to come after it.
    for (const auto& [a, b] : mFillPairs)
    {
        if (a >= mCurveData.size() || b >= mCurveData.size() || !mValid[a] || !mValid[b])
            continue;
        if (!(mDisplayed[a] && mDisplayed[b]) && !mFillFade.IsRunning())
            continue;
        const size_t n = std::min(mPoints[a].size(), mPoints[b].size());
        glBegin(GL_QUADS);
        SetGLColour(juce::Colour(mFillFade.Step()));
        // Draws one quad per pair of neighbouring columns. Writing the test as j + 1 < n keeps it
        // correct for an empty list, where n - 1 would wrap around.
        for (size_t j = 0; j + 1 < n; ++j)
        {
            glVertex2f(mPoints[a][j].x, mPoints[a][j].y);
            glVertex2f(mPoints[a][j + 1].x, mPoints[a][j + 1].y);
            glVertex2f(mPoints[b][j + 1].x, mPoints[b][j + 1].y);
            glVertex2f(mPoints[b][j].x, mPoints[b][j].y);
        }
        glEnd();
    }
    // In this mode mCurveData stays empty, so the curve loop draws nothing and the trapezoid takes
    // its place.
    if (mMode == kSimpleHpLp)
    {
        BuildThickLineStrip(GetTrapezoid(), mTrapezoidStroke, s * mThicknesses.at(0));
        DrawTriangleStrip(mTrapezoidStroke, juce::Colour(mColours.at(0)));
    }
    if (mMode != kFeedback)
    {
        const int32_t bands = mMode == kForceEq ? 3 : 2;
        for (int32_t band = 0; band < bands; ++band)
        {
            const juce::Point<float> at = GetBandHandle(band);
            const bool hovered = IsOverHandle(at);
            const bool selected = band == mSelected;
            const juce::Colour points(mPointsColour);
            // Handle sizes are radii: the hovered ring marks the picking distance.
            if (mPointStyle == 1)
            {
                if (selected)
                {
                    juce::Colour fill(mSelectedFillColour);
                    // A selected handle is dimmed to half brightness until the mouse is over it.
                    if (!hovered)
                        fill = fill.withBrightness(std::min(fill.getBrightness() * 0.5f, 1.0f));
                    FillEllipse(at, 16.0f * s, 16.0f * s, fill);
                    DrawEllipseRing(at, 16.0f * s, 16.0f * s, juce::Colour(mSelectedBorderColour), 2.0f * s);
                }
                else
                {
                    const float size = (hovered ? 16.0f : 9.0f) * s;
                    FillEllipse(at, size, size, points);
                }
            }
            else if (!hovered && !selected)
            {
                DrawEllipseRing(at, 14.0f * s, 14.0f * s, points, 2.0f * s);
                DrawEllipseRing(at, 8.0f * s, 8.0f * s, points, 2.0f * s);
            }
            else
            {
                DrawEllipseRing(at, 20.0f * s, 20.0f * s, points, 2.0f * s);
                FillEllipse(at, 8.0f * s, 8.0f * s, points);
            }
        }
    }
    CheckGLError(kSource, 700);
}

// Adds the dB labels of the filter axis along the right edge, on top of what the base class draws.
void EQSpectrum::Draw(juce::Graphics& ioGraphics)
{
    Spectrum::Draw(ioGraphics);
    const float font = GetFontSize();
    const float top = mFilterMaxDb;
    const float bottom = mFilterMinDb;
    // Equal limits leave no scale to label, and the position formula below would divide by zero.
    if (top == bottom)
        return;
    ioGraphics.setColour(juce::Colour(mLegendColour));
    ioGraphics.setFont(GetCurrentDrawable().GetTextDrawable().GetFont());
    const int interval = GetDbLinesInterval();
    const int t = static_cast<int>(top);
    const int b = static_cast<int>(bottom);
    const int w = static_cast<int>(3.0f * font);
    // Starts at a multiple of the interval so that the labels fall on round steps. A top of 20
    // with an interval of 12 gives 12, 0, -12 and -24 above a bottom of -30.
    for (int l = t - (t % interval); l > b; l -= interval)
    {
        if (l == t || l == b)
            continue;
        // Measured from the top edge here, unlike the curve points. With limits of 20 and -30 and
        // a height of 200, 0 dB is at 80, the same place as 120 from the bottom.
        const float u = (top - static_cast<float>(l)) / (top - bottom) * static_cast<float>(getHeight());
        // Leaves out labels that would crowd the upper edge. It also drops a start value above the
        // top, which happens when the top is negative: -5 with an interval of 12 starts at 0.
        if (u <= 1.1f * font)
            continue;
        ioGraphics.drawText(std::to_string(l) + "dB", getWidth() - w, static_cast<int>(u - 0.5f * font), w,
                            static_cast<int>(font), juce::Justification(34), false);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
