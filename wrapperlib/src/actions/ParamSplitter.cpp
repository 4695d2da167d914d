#include "wrapperlib/src/actions/ParamSplitter.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
namespace
{
size_t ItemCount(IActionController& inController, uint32_t inParamId)
{
    return inController.GetParamManager().GetDescriptor(inParamId).GetItemList().GetItemCount();
}
} // namespace

ParamSplitter::BitPattern ParamSplitter::ParseBitPattern(const std::string& inPattern)
{
    if (inPattern.size() > 32)
        THROW_EXCEPTION("[param_splitter] bit_pattern is too long: " << inPattern);
    BitPattern pattern;
    const auto length = static_cast<uint32_t>(inPattern.size());
    for (uint32_t position = 0; position < length; ++position)
    {
        const uint32_t bit = length - 1 - position;
        const char c = inPattern[position];
        if (c == '0' || c == '1')
        {
            pattern.mMask |= 1u << bit;
            if (c == '1')
                pattern.mValue |= 1u << bit;
        }
        else if (c != '?')
        {
            auto it = pattern.mVariables.find(c);
            if (it == pattern.mVariables.end())
                pattern.mVariables.emplace(c, std::make_pair(bit, bit + 1));
            else if (it->second.first == bit + 1)
                it->second.first = bit;
            else
                THROW_EXCEPTION("[param_splitter] pattern for variable "
                                << c << " is not continguous: " << inPattern);
        }
    }
    return pattern;
}

ParamSplitter* ParamSplitter::Create(const rapidxml::xml_node<char>& inNode,
                                     ParamIdResolver inResolver, IActionController* inController,
                                     JuceTalveskLib::BasicShared* inShared)
{
    using namespace ActionReading;
    const uint32_t source = inResolver(RequiredText(&inNode, "param", inShared));
    if (source == kUnknownParamId)
        THROW_EXCEPTION("[param_splitter] source param not found");
    if (inController)
    {
        const auto& descriptor = inController->GetParamManager().GetDescriptor(source);
        if (!descriptor.mIsDiscrete)
            THROW_EXCEPTION("[param_splitter] source param must be discrete: " << descriptor.mName);
    }
    std::vector<Case> cases;
    BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, SharedOrEmpty(inShared, fallback),
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            if (name != "case")
                THROW_EXCEPTION("[param_splitter] unknown node '" << name << "'");
            Case entry;
            entry.mPattern = ParseBitPattern(RequiredText(&inChild, "bit_pattern", inShared));
            entry.mTarget = inResolver(RequiredText(&inChild, "param", inShared));
            entry.mValue = RequiredText(&inChild, "value", inShared);
            const auto merge = OptionalNumber(&inChild, "merge", inShared);
            entry.mMerge = merge && static_cast<int64_t>(*merge) != 0;
            if (entry.mMerge)
            {
                if (entry.mPattern.mVariables.size() != 1)
                    THROW_EXCEPTION("Only 1 variable is allowed when using the `merge` attribute ");
                if (inController)
                {
                    const auto& target =
                        inController->GetParamManager().GetDescriptor(entry.mTarget);
                    if (!target.mIsDiscrete)
                        THROW_EXCEPTION("Parameter declared with attribute `merge` are required to "
                                        "be discrete: `"
                                        << target.mName << "`");
                    const auto& range = entry.mPattern.mVariables.begin()->second;
                    const uint64_t capacity = uint64_t{1} << (range.second - range.first);
                    if (target.GetItemList().GetItemCount() > capacity)
                        THROW_EXCEPTION("The value does not fit in the bit pattern");
                }
            }
            cases.push_back(std::move(entry));
        },
        JuceTalveskLib::kActionFileIterateFlags);
    return new ParamSplitter(source, std::move(cases), inController);
}

ParamSplitter::ParamSplitter(uint32_t inSource, std::vector<Case> inCases,
                             IActionController* inController)
    : mSource(inSource), mCases(std::move(inCases)), mController(inController)
{
    if (!mController)
        return;
    mChangeSource = mController->TakeChangeSource();
    auto& params = mController->GetParamManager();
    params.RegisterController(mSource, *this);
    for (const auto& entry : mCases)
        if (entry.mMerge && entry.mTarget != mSource)
            params.RegisterController(entry.mTarget, *this);
}

void ParamSplitter::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                             uint32_t inChangeSource)
{
    if (!mController || mBusy || inChangeSource == mChangeSource ||
        inChangeSource == ChangeSource::kNotifyOnly || !inValue.IsFloat())
        return;
    if (inParamId == mSource)
        OnSourceChanged(inValue);
    else if (inChangeSource != ChangeSource::kPresetLock &&
             inChangeSource != ChangeSource::kMidiLearned)
        OnMergeTargetChanged(inParamId, inValue);
}

void ParamSplitter::OnSourceChanged(const ParamValue& inValue)
{
    const auto index =
        static_cast<uint32_t>(DiscreteIndex(inValue.GetFloat(), ItemCount(*mController, mSource)));
    const auto match =
        std::find_if(mCases.begin(), mCases.end(),
                     [index](const Case& inCase)
                     { return (index & inCase.mPattern.mMask) == inCase.mPattern.mValue; });
    if (match == mCases.end())
        return;
    auto& params = mController->GetParamManager();
    double result = 0.0;
    if (match->mValue == "INV")
    {
        result = 1.0 - static_cast<double>(params.GetParamFloatValue(match->mTarget));
    }
    else
    {
        ExpressionVariableMap variables;
        for (const auto& [name, range] : match->mPattern.mVariables)
        {
            const uint32_t width = range.second - range.first;
            const uint64_t bits = (uint64_t{index} >> range.first) & ((uint64_t{1} << width) - 1);
            variables["_" + std::string(1, name) + "_"] = static_cast<double>(bits);
        }
        try
        {
            result = ArithmeticExpression::Evaluate(match->mValue, ExpressionVariables(variables));
        }
        catch (const CException& inError)
        {
            // A notification must not throw into the parameter manager's edit path.
            TLOG("description", eLogError, "[param_splitter] " << inError.what());
            return;
        }
        const auto& target = params.GetDescriptor(match->mTarget);
        if (target.mIsDiscrete)
        {
            const size_t count = target.GetItemList().GetItemCount();
            result = count > 1 ? std::trunc(result) / static_cast<double>(count - 1) : 0.0;
        }
    }
    result = std::isnan(result) ? 0.0 : std::clamp(result, 0.0, 1.0);
    params.SetParamValue(mChangeSource, match->mTarget, ParamValue(static_cast<float>(result)));
}

void ParamSplitter::OnMergeTargetChanged(uint32_t inParamId, const ParamValue& inValue)
{
    const auto match =
        std::find_if(mCases.begin(), mCases.end(),
                     [inParamId](const Case& inCase) { return inCase.mTarget == inParamId; });
    if (match == mCases.end())
        return;
    const auto item = static_cast<uint64_t>(
        DiscreteIndex(inValue.GetFloat(), ItemCount(*mController, inParamId)));
    uint64_t index = match->mPattern.mValue;
    for (const auto& [name, range] : match->mPattern.mVariables)
        for (uint32_t j = 0; range.first + j < range.second; ++j)
            if ((item >> j) & 1u)
                index |= uint64_t{1} << (range.first + j);
    const size_t sourceCount = ItemCount(*mController, mSource);
    const float normalized = std::clamp(
        ActionReading::ItemToNormalized(static_cast<size_t>(index), sourceCount), 0.f, 1.f);
    mBusy = true;
    mController->GetParamManager().SetParamValue(mChangeSource, mSource, ParamValue(normalized));
    mBusy = false;
}
} // namespace Talvesk::WrapperLib
