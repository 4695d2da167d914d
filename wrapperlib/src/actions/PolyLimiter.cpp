#include "wrapperlib/src/actions/PolyLimiter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

constexpr uint32_t kRolePolyLimiter = 16;
constexpr uint32_t kRolePolyBudget = 17;
constexpr uint32_t kRolePolyMaxAllowedCpu = 18;
constexpr double kMaxInt = 2147483647.0;

double CheckInt(double inValue, const char* inName)
{
    if (std::trunc(inValue) > kMaxInt)
        THROW_EXCEPTION("attribute "
                        << inName << " too big: " << static_cast<int64_t>(std::min(inValue, 9e18))
                        << " (max " << 2147483647 << ")");
    return std::isnan(inValue) ? 0.0 : std::trunc(std::max(inValue, -kMaxInt - 1.0));
}

// The plain attribute for both variants, or the _single/_multi pair, one per variant.
std::optional<std::array<double, 2>> ReadPair(const Node& inNode, const std::string& inName,
                                              const std::string& inInstrument,
                                              const BasicShared* inShared)
{
    if (const auto plain = OptionalNumber(&inNode, inName, inShared))
        return std::array<double, 2>{*plain, *plain};
    const std::string singleName = inName + "_single";
    const std::string multiName = inName + "_multi";
    const auto single = OptionalNumber(&inNode, singleName, inShared);
    const auto multi = OptionalNumber(&inNode, multiName, inShared);
    if (single && multi)
        return std::array<double, 2>{*single, *multi};
    if (single || multi)
        THROW_EXCEPTION("PolyLimiter: " << inInstrument << ": " << (single ? multiName : singleName)
                                        << " required if you have "
                                        << (single ? singleName : multiName));
    return std::nullopt;
}

// Index of a normalised value among n items.
size_t IndexOf(float inValue, size_t inCount)
{
    return DiscreteIndex(inValue, inCount);
}

// The last index whose value is at most inLimit, 0 when none is.
size_t FitIndex(const std::vector<int32_t>& inValues, int32_t inLimit)
{
    size_t fit = 0;
    for (size_t i = 0; i < inValues.size(); ++i)
        if (inValues[i] <= inLimit)
            fit = i;
    return fit;
}
} // namespace

std::vector<int32_t> PolyLimiter::BuildValueList(const ParameterDescriptor& inDescriptor)
{
    const ParamItemList& items = inDescriptor.GetItemList();
    std::vector<int32_t> values;
    for (size_t i = 0; i < items.mNames.size(); ++i)
    {
        std::string lower = items.mNames[i];
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("mono") != std::string::npos || lower.find("legato") != std::string::npos)
        {
            values.push_back(1);
            continue;
        }
        const auto digit = std::find_if(lower.begin(), lower.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
        if (digit != lower.end())
        {
            int64_t number = 0;
            for (auto it = digit;
                 it != lower.end() && std::isdigit(static_cast<unsigned char>(*it)); ++it)
                number = std::min<int64_t>(number * 10 + (*it - '0'), 2147483647);
            values.push_back(static_cast<int32_t>(number));
            continue;
        }
        const int32_t itemValue =
            i < items.mEngineValues.size() ? items.mEngineValues[i] : static_cast<int32_t>(i);
        values.push_back(itemValue + 1);
    }
    return values;
}

PolyLimiter* PolyLimiter::Create(const rapidxml::xml_node<char>& inNode, uint32_t inDefaultSlot,
                                 IActionController* inController,
                                 JuceTalveskLib::BasicShared* inShared)
{
    const uint32_t slot =
        OptionalUnsigned(&inNode, "slot_id", inShared, inDefaultSlot, 0xFFFFFFFFu);
    const std::string display = OptionalText(&inNode, "poly_display_param", inShared).value_or("");
    Rules rules;
    for (const Node* instrument = inNode.first_node("instrument"); instrument != nullptr;
         instrument = instrument->next_sibling("instrument"))
    {
        const std::string name = RequiredText(instrument, "name", inShared);
        const int32_t id = GetInstrumentIdFromFullName(name);
        if (id < 1 || id > 104)
            THROW_EXCEPTION("poly_limiter"
                            << ": Unknown instrument "
                            << "\"" << name << "\".");
        auto& variants = rules[static_cast<uint32_t>(id)];
        for (auto& variant : variants)
        {
            const auto text = [&](const char* inName, std::string& ioField)
            {
                if (const auto value = OptionalText(instrument, inName, inShared))
                    ioField = *value;
            };
            text("poly_param", variant.mPolyParam);
            if (const auto on = OptionalText(instrument, "poly_on_param", inShared);
                on && !on->empty())
            {
                variant.mPolySwitchParam = *on;
                variant.mSwitchInverted = false;
            }
            else if (const auto off = OptionalText(instrument, "poly_off_param", inShared))
            {
                variant.mPolySwitchParam = *off;
                variant.mSwitchInverted = true;
            }
            text("unison_param", variant.mUnisonParam);
            text("unison_on_param", variant.mUnisonSwitchParam);
            text("output_poly_param", variant.mOutputParam);
        }
        if (const auto maxVoices = ReadPair(*instrument, "max_voices", name, inShared))
            for (size_t v = 0; v < 2; ++v)
                variants[v].mMaxVoices =
                    static_cast<int32_t>(CheckInt((*maxVoices)[v], "max_voices"));
        if (const auto budget = ReadPair(*instrument, "budget", name, inShared))
            for (size_t v = 0; v < 2; ++v)
                variants[v].mBudget = static_cast<int32_t>(CheckInt((*budget)[v], "budget"));
        if (const auto cpu = ReadPair(*instrument, "max_allowed_cpu", name, inShared))
            for (size_t v = 0; v < 2; ++v)
                variants[v].mMaxAllowedCpu = (*cpu)[v];
        for (const Node* param = instrument->first_node("param"); param != nullptr;
             param = param->next_sibling("param"))
        {
            const std::string paramName = RequiredText(param, "name", inShared);
            const auto value = ReadPair(*param, "scaled_value", name, inShared);
            if (!value)
                THROW_EXCEPTION("Attribute ("
                                << "scaled_value"
                                << ") required not defined");
            for (size_t v = 0; v < 2; ++v)
                variants[v].mPresetParams.emplace_back(paramName, (*value)[v]);
        }
    }
    return new PolyLimiter(slot, std::move(rules), display, inController);
}

PolyLimiter::PolyLimiter(uint32_t inSlot, Rules inRules, const std::string& inDisplayParam,
                         IActionController* inController)
    : mSlot(inSlot), mController(inController), mRules(std::move(inRules))
{
    if (!mController)
        return;
    mChangeSource = mController->TakeChangeSource();
    if (!inDisplayParam.empty())
    {
        const auto [id, found] =
            GetParamIdFromNameForInstrument(mController->GetSlotInstrument(0), inDisplayParam);
        if (found)
        {
            const auto& descriptor = mController->GetParamManager().GetDescriptor(id);
            if (descriptor.mIsDiscrete)
            {
                mDisplay = {id, true};
                mDisplayValues = BuildValueList(descriptor);
            }
            else
            {
                TLOG("parameters", eLogError,
                     "PolyLimiter : parameter " << inDisplayParam << " in slot " << 0
                                                << " should be discrete");
            }
        }
    }
}

PolyLimiter::Bound PolyLimiter::Resolve(const std::string& inName, std::vector<int32_t>* outValues,
                                        bool inInternalCheck, bool inListen)
{
    if (outValues)
        outValues->clear();
    if (inName.empty())
        return {};
    const auto [localId, found] = GetParamIdFromNameForInstrument(mInstrument, inName);
    if (!found)
        return {};
    const uint32_t id = localId + mSlot * 1000000u;
    if (inInternalCheck && mSlot == 0 && !IsInternalParam(id))
        THROW_EXCEPTION("PolyLimiter must be used with internal parameters only param:" << inName);
    auto& params = mController->GetParamManager();
    if (inListen)
        params.RegisterController(id, *this);
    if (outValues)
    {
        const auto& descriptor = params.GetDescriptor(id);
        if (!descriptor.mIsDiscrete)
        {
            TLOG("parameters", eLogError,
                 "PolyLimiter : parameter " << inName << " in slot " << mSlot
                                            << " should be discrete");
            // Stays registered until the next release, like the other bindings.
            if (inListen)
                params.RemoveParamListenerById(id, *this);
            return {};
        }
        *outValues = BuildValueList(descriptor);
    }
    return {id, true};
}

void PolyLimiter::Release()
{
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    for (Bound* bound : {&mPoly, &mPolySwitch, &mUnison, &mUnisonSwitch, &mOutput})
    {
        if (bound->mPresent && bound->mId != mDisplay.mId)
            params.RemoveParamListenerById(bound->mId, *this);
        *bound = {};
    }
}

void PolyLimiter::SetMandatory(uint32_t inRole, float inValue)
{
    auto& params = mController->GetParamManager();
    if (const std::optional<uint32_t> id = params.GetReservedInternalParamId(inRole, mSlot))
        params.SetParamValue(mChangeSource, *id, ParamValue(inValue));
}

void PolyLimiter::Apply(uint32_t inInstrumentId, bool inMulti)
{
    if (!mController)
        return;
    Release();
    mInstrument = inInstrumentId;
    if (inInstrumentId == 0)
        return;
    auto& params = mController->GetParamManager();
    const auto rule = mRules.find(inInstrumentId);
    if (rule != mRules.end())
    {
        const Variant& variant = rule->second[inMulti ? 1 : 0];
        mPoly = Resolve(variant.mPolyParam, &mPolyValues, true, true);
        mUnison = Resolve(variant.mUnisonParam, &mUnisonValues, false, true);
        mPolySwitch = Resolve(variant.mPolySwitchParam, nullptr, false, true);
        mUnisonSwitch = Resolve(variant.mUnisonSwitchParam, nullptr, false, true);
        mSwitchInverted = variant.mSwitchInverted;
        mOutput = Resolve(variant.mOutputParam, &mOutputValues, false, true);
        mMaxVoices = variant.mMaxVoices;
        for (const auto& [name, scaled] : variant.mPresetParams)
        {
            const auto [localId, found] = GetParamIdFromNameForInstrument(mInstrument, name);
            if (!found)
                continue;
            const uint32_t id = localId + mSlot * 1000000u;
            const auto& descriptor = params.GetDescriptor(id);
            float normalized = 0.f;
            if (descriptor.mIsDiscrete)
            {
                const size_t count = descriptor.GetItemList().GetItemCount();
                normalized =
                    count > 1
                        ? static_cast<float>(std::trunc(scaled) / static_cast<double>(count - 1))
                        : 0.f;
            }
            else
            {
                normalized = descriptor.mMapping.ToNormalized(static_cast<float>(scaled));
            }
            params.SetParamValue(mChangeSource, id, ParamValue(normalized));
        }
        if (variant.mBudget > 0)
            SetMandatory(kRolePolyBudget, static_cast<float>(variant.mBudget * 0.001));
        if (variant.mMaxAllowedCpu > 0.0)
            SetMandatory(kRolePolyMaxAllowedCpu,
                         static_cast<float>(std::min(variant.mMaxAllowedCpu, 100.0) * 0.01));
    }
    if (mPoly.mPresent)
    {
        mEffectivePoly = -1.f;
        Recompute();
        return;
    }
    SetMandatory(kRolePolyLimiter, static_cast<float>(mMaxVoices) / 512.f);
    mEffectivePoly = static_cast<float>(mMaxVoices);
    if (!mOutput.mPresent)
        UpdateDisplay(mMaxVoices);
}

const PolyLimiterValues& PolyLimiter::GetImposedValues() const
{
    // Only a recompute (which needs the poly parameter) sets the effective values.
    const bool poly = mPoly.mPresent && !mPolyValues.empty() && mEffectivePoly >= 0.f;
    const bool unison = poly && mUnison.mPresent && !mUnisonValues.empty();
    mImposed.mEntries[0] = {poly, mPoly.mId, mEffectivePoly};
    mImposed.mEntries[1] = {unison, mUnison.mId, mEffectiveUnison};
    mImposed.mEntries[2] = {unison && mUnisonSwitch.mPresent, mUnisonSwitch.mId,
                            mEffectiveUnisonSwitch};
    return mImposed;
}

float PolyLimiter::ValueOf(const Bound& inParam) const
{
    return mController->GetParamManager().GetParamFloatValue(inParam.mId);
}

void PolyLimiter::Refresh(const Bound& inParam)
{
    mController->GetParamManager().SetParamValue(mChangeSource, inParam.mId,
                                                 ParamValue(ValueOf(inParam)));
}

void PolyLimiter::Recompute()
{
    if (!mPoly.mPresent || mPolyValues.empty())
        return;
    const float v = ValueOf(mPoly);
    int32_t requested = mPolyValues[IndexOf(v, mPolyValues.size())];
    const bool unisonOn = !mUnisonSwitch.mPresent || ValueOf(mUnisonSwitch) >= 0.5f;
    int32_t unison = 1;
    if (mUnison.mPresent && !mUnisonValues.empty())
    {
        const float previousSwitch = mEffectiveUnisonSwitch;
        const float previousUnison = mEffectiveUnison;
        mEffectiveUnisonSwitch = unisonOn ? 1.f : 0.f;
        const float u = ValueOf(mUnison);
        mEffectiveUnison = u;
        if (unisonOn)
        {
            unison = mUnisonValues[IndexOf(u, mUnisonValues.size())];
            if (mMaxVoices > 0 && mMaxVoices < unison)
            {
                if (mUnisonValues.front() > mMaxVoices && mUnisonSwitch.mPresent)
                {
                    mEffectiveUnisonSwitch = 0.f;
                    unison = 1;
                }
                else
                {
                    mEffectiveUnison = static_cast<float>(FitIndex(mUnisonValues, mMaxVoices)) /
                                       static_cast<float>(mUnisonValues.size());
                }
            }
        }
        if (mEffectiveUnison != previousUnison)
            Refresh(mUnison);
        if (mUnisonSwitch.mPresent && mEffectiveUnisonSwitch != previousSwitch)
            Refresh(mUnisonSwitch);
    }
    if (mMaxVoices <= 0)
    {
        if (mEffectivePoly != v)
        {
            mEffectivePoly = v;
            Refresh(mPoly);
        }
        if (!mOutput.mPresent)
            UpdateDisplay(requested);
        return;
    }
    // A unison item of 0 voices must not divide the budget.
    const int32_t voicesPerNote = std::max(unison, 1);
    const int32_t allowed = voicesPerNote < mMaxVoices ? mMaxVoices / voicesPerNote : 1;
    float d = v;
    if (allowed < requested)
    {
        const size_t k = allowed <= 1 ? 0 : FitIndex(mPolyValues, allowed);
        requested = mPolyValues[k];
        d = ActionReading::ItemToNormalized(k, mPolyValues.size());
    }
    if (mEffectivePoly != d)
    {
        mEffectivePoly = d;
        Refresh(mPoly);
    }
    if (!mOutput.mPresent)
        UpdateDisplay(requested);
}

void PolyLimiter::UpdateDisplay(int32_t inVoices)
{
    if (!mDisplay.mPresent || mDisplayValues.empty())
        return;
    if (mPolySwitch.mPresent)
    {
        const bool on = (ValueOf(mPolySwitch) >= 0.5f) != mSwitchInverted;
        if (!on)
            inVoices = 1;
    }
    const float target = static_cast<float>(FitIndex(mDisplayValues, inVoices)) /
                         static_cast<float>(mDisplayValues.size());
    auto& params = mController->GetParamManager();
    if (params.GetParamFloatValue(mDisplay.mId) != target)
        params.SetParamValue(mChangeSource, mDisplay.mId, ParamValue(target));
}

void PolyLimiter::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                           uint32_t inChangeSource)
{
    if (!mController || inChangeSource == mChangeSource)
        return;
    if (mOutput.mPresent && inParamId == mOutput.mId)
    {
        if (!mOutputValues.empty() && inValue.IsFloat())
            UpdateDisplay(mOutputValues[IndexOf(inValue.GetFloat(), mOutputValues.size())]);
        return;
    }
    Recompute();
}
} // namespace Talvesk::WrapperLib
