/*
 * Builds the dispatcher from an XML node and turns each move of the master into writes to the
 * linked members. Create expands the attributes and resolves every numbered name to a parameter
 * id, so a dispatcher exists only once all names are known. At run time the status slot fills
 * mMaster and mLinked, and the parameter slot feeds OnParamChanged, which reads both.
 * UpdateViewFromModel keeps the stored differences current when a linked member changes. A master
 * has to be named through SetStatus before any parameter change has an effect.
 */
#include "jucetalvesklib/src/actions/LinkedComponentParamDispatcher.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "constants/ConverterVocabulary.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kPrefix = "[LINKED COMPONENT PARAM DISPATCHER] ";
constexpr int32_t kMaxMembers = 4096;
} // namespace

std::unique_ptr<LinkedComponentParamDispatcher>
LinkedComponentParamDispatcher::Create(const Node& inNode, const std::string& inTitle, DeclarativeUI::SShared& ioShared)
{
    // An absent attribute gives an empty string, so the optional ones need no test of their own:
    // the suffix stays empty and both link flags stay false.
    const auto text = [&](const char* inName) -> std::string
    {
        const auto* attribute = inNode.first_attribute(inName);
        return attribute == nullptr ? std::string() : ioShared.ExpandConstants(attribute->value());
    };
    LinkedDispatchSettings settings;
    settings.mSignalMode = text(ConverterVocabulary::kUpdateModeAttributeName.data()) ==
                           ConverterVocabulary::kSignalUpdateModeName;
    if (inNode.first_attribute(ConverterVocabulary::kParamPrefixAttributeName.data(),
                               ConverterVocabulary::kParamPrefixAttributeName.size()) == nullptr)
        THROW_EXCEPTION(kPrefix << "Missing attribute param_prefix");
    const std::string prefix = text(ConverterVocabulary::kParamPrefixAttributeName.data());
    const std::string suffix = text(ConverterVocabulary::kParamSuffixAttributeName.data());
    if (inNode.first_attribute(ConverterVocabulary::kParamsCountAttributeName.data(),
                               ConverterVocabulary::kParamsCountAttributeName.size()) == nullptr)
        THROW_EXCEPTION(kPrefix << "Missing attribute params_count");
    const double count = ArithmeticExpression::Evaluate(
        text(ConverterVocabulary::kParamsCountAttributeName.data()), ioShared.mDoubleConstants);
    // Written as a negated comparison so that a NaN result is refused too. A fraction passes and
    // is cut by the cast below: 2.7 makes two members.
    if (!(count >= 1.0) || count > kMaxMembers)
        THROW_EXCEPTION(kPrefix << inTitle << ": params_count must be 1 to " << kMaxMembers
                                << ", not "
                                << text(ConverterVocabulary::kParamsCountAttributeName.data()));
    settings.mAbsoluteLink = text(ConverterVocabulary::kAbsoluteLinkAttributeName.data()) == "1";
    settings.mKeepDifference = text(ConverterVocabulary::kKeepDiffAttributeName.data()) == "1";
    std::vector<int32_t> ids;
    for (int32_t j = 1; j <= static_cast<int32_t>(count); ++j)
    {
        // Numbers start at 1 in the names but at 0 in SetStatus: with prefix "gain" and suffix
        // "_db", member index 0 is "gain1_db".
        const std::string name = prefix + std::to_string(j) + suffix;
        bool internal = false;
        const int32_t id = ioShared.mParamResolver ? ioShared.mParamResolver(inTitle, name, internal) : -1;
        // A member that names no parameter would be bound to nothing and never follow.
        if (id == -1)
            THROW_EXCEPTION(kPrefix << inTitle << ": unknown parameter " << name);
        ids.push_back(id);
    }
    return std::make_unique<LinkedComponentParamDispatcher>(inTitle, ioShared.mControllerGenerator, ids, settings);
}

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(
    const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
    const std::vector<int32_t>& inIds, LinkedDispatchSettings inSettings)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr), mIds(inIds),
      mSettings(inSettings)
{
    RegisterSignal(ConverterVocabulary::kLcpdUpdateparamSignalName, &mUpdateParam);
    RegisterSlot<void(int, int)>(ConverterVocabulary::kLinkedComponentParamDispatcherStatusSlotName,
                                 [this](int inIndex, int inStatus)
                                 { SetStatus(inIndex, inStatus); });
    RegisterSlot<void(int, float)>(ConverterVocabulary::kLcpdParamChangedSlotName,
                                   [this](int inParamId, float inValue)
                                   { OnParamChanged(inParamId, inValue); });
}

// A parameter without a controller reads as 0, so callers need no null test.
float LinkedComponentParamDispatcher::ValueOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    return controller == nullptr ? 0.0f : controller->GetNormalizedValue();
}

void LinkedComponentParamDispatcher::SetStatus(int inIndex, int inStatus)
{
    // The index arrives through a slot, so it is checked here; a bad one is logged and changes
    // nothing.
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mIds.size())
    {
        TLOG("gui", eLogError, kPrefix << GetListenerName() << ": no member at " << inIndex);
        return;
    }
    const int32_t member = mIds[static_cast<size_t>(inIndex)];
    switch (inStatus)
    {
    case 0:
        mLinked.erase(member);
        break;
    case 1:
        // try_emplace leaves an existing entry alone, so linking a member twice keeps its first
        // difference. The difference is master minus member: master 0.5 and member 0.3 store 0.2.
        mLinked.try_emplace(member, mMasterValue - ValueOf(member));
        break;
    case 3:
        mMaster = member;
        mHasMaster = true;
        mMasterValue = ValueOf(member);
        // The new master leaves the linked members, otherwise OnParamChanged would write back to
        // the parameter that triggered it.
        mLinked.erase(member);
        break;
    default:
        break;
    }
}

void LinkedComponentParamDispatcher::OnParamChanged(int inParamId, float inValue)
{
    if (!mHasMaster || inParamId != mMaster || std::isnan(inValue))
        return;
    const float old = mMasterValue;
    // Stored before the loop, so an UpdateViewFromModel call arriving during the writes measures
    // against the new master value.
    mMasterValue = inValue;
    if (mLinked.empty())
        return;
    const float delta = old == -1.0f ? 0.0f : inValue - old;
    for (const auto& [member, difference] : mLinked)
    {
        // With the master going from 0.5 to 0.6 and a member at 0.3, the absolute link gives 0.6,
        // a kept difference of 0.2 gives 0.4, and the plain offset of 0.1 also gives 0.4. The
        // absolute link wins if both flags are set.
        const float current = ValueOf(member);
        float target = mSettings.mAbsoluteLink     ? inValue
                       : mSettings.mKeepDifference ? inValue - difference
                                                   : current + delta;
        target = std::clamp(target, 0.0f, 1.0f);
        // A member already at its target, for instance one held at 1 by the clamp, gets neither a
        // signal nor a write.
        if (target == current)
            continue;
        if (mSettings.mSignalMode)
            mUpdateParam(member, target);
        else
            SetParamValue(member, target, false);
    }
}

// Only linked members are handled here; a change of the master comes in through the parameter
// slot.
void LinkedComponentParamDispatcher::UpdateViewFromModel(int32_t inParamId)
{
    if (auto linked = mLinked.find(inParamId); linked != mLinked.end())
        linked->second = mMasterValue - ValueOf(inParamId);
}
} // namespace Talvesk::JuceTalveskLib
