/*
 * Builds a preset selector from an XML node and keeps it in step with the parameters it drives.
 * Create resolves names and reads the value sets, the constructor registers for every parameter
 * involved, and after that all work happens in ParamChangedNotification. A user move of the
 * selector writes a set or the recall values, while a user edit of an affected parameter refreshes
 * the recall values and moves the selector to its last position. mBusy marks the action's own
 * writes so that notifications they cause are not taken for further edits.
 */
#include "wrapperlib/src/actions/CustomablePresetParam.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "constants/PresetParamKeys.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

// Reads one value set, either from a comma-separated attribute or from child nodes. When the
// attribute is present, even if empty, the child nodes are not looked at.
std::vector<float> ReadPresetNode(const Node& inPreset, BasicShared& ioShared,
                                  const BasicShared* inShared)
{
    std::vector<float> values;
    if (const auto text = OptionalText(&inPreset, PresetParamKeys::kValuesAttribute, inShared))
    {
        size_t start = 0;
        // Empty pieces are skipped: "0.1,,0.5," gives two values. Since start moves past each
        // comma, the last round leaves it at size + 1 and ends the loop.
        while (start <= text->size())
        {
            size_t comma = text->find(',', start);
            if (comma == std::string::npos)
                comma = text->size();
            if (comma > start)
                values.push_back(
                    static_cast<float>(Evaluate(text->substr(start, comma - start), inShared)));
            start = comma + 1;
        }
        return values;
    }
    JuceTalveskLib::IterateChildNodes(
        &inPreset, ioShared, PresetParamKeys::kValueKey,
        [&](Node& inValue)
        {
            const double value = RequiredNumber(&inValue, PresetParamKeys::kValueKey, inShared);
            // Tested as a double, because a value beyond the float range cannot be converted
            // meaningfully.
            if (value > static_cast<double>(std::numeric_limits<float>::max()))
                THROW_EXCEPTION("attribute value too big: "
                                << value << " (max " << std::numeric_limits<float>::max() << ")");
            values.push_back(static_cast<float>(value));
        },
        JuceTalveskLib::kActionFileIterateFlags);
    return values;
}
} // namespace

CustomablePresetParam* CustomablePresetParam::Create(const rapidxml::xml_node<char>& inNode,
                                                     ParamIdResolver inResolver,
                                                     IActionController* inController,
                                                     JuceTalveskLib::BasicShared* inShared)
{
    const auto noRecall = OptionalNumber(&inNode, PresetParamKeys::kNoRecallAttribute, inShared);
    // The shared reference may refer to this object, so it must live as long as the walks below.
    // The readers still get inShared, which keeps text literal when there is no build context.
    BasicShared fallback;
    BasicShared& shared = SharedOrEmpty(inShared, fallback);
    const auto walkNames = [&](std::string_view inName, const auto& inUse)
    {
        JuceTalveskLib::IterateChildNodes(
            &inNode, shared, inName,
            [&](Node& inChild) { inUse(inResolver(RequiredText(&inChild, "name", inShared))); },
            JuceTalveskLib::kActionFileIterateFlags);
    };
    bool hasPresetParam = false;
    uint32_t presetParam = kUnknownParamId;
    // With several such nodes the last one wins; the flag tells a missing node from a name that
    // resolved to kUnknownParamId.
    walkNames(PresetParamKeys::kPresetParamNode,
              [&](uint32_t inId)
              {
                  presetParam = inId;
                  hasPresetParam = true;
              });
    if (!hasPresetParam)
        THROW_EXCEPTION("[CustomablePresetParam] should declare one preset_param node");
    std::vector<uint32_t> affected;
    walkNames(PresetParamKeys::kParamNode, [&](uint32_t inId) { affected.push_back(inId); });
    // The lock is optional, and kUnknownParamId stands for having none.
    uint32_t lock = kUnknownParamId;
    walkNames(PresetParamKeys::kLockParamNode, [&](uint32_t inId) { lock = inId; });
    std::vector<std::vector<float>> presets;
    JuceTalveskLib::IterateChildNodes(
        &inNode, shared, PresetParamKeys::kPresetNode,
        [&](Node& inPreset)
        {
            auto values = ReadPresetNode(inPreset, shared, inShared);
            // Value i of a set belongs to affected parameter i, so the affected list has to be
            // complete before any set is read.
            if (values.size() != affected.size())
                THROW_EXCEPTION("[CustomablePresetParam] not enough or too many values given in "
                                "preset node according to the number of affected parameter given");
            presets.push_back(std::move(values));
        },
        JuceTalveskLib::kActionFileIterateFlags);
    // The number is truncated before the test, so 0.9 counts as off and 1 as on.
    auto* action = new CustomablePresetParam(
        inController, presetParam, std::move(affected), std::move(presets),
        noRecall && static_cast<int64_t>(*noRecall) != 0, lock);
    const auto clear = OptionalNumber(&inNode, PresetParamKeys::kClearRecallValuesOnPresetLoadingAttribute,
                                      inShared);
    action->SetClearRecallValuesOnPresetLoading(clear && static_cast<int64_t>(*clear) != 0);
    return action;
}

// The recall list is sized from mAffected, not from the moved-from argument. This relies on
// mAffected being declared before mRecallValues, since members are initialised in declaration
// order.
CustomablePresetParam::CustomablePresetParam(IActionController* inController,
                                             uint32_t inPresetParam,
                                             std::vector<uint32_t> inAffected,
                                             std::vector<std::vector<float>> inPresets,
                                             bool inNoRecall, uint32_t inLockParam)
    : mPresetParam(inPresetParam), mAffected(std::move(inAffected)), mController(inController),
      mRecallValues(mAffected.size(), 0.f), mPresets(std::move(inPresets)), mNoRecall(inNoRecall),
      mLockParam(inLockParam)
{
    // Without a controller the action stays inert: nothing is registered and notifications return
    // at once.
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    for (const uint32_t id : mAffected)
        params.RegisterController(id, *this);
    const ParamInterface& selector = params.RegisterController(mPresetParam, *this);
    if (mLockParam != kUnknownParamId)
        params.RegisterController(mLockParam, *this);
    if (!selector.IsDiscrete())
        THROW_EXCEPTION("[CustomablePresetParam] preset param must be discrete");
    mPositionCount = static_cast<uint32_t>(selector.GetItemCount());
    // The last position needs no set of its own, so four positions require at least three sets;
    // surplus sets are accepted. The zero test keeps the unsigned subtraction from wrapping.
    if (mPositionCount > 0 && mPresets.size() < mPositionCount - 1)
        THROW_EXCEPTION("[CustomablePresetParam] not enough preset nodes were given");
}

uint32_t CustomablePresetParam::PositionOf(float inValue) const
{
    return static_cast<uint32_t>(DiscreteIndex(inValue, mPositionCount));
}

// Takes a snapshot of the whole group, in the order of mAffected.
void CustomablePresetParam::CaptureRecallValues()
{
    auto& params = mController->GetParamManager();
    for (size_t i = 0; i < mAffected.size(); ++i)
        mRecallValues[i] = params.GetParamFloatValue(mAffected[i]);
}

// Passes on the change source of the triggering notification rather than one of its own, which is
// why mBusy is needed to recognise these writes.
void CustomablePresetParam::WriteValues(const std::vector<float>& inValues, uint32_t inChangeSource)
{
    auto& params = mController->GetParamManager();
    for (size_t i = 0; i < mAffected.size() && i < inValues.size(); ++i)
        params.SetParamValue(inChangeSource, mAffected[i], ParamValue(inValues[i]));
}

void CustomablePresetParam::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                                     uint32_t inChangeSource)
{
    if (!mController)
        return;
    const float value = inValue.IsFloat() ? inValue.GetFloat() : 0.f;
    // Handled before the user-edit test, so a lock value arriving with a preset load is tracked
    // too. A value of exactly 0.5 locks.
    if (inParamId == mLockParam)
        mLocked = value >= 0.5f;
    if (!IsUserEdit(*mController, inChangeSource))
    {
        // A change that is not a user edit resets the recall values, either to zero or to what the
        // parameters hold now, so that older hand edits do not come back.
        if (mClearRecallOnLoad)
            std::fill(mRecallValues.begin(), mRecallValues.end(), 0.f);
        else
            CaptureRecallValues();
        return;
    }
    // While undo is applying, neither the recall values nor the selector is touched.
    const auto* undo = mController->GetUndoSystem();
    if (undo && undo->IsApplying())
        return;
    if (inParamId == mPresetParam)
    {
        // Its own move to the custom position must not write the values back again.
        if (mBusy)
            return;
        const uint32_t position = PositionOf(value);
        mBusy = true;
        // When locked, the selector still moves but no affected parameter is written.
        if (!mLocked)
        {
            // With four positions, index 3 is the custom one and 0 to 2 pick a set.
            if (position + 1 >= mPositionCount)
            {
                if (!mNoRecall)
                    WriteValues(mRecallValues, inChangeSource);
            }
            else if (position < mPresets.size())
            {
                WriteValues(mPresets[position], inChangeSource);
            }
        }
        mBusy = false;
        return;
    }
    // The mBusy test keeps values written from a set out of the recall snapshot.
    if (std::find(mAffected.begin(), mAffected.end(), inParamId) == mAffected.end() || mBusy)
        return;
    // Captures every affected parameter, not just the edited one, so recall returns the full
    // combination at the moment of the edit.
    if (!mNoRecall)
        CaptureRecallValues();
    auto& params = mController->GetParamManager();
    if (PositionOf(params.GetParamFloatValue(mPresetParam)) + 1 >= mPositionCount)
        return;
    // 1 is the normalised value of the last position. The flag makes the selector branch return
    // early instead of writing the recall values.
    mBusy = true;
    params.SetParamValue(inChangeSource, mPresetParam, ParamValue(1.f));
    mBusy = false;
}
} // namespace Talvesk::WrapperLib
