#pragma once
// One node of the tree of focus groups that drives keyboard navigation: Tab and Shift+Tab move
// the focus from component to component inside a layer, then into its sub-layers, then back out
// to the parent layer. The manager builds, links and owns the layers.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
class AccessibilityLayersManager;

class AccessibilityLayer : public DeclarativeUI::ISmartComponentListener
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;

    AccessibilityLayer(const std::string& inTitle, AccessibilityLayersManager& inManager,
                       bool inKeepFocus, int32_t inIndex, std::string inParentTitle,
                       std::vector<std::string> inComponentTitles);
    ~AccessibilityLayer() override;

    // The layer a component belongs to, null for none.
    static AccessibilityLayer* Of(const SmartComponent* inComponent);

    // Inserts at 0..count; false for a null component or another index. A component already
    // in the layer throws CException.
    bool AddComponent(SmartComponent* inComponent, int32_t inIndex);
    // Adds the declared components once they are built; an unknown name throws CException.
    void ResolveComponents(const DeclarativeUI::SShared& inShared);
    // The component that comes next in Tab order (previous for !inForward), or null.
    SmartComponent* GetNextComponent(bool inForward);

    void OnFocusGained(SmartComponent& inComponent) override;
    void OnDeleted(SmartComponent& inComponent) override;

    const std::vector<SmartComponent*>& GetComponents() const { return mComponents; }
    const std::vector<AccessibilityLayer*>& GetSubLayers() const { return mSubLayers; }
    void SetSubLayers(std::vector<AccessibilityLayer*> inSubLayers)
    {
        mSubLayers = std::move(inSubLayers);
    }
    // The key handling of components reaches the shortcuts and the boundary through it.
    AccessibilityLayersManager& GetManager() const { return mManager; }
    AccessibilityLayer* GetParent() const { return mParent; }
    void SetParent(AccessibilityLayer* inParent) { mParent = inParent; }
    bool GetKeepFocus() const { return mKeepFocus; }
    int32_t GetIndex() const { return mIndex; }
    const std::string& GetParentTitle() const { return mParentTitle; }
    const std::vector<std::string>& GetComponentTitles() const { return mComponentTitles; }
    int32_t GetCurrentComponent() const { return mCurrentComponent; }
    int32_t GetCurrentSubLayer() const { return mCurrentSubLayer; }

private:
    void Drop(SmartComponent* inComponent);
    bool AnyComponentShowing() const;

    AccessibilityLayersManager& mManager;
    std::vector<SmartComponent*> mComponents;
    std::vector<AccessibilityLayer*> mSubLayers;
    AccessibilityLayer* mParent = nullptr;
    bool mKeepFocus = false;
    int32_t mIndex = 0;
    std::string mParentTitle;
    std::vector<std::string> mComponentTitles;
    int32_t mCurrentSubLayer = 0;
    int32_t mCurrentComponent = 0;
    bool mEnterAtEdge = false;
    bool mEnterSubLayer = false;
};
} // namespace Talvesk::JuceTalveskLib
