/*
 * Keeps several parameters in step: ViewLinked copies a value to its partners or holds them in
 * rising order, ViewLinkedControlled lets one more parameter turn the link on and off, and
 * ViewLinkedGroup links the members that share a group number. A change enters through
 * UpdateViewFromModel, which works out the values of the partners and writes them back through
 * their controllers. Such a write can report back to the same object, so mUpdating blocks nested
 * calls. CreateVL builds the object first and then fills in the options from XML, an order that
 * matters for the first SetActive.
 */
#include "jucetalvesklib/src/actions/ViewLinked.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "constants/BlockGroupVocabulary.h"
#include "constants/ConverterVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// An absent attribute and an empty one both give an empty text, so callers that must tell them
// apart test first_attribute themselves.
std::string Text(const rapidxml::xml_node<char>& inNode, std::string_view inName,
                 DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    return attribute == nullptr ? std::string() : ioShared.ExpandConstants(attribute->value());
}

// Decimal; a text that is not a number reads as 0.
int32_t Decimal(const std::string& inText)
{
    return static_cast<int32_t>(std::strtol(inText.c_str(), nullptr, 10));
}

// Returns the listed ids, or the single id as a list of one. The single id also goes out through
// outSingle, with -1 for none, because the controlled link uses it as its switch.
std::vector<int32_t> LinkedIds(const rapidxml::xml_node<char>& inNode, const std::string& inTitle,
                               DeclarativeUI::SShared& ioShared, int32_t& outSingle)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    outSingle = parameters.mId;
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty() && parameters.mId != -1)
        ids.push_back(parameters.mId);
    return ids;
}
} // namespace

// ---- ViewLinked ---------------------------------------------------------------------------------

SynchronousMode ViewLinked::GetSynchronousModeFromXml(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    const std::string mode = Text(inNode, "mode", ioShared);
    // Just an absent attribute means the default. An attribute that expands to an empty text falls
    // through to the exception below.
    if (mode.empty() && inNode.first_attribute("mode") == nullptr)
        return SynchronousMode::kNotified;
    if (mode == "notified")
        return SynchronousMode::kNotified;
    if (mode == "increasing")
        return SynchronousMode::kIncreasing;
    if (mode == "discrete-increasing")
        return SynchronousMode::kDiscreteIncreasing;
    THROW_EXCEPTION("Unknown mode " << mode << " for ViewLinked");
}

std::unique_ptr<ViewLinked> ViewLinked::CreateVL(const Node& inNode, const std::string& inTitle,
                                                 DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager,
                                                 bool inControlled)
{
    const SynchronousMode mode = GetSynchronousModeFromXml(inNode, ioShared);
    bool startUnlinked = false;
    if (const auto* start =
            inNode.first_attribute(ConverterVocabulary::kStartAsUnlinkedAttributeName.data(),
                                   ConverterVocabulary::kStartAsUnlinkedAttributeName.size()))
        startUnlinked = xml_tools::GetBoolAttribute(start, "view_linked",
                                                    ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));
    int32_t single = -1;
    std::vector<int32_t> ids = LinkedIds(inNode, inTitle, ioShared, single);
    std::unique_ptr<ViewLinked> link;
    if (inControlled)
    {
        // The controlled form needs a list of links and a separate "param" as control. If the node
        // has the single id alone, LinkedIds returns it as the list, so its front equals single
        // and the node is refused.
        if (inNode.first_attribute("param") == nullptr || ids.empty() || single == ids.front())
            throw std::runtime_error("ViewLinkedControlled requires a paramId");
        // The control joins the ids so that the base class binds it like the links. It goes last
        // so that removing it does not shift the positions of the others: links 10, 11, 12 with
        // control 40 give 10, 11, 12, 40, and mLinked ends as 10, 11, 12.
        ids.push_back(single);
        auto controlled = std::make_unique<ViewLinkedControlled>(inTitle, ioShared.mControllerGenerator, ids,
                                                                 mode, inPresetManager, single);
        controlled->DropControlFromLinks();
        link = std::move(controlled);
    }
    else
        link = std::make_unique<ViewLinked>(inTitle, ioShared.mControllerGenerator, ids, mode, inPresetManager);

    // Runs before affinity, reset list and condition are read from the node. At this point
    // mResetOnUnlink holds zeros, so starting unlinked does not put parameters back to their
    // defaults; further down it could.
    link->SetActive(startUnlinked ? 0 : 1);
    const std::string affinity =
        Text(inNode, ConverterVocabulary::kLinkAffinityAttributeName, ioShared);
    if (inNode.first_attribute(ConverterVocabulary::kLinkAffinityAttributeName.data(),
                               ConverterVocabulary::kLinkAffinityAttributeName.size()) != nullptr)
    {
        if (affinity == ConverterVocabulary::kLinkAffinityNames[0])
            link->mAffinity = LinkAffinity::kMin;
        else if (affinity == ConverterVocabulary::kLinkAffinityNames[1])
            link->mAffinity = LinkAffinity::kMax;
        else if (affinity == ConverterVocabulary::kLinkAffinityNames[2])
            link->mAffinity = LinkAffinity::kReset;
        else
            THROW_EXCEPTION("Unknown affinity " << affinity << " for ViewLinked");
    }
    // This mode compares item indexes, which need discrete parameters. The control has already
    // left mLinked, so it is not bound by this rule.
    if (mode == SynchronousMode::kDiscreteIncreasing)
        for (int32_t id : link->mLinked)
            if (!link->IsParamDiscrete(id))
                THROW_EXCEPTION("Trying to use the discrete inscreasing mode with non discrete parameters");
    if (inNode.first_attribute(ConverterVocabulary::kRstOnUnlinkAttributeName.data(),
                               ConverterVocabulary::kRstOnUnlinkAttributeName.size()) != nullptr)
    {
        const std::string list =
            Text(inNode, ConverterVocabulary::kRstOnUnlinkAttributeName, ioShared);
        size_t start = 0;
        // The list holds zero-based positions in mLinked, not parameter ids. "0;2" marks the first
        // and third link: the pieces start at 0 and 2, then start becomes 4, past the size 3, and
        // the loop ends.
        while (start <= list.size())
        {
            size_t end = list.find(';', start);
            if (end == std::string::npos)
                end = list.size();
            const int32_t index = Decimal(list.substr(start, end - start));
            if (index < 0 || static_cast<size_t>(index) >= link->mLinked.size())
                THROW_EXCEPTION("[ViewLinked] Resettable idx bigger than param list size.");
            link->mResetOnUnlink[static_cast<size_t>(index)] = 1;
            start = end + 1;
        }
    }
    if (inNode.first_attribute(ConverterVocabulary::kIgnoreUpdatesConditionAttributeName.data(),
                               ConverterVocabulary::kIgnoreUpdatesConditionAttributeName.size()) !=
        nullptr)
    {
        // The index is demanded whenever the condition attribute is present, even if its value is
        // not 1.
        if (inNode.first_attribute("idx") == nullptr)
            THROW_EXCEPTION("[ViewLinked] " << inTitle
                                            << " have ignore-updates-condition attribute set to 1 but no idx is set. ");
        link->mConditional =
            Decimal(Text(inNode, ConverterVocabulary::kIgnoreUpdatesConditionAttributeName,
                         ioShared)) == 1;
        link->mLinkIndex = Decimal(Text(inNode, "idx", ioShared));
    }
    return link;
}

// The reset and enabled flags run parallel to inIds by position. Links start enabled and with no
// reset on unlink.
ViewLinked::ViewLinked(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inIds, SynchronousMode inMode, IPresetManager* inPresetManager)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr),
      mPresetManager(inPresetManager), mLinked(inIds), mMode(inMode), mResetOnUnlink(inIds.size(), 0),
      mEnabled(inIds.size(), true)
{
    RegisterSignal(ConverterVocabulary::kIsLinkedAlreadySignalName, &mIsLinkedAlready);
    RegisterSlot<void(int, int)>(ConverterVocabulary::kCheckLinkSlotName,
                                 [this](int inIndex, int inValue)
                                 {
                                     // Reads mConditional and mLinkIndex when the slot is called,
                                     // since CreateVL sets both after construction. While
                                     // mConditionSet is true, UpdateViewFromModel ignores changes.
                                     if (mConditional && inIndex == mLinkIndex)
                                         mConditionSet = inValue != 0;
                                 });
    RegisterSlot<void(int, int)>("Parameter_NotifyIdx",
                                 [this](int inIndex, int inValue)
                                 {
                                     // The index arrives from a signal, so it is checked before it
                                     // is used on the vector.
                                     if (inIndex < 0 || static_cast<size_t>(inIndex) >= mEnabled.size())
                                     {
                                         TLOG("gui", eLogError,
                                              "[ViewLinked] " << GetListenerName() << ": no parameter " << inIndex);
                                         return;
                                     }
                                     mEnabled[static_cast<size_t>(inIndex)] = inValue > 0;
                                 });
    RegisterSlot<void(int)>(ConverterVocabulary::kToggleLinkedViewActiveSlotName,
                            [this](int inValue) { SetActive(inValue); });
}

float ViewLinked::ValueOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    return controller == nullptr ? 0.0f : controller->GetNormalizedValue();
}

int32_t ViewLinked::CountOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    return controller == nullptr ? 0 : controller->GetItemCount();
}

// Maps a normalized value to an item index. With 4 items, 0.5 gives 2, and 1.0 gives 4, which the
// last clamp brings back to 3. A parameter without a controller or without items gives 0.
int32_t ViewLinked::IndexOf(int32_t inParamId) const
{
    const int32_t count = CountOf(inParamId);
    if (count < 1)
        return 0;
    const float product = static_cast<float>(count) * ValueOf(inParamId);
    // NaN is caught and the product clamped before the cast, because converting a float that does
    // not fit the integer type is undefined.
    const auto index = std::isnan(product) ? 0 : static_cast<int32_t>(std::clamp(product, 0.0f, static_cast<float>(count)));
    return std::clamp(index, 0, count - 1);
}

float ViewLinked::DefaultOf(int32_t inParamId) const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    return controller == nullptr ? 0.0f : controller->GetDefaultValue();
}

void ViewLinked::Set(int32_t inParamId, float inValue, bool inNotify)
{
    // An id without a controller is skipped, in line with the getters above, which read it as 0.
    if (FindParamController(inParamId) != nullptr)
        SetParamValue(inParamId, inValue, inNotify);
}

void ViewLinked::UpdateViewFromModel(int32_t inParamId)
{
    // Besides an inactive link or a set condition, this stops the nested calls that the writes
    // below can cause.
    if (!mActive || (mConditional && mConditionSet) || mUpdating)
        return;
    // A preset brings its own value for each parameter; linking during the load would overwrite
    // some of them.
    if (mPresetManager != nullptr && mPresetManager->IsPresetLoading())
        return;
    mUpdating = true;
    int32_t position = -1;
    // The first match counts if an id is listed twice.
    for (size_t i = 0; i < mLinked.size(); ++i)
        if (mLinked[i] == inParamId)
        {
            position = static_cast<int32_t>(i);
            break;
        }
    TLOG("gui", eLogInfo,
         "Update view for param " << inParamId << ", (idx:" << position << ") on component " << GetListenerName());
    // A disabled link does not pass its change on. In kNotified it does not receive one either,
    // while the two increasing modes do not look at the flag of the target.
    if (position >= 0 && mEnabled[static_cast<size_t>(position)])
    {
        const auto c = static_cast<size_t>(position);
        // Value and index are read once before the loop, so the writes to the partners cannot
        // alter what is spread.
        const float v = ValueOf(inParamId);
        const int32_t m = IndexOf(inParamId);
        for (size_t i = 0; i < mLinked.size(); ++i)
        {
            const int32_t h = mLinked[i];
            switch (mMode)
            {
            case SynchronousMode::kNotified:
                // Partners that already have the value are left alone, which avoids needless
                // notifications.
                if (i != c && mEnabled[i] && ValueOf(h) != v)
                    Set(h, v, true);
                break;
            case SynchronousMode::kIncreasing:
                // Keeps the list in rising order by pushing neighbours along. With 0.2, 0.5, 0.7,
                // moving the middle one to 0.8 raises the last to 0.8; moving it to 0.1 lowers the
                // first to 0.1.
                if ((i < c && ValueOf(h) > v) || (i > c && ValueOf(h) < v))
                    Set(h, v, true);
                break;
            case SynchronousMode::kDiscreteIncreasing:
            {
                const int32_t count = CountOf(h);
                // This break leaves the switch, not the loop, so the remaining links are still
                // handled.
                if (count < 1)
                    break;
                // Converts the index to the scale of the target, whose item count may differ.
                // Index 2 gives 0.25 for a target with 8 items. Index 5 on a target with 4 items
                // would give 1.25, so it is clamped to 1, its last item.
                const float u = std::clamp(static_cast<float>(m) / static_cast<float>(count), 0.0f, 1.0f);
                if ((i < c && IndexOf(h) > m) || (i > c && IndexOf(h) < m))
                    Set(h, u, true);
                break;
            }
            }
        }
    }
    mUpdating = false;
}

// Switches the link on or off and lines up the parameters according to the affinity. A call that
// does not change the state does nothing, so repeated reports of the same value neither reset nor
// signal again.
void ViewLinked::SetActive(int inValue)
{
    const bool active = inValue > 0;
    if (active == mActive)
        return;
    mActive = active;
    // mActive is already false here, so the writes of the defaults do not spread to the partners.
    if (!active)
        for (size_t i = 0; i < mLinked.size(); ++i)
            if (mResetOnUnlink[i] != 0)
                Set(mLinked[i], DefaultOf(mLinked[i]), false);
    // Reached in both directions. On unlinking, the branches that go through UpdateViewFromModel
    // have no effect, because it returns at once for an inactive link; kReset writes directly and
    // so acts on unlinking too.
    switch (mAffinity)
    {
    case LinkAffinity::kMin:
    case LinkAffinity::kMax:
    {
        std::vector<std::pair<float, int32_t>> values;
        for (int32_t id : mLinked)
            values.emplace_back(ValueOf(id), id);
        // Decides which value spreads first. Links at 0.6, 0.2 and 0.4 are visited as 0.2, 0.4,
        // 0.6 for kMin and in reverse for kMax. The stable sort keeps equal values in list order.
        std::stable_sort(values.begin(), values.end(),
                         [this](const auto& inA, const auto& inB)
                         { return mAffinity == LinkAffinity::kMin ? inA.first < inB.first : inA.first > inB.first; });
        // The stored values serve the ordering alone; the update reads the current value again, as
        // earlier passes may have changed it.
        for (const auto& entry : values)
            UpdateViewFromModel(entry.second);
        break;
    }
    case LinkAffinity::kReset:
        for (int32_t id : mLinked)
            Set(id, DefaultOf(id), true);
        break;
    case LinkAffinity::kNone:
        // In list order, so the first enabled link gives its value to the others in kNotified
        // mode.
        for (int32_t id : mLinked)
            UpdateViewFromModel(id);
        break;
    }
    // Sent after the parameters are lined up, and for unlinking as well as linking.
    if (mConditional)
        mIsLinkedAlready(mLinkIndex);
}

// ---- ViewLinkedControlled -----------------------------------------------------------------------

void ViewLinkedControlled::DropControlFromLinks()
{
    // Removes the control from mLinked, so its value is neither spread nor overwritten. It stays
    // bound through the base class, which is how its changes still arrive here.
    if (!mLinked.empty() && mLinked.back() == mControlId)
        mLinked.pop_back();
}

void ViewLinkedControlled::UpdateViewFromModel(int32_t inParamId)
{
    // Tested before the control is handled, so a report that arrives during the link's own writes
    // cannot switch the link midway.
    if (mUpdating)
        return;
    if (inParamId != mControlId)
    {
        ViewLinked::UpdateViewFromModel(inParamId);
        return;
    }
    // Done before SetActive, which may write several parameters. Both the preset manager and its
    // undo system may be null.
    if (mPresetManager != nullptr)
        if (WrapperLib::IUndoSystem* undo = mPresetManager->GetUndoSystem())
            undo->SetTransactionOrder(false);
    const DeclarativeUI::IParameterController* control = FindParamController(mControlId);
    // A value above 0 links, and a control without a controller reads as unlinked.
    SetActive(control != nullptr && control->GetNormalizedValue() > 0.0f ? 1 : 0);
}

// ---- ViewLinkedGroup ----------------------------------------------------------------------------

std::unique_ptr<ViewLinkedGroup> ViewLinkedGroup::Create(const Node& inNode, const std::string& inTitle,
                                                         DeclarativeUI::SShared& ioShared)
{
    int32_t single = -1;
    const std::vector<int32_t> ids = LinkedIds(inNode, inTitle, ioShared, single);
    const std::string key = Text(inNode, BlockGroupVocabulary::kSuspendLinkAttributeName, ioShared);
    // Text that names no known modifier, including an absent attribute, means that no key suspends
    // the link.
    const int32_t* modifier = BlockGroupVocabulary::kSuspendLinkModifiers.Find(key);
    const int32_t suspend = modifier != nullptr ? *modifier : kSuspendNone;
    // Offset mode needs the exact second mode name; other text or no attribute gives the mode that
    // copies values.
    return std::make_unique<ViewLinkedGroup>(
        inTitle, ioShared.mControllerGenerator, ids,
        Text(inNode, BlockGroupVocabulary::kModeAttributeName, ioShared) ==
            BlockGroupVocabulary::kLinkModeNames[1],
        suspend);
}

// The modifier keys are reached through a function, which reads them when asked and not at
// construction.
ViewLinkedGroup::ViewLinkedGroup(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                 const std::vector<int32_t>& inIds, bool inOffset, int32_t inSuspendKey)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr), mOffset(inOffset),
      mSuspendKey(inSuspendKey), mModifiers([] { return juce::ModifierKeys::currentModifiers; })
{
    // Members start in group 0, which means not linked, until the slot below assigns another
    // number.
    for (int32_t id : inIds)
        mMembers.push_back({id, 0});
    RegisterSlot<void(int, int)>(BlockGroupVocabulary::kChangeGroupValueSlotName,
                                 [this](int inIndex, int inGroup)
                                 {
                                     if (inIndex >= 0 && static_cast<size_t>(inIndex) < mMembers.size())
                                         mMembers[static_cast<size_t>(inIndex)].mGroup = inGroup;
                                 });
    RegisterSlot<void(int)>(BlockGroupVocabulary::kSuspendLinksSlotName,
                            [this](int inValue) { mSuspended = inValue > 0; });
    // The references are filled in the order of inIds, as mMembers is, so one index serves both
    // vectors in UpdateViewFromModel. They hold the starting values from which movements are
    // measured.
    if (mOffset)
        for (int32_t id : inIds)
        {
            const DeclarativeUI::IParameterController* controller = FindParamController(id);
            mReferences.emplace_back(id, controller == nullptr ? 0.0f : controller->GetNormalizedValue());
        }
}

bool ViewLinkedGroup::SuspendKeyHeld() const
{
    const juce::ModifierKeys keys = mModifiers ? mModifiers() : juce::ModifierKeys();
    switch (mSuspendKey)
    {
    case kSuspendAlt: return keys.isAltDown();
    // Command and Ctrl both count, so the setting works with either key on a Mac, where they
    // differ.
    case kSuspendCtrlCmd: return keys.isCommandDown() || keys.isCtrlDown();
    case kSuspendShift: return keys.isShiftDown();
    default: return false;
    }
}

// Spreads a change to the members of the same group, either as the same value or, in offset mode,
// as the same movement. A parameter that is not a member or has no controller is ignored.
void ViewLinkedGroup::UpdateViewFromModel(int32_t inParamId)
{
    if (mUpdating)
        return;
    mUpdating = true;
    const auto member = std::find_if(mMembers.begin(), mMembers.end(),
                                     [inParamId](const Member& inMember) { return inMember.mParamId == inParamId; });
    const DeclarativeUI::IParameterController* changed = FindParamController(inParamId);
    if (member != mMembers.end() && changed != nullptr)
    {
        const int32_t group = member->mGroup;
        const float current = changed->GetNormalizedValue();
        float d = current;
        if (mOffset)
        {
            d = 0.0f;
            for (auto& reference : mReferences)
                if (reference.first == inParamId)
                {
                    if (reference.second != current)
                    {
                        // The movement is old minus new, so it is subtracted later: from 0.5 to
                        // 0.7 gives -0.2.
                        d = reference.second - current;
                        // Updated before the suspend check below, so a movement made while the
                        // link is suspended is not passed on once it resumes.
                        reference.second = current;
                    }
                    break;
                }
        }
        if (!mSuspended && !SuspendKeyHeld() && group != 0)
            for (size_t i = 0; i < mMembers.size(); ++i)
            {
                const Member& e = mMembers[i];
                if (e.mGroup != group)
                    continue;
                const DeclarativeUI::IParameterController* controller = FindParamController(e.mParamId);
                if (controller == nullptr)
                    continue;
                if (!mOffset)
                {
                    // The changed parameter is in the loop too, but its value already equals d, so
                    // it is not written again.
                    if (controller->GetNormalizedValue() != d)
                        SetParamValue(e.mParamId, d, true);
                }
                else if (d != 0.0f && e.mParamId != inParamId)
                {
                    float& reference = mReferences[i].second;
                    // The reference may leave the range 0 to 1 while the parameter gets the
                    // clamped value. With a movement of -0.2, a partner at 0.9 goes to a reference
                    // of 1.1 and is set to 1.0. Moving back by the same amount returns it to 0.9,
                    // so the distance between the members survives the limit.
                    reference -= d;
                    SetParamValue(e.mParamId, std::clamp(reference, 0.0f, 1.0f), true);
                }
            }
    }
    mUpdating = false;
}
} // namespace Talvesk::JuceTalveskLib
