/*
 * Switches envelope panels when the selector or the sync parameter changes. Create reads the ids
 * and the synced flag, constructs the group, which checks their number, and adds the panels in
 * document order, which fixes their indexes. UpdateViewFromModel then handles the two parameters
 * in separate branches that meet in mSyncOn and mCurrent: the sync branch stores the state that
 * the selector branch needs for item 2, and the selector branch stores the panel that tells the
 * sync branch whether to redraw.
 */
#include "jucetalvesklib/src/actions/EnvelopeTabbedGroup.h"

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Panels 0 and 1 answer items 0 and 1; panels 2 and 3 are the versions of item 2 with sync off and
// on.
constexpr size_t kMaxPanels = 4;
} // namespace

std::unique_ptr<EnvelopeTabbedGroup> EnvelopeTabbedGroup::Create(const Node& inNode, const std::string& inTitle,
                                                                 DeclarativeUI::SShared& ioShared)
{
    // A single id is taken only if the list is empty and the node has its own "param" attribute.
    // With neither, the constructor throws, so a built group has at least one id and mIds.front()
    // is valid everywhere below.
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty() && inNode.first_attribute("param") != nullptr)
        ids.push_back(parameters.mId);
    // Without the attribute the group is synced and therefore needs two parameters.
    bool synced = true;
    if (const auto* flag = XMLUtils::FindAttribute(BlockGroupVocabulary::kSyncedParamAttributeName,
                                                   &inNode, ioShared.GetStyleNode(&inNode)))
        synced = xml_tools::GetBoolAttribute(flag, "env_tabbed_group");
    auto group = std::make_unique<EnvelopeTabbedGroup>(inTitle, ioShared.mControllerGenerator, ids, synced);
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            if (std::string(inChild.name(), inChild.name_size()) !=
                BlockGroupVocabulary::kEnvelopeName)
                return;
            const std::string name = ioShared.GetRequiredAttribute("component", &inChild, nullptr, {});
            SmartComponent* root = ioShared.mRootComponent;
            SmartComponent* panel = root == nullptr ? nullptr : root->GetChild(name, true);
            // A name that is not found throws here, because leaving the panel out would move the
            // later ones to other items.
            if (panel == nullptr)
                THROW_EXCEPTION("[EnvTabbedGroup] Component " << name << " does not exist.");
            group->AddPanel(panel);
        },
        0);
    return group;
}

EnvelopeTabbedGroup::EnvelopeTabbedGroup(const std::string& inTitle,
                                         DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                         const std::vector<int32_t>& inIds, bool inSynced)
    : IViewControlled(inGenerator, inIds, nullptr), ISmartComponentListener(inTitle), mIds(inIds), mSynced(inSynced)
{
    const size_t expected = inSynced ? 2 : 1;
    if (inIds.size() != expected)
        THROW_EXCEPTION("[Envelope tabbed group] Wrong number of parameters, expected : " << expected
                                                                                          << ", actual : " << inIds.size());
}

// A null panel or a fifth one is dropped without an error.
void EnvelopeTabbedGroup::AddPanel(SmartComponent* inPanel)
{
    if (inPanel != nullptr && mPanels.size() < kMaxPanels)
        mPanels.emplace_back(inPanel);
}

// Does nothing for an index past the list or a panel whose component is gone, so callers can
// address all four positions whatever was added.
void EnvelopeTabbedGroup::SetPanelVisible(size_t inIndex, bool inVisible)
{
    if (inIndex < mPanels.size())
        if (SmartComponent* panel = mPanels[inIndex].getComponent())
            panel->SetVisibleFromValue(inVisible ? 1 : 0);
}

void EnvelopeTabbedGroup::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == mIds.front())
    {
        const DeclarativeUI::IParameterController* selector = FindParamController(mIds.front());
        const int32_t item = selector == nullptr ? 0 : selector->GetCurrentItemIndex();
        // Item 2 needs its own branch because two panels share it: with sync on, panel 2 is
        // hidden, panel 3 is shown and mCurrent becomes 3.
        if (mSynced && item == 2)
        {
            SetPanelVisible(0, false);
            SetPanelVisible(1, false);
            SetPanelVisible(2, !mSyncOn);
            SetPanelVisible(3, mSyncOn);
            mCurrent = mSyncOn ? 3 : 2;
            return;
        }
        // Index 3 is reached through item 2 and sync, not as an item, so a higher item leaves
        // panels and mCurrent unchanged.
        if (mSynced && item > 2)
            return;
        // The synced form runs to index 3 so that leaving item 2 for item 0 or 1 hides whichever
        // of its versions was visible. The unsynced form touches only the first three.
        for (size_t p = 0; p < (mSynced ? 4u : 3u); ++p)
            SetPanelVisible(p, static_cast<int32_t>(p) == item);
        mCurrent = item;
        return;
    }
    if (mSynced && inParamId == mIds[1])
    {
        const DeclarativeUI::IParameterController* sync = FindParamController(mIds[1]);
        // A normalized value of 0.5 counts as on; a missing controller counts as off.
        mSyncOn = sync != nullptr && sync->GetNormalizedValue() >= 0.5f;
        // An mCurrent of 2 or 3 means item 2 is selected. For panels 0 and 1 the new state is only
        // stored, to be used when item 2 is next chosen.
        if (mCurrent >= 2)
        {
            SetPanelVisible(2, !mSyncOn);
            SetPanelVisible(3, mSyncOn);
        }
    }
}

void EnvelopeTabbedGroup::onAllGUILoaded()
{
    // Sync goes first so that mSyncOn is up to date when the selector branch chooses between
    // panels 2 and 3.
    if (mSynced)
        UpdateViewFromModel(mIds[1]);
    UpdateViewFromModel(mIds.front());
}
} // namespace Talvesk::JuceTalveskLib
