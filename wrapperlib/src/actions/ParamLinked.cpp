/*
 * Reads a group of parameters to link and then copies a float change of one member to the others.
 * Creation checks the group, and the constructor registers for its members and for the optional
 * link parameter. A notification either switches the link or hands the value on to the other
 * members. Those writes can cause notifications of their own, which the busy identifier keeps from
 * being propagated again. The master flag decides which members may drive a unidirectional group
 * and which still act while a preset loads.
 */
#include "wrapperlib/src/actions/ParamLinked.h"

#include <algorithm>
#include <memory>

#include "basictools/exception/CException.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "constants/ParameterActionKeys.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace LinkKeys = ParameterActionKeys::ParamLinked;

// An absent attribute counts as false.
bool ReadBool(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute != nullptr &&
           xml_tools::GetBoolAttribute(attribute,
                                       std::string_view(inNode.name(), inNode.name_size()));
}
} // namespace

ParamLinked* ParamLinked::Create(const rapidxml::xml_node<char>& inNode,
                                 const std::string& inActionName, ParamIdResolver inResolver,
                                 IActionController* inController,
                                 JuceTalveskLib::BasicShared* inShared)
{
    using namespace ActionReading;
    (void)Expand(inShared, inActionName);
    // Tested before the children are read, so a marked element may hold params that would
    // otherwise be rejected.
    if (ReadBool(inNode, LinkKeys::kSolvarraAttribute.data()))
        return nullptr;
    // Staying at kUnknownParamId means there is no link parameter, which the constructor turns
    // into a link that is active from the start.
    uint32_t link = kUnknownParamId;
    if (const auto linkName = OptionalText(&inNode, LinkKeys::kLinkAttribute, inShared))
    {
        link = inResolver(*linkName);
        if (inController &&
            !inController->GetParamManager().GetDescriptor(link).mDefaultValue.IsFloat())
            THROW_EXCEPTION("[ParamLinked] Link param must be a float param");
    }
    const auto unidirectional = OptionalNumber(&inNode, LinkKeys::kUnidirectionalAttribute, inShared);
    std::vector<Entry> entries;
    for (const auto* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name(child->name(), child->name_size());
        if (name != LinkKeys::kParamNode)
            THROW_EXCEPTION("[ParamLinked] Unknown node " << name);
        Entry entry;
        entry.mParamId = inResolver(RequiredText(child, LinkKeys::kNameAttribute, inShared));
        entry.mReverse = ReadBool(*child, LinkKeys::kReverseAttribute.data());
        entry.mMaster = ReadBool(*child, LinkKeys::kMasterAttribute.data());
        const uint32_t slot = SlotOfParam(entry.mParamId);
        // Outside slot 0 a reversed entry has to be untransmitted, not automatable and preceded by
        // a master. The first two depend on the descriptor and are checked only with a controller.
        if (slot != 0 && entry.mReverse)
        {
            if (inController)
            {
                const auto& descriptor =
                    inController->GetParamManager().GetDescriptor(entry.mParamId);
                if (descriptor.mTarget != kTargetNotTransmitted)
                    THROW_EXCEPTION("Reversed ParamLinked must be used with vst non transmitted to "
                                    "processor only");
                if ((descriptor.mHostFlags & kHostAutomatable) != 0)
                    THROW_EXCEPTION("Reversed ParamLinked must be used with vst non automatable "
                                    "only");
            }
            // Searches only the entries read so far, so a master must stand before its reversed
            // entries in the XML. The current entry is not in the list yet and cannot be its own
            // master. Of several masters, the first is taken.
            const auto master = std::find_if(entries.begin(), entries.end(),
                                             [](const Entry& inEntry) { return inEntry.mMaster; });
            if (master == entries.end())
                THROW_EXCEPTION("Reversed ParamLinked must be associated with a master parameter");
            if (inController)
                inController->SetReverseLinkMaster(entry.mParamId, master->mParamId);
        }
        else if (slot == 0 && !IsInternalParam(entry.mParamId))
        {
            THROW_EXCEPTION("ParamLinked must be used with internal parameters only");
        }
        // Switching a link on writes the first entry's value unmirrored to the whole group, which
        // would not suit a reversed member.
        if (entry.mReverse && link != kUnknownParamId)
            THROW_EXCEPTION("[ParamLinked] reverse and link_param does not work well together");
        entries.push_back(entry);
    }
    // ParamChangedNotification calls mEntries.front(), so an empty group must not get past this
    // point.
    if (entries.empty())
        THROW_EXCEPTION("[ParamLinked] Found no parameters to link ");
    return new ParamLinked(link, std::move(entries),
                           unidirectional && static_cast<int64_t>(*unidirectional) != 0,
                           inController);
}

// With a link parameter the group starts out independent, until that parameter reports a value
// above 0.
ParamLinked::ParamLinked(uint32_t inLinkParam, std::vector<Entry> inEntries, bool inUnidirectional,
                         IActionController* inController)
    : mLinkParam(inLinkParam), mEntries(std::move(inEntries)), mController(inController),
      mLinkActive(inLinkParam == kUnknownParamId), mUnidirectional(inUnidirectional)
{
    if (!mController)
        return;
    auto& params = mController->GetParamManager();
    if (mLinkParam != kUnknownParamId)
        params.RegisterController(mLinkParam, *this);
    for (const auto& entry : mEntries)
        params.RegisterController(entry.mParamId, *this);
}

void ParamLinked::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                           uint32_t inChangeSource)
{
    // While one change is being handled, the writes it makes may be notified here for other
    // parameters. Dropping them stops A from writing B and B from writing A in turn.
    if (!mController || (mBusyId != 0 && inParamId != mBusyId) || !inValue.IsFloat())
        return;
    const auto entry =
        std::find_if(mEntries.begin(), mEntries.end(),
                     [inParamId](const Entry& e) { return e.mParamId == inParamId; });
    // Create accepts the same parameter twice, and one master entry among the duplicates is
    // enough.
    const bool isMaster =
        std::any_of(mEntries.begin(), mEntries.end(),
                    [inParamId](const Entry& e) { return e.mParamId == inParamId && e.mMaster; });
    // A link parameter that is not itself an entry passes this test and can still switch a
    // unidirectional group.
    if (mUnidirectional && entry != mEntries.end() && !isMaster)
        return;
    const float value = inValue.GetFloat();
    mBusyId = inParamId;
    const auto* presetManager = mController->GetPresetManager();
    // During a load the link state is taken over without levelling the group, and a change of a
    // member that is not a master goes no further. A master's change continues below.
    if (presetManager && presetManager->IsPresetLoading())
    {
        if (inParamId == mLinkParam)
            mLinkActive = value > 0.f;
        if (!isMaster)
        {
            // Cleared on this path too, or later changes of other parameters would be dropped by
            // the first test.
            mBusyId = 0;
            return;
        }
    }
    auto& params = mController->GetParamManager();
    if (inParamId == mLinkParam)
    {
        const bool active = value > 0.f;
        // Only crossing 0 counts: 0.3 after 1 is no switch and leaves the entries alone.
        if (active != mLinkActive)
        {
            mLinkActive = active;
            if (active)
            {
                // Two entries at 0.2 and 0.8 both end at 0.2 when the link is switched on.
                // Switching it off changes no value.
                const float first = params.GetParamFloatValue(mEntries.front().mParamId);
                for (const auto& target : mEntries)
                {
                    params.BeginEdit(ChangeSource::kProgram, target.mParamId);
                    params.SetParamValue(inChangeSource, target.mParamId, ParamValue(first));
                    params.EndEdit(ChangeSource::kProgram, target.mParamId);
                }
            }
        }
    }
    else if (mLinkActive)
    {
        Propagate(inParamId, value, inChangeSource);
    }
    mBusyId = 0;
}

// Writes to the other entries, mirroring the value where their reverse flag differs from the
// sender's. A normal entry at 0.3 puts a reversed one at 0.7, and 0.7 coming from the reversed one
// puts the normal one back at 0.3.
void ParamLinked::Propagate(uint32_t inParamId, float inValue, uint32_t inChangeSource)
{
    bool reverse = false;
    for (const auto& entry : mEntries)
        if (entry.mParamId == inParamId)
            reverse = entry.mReverse;
    // Decided once before the loop, so that each BeginEdit is matched by its EndEdit.
    const bool gestures =
        IsUserEdit(*mController, inChangeSource) && inChangeSource != ChangeSource::kFramework;
    auto& params = mController->GetParamManager();
    for (const auto& entry : mEntries)
    {
        if (entry.mParamId == inParamId)
            continue;
        if (gestures)
            params.BeginEdit(ChangeSource::kProgram, entry.mParamId);
        const float written = entry.mReverse == reverse ? inValue : 1.f - inValue;
        params.SetParamValueFromAnyThread(inChangeSource, entry.mParamId, ParamValue(written));
        if (gestures)
            params.EndEdit(ChangeSource::kProgram, entry.mParamId);
    }
}
} // namespace Talvesk::WrapperLib
