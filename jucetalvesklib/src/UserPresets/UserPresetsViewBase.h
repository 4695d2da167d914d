#pragma once
// The common base of the views that list tags and playlists: a vertical list of button items
// given the view's look, the selection and keyboard-focus index, separators under the items, a
// thin line shown where a drag would drop, and an "IsEmpty" signal. Subclasses stack the items
// in their LayoutChildren and supply the drop behaviour.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/dialogs/PopupsHelper.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
class IPresetDragSource;

class UserPresetsViewBase : public DeclarativeUI::SmartComponent,
                            public Dialogs::PopupsHelper,
                            public DeclarativeUI::ISmartComponentListener,
                            public juce::DragAndDropTarget
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int32_t kDefaultItemHeight = 85;
    static constexpr int32_t kDraggingLineHeight = 3;

    explicit UserPresetsViewBase(const std::string& inName);
    ~UserPresetsViewBase() override;

    // The view's attributes from its element (then its predefined style); absent ones keep
    // their values. Throws CException on a malformed value.
    static void ReadAttributes(UserPresetsViewBase& ioView, const Node& inNode,
                               DeclarativeUI::SShared& ioShared);

    virtual void ClearItems();
    virtual void RefreshItemStates();
    virtual bool IsItemSelected(int32_t inIndex) const;
    virtual void SelectItem(int32_t /*inIndex*/) {}
    virtual void ShowItemMenu(Button& /*inItem*/) {}

    void AddItem(std::unique_ptr<Button> inItem);
    void StyleItem(Button& ioItem);
    void ShowDraggingLine(int32_t inY);
    void HideDraggingLine();

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

    // juce::DragAndDropTarget: the interest and the drop are the subclass's.
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    const std::vector<std::unique_ptr<Button>>& GetItems() const { return mItems; }
    const std::set<int32_t>& GetSelection() const { return mSelection; }
    int32_t GetFocusedIndex() const { return mFocusedIndex; }
    DeclarativeUI::SmartComponent& GetDraggingLine() { return *mDraggingLine; }
    const Button* GetKeptItem() const { return mKeptItem.get(); }
    int32_t GetItemHeight() const { return mItemHeight; }
    float GetItemCornerRadius() const { return mItemCornerRadius; }
    float GetItemSpacing() const { return mItemSpacing; }
    bool GetDrawSeparators() const { return mDrawSeparators; }
    void SetDrawSeparators(bool inOn) { mDrawSeparators = inOn; }
    juce::Colour GetItemHoverColour() const { return mItemHoverColour; }
    juce::Colour GetItemActiveColour() const { return mItemActiveColour; }
    juce::Colour GetHoverTextColour() const { return mHoverTextColour; }
    juce::Colour GetActiveTextColour() const { return mActiveTextColour; }
    juce::Colour GetGreyTextColour() const { return mGreyTextColour; }
    juce::Colour GetSeparatorColour() const { return mSeparatorColour; }
    const std::string& GetMinimumHeightComponentName() const { return mMinimumHeightName; }
    DeclarativeUI::SmartComponent* GetMinimumHeightComponent() const { return mMinimumHeightComponent; }

protected:
    // Which button of the mouse is down, and the component under it (seams for tests).
    virtual bool IsMouseButtonDown() const;
    virtual juce::Component* GetComponentUnderMouse() const;
    void EmitIsEmpty();

    std::vector<std::unique_ptr<Button>> mItems;
    bool mDrawSeparators = true;
    int32_t mSubclassIndex = -1;
    bool mSubclassFlag = false;
    std::set<int32_t> mSelection;
    IPresetDragSource* mDragSource = nullptr;
    int32_t mFocusedIndex = -1;

private:
    std::unique_ptr<DeclarativeUI::SmartComponent> mDraggingLine;
    juce::Colour mItemHoverColour{0x00000000u};
    juce::Colour mItemActiveColour{0x00000000u};
    juce::Colour mHoverTextColour{0x00000000u};
    juce::Colour mActiveTextColour{0x00000000u};
    juce::Colour mGreyTextColour{0x00000000u};
    juce::Colour mSeparatorColour{0x00000000u};
    int32_t mItemHeight = kDefaultItemHeight;
    float mItemCornerRadius = 0.0f;
    float mItemSpacing = 0.0f;
    std::string mMinimumHeightName;
    DeclarativeUI::SmartComponent* mMinimumHeightComponent = nullptr;
    DeclarativeUI::Signal<void(int)> mIsEmpty;
    std::unique_ptr<Button> mKeptItem;
};
} // namespace Talvesk::JuceTalveskLib
