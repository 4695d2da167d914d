#pragma once
// The effect chain as a row of pedals on a board joined by patch cables. Slot 0 shows one of the
// pedal pictures, every further slot one of the effect pictures, each chosen by its slot's
// parameter; a slot at its first value is empty and the cables skip it. The cables are picture
// components the board makes itself and shows for the occupied slots. The board only displays,
// except that the user's own pick of an effect another slot shows empties that slot, in the
// pick's undo step; other changes are shown as they are.
#include <cstdint>
#include <functional>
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
class SShared;
}

struct EffectPedalsAttributes
{
    std::string mInCableImage;
    int mSlotCount = 0;
    int mSlotWidth = 0;
    std::vector<std::string> mOutCableImages;
    std::vector<std::string> mDirectOutCableImages;
    std::vector<std::string> mLinkCableImages;
    std::string mNoStompImage;
    std::string mNoStompDirectImage;
};

class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Context
    {
        // True while a change comes from a gesture of this editor. Unset: never.
        std::function<bool()> mIsOwnGesture;
    };

    // Throws CException naming inNode's problem.
    static EffectPedalsAttributes GetEffectPedalsAttribute(const rapidxml::xml_node<char>& inNode,
                                                           DeclarativeUI::SShared& ioShared);
    // Throws CException for fewer than two parameters, fewer "nb-slots" than slots or a slot
    // width of 0.
    EffectPedals(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inParamIds, EffectPedalsAttributes inAttributes, Context inContext = {});
    // "effect-pedals".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateCables();

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    // The names of the cables shown now, in board order.
    std::vector<std::string> ShownCables() const;
    const std::vector<int>& GetOccupiedSlots() const { return mOccupied; }
    int GetSlotCount() const { return mSlots; }

private:
    int IndexOf(int32_t inParamId) const;
    DeclarativeUI::SmartComponent* MakeCable(const std::string& inName, const std::string& inImage);
    void Place(DeclarativeUI::SmartComponent& ioCable, int inX, int inY, int inExtraWidth, int inExtraHeight,
               bool inAtBack);

    EffectPedalsAttributes mAttributes;
    std::vector<DeclarativeUI::SmartComponent*> mPedals;
    std::vector<DeclarativeUI::SmartComponent*> mEffects;
    float mSlotFraction = 0.0f;
    int mSlots = 0;
    std::vector<int> mOccupied;
    // Cables not placed for want of an image; placed ones are recorded children.
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mOwned;
    std::vector<DeclarativeUI::SmartComponent*> mInCables;
    std::vector<DeclarativeUI::SmartComponent*> mOutCables;
    std::vector<DeclarativeUI::SmartComponent*> mDirectOutCables;
    std::vector<std::vector<DeclarativeUI::SmartComponent*>> mLinkCables;
    DeclarativeUI::SmartComponent* mNoStomp = nullptr;
    DeclarativeUI::SmartComponent* mNoStompDirect = nullptr;
    int32_t mOutputId = -1;
    int32_t mFirstSlotId = -1;
    std::vector<int32_t> mOtherSlotIds;
    Context mContext;
    bool mWriting = false;
};

bool RegisterEffectPedalsWidgets();
} // namespace Talvesk::JuceTalveskLib
