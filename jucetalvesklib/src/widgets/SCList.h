#pragma once
// A list over items that already exist in the GUI description (children named after the list
// with "_Item_<n>", n from 1): single, range and toggled selection, an active colour, keyboard
// moves and optional stacking of items of varying height.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class SCList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Item
    {
        bool mValid = false;
        DeclarativeUI::SmartComponent* mItem = nullptr;
        bool mOwned = false;
    };
    // The keys the list moves on, in the order they are looked at.
    enum class Key
    {
        Up,
        Down,
        PageUp,
        PageDown
    };

    explicit SCList(const std::string& inName);
    ~SCList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    virtual void SetActive(int inIndex, bool inNotify);
    virtual void ClearSelection();

    bool keyStateChanged(bool inIsKeyDown) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnResized(DeclarativeUI::SmartComponent& inComponent) override;
    bool CanChangeVisibility(DeclarativeUI::SmartComponent& inComponent, bool inVisible) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    // A click on item inIndex with the given modifiers (what a click on the item does).
    void ClickItem(int inIndex, juce::ModifierKeys inModifiers);
    // One keyboard move, as when that key is the first one held down.
    void MoveByKey(Key inKey);
    // Restacks the items from inStart on; no-op without fit-on-child-resize callers.
    void ReorganizeToFit(int inStart);

    int GetActiveIndex() const { return mActiveIndex; }
    const std::vector<int>& GetSelected() const { return mSelected; }
    const std::vector<Item>& GetItems() const { return mItems; }
    int GetVisibleItemCount() const { return mVisibleItemCount; }
    bool HasActiveColour() const { return mHasActiveColour; }
    juce::Colour GetActiveColour() const { return mActiveColour; }
    juce::Colour GetInactiveColour() const { return mInactiveColour; }

    void SetFitOnChildResize(bool inOn) { mFitOnChildResize = inOn; }
    void SetAllowEmptySelection(bool inOn) { mAllowEmptySelection = inOn; }
    void SetAllowMultipleSelection(bool inOn) { mAllowMultipleSelection = inOn; }
    void SetMultiSelectOrder(bool inOn) { mSelectionOrderMode = inOn ? 0 : 1; }
    void SetActiveColour(juce::Colour inColour);

protected:
    void EmitLastActive();
    bool IsSelected(int inIndex) const;

    int mActiveIndex = -1;
    std::vector<int> mSelected;
    std::vector<Item> mItems;
    int mVisibleItemCount = 0;

private:
    void Toggle(int inIndex);
    void RestoreColour(int inIndex);
    void Forget();

    bool mFitOnChildResize = false;
    bool mReorganizing = false;
    juce::Colour mActiveColour;
    juce::Colour mInactiveColour{0x00000000u};
    bool mHasActiveColour = false;
    bool mAllowEmptySelection = true;
    bool mAllowMultipleSelection = true;
    int mSelectionOrderMode = 1;
    std::vector<DeclarativeUI::SmartComponent*> mCleanChildren;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int)>> mLastActive;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int)>> mCleanItem;
};

bool RegisterListWidgets();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
