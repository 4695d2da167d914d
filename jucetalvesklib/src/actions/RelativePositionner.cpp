/*
 * Builds repositioning rules from a node and applies them to the target. Create looks component
 * names up among those already built, and the constructor subscribes to each component found. From
 * then on the listener callbacks, the reposition slot and onAllGUILoaded lead to Reposition, which
 * tries the rules in order through ApplyRule. The rules hold raw component pointers, so OnDeleted
 * drops them all and leaves the object disabled.
 */
#include "jucetalvesklib/src/actions/RelativePositionner.h"

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// The size is passed along because rapidxml values need not end with a null character.
std::string ValueOf(const rapidxml::xml_attribute<char>& inAttribute)
{
    return std::string(inAttribute.value(), inAttribute.value_size());
}

// The component must already be in the shared map when the node is read: there is no later lookup,
// and a null entry counts as missing.
SmartComponent* FindComponent(const std::string& inName, const std::string& inTitle,
                              const DeclarativeUI::SShared& inShared)
{
    const auto found = inShared.mComponents.find(inName);
    if (found == inShared.mComponents.end() || found->second == nullptr)
        THROW_EXCEPTION("Component " << inName << " not found for Positionner " << inTitle);
    return found->second;
}

// floor(v + 0.5): halves round up, also below zero.
int RoundHalfUp(float inValue)
{
    // 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return static_cast<int>(std::floor(inValue + 0.5f));
}

// The leading decimal number of the text, 0 when it does not begin with one; read the same
// whatever the process locale.
float LeadingNumber(const std::string& inText)
{
    std::istringstream stream(inText);
    // The classic locale takes a point as decimal mark: "0.25" reads as 0.25, while "0,25" stops
    // at the comma and gives 0.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value) || !std::isfinite(value))
        return 0.0f;
    return static_cast<float>(value);
}
} // namespace

// Attributes that are absent leave the defaults of RepositionRule, so a rule goes on top with no
// offset and follows the reference's visibility unless told otherwise. Constants are expanded here
// in the two component names; the other values are read as written.
RepositionRule RelativePositionner::GetInfo(const Node& inNode, const std::string& inTitle,
                                            DeclarativeUI::SShared& ioShared)
{
    RepositionRule rule;
    const std::string element(inNode.name(), inNode.name_size());
    if (const auto* reference = XMLUtils::FindAttribute(
            SignalDispatcherVocabulary::kReferenceCompAttributeName, &inNode, nullptr))
        rule.mReference = FindComponent(ioShared.ExpandConstants(ValueOf(*reference)), inTitle, ioShared);
    if (const auto* condition = XMLUtils::FindAttribute(
            SignalDispatcherVocabulary::kIfCompAttributeName, &inNode, nullptr))
        rule.mCondition = FindComponent(ioShared.ExpandConstants(ValueOf(*condition)), inTitle, ioShared);
    bool placed = false;
    if (const auto* direction = XMLUtils::FindAttribute(
            SignalDispatcherVocabulary::kDirectionAttributeName, &inNode, nullptr))
    {
        placed = true;
        const std::string text = ValueOf(*direction);
        // The vocabulary array is ordered left, right, bottom, unlike the RepositionDirection
        // values, so its indices must not be cast to the enum.
        if (text == SignalDispatcherVocabulary::kPositionerTopDirectionName)
            rule.mDirection = kRepositionTop;
        else if (text == SignalDispatcherVocabulary::kPositionerDirectionNames[2])
            rule.mDirection = kRepositionBottom;
        else if (text == SignalDispatcherVocabulary::kPositionerDirectionNames[0])
            rule.mDirection = kRepositionLeft;
        else if (text == SignalDispatcherVocabulary::kPositionerDirectionNames[1])
            rule.mDirection = kRepositionRight;
        else
            THROW_EXCEPTION("Direction " << text << " unknown for Positionner " << inTitle);
    }
    if (const auto* offset = XMLUtils::FindAttribute(
            SignalDispatcherVocabulary::kOffsetAttributeName, &inNode, nullptr))
    {
        placed = true;
        rule.mOffset = LeadingNumber(ValueOf(*offset));
    }
    if (const auto* adaptSize = XMLUtils::FindAttribute(
            SignalDispatcherVocabulary::kAdaptSizeAttributeName, &inNode, nullptr))
    {
        placed = true;
        rule.mAdaptSize = xml_tools::ParseBool(ValueOf(*adaptSize), element,
                                               SignalDispatcherVocabulary::kAdaptSizeAttributeName);
    }
    if (const auto* adaptVisibility = XMLUtils::FindAttribute(
            SignalDispatcherVocabulary::kAdaptVisibilityAttributeName, &inNode, nullptr))
    {
        placed = true;
        rule.mAdaptVisibility =
            xml_tools::ParseBool(ValueOf(*adaptVisibility), element,
                                 SignalDispatcherVocabulary::kAdaptVisibilityAttributeName);
    }
    // Placement attributes mean nothing without a component to measure from. A node with none of
    // them may omit the reference; its rule is kept, but ApplyRule passes over it.
    if (placed && rule.mReference == nullptr)
        THROW_EXCEPTION("reference_comp is mandatory for repositionner " << inTitle);
    return rule;
}

std::unique_ptr<RelativePositionner> RelativePositionner::Create(const Node& inNode,
                                                                 const std::string& inTitle,
                                                                 DeclarativeUI::SShared& ioShared)
{
    const std::string targetName = ioShared.GetRequiredAttribute(
        SignalDispatcherVocabulary::kCompAttributeName, &inNode, nullptr, {});
    SmartComponent* target = FindComponent(targetName, inTitle, ioShared);
    std::vector<RepositionRule> rules;
    IterateChildNodes(
        &inNode, ioShared, "condition",
        [&](rapidxml::xml_node<char>& inChild) { rules.push_back(GetInfo(inChild, inTitle, ioShared)); },
        0);
    // Without "condition" children the node itself is the single rule. With them, placement
    // attributes on the node are not read.
    if (rules.empty())
        rules.push_back(GetInfo(inNode, inTitle, ioShared));
    return std::make_unique<RelativePositionner>(inTitle, target, std::move(rules));
}

bool RelativePositionner::Register()
{
    return DeclarativeUI::RegisterAction(
        {"relative-positionner",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

// Subscribes to the components but places nothing yet; the first placement waits for
// onAllGUILoaded or an earlier event.
RelativePositionner::RelativePositionner(const std::string& inTitle, SmartComponent* inTarget,
                                         std::vector<RepositionRule> inRules)
    : ISmartComponentListener(inTitle), mTarget(inTarget), mRules(std::move(inRules))
{
    RegisterSlot<void()>(SignalDispatcherVocabulary::kRepositionSlotName,
                         [this]() { Reposition(); });
    for (const auto& rule : mRules)
    {
        if (rule.mReference != nullptr)
            rule.mReference->AddListener(this);
        if (rule.mCondition != nullptr)
            rule.mCondition->AddListener(this);
    }
    // The target is watched only for its deletion.
    if (mTarget != nullptr)
        mTarget->AddListener(this);
}

RelativePositionner::~RelativePositionner() = default;

void RelativePositionner::Reposition()
{
    // setVisible and setBounds on the target can call back into this listener while a rule is
    // being applied. The flag ends that nested call at once instead of recursing.
    if (mBusy)
        return;
    mBusy = true;
    for (const auto& rule : mRules)
        if (ApplyRule(rule))
            break;
    mBusy = false;
}

// Returns true when the rule was taken, which ends the search in Reposition. That includes a
// target left hidden: it is not moved, yet later rules are not tried.
bool RelativePositionner::ApplyRule(const RepositionRule& inRule)
{
    if (mDisabled || mTarget == nullptr)
        return false;
    if (inRule.mCondition != nullptr && !inRule.mCondition->GetRequestedVisible())
        return false;
    // A rule without a reference has nothing to follow: the next one is tried.
    if (inRule.mReference == nullptr)
        return false;
    const SmartComponent& reference = *inRule.mReference;
    // Done before the visibility test below, so a target that has just been shown is also placed
    // in the same pass.
    if (inRule.mAdaptVisibility)
        mTarget->setVisible(reference.GetRequestedVisible());
    if (mTarget->GetRequestedVisible())
    {
        const int w = mTarget->getWidth();
        const int h = mTarget->getHeight();
        // JUCE bounds are relative to the parent, so the edges line up when target and reference
        // share one. What the chosen direction does not set keeps its current value.
        juce::Rectangle<int> bounds = mTarget->getBounds();
        switch (inRule.mDirection)
        {
        case kRepositionTop:
        case kRepositionBottom:
            // A positive offset moves down in both cases. With h 40 and offset 0.25 the shift is
            // 10: above a reference at y 100 the target goes to 100 - 40 + 10 = 70, and below a
            // bottom edge at 150 it goes to 160.
            bounds.setY(inRule.mDirection == kRepositionTop
                            ? reference.getY() - h + RoundHalfUp(static_cast<float>(h) * inRule.mOffset)
                            : reference.getBottom() +
                                  RoundHalfUp(static_cast<float>(h) * inRule.mOffset));
            if (inRule.mAdaptSize)
            {
                bounds.setX(reference.getX());
                bounds.setWidth(reference.getWidth());
            }
            break;
        default:
            // Left and right work the same way on x. With w 50 and offset 0.5, a reference at x
            // 200 gives 200 - 50 + 25 = 175 on its left.
            bounds.setX(inRule.mDirection == kRepositionLeft
                            ? reference.getX() - w + RoundHalfUp(static_cast<float>(w) * inRule.mOffset)
                            : reference.getRight() +
                                  RoundHalfUp(static_cast<float>(w) * inRule.mOffset));
            if (inRule.mAdaptSize)
            {
                bounds.setY(reference.getY());
                bounds.setHeight(reference.getHeight());
            }
            break;
        }
        mTarget->setBounds(bounds);
    }
    return true;
}

// Keeps events of the target from starting a new placement, unless the target also serves as a
// reference or condition.
bool RelativePositionner::IsRuleComponent(const SmartComponent& inComponent) const
{
    for (const auto& rule : mRules)
        if (rule.mReference == &inComponent || rule.mCondition == &inComponent)
            return true;
    return false;
}

void RelativePositionner::OnResized(SmartComponent& inComponent)
{
    if (IsRuleComponent(inComponent))
        Reposition();
}

void RelativePositionner::OnMoved(SmartComponent& inComponent)
{
    if (IsRuleComponent(inComponent))
        Reposition();
}

void RelativePositionner::OnShowingChanged(SmartComponent& inComponent, bool)
{
    if (IsRuleComponent(inComponent))
        Reposition();
}

// One deletion ends the whole positioner, even if the component belonged to a single rule. The
// dying component is left out of the RemoveListener calls.
void RelativePositionner::OnDeleted(SmartComponent& inComponent)
{
    // The components still alive are watched no more.
    for (SmartComponent* component : GetFollowedComponentsCopy())
        if (component != &inComponent)
            component->RemoveListener(this);
    mRules.clear();
    mTarget = nullptr;
    mDisabled = true;
}

// A separate vector lets OnDeleted keep iterating even if RemoveListener changes the followed set.
std::vector<SmartComponent*> RelativePositionner::GetFollowedComponentsCopy() const
{
    const auto& followed = GetFollowedComponents();
    return {followed.begin(), followed.end()};
}

// First placement, once the components have been loaded and have bounds to measure.
void RelativePositionner::onAllGUILoaded()
{
    Reposition();
}
} // namespace Talvesk::JuceTalveskLib
