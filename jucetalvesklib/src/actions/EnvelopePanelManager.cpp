/*
 * Builds the panel managers from their XML node and turns parameter changes into panel visibility.
 * Each Create reads the ids and the envelope count, constructs the manager, which checks that they
 * agree, and then looks up the panels by name, so the components must exist before it runs. At run
 * time UpdateViewFromModel works out which parameter decides, hands its controller to the derived
 * Choose and passes the result to Show. The order of mIds carries the meaning: position 0 is the
 * selector and position n the mode of envelope n - 1, while mSelected keeps the selected envelope
 * between calls.
 */
#include "jucetalvesklib/src/actions/EnvelopePanelManager.h"

#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/BlockGroupVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/actions/MsegPanelManager.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Decimal; 0 when absent or not a number.
int32_t Count(const rapidxml::xml_attribute<char>* inAttribute, DeclarativeUI::SShared& ioShared)
{
    // Constants are expanded before parsing, so the attribute may hold one in place of digits.
    // strtol stops at the first character that is no digit: "4x" gives 4.
    return inAttribute == nullptr
               ? 0
               : static_cast<int32_t>(std::strtol(ioShared.ExpandConstants(inAttribute->value()).c_str(), nullptr, 10));
}

// Never returns null: a missing root or an unknown name throws. A skipped panel would shift the
// ones after it, and their place in the list is what a choice is compared with.
SmartComponent* FindPanel(const rapidxml::xml_node<char>& inChild, DeclarativeUI::SShared& ioShared,
                          const char* inPrefix)
{
    const std::string name = ioShared.GetRequiredAttribute("name", &inChild, nullptr, {});
    SmartComponent* root = ioShared.mRootComponent;
    SmartComponent* found = root == nullptr ? nullptr : root->GetChild(name, true);
    if (found == nullptr)
        THROW_EXCEPTION(inPrefix << " Component " << name << " does not exist.");
    return found;
}
} // namespace

// The list form wins; the single id is used only when the list is empty and the node itself has a
// "param" attribute. Otherwise the result is empty, which the constructor rejects because it needs
// at least the selector.
std::vector<int32_t> PanelManagerBase::ReadIds(const Node& inNode, const std::string& inTitle,
                                               DeclarativeUI::SShared& ioShared)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty() && inNode.first_attribute("param") != nullptr)
        ids.push_back(parameters.mId);
    return ids;
}

PanelManagerBase::PanelManagerBase(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   const std::vector<int32_t>& inIds, int32_t inEnvelopes)
    : IViewControlled(inGenerator, inIds, nullptr), ISmartComponentListener(inTitle), mIds(inIds),
      mEnvelopes(inEnvelopes)
{
    // The sign is tested first because -1 cast to size_t and raised by 1 wraps to 0, which would
    // accept an empty id list.
    if (inEnvelopes < 0 || inIds.size() != static_cast<size_t>(inEnvelopes) + 1)
        THROW_EXCEPTION("[Envelope Panel Manager] Wrong number of parameters, expected : "
                        << (static_cast<int64_t>(inEnvelopes) + 1) << ", actual : " << inIds.size());
}

// A selector change moves mSelected and then shows the new envelope's mode; a mode change counts
// only for the selected envelope. Ids that are not in mIds are ignored.
void PanelManagerBase::UpdateViewFromModel(int32_t inParamId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), inParamId);
    if (found == mIds.end())
        return;
    const auto position = static_cast<int32_t>(found - mIds.begin());
    int32_t deciding = position;
    if (position == 0)
    {
        const DeclarativeUI::IParameterController* selector = FindParamController(mIds.front());
        // The selector's item index doubles as a position in mIds, so item 2 leads straight to the
        // mode at mIds[2]. A selector without a controller counts as item 0.
        const int32_t k = selector == nullptr ? 0 : selector->GetCurrentItemIndex();
        // No mode parameter stands at an index past the envelopes.
        if (k < 0 || k > mEnvelopes)
        {
            TLOG("gui", eLogError, "[Envelope Panel Manager] " << GetListenerName() << ": no envelope " << k);
            return;
        }
        // With k = 2, mSelected becomes 1 and mIds[2] decides. With k = 0, mSelected becomes -1
        // and the selector itself decides; no mode position equals mSelected + 1 = 0 then, so mode
        // changes are ignored until another item is selected.
        mSelected = k - 1;
        deciding = k;
    }
    else if (position > mEnvelopes || position != mSelected + 1)
        return;
    // Reached after a valid selector change or for the mode of the selected envelope: with
    // mSelected at 1, position 2 passes and positions 1 and 3 have already returned.
    const DeclarativeUI::IParameterController* controller = FindParamController(mIds[static_cast<size_t>(deciding)]);
    if (controller == nullptr)
        return;
    Show(Choose(*controller));
}

// Replaying the selector is enough for the first display, since that path also reads the mode of
// the envelope it selects.
void PanelManagerBase::onAllGUILoaded()
{
    if (!mIds.empty())
        UpdateViewFromModel(mIds.front());
}

// ---- three panels -------------------------------------------------------------------------------

std::unique_ptr<EnvelopePanelManager> EnvelopePanelManager::Create(const Node& inNode, const std::string& inTitle,
                                                                   DeclarativeUI::SShared& ioShared)
{
    auto manager = std::make_unique<EnvelopePanelManager>(
        inTitle, ioShared.mControllerGenerator, ReadIds(inNode, inTitle, ioShared),
        Count(inNode.first_attribute(BlockGroupVocabulary::kNbEnvAttributeName.data(),
                                     BlockGroupVocabulary::kNbEnvAttributeName.size()),
              ioShared));
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            // The name is built from pointer and length because rapidxml names need not be
            // zero-terminated. Children of other names are passed over without an error.
            if (std::string(inChild.name(), inChild.name_size()) !=
                BlockGroupVocabulary::kPanelName)
                return;
            SmartComponent* panel = FindPanel(inChild, ioShared, "[Env Panel Manager]");
            // Document order gives each panel its index: the first panel answers choice 0, the
            // third choice 2. A fourth throws.
            if (manager->mPanels.size() >= 3)
                THROW_EXCEPTION("[Envelope Panel Manager] Trying to have more than 3 panels.");
            manager->mPanels.emplace_back(panel);
        },
        0);
    return manager;
}

int32_t EnvelopePanelManager::Choose(const DeclarativeUI::IParameterController& inDeciding) const
{
    return inDeciding.GetCurrentItemIndex();
}

// Exactly one panel is shown for a choice of 0 to 2; a larger index, such as 3, matches none and
// hides all three.
void EnvelopePanelManager::Show(int32_t inChoice)
{
    // An incomplete set is left as it is, and mShown keeps its value too.
    if (mPanels.size() != 3)
        return;
    // The pointers are SafePointers, which turn null once their component is deleted, so each is
    // tested at every use.
    for (int32_t i = 0; i < 3; ++i)
        if (SmartComponent* panel = mPanels[static_cast<size_t>(i)].getComponent())
            panel->SetVisibleFromValue(i == inChoice ? 1 : 0);
    mShown = inChoice;
}

// ---- two panels ---------------------------------------------------------------------------------

std::unique_ptr<MsegPanelManager> MsegPanelManager::Create(const Node& inNode, const std::string& inTitle,
                                                           DeclarativeUI::SShared& ioShared)
{
    // The count is searched with the style node as well, unlike the three-panel form, which reads
    // it from the node alone.
    const auto* count = XMLUtils::FindAttribute("nb-envs", &inNode, ioShared.GetStyleNode(&inNode));
    auto manager = std::make_unique<MsegPanelManager>(inTitle, ioShared.mControllerGenerator,
                                                      ReadIds(inNode, inTitle, ioShared), Count(count, ioShared));
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            if (name != "panel" && name != "presets")
                return;
            SmartComponent* component = FindPanel(inChild, ioShared, "[Mseg Panel Manager]");
            // Panels and presets fill separate lists, each in document order, so preset i pairs
            // with panel i however the two kinds are mixed in the XML. The limit of 2 applies to
            // each list.
            auto& list = name == "panel" ? manager->mPanels : manager->mPresets;
            if (list.size() >= 2)
                THROW_EXCEPTION("[Envelope Panel Manager] Trying to have more than 2 " << (name == "panel" ? "panels." : "presets."));
            list.emplace_back(component);
        },
        0);
    return manager;
}

int32_t MsegPanelManager::Choose(const DeclarativeUI::IParameterController& inDeciding) const
{
    // The normalized value is compared, not the item index: exactly 0 gives the first panel, and
    // 0.01 already gives the second.
    return inDeciding.GetNormalizedValue() > 0.0f ? 1 : 0;
}

void MsegPanelManager::Show(int32_t inChoice)
{
    // Both panels are required, but presets are optional.
    if (mPanels.size() != 2)
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        const int32_t visible = i == inChoice ? 1 : 0;
        if (SmartComponent* panel = mPanels[static_cast<size_t>(i)].getComponent())
            panel->SetVisibleFromValue(visible);
        // With a single preset, only the first panel has a partner; the second is switched alone.
        if (static_cast<size_t>(i) < mPresets.size())
            if (SmartComponent* preset = mPresets[static_cast<size_t>(i)].getComponent())
                preset->SetVisibleFromValue(visible);
    }
    mShown = inChoice;
}
} // namespace Talvesk::JuceTalveskLib
