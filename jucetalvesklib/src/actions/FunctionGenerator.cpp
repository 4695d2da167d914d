/*
 * Builds a timed value source from a node and writes its output to the first attached parameter.
 * Create reads and checks the attributes, and the constructor turns the two times into mPeriod, a
 * count of ticks, before it starts the timer. From then on Tick does the work: mTick is the
 * position in the cycle, and position divided by period gives the phase the shapes are computed
 * from. With two parameter ids, the second one is read again at the start of a tick, so the period
 * and even the shape can change while the cycle runs.
 */
#include "jucetalvesklib/src/actions/FunctionGenerator.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/AnimationVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr float kTwoPi = 6.2831855f;

// The leading decimal number of the text, 0 when it does not begin with one; the same
// whatever the process locale.
double LeadingNumber(const std::string& inText)
{
    // The stream is bound to the classic locale before the read, so "0.5" keeps its decimal point
    // under a locale that writes a comma. Text that cannot be read gives 0, which the caller then
    // sees as an ordinary value: an increment time of 0 is refused by the range check.
    std::istringstream stream(inText);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || !std::isfinite(value))
        return 0.0;
    return value;
}

int32_t FunctionGeneratorToInt(double inValue)
{
    // Converting a double outside the int32_t range is undefined, so the value is clamped first;
    // the fraction is then cut off. 1e12 becomes 2147483647 and 12.9 becomes 12.
    return static_cast<int32_t>(std::clamp(inValue, -2147483648.0, 2147483647.0));
}

// Whole increments that fit into the function time: 1000 ms at 30 ms gives 33. The increment must
// not be 0, which ReadAttributes and the constructor both check beforehand.
int32_t PeriodOf(int32_t inFunctionTime, int32_t inIncrementTime)
{
    return FunctionGeneratorToInt(std::floor(static_cast<double>(inFunctionTime) / inIncrementTime));
}
} // namespace

FunctionGeneratorAttributes FunctionGenerator::ReadAttributes(const Node& inNode,
                                                              const DeclarativeUI::SShared& inShared)
{
    const std::string element(inNode.name(), inNode.name_size());
    const auto required = [&](std::string_view inName)
    { return inShared.GetRequiredAttribute(inName, &inNode, nullptr, element); };
    // Presence is tested before the required lookup, so an absent attribute gives nullopt and the
    // caller keeps the default from FunctionGeneratorAttributes.
    const auto optional = [&](std::string_view inName) -> std::optional<std::string>
    {
        if (XMLUtils::FindAttribute(inName, &inNode, nullptr) == nullptr)
            return std::nullopt;
        return required(inName);
    };
    FunctionGeneratorAttributes attributes;
    attributes.mIncrementTime = FunctionGeneratorToInt(
        LeadingNumber(required(AnimationVocabulary::kIncrementTimeAttributeName)));
    attributes.mFunctionTime = FunctionGeneratorToInt(
        LeadingNumber(required(AnimationVocabulary::kFunctionTimeAttributeName)));
    // Nothing can tick every 0 ms: the period would divide by it.
    if (attributes.mIncrementTime <= 0 ||
        attributes.mIncrementTime >= attributes.mFunctionTime / 2)
        THROW_EXCEPTION("Invalid increment time for this action");
    const std::string type = required(AnimationVocabulary::kFunctionTypeAttributeName);
    static const char* const sTypes[] = {"square",    "linear",    "exponential", "sine",
                                         "cosine",    "pure-sine", "pure-cosine", "random"};
    // The position in sTypes is stored as the FunctionType value, so both lists must keep the same
    // order: "sine" is found at 3, which is kFunctionSine. The match is exact, including case.
    const auto found = std::find(std::begin(sTypes), std::end(sTypes), type);
    if (found == std::end(sTypes))
        THROW_EXCEPTION("Invalid function type : " << type);
    attributes.mFunctionType = static_cast<int32_t>(found - std::begin(sTypes));
    if (const auto* reverse = XMLUtils::FindAttribute(
            AnimationVocabulary::kFunctionGeneratorReverseAttributeName, &inNode, nullptr))
        attributes.mReverse = xml_tools::GetBoolAttribute(reverse, element);
    if (const auto maxTime = optional(AnimationVocabulary::kMaxTimeAttributeName))
        attributes.mMaxTime = FunctionGeneratorToInt(LeadingNumber(*maxTime));
    // A minimum makes the maximum mandatory, while a maximum may stand alone and leaves the
    // minimum at 0. The order is checked on the values as written, before they are cut to the 0 to
    // 1 range: -1 and 2 pass and become 0 and 1.
    if (const auto minValue = optional(AnimationVocabulary::kMinValAttributeName))
    {
        const auto minimum = static_cast<float>(LeadingNumber(*minValue));
        const auto maximum =
            static_cast<float>(LeadingNumber(required(AnimationVocabulary::kMaxValAttributeName)));
        if (maximum < minimum)
            THROW_EXCEPTION("Invalid range : min is higher than max");
        attributes.mMinValue = std::max(minimum, 0.0f);
        attributes.mMaxValue = std::min(maximum, 1.0f);
    }
    else if (const auto maxValue = optional(AnimationVocabulary::kMaxValAttributeName))
        attributes.mMaxValue = std::min(static_cast<float>(LeadingNumber(*maxValue)), 1.0f);
    return attributes;
}

std::unique_ptr<FunctionGenerator> FunctionGenerator::Create(const Node& inNode,
                                                             const std::string& inTitle,
                                                             DeclarativeUI::SShared& ioShared)
{
    // The parameter list wins when it has entries; otherwise the single id is used, so the
    // constructor receives at least one id, which Tick needs for mIds[0].
    const auto params = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty())
        ids.push_back(params.mId);
    return std::make_unique<FunctionGenerator>(inTitle, ReadAttributes(inNode, ioShared),
                                               ioShared.mControllerGenerator, ids);
}

bool FunctionGenerator::Register()
{
    return DeclarativeUI::RegisterAction(
        {"function-generator",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

// The order matters: the second parameter may replace the function time, the period is computed
// from the result, and the timer starts last, when the state Tick reads is complete. The increment
// is checked again because attributes can be passed here without going through ReadAttributes;
// default ones hold 0.
FunctionGenerator::FunctionGenerator(const std::string& inTitle,
                                     const FunctionGeneratorAttributes& inAttributes,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     const std::vector<int32_t>& inIds)
    : IViewControlled(inGenerator, inIds, nullptr), ISmartComponentListener(inTitle),
      mIncrementTime(inAttributes.mIncrementTime), mFunctionTime(inAttributes.mFunctionTime),
      mMaxTime(inAttributes.mMaxTime), mReverse(inAttributes.mReverse),
      mMinValue(inAttributes.mMinValue), mMaxValue(inAttributes.mMaxValue),
      mActiveType(inAttributes.mFunctionType), mConfiguredType(inAttributes.mFunctionType),
      mIds(inIds)
{
    if (mIds.size() > 2)
        THROW_EXCEPTION("Too many parameters attached to this function, only 2 parameters can be used");
    if (mIncrementTime <= 0)
        THROW_EXCEPTION("Invalid increment time for this action");
    mValue = mReverse ? mMaxValue : mMinValue;
    if (mIds.size() == 2)
        FollowSecondParameter();
    mPeriod = PeriodOf(mFunctionTime, mIncrementTime);
    startTimer(mIncrementTime);
}

FunctionGenerator::~FunctionGenerator()
{
    stopTimer();
}

// Maps the second parameter linearly onto increment time to max time. With an increment of 20, a
// max time of 10000 and a value of 0.5, the function time is 20 + 0.5 * 9980 = 5010 ms, or 250
// ticks. A max time below the increment gives a span of 0, a value that is not finite counts as 0,
// and without a controller the last function time stays.
void FunctionGenerator::FollowSecondParameter()
{
    const DeclarativeUI::IParameterController* controller = FindParamController(mIds[1]);
    if (controller == nullptr)
        return;
    float v = controller->GetNormalizedValue();
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    const double span = std::max(0.0, static_cast<double>(mMaxTime) - mIncrementTime);
    mFunctionTime = FunctionGeneratorToInt(mIncrementTime + static_cast<double>(v) * span);
}

// Computes one value and writes it to the first parameter. Positions 0 to mPeriod are played, then
// the next call wraps and stands for position 0 again, so a cycle takes mPeriod + 1 calls: with a
// period of 4 the phases are 0, 0.25, 0.5, 0.75, 1, then the wrap, then 0.25.
void FunctionGenerator::Tick()
{
    if (mIds.size() == 2)
    {
        FollowSecondParameter();
        mPeriod = PeriodOf(mFunctionTime, mIncrementTime);
        // A period of one tick is too short to draw a curve, so the square takes over until the
        // period is 2 or more again. mConfiguredType keeps the requested shape for that return.
        mActiveType = mPeriod >= 2 ? mConfiguredType : kFunctionSquare;
    }
    const float lo = mMinValue;
    const float hi = mMaxValue;
    // The test is for greater, not equal, because the second parameter can shorten the period
    // below the current position; the cycle then restarts at this tick.
    if (mTick > mPeriod)
    {
        mTick = 0;
        switch (mActiveType)
        {
        case kFunctionSquare:
            mValue = mValue != lo ? lo : hi;
            break;
        // The middle of the range is what the sine formula below gives at phase 0, so the wrap
        // causes no jump; the cosine likewise restarts at the top.
        case kFunctionSine:
            mValue = (hi - lo) * 0.5f + lo;
            break;
        case kFunctionCosine:
            mValue = hi;
            break;
        default:
            mValue = mReverse ? hi : lo;
            break;
        }
    }
    else
    {
        // A period of 0 ticks (no square, the only type then) would divide by zero.
        const float phase =
            mPeriod > 0 ? static_cast<float>(mTick) / static_cast<float>(mPeriod) : 0.0f;
        switch (mActiveType)
        {
        // The square ignores the phase and flips at each tick. A value left by another shape is
        // neither end of the range and goes to the low end first.
        case kFunctionSquare:
            mValue = mValue != lo ? lo : hi;
            break;
        case kFunctionLinear:
        {
            const float f = phase * (hi - lo);
            mValue = mReverse ? hi - f : lo + f;
            break;
        }
        case kFunctionExponential:
        {
            // At phase 1, e is about 0.0067, so the curve stops some 0.7 % of the range short of
            // its end. The clamp keeps rounding from leaving the range.
            const float e = std::exp(-5.0f * phase);
            mValue = mReverse ? e * (hi - lo) + lo : (1.0f - e) * (hi - lo) + lo;
            mValue = std::clamp(mValue, lo, hi);
            break;
        }
        case kFunctionSine:
            mValue = (std::sin(kTwoPi * phase) * (hi - lo) + (hi + lo)) * 0.5f;
            break;
        case kFunctionCosine:
            mValue = (std::cos(kTwoPi * phase) * (hi - lo) + (hi + lo)) * 0.5f;
            break;
        case kFunctionPureSine:
            mValue = std::sin(kTwoPi * phase) * (hi - lo);
            break;
        case kFunctionPureCosine:
            mValue = std::cos(kTwoPi * phase) * (hi - lo);
            break;
        default:
            mValue = lo + (hi - lo) * juce::Random::getSystemRandom().nextFloat();
            break;
        }
    }
    ++mTick;
    if (FindParamController(mIds[0]) != nullptr)
        SetParamValue(mIds[0], mValue, true);
}
} // namespace Talvesk::JuceTalveskLib
