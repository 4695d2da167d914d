#pragma once
// A row of effect slots, each showing the panel of the effect its slot parameter selects; every
// slot has its own copy of every effect's panel. Slots hold distinct effects: when the user
// picks in one slot the effect another slot holds, the two swap, and the picked effect is
// switched on, both within the pick's undo step. Changes that are not this editor's own picks
// are shown as they are. At the end of a preset load (the "Stop Loading Stomps" parameter) slots
// left empty are filled with effects no slot holds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Context
    {
        // True while a change comes from a gesture of this editor. Unset: never.
        std::function<bool()> mIsOwnGesture;
    };

    // inNames: the names the description gave the parameters, for the two loading parameters.
    Stomps(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
           const std::vector<int32_t>& inParamIds, const std::vector<std::string>& inNames, int inEffectCount,
           Context inContext = {});

    // "stomps": the parameters, "nb-effects" (required) and "empty-index". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Panels are the children named "Effect" followed by their slot number (1 .. count).
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void RefreshPanels();

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    void SetEmptyIndex(int inIndex) { mEmptyIndex = inIndex; }
    bool IsLoading() const { return mLoading; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetPanels(size_t inSlot) const { return mPanels.at(inSlot); }
    // The slot number a panel's name gives: its trailing digits; -1 without any.
    static int SlotNumberOf(const std::string& inName);

private:
    int IndexOf(int32_t inParamId) const;
    void Resend(size_t inSlot, int inEffect);
    void FillEmptySlots();

    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mPanels;
    int mEffectCount;
    std::vector<int32_t> mSlotIds;
    std::map<int32_t, float> mLastValues;
    bool mLoaded = false;
    bool mLoading = false;
    int32_t mStartLoadingId = -1;
    int32_t mStopLoadingId = -1;
    int mEmptyIndex = -1;
    Context mContext;
    bool mWriting = false;
};

class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& inName, int inFrom, int inTo) : SmartComponent(inName), mFrom(inFrom), mTo(inTo) {}
    // "stomp-cable": "from-slot" and "to-slot", both required and the element's own.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    int GetFromSlot() const { return mFrom; }
    int GetToSlot() const { return mTo; }

private:
    int mFrom;
    int mTo;
};

bool RegisterStompWidgets();
} // namespace Talvesk::JuceTalveskLib
