#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/IAccessibleItemList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
char LowerCase(char inCharacter)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(inCharacter)));
}

// An optional text attribute with the build's constants; empty when absent.
// Whether the layer is inParent or lies above it.
bool IsAncestorOrSelf(const AccessibilityLayer* inLayer, const AccessibilityLayer* inParent)
{
    for (const AccessibilityLayer* at = inParent; at != nullptr; at = at->GetParent())
        if (at == inLayer)
            return true;
    return false;
}
} // namespace

void Shortcut::Parse()
{
    int32_t sum = 0;
    size_t start = 0;
    while (start <= mText.size())
    {
        const size_t plus = mText.find('+', start);
        if (plus == std::string::npos && start == mText.size())
            break; // a trailing "+" adds no token
        const std::string token =
            mText.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (token == "Ctrl" || token == "Cmd" || token == "Command")
            sum += kShortcutCtrl;
        else if (token == "Shift")
            sum += kShortcutShift;
        else if (token == "Alt")
            sum += kShortcutAlt;
        else if (token.size() == 1)
            mKey = LowerCase(token[0]);
        else
        {
            TLOG("common", eLogError,
                 token << " : invalid token while parsing " << mText << " as a shorcut string");
            return;
        }
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    mModifiers = sum;
}

std::string ShortcutToString(int32_t inModifiers, int32_t inKeyCode)
{
    if (inKeyCode <= 0)
    {
        TLOG("common", eLogError,
             inKeyCode << " : Invalid key code, cannot create a shortcut string");
        return {};
    }
    std::string text;
    if ((inModifiers & kShortcutCtrl) != 0)
        text += "Ctrl+";
    if ((inModifiers & kShortcutShift) != 0)
        text += "Shift+";
    if ((inModifiers & kShortcutAlt) != 0)
        text += "Alt+";
    text += LowerCase(static_cast<char>(inKeyCode & 0xFF));
    return text;
}

std::string NormalizeShortcutKey(const std::string& inText)
{
    std::string text = inText;
    if (!text.empty())
        text.back() = LowerCase(text.back());
    return text;
}

AccessibilityLayersManager::~AccessibilityLayersManager()
{
    // Children first would not matter: a layer holds plain pointers to the others.
    mMainLayer = nullptr;
    mLayers.clear();
}

void AccessibilityLayersManager::Clear(DeclarativeUI::SShared& ioShared)
{
    for (const auto& [title, layer] : mLayers)
    {
        const auto it = ioShared.mActions.find(title);
        if (it != ioShared.mActions.end() && it->second == layer.get())
            ioShared.mActions.erase(it);
    }
    mMainLayer = nullptr;
    mLayers.clear();
    mDescriptions.clear();
    mShortcuts.clear();
}

void AccessibilityLayersManager::AddLayer(const Node& inNode, const std::string& inTitle,
                                          DeclarativeUI::SShared& ioShared,
                                          const std::string& inParentTitle, int32_t inIndex)
{
    LayerDescription description{
        inTitle,
        {},
        inParentTitle,
        inIndex,
        DeclarativeUI::GetOptionalBoolAttribute(DialogVocabulary::kKeepFocusAttributeName, inNode,
                                                ioShared, false)};
    ReadingState state{ioShared, description, *this, inTitle, 0};
    IterateChildNodes(
        &inNode, ioShared,
        [&](rapidxml::xml_node<char>& inChild) { ReadLayerChild(state, inChild); },
        kIterateRegisterNumeric);

    auto found = mDescriptions.find(inTitle);
    if (found == mDescriptions.end())
        mDescriptions.emplace(inTitle, std::move(description));
    else if (!inParentTitle.empty())
    {
        found->second.mParentTitle = inParentTitle;
        found->second.mIndex = inIndex;
    }
    else
    {
        found->second.mComponentTitles = std::move(description.mComponentTitles);
        found->second.mKeepFocus = found->second.mKeepFocus || description.mKeepFocus;
    }
}

void AccessibilityLayersManager::ReadLayerChild(ReadingState& ioState, const Node& inChild)
{
    const BasicShared& constants = ioState.mShared;
    const std::string name(inChild.name(), inChild.name_size());
    if (name == "smartcomponent")
    {
        const std::string title = constants.GetRequiredAttribute("title", &inChild, nullptr, {});
        ioState.mDescription.mComponentTitles.push_back(title);
        auto found = ioState.mShared.mComponents.find(title);
        if (found == ioState.mShared.mComponents.end() || found->second == nullptr)
            return;
        SmartComponent* component = found->second;
        const std::string accessibleName = DeclarativeUI::GetOptionalAttribute(
            DialogVocabulary::kNameAttributeName, inChild, constants);
        const std::string description = DeclarativeUI::GetOptionalAttribute(
            DialogVocabulary::kDescriptionAttributeName, inChild, constants);
        std::string help = DeclarativeUI::GetOptionalAttribute(DialogVocabulary::kHelpAttributeName,
                                                               inChild, constants);
        if (XMLUtils::FindAttribute(DialogVocabulary::kShortcutAttributeName, &inChild, nullptr) !=
            nullptr)
        {
            const std::string text = DeclarativeUI::GetOptionalAttribute(
                DialogVocabulary::kShortcutAttributeName, inChild, constants);
            help = "Shortcut: " + text + " . " + help;
            Shortcut shortcut{text, component, 0, 0};
            shortcut.Parse();
            if (!mShortcuts.emplace(NormalizeShortcutKey(text), shortcut).second)
                THROW_EXCEPTION("[AccessibilityLayersManager] The shortcut "
                                << text << " is already used ");
        }
        component->SetAccessibilityTexts(accessibleName, description, help, false);
        if (auto* list = dynamic_cast<DeclarativeUI::IAccessibleItemList*>(component))
        {
            if (XMLUtils::FindAttribute(
                    DialogVocabulary::kSimplefilledArrowKeysNavigationAttributeName, &inChild,
                    nullptr) != nullptr)
                list->SetArrowKeyNavigation(DeclarativeUI::GetOptionalBoolAttribute(
                    DialogVocabulary::kSimplefilledArrowKeysNavigationAttributeName, inChild,
                    ioState.mShared, true));
            if (XMLUtils::FindAttribute(
                    DialogVocabulary::kSimplefilledAccessibilityTitleEndAttributeName, &inChild,
                    nullptr) != nullptr)
                list->SetAccessibilityTitleEnd(DeclarativeUI::GetOptionalAttribute(
                    DialogVocabulary::kSimplefilledAccessibilityTitleEndAttributeName, inChild,
                    constants));
        }
    }
    else if (name == "accessibilitylayer")
    {
        const std::string title = constants.GetRequiredAttribute("title", &inChild, nullptr, {});
        AddLayer(inChild, title, ioState.mShared, ioState.mLayerTitle, ioState.mNestedLayers);
        ++ioState.mNestedLayers;
    }
    else
        THROW_EXCEPTION("[AccessibilityLayersManager] Unknown node " << name << " ");
}

void AccessibilityLayersManager::BuildLayers(DeclarativeUI::SShared& ioShared)
{
    for (const auto& [title, description] : mDescriptions)
    {
        if (description.mParentTitle.empty() && title != mMainLayerTitle)
            continue;
        auto layer = std::make_unique<AccessibilityLayer>(
            title, *this, description.mKeepFocus, description.mIndex, description.mParentTitle,
            description.mComponentTitles);
        AccessibilityLayer* raw = layer.get();
        if (!mLayers.emplace(title, std::move(layer)).second)
            THROW_EXCEPTION("[AccessibilityLayersManager] The name "
                            << title << " is already taken by an other layer ");
        ioShared.mActions.emplace(title, raw);
    }

    std::map<AccessibilityLayer*, std::vector<AccessibilityLayer*>> groups;
    for (const auto& [title, layer] : mLayers)
    {
        layer->ResolveComponents(ioShared);
        const std::string& parentTitle = layer->GetParentTitle();
        if (parentTitle.empty())
        {
            if (title == mMainLayerTitle)
                mMainLayer = layer.get();
            continue;
        }
        AccessibilityLayer* parent = FindLayer(parentTitle);
        if (parent == nullptr)
            continue;
        // A layer inside itself would make the Tab order climb forever.
        if (IsAncestorOrSelf(layer.get(), parent))
        {
            TLOG("gui", eLogError,
                 "[AccessibilityLayersManager] The layer "
                     << title << " cannot be inside " << parentTitle << ", which lies inside it");
            continue;
        }
        layer->SetParent(parent);
        groups[parent].push_back(layer.get());
    }
    for (auto& [parent, children] : groups)
    {
        std::stable_sort(children.begin(), children.end(),
                         [](const AccessibilityLayer* inA, const AccessibilityLayer* inB)
                         { return inA->GetIndex() < inB->GetIndex(); });
        parent->SetSubLayers(children);
    }
}

AccessibilityLayer* AccessibilityLayersManager::FindLayer(const std::string& inTitle) const
{
    auto found = mLayers.find(inTitle);
    return found != mLayers.end() ? found->second.get() : nullptr;
}

DeclarativeUI::SmartComponent*
AccessibilityLayersManager::GetBoundaryComponent(bool inForward) const
{
    const AccessibilityLayer* layer = mMainLayer;
    while (layer != nullptr)
    {
        const auto& components = layer->GetComponents();
        if (!components.empty())
            return inForward ? components.front() : components.back();
        const auto& subLayers = layer->GetSubLayers();
        if (subLayers.empty())
            return nullptr;
        layer = inForward ? subLayers.front() : subLayers.back();
    }
    return nullptr;
}

DeclarativeUI::SmartComponent*
AccessibilityLayersManager::FindShortcutComponent(int32_t inModifiers, int32_t inKeyCode) const
{
    const std::string text = ShortcutToString(inModifiers, inKeyCode);
    auto found = mShortcuts.find(text);
    return found != mShortcuts.end() ? found->second.mComponent : nullptr;
}

namespace
{
bool CanTakeFocus(DeclarativeUI::SmartComponent& inCandidate)
{
    if (!inCandidate.isVisible())
        return false;
    if (const juce::Component* parent = inCandidate.getParentComponent())
    {
        if (!parent->isShowing())
            return false;
    }
    else
    {
        const juce::ComponentPeer* peer =
            inCandidate.isOnDesktop() ? inCandidate.getPeer() : nullptr;
        if (peer == nullptr || peer->isMinimised())
            return false;
    }
    // The toolkit's enablement already includes every parent's.
    if (!inCandidate.isEnabled())
        return false;
    if (!inCandidate.isAccessible())
        return false;
    if (const juce::AccessibilityHandler* handler = inCandidate.getAccessibilityHandler())
        if (handler->getRole() == juce::AccessibilityRole::ignored ||
            handler->getCurrentState().isIgnored())
            return false;
    return inCandidate.getWantsKeyboardFocus();
}
} // namespace

DeclarativeUI::SmartComponent*
FindNextFocusableComponent(DeclarativeUI::SmartComponent* inComponent, bool inForward)
{
    // Candidates already passed over: meeting one again means the order went round once.
    std::unordered_set<const DeclarativeUI::SmartComponent*> passed;
    DeclarativeUI::SmartComponent* from = inComponent;
    while (from != nullptr)
    {
        AccessibilityLayer* layer = AccessibilityLayer::Of(from);
        if (layer == nullptr)
            return nullptr;
        DeclarativeUI::SmartComponent* candidate = layer->GetNextComponent(inForward);
        if (candidate == nullptr)
            return nullptr;
        if (CanTakeFocus(*candidate))
            return candidate;
        if (candidate == inComponent || !passed.insert(candidate).second)
        {
            TLOG("gui", eLogNotice,
                 "No component can take the focus after one round of the Tab order from "
                     << inComponent->getName());
            return nullptr;
        }
        AccessibilityLayer* candidateLayer = AccessibilityLayer::Of(candidate);
        if (candidateLayer == nullptr)
            return nullptr;
        candidateLayer->OnFocusGained(*candidate);
        from = candidate;
    }
    return nullptr;
}
} // namespace Talvesk::JuceTalveskLib
