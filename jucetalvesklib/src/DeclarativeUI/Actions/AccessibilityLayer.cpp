/*
 * Decides which component gets the keyboard focus next, by walking a tree of layers that each hold
 * an ordered list of components and of sub-layers. Components are attached from their titles, and
 * focus events then record the current position in the layer and in its parents. The search for
 * the next component starts from those positions, goes down into sub-layers, climbs to the parent
 * when a layer is used up, and ends at the manager's boundary component at the top. Two one-shot
 * flags tell a layer that it has just been entered and should start at its edge.
 */
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayer.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Visible with all its parents, or a visible desktop window that is not minimised.
bool IsShowingOnScreen(const juce::Component& inComponent)
{
    if (inComponent.getParentComponent() != nullptr)
        return inComponent.isShowing();
    if (!inComponent.isVisible() || !inComponent.isOnDesktop())
        return false;
    const juce::ComponentPeer* peer = inComponent.getPeer();
    return peer != nullptr && !peer->isMinimised();
}
} // namespace

// Only titles are kept here; the layer has no components until ResolveComponents looks them up.
AccessibilityLayer::AccessibilityLayer(const std::string& inTitle,
                                       AccessibilityLayersManager& inManager, bool inKeepFocus,
                                       int32_t inIndex, std::string inParentTitle,
                                       std::vector<std::string> inComponentTitles)
    : ISmartComponentListener(inTitle), mManager(inManager), mKeepFocus(inKeepFocus),
      mIndex(inIndex), mParentTitle(std::move(inParentTitle)),
      mComponentTitles(std::move(inComponentTitles))
{
}

AccessibilityLayer::~AccessibilityLayer()
{
    // Works on a copy because Drop erases from mComponents, which would invalidate the iteration.
    const auto components = mComponents;
    for (SmartComponent* component : components)
    {
        component->RemoveListener(this);
        Drop(component);
    }
}

AccessibilityLayer* AccessibilityLayer::Of(const SmartComponent* inComponent)
{
    return inComponent != nullptr ? inComponent->GetAccessibilityLayer() : nullptr;
}

// Clears the component's link only if it still points to this layer, since AddComponent of another
// layer may have replaced it. The current index is left alone, so it can end up beyond the
// shortened list; GetNextComponent allows for that.
void AccessibilityLayer::Drop(SmartComponent* inComponent)
{
    if (inComponent->GetAccessibilityLayer() == this)
        inComponent->SetAccessibilityLayer(nullptr);
    mComponents.erase(std::remove(mComponents.begin(), mComponents.end(), inComponent),
                      mComponents.end());
}

// A null component or an index outside 0 to the list size is refused with false, while a duplicate
// throws. An index equal to the size appends.
bool AccessibilityLayer::AddComponent(SmartComponent* inComponent, int32_t inIndex)
{
    if (inComponent == nullptr || inIndex < 0 || inIndex > static_cast<int32_t>(mComponents.size()))
        return false;
    if (std::find(mComponents.begin(), mComponents.end(), inComponent) != mComponents.end())
        THROW_EXCEPTION("[AccessibilityLayer] The component " << inComponent->getName()
                                                              << " is already a child of "
                                                              << GetListenerName());
    // The component that was current stays current.
    if (inIndex == mCurrentComponent)
        ++mCurrentComponent;
    mComponents.insert(mComponents.begin() + inIndex, inComponent);
    inComponent->SetAccessibilityLayer(this);
    inComponent->AddListener(this);
    return true;
}

// Attaches the components in title order, which becomes the focus order. The root component is
// tried by name when the shared map lacks the title. An unknown title throws, and so does one
// naming a component already attached; titles handled before the throw stay attached.
void AccessibilityLayer::ResolveComponents(const DeclarativeUI::SShared& inShared)
{
    for (const std::string& title : mComponentTitles)
    {
        SmartComponent* component = nullptr;
        auto found = inShared.mComponents.find(title);
        if (found != inShared.mComponents.end())
            component = found->second;
        else if (inShared.mRootComponent != nullptr &&
                 inShared.mRootComponent->getName().toStdString() == title)
            component = inShared.mRootComponent;
        if (component == nullptr)
            THROW_EXCEPTION("[AccessibilityLayer] The component "
                            << title << ", child of the accessibility layer " << GetListenerName()
                            << " has not been found.");
        AddComponent(component, static_cast<int32_t>(mComponents.size()));
    }
}

// Brings the stored positions in line with where the focus really is, however it got there. If the
// third component of a parent's second sub-layer gains focus, this layer stores 2 and the parent
// stores 1; the climb stops at a parent that does not list the child.
void AccessibilityLayer::OnFocusGained(SmartComponent& inComponent)
{
    auto found = std::find(mComponents.begin(), mComponents.end(), &inComponent);
    if (found != mComponents.end())
        mCurrentComponent = static_cast<int32_t>(found - mComponents.begin());
    AccessibilityLayer* child = this;
    for (AccessibilityLayer* parent = mParent; parent != nullptr; parent = parent->mParent)
    {
        auto index = std::find(parent->mSubLayers.begin(), parent->mSubLayers.end(), child);
        if (index == parent->mSubLayers.end())
            break;
        parent->mCurrentSubLayer = static_cast<int32_t>(index - parent->mSubLayers.begin());
        child = parent;
    }
}

void AccessibilityLayer::OnDeleted(SmartComponent& inComponent)
{
    // Moves the focus on before the component leaves.
    if (inComponent.hasKeyboardFocus(true))
        inComponent.keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
    // Must follow the key press, so that the component is still in the list while the focus moves
    // away from it.
    Drop(&inComponent);
}

// Looks at this layer's own components only, not at those of its sub-layers; an empty list gives
// false.
bool AccessibilityLayer::AnyComponentShowing() const
{
    return std::any_of(mComponents.begin(), mComponents.end(),
                       [](const SmartComponent* inComponent)
                       { return IsShowingOnScreen(*inComponent); });
}

// Not a pure query: it consumes the entry flags and moves mCurrentSubLayer. mCurrentComponent
// stays as it is until OnFocusGained reports the new focus.
AccessibilityLayer::SmartComponent* AccessibilityLayer::GetNextComponent(bool inForward)
{
    // First element going forward, last going backward. The list must not be empty, so each use is
    // preceded by a size check.
    const auto edge = [inForward](const auto& inList)
    { return inForward ? inList.front() : inList.back(); };
    AccessibilityLayer* layer = this;
    while (layer != nullptr)
    {
        const auto count = static_cast<int32_t>(layer->mComponents.size());
        const auto subCount = static_cast<int32_t>(layer->mSubLayers.size());
        if (layer->mEnterAtEdge && count > 0)
        {
            layer->mEnterAtEdge = false;
            return edge(layer->mComponents);
        }
        // Enters the first or last sub-layer. If that one has no components but has sub-layers,
        // the search goes on one level further down; if it has neither, the steps below take over.
        if (layer->mEnterSubLayer && subCount > 0)
        {
            layer->mEnterSubLayer = false;
            AccessibilityLayer* sub = edge(layer->mSubLayers);
            if (!sub->mComponents.empty())
                return edge(sub->mComponents);
            if (!sub->mSubLayers.empty())
            {
                layer = edge(sub->mSubLayers);
                layer->mEnterAtEdge = layer->mEnterSubLayer = true;
                continue;
            }
        }
        if (inForward && layer->mCurrentComponent + 1 < count)
            return layer->mComponents[static_cast<size_t>(layer->mCurrentComponent + 1)];
        // Deleted components do not move the index: the one before stays within the list.
        if (!inForward && layer->mCurrentComponent > 0 && count > 0)
            return layer
                ->mComponents[static_cast<size_t>(std::min(layer->mCurrentComponent, count) - 1)];
        if (inForward && layer->mCurrentSubLayer + 1 < subCount)
        {
            // Advanced before entering, so that if the sub-layer turns out empty and the search
            // climbs back, this layer goes on to the following one instead of entering the same
            // one again.
            ++layer->mCurrentSubLayer;
            layer = layer->mSubLayers[static_cast<size_t>(layer->mCurrentSubLayer)];
            layer->mEnterAtEdge = layer->mEnterSubLayer = true;
            continue;
        }
        if (!inForward && layer->mCurrentSubLayer > 0 && subCount > 0)
        {
            // The minimum corrects an index beyond the list: with 3 stored and 2 sub-layers left,
            // the result is 1, the last one.
            layer->mCurrentSubLayer = std::min(layer->mCurrentSubLayer, subCount) - 1;
            layer = layer->mSubLayers[static_cast<size_t>(layer->mCurrentSubLayer)];
            layer->mEnterAtEdge = layer->mEnterSubLayer = true;
            continue;
        }
        // A layer that keeps the focus wraps round to its own edge. Requiring a showing component
        // also proves the list is not empty, so the next pass returns at the edge check and the
        // loop cannot spin here.
        if (layer->mKeepFocus && layer->AnyComponentShowing())
        {
            layer->mEnterAtEdge = layer->mEnterSubLayer = true;
            continue;
        }
        if (layer->mParent == nullptr)
            return mManager.GetBoundaryComponent(inForward);
        // The parent continues from its own stored positions, in the same direction.
        layer = layer->mParent;
    }
    return nullptr;
}
} // namespace Talvesk::JuceTalveskLib
