#pragma once
// Stacks the direct children of one component in a row or a column. Flexible items share the
// room left (within their minimum and maximum), fixed items keep their declared size at the
// zoom, keep-ratio items follow the cross size. Resizes, visibility requests and deletions of
// the watched components re-stack the items, and the layout component fits its content.
// Component pointers are watched: once a watched component is deleted the layout is inert.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
struct LayoutItem
{
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    bool mFixed = false;
    bool mKeepRatio = false;
    bool mForceUpdate = false;
    bool mNeverResize = false;
    int32_t mMinimum = 0;
    int32_t mMaximum = 2147483647;
    float mLength = 0.0f;
};

struct LayoutAttributes
{
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLayoutComponent;
    std::vector<LayoutItem> mItems;
    // The tabbed group's signals ("ChangeFinishedForComponent"); null without a group.
    DeclarativeUI::Signals* mTabbedGroup = nullptr;
    bool mHorizontal = false;
    bool mListenComponents = true;
    bool mFitToScreen = false;
    int32_t mFixedHeight = -1;
    int32_t mFixedWidth = -1;
};

class Layout : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Errors throw CException.
    static LayoutAttributes GetLayoutAttribute(const Node& inNode, DeclarativeUI::SShared& ioShared);
    static std::unique_ptr<Layout> Create(const Node& inNode, const std::string& inTitle,
                                          DeclarativeUI::SShared& ioShared);

    Layout(const std::string& inTitle, const LayoutAttributes& inAttributes);
    ~Layout() override;

    void OnResized(SmartComponent& inComponent) override;
    bool CanChangeVisibility(SmartComponent& inComponent, bool inVisible) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void onAllGUILoaded() override;

    virtual void UpdateLayout(bool inUseLayoutCrossSize);
    virtual void ResizeLayout(SmartComponent* inComponent);
    virtual void SetItemBounds(SmartComponent& ioComponent, int inX, int inY, int inWidth, int inHeight);
    virtual void SetLayoutComponentSize(int inWidth, int inHeight);
    virtual int GetLayoutHeight();
    virtual int GetLayoutWidth();

    const std::vector<LayoutItem>& GetItems() const { return mItems; }
    SmartComponent* GetLayoutComponent() const { return mLayoutComponent.getComponent(); }

protected:
    // For the animated layouts, which stack and move the same items their own way.
    bool IsHorizontal() const { return mHorizontal; }
    bool ListensToComponents() const { return mListenComponents; }
    bool HasTabbedGroup() const { return mTabbedGroup != nullptr; }
    std::vector<LayoutItem>& Items() { return mItems; }

    bool mInitialising = false;

private:
    int Main(const juce::Component& inComponent) const;
    int Cross(const juce::Component& inComponent) const;
    int DeclaredMain(const SmartComponent& inComponent) const;
    float FixedLength(const LayoutItem& inItem, bool inOwnSize) const;
    float VisibleLengthSum() const;
    void Place(SmartComponent& ioComponent, int inMain, int inOffset, int inCross);
    void Forget();

    bool mHorizontal = false;
    int32_t mFixedHeight = -1;
    int32_t mFixedWidth = -1;
    bool mListenComponents = true;
    bool mUpdating = false;
    bool mResizing = false;
    juce::Component::SafePointer<SmartComponent> mLayoutComponent;
    std::vector<LayoutItem> mItems;
    DeclarativeUI::Signals* mTabbedGroup = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
