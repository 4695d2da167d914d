#pragma once
// The non-visual node that ties the modulation routing parameters to widgets built elsewhere:
// source title buttons (bound to the selected-source parameter), destination sliders and select
// buttons, and per-source amount controls. When a source is selected the destinations are
// re-bound to that source's cells; when a destination is selected the source controls are
// re-bound to that destination's cells. Hovering previews either after 50 ms. A right-click on a
// destination select offers removing or muting its routes, and the description may declare
// slots and signals that fan out to groups of the declared components.
//
// The binding's cell roles serve as a cursor: to reach a cell the role is re-pointed at the
// cell's id, so the declared first ids are kept apart. Message thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/widgets/Clock.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI
class ButtonControlled;
class ModulationManagerDest;
class SignalDispatcher;

struct ModulationManagerAttributes
{
    static constexpr uint32_t kNotSet = 0x00FFFFFFu;

    struct DestTitle
    {
        size_t mDestIndex = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::IViewControlled* mBinding = nullptr;
        ModulationManagerDest* mDest = nullptr;
        bool mOnlyOneSrc = false;
        std::array<int32_t, 3> mGroups{0, 0, 0};
    };
    struct DestSelect
    {
        size_t mDestIndex = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };
    struct SrcTitle
    {
        size_t mSrcIndex = 0;
        ButtonControlled* mButton = nullptr;
        int32_t mGroup = 0;
    };
    struct SrcControl
    {
        size_t mSrcIndex = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::IViewControlled* mBinding = nullptr;
        // The slot that receives the cell (side-chain amounts only).
        int32_t mParamIndex = 0;
    };
    struct SrcGroups
    {
        size_t mSrcIndex = 0;
        std::vector<int32_t> mGroups;
    };
    struct Misc
    {
        int32_t mGroup = 0;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
    };

    bool mHoverOnSrc = false;
    bool mSignalAssignedToDst = false;
    bool mAllowRemovePopup = false;
    bool mUseSrcColors = false;
    juce::Colour mSrcColorAssigned{kNotSet};
    juce::Colour mSrcColorDefault{kNotSet};
    // In declaration order.
    std::vector<DestTitle> mDestTitles;
    std::vector<DestSelect> mDestSelects;
    std::vector<SrcTitle> mSrcTitles;
    std::vector<SrcControl> mSrcAmounts;
    std::vector<SrcControl> mSrcSidechains;
    std::vector<SrcControl> mSrcSidechainAmounts;
    std::vector<SrcControl> mSrcActivateds;
    std::vector<SrcGroups> mSrcGroupRestrictions;
    std::vector<Misc> mMiscComponents;
    size_t mNbDest = 0;
    size_t mNbSrc = 0;
};

class ModulationManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::IViewControlledWithParamList,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    enum Role : size_t
    {
        kFirstAmount = 0,
        kCurrentSrc,
        kCurrentDest,
        kFirstActivated,
        kFirstDestAssigned,
        kFirstSidechain,
        kFirstSidechainAmount,
        kFirstSidechainActivated,
        kRoleCount
    };
    enum Timer : size_t
    {
        kSourceFocusTimer = 0,
        kDestPreviewTimer,
        kAmountHoverTimer,
        kTimerCount
    };
    static constexpr int32_t kHoverDelayMs = 50;
    static const std::vector<std::string>& RoleNames();

    // Throws CException for every error of the element; the manager is then not created.
    static std::unique_ptr<ModulationManager> Create(const Node& inNode, const std::string& inName,
                                                     DeclarativeUI::SShared& ioShared,
                                                     IClock& inClock = IClock::System());

    ModulationManager(const std::string& inName,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator,
                      DeclarativeUI::ParamRoleDescription&& inParams,
                      ModulationManagerAttributes inAttributes, IClock& inClock);
    ~ModulationManager() override;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;
    // IViewControlled: the two selection parameters.
    void UpdateViewFromModel(int32_t inParamId) override;

    // -1 for an undeclared block and (logged) for a cell outside the matrix.
    int32_t GetCellParamId(int32_t inFirstId, size_t inSource, size_t inDest) const;
    bool CanAssignSource(size_t inSource, size_t inDest);
    void ShowRemoveModulationMenu(size_t inDest);
    // Reads the "slot" and "signal" children of the element.
    void DeclareSlotsAndSignals(const Node& inNode, DeclarativeUI::SShared& ioShared);

    const ModulationManagerAttributes& GetAttributes() const { return mAttributes; }
    int32_t GetCurrentSrc() const { return mCurrentSrc; }
    int32_t GetCurrentDest() const { return mCurrentDest; }
    int32_t GetHoveredSrc() const { return mHoveredSrc; }
    int32_t GetHoveredDest() const { return mHoveredDest; }
    bool AreRestrictionsActive() const { return mRestrictionsActive; }

private:
    using Title = ModulationManagerAttributes::DestTitle;

    void TimerFired(size_t inTimer);
    void StartTimer(size_t inTimer) { mTimers[inTimer]->Start(kHoverDelayMs); }
    void StopTimer(size_t inTimer) { mTimers[inTimer]->Stop(); }

    int32_t IndexFromDiscrete(size_t inRole) const;
    void WriteRole(size_t inRole, float inValue, bool inNotify);
    // The cursor: re-points the role at the cell and reads or writes it; -1 cells are skipped.
    std::optional<float> ReadCell(size_t inRole, int32_t inCellId);
    int32_t ReadDiscreteCell(size_t inRole, int32_t inCellId);
    void WriteCell(size_t inRole, int32_t inCellId, float inValue);
    float ReadAmount(size_t inSource, size_t inDest);
    float NeutralOf(size_t inDest) const;
    Title* TitleOf(size_t inDest);
    bool CanAssign(size_t inSource, const Title& inTitle);

    void ShowSourceOnDestinations(int32_t inSource, int32_t inDestFilter);
    void SelectDestination(int32_t inDest);
    void NotifyAssignedSources(size_t inDest, float inNeutral);
    void ColourSourceTitles(size_t inSource, bool inAssigned);
    void RemoveSource(size_t inSource, size_t inDest, float inNeutral);
    void OnCellChanged(int32_t inFirstId, int32_t inParamId, float inValue, bool inAmount);
    void LockSource(int32_t inSource, int32_t inLocked);
    void EmitFocusedSrc(int32_t inValue);

    std::vector<DeclarativeUI::SmartComponent*> GroupMembers(const std::vector<int32_t>& inGroups) const;
    void DeclareSlot(const Node& inChild, DeclarativeUI::SShared& ioShared);
    void DeclareSignal(const Node& inChild, DeclarativeUI::SShared& ioShared);

    ModulationManagerAttributes mAttributes;
    int32_t mFirstAmountId = -1;
    int32_t mFirstActivatedId = -1;
    int32_t mFirstSidechainId = -1;
    int32_t mFirstSidechainAmountId = -1;
    int32_t mFirstSidechainActivatedId = -1;
    int32_t mHoveredSrc = -1;
    int32_t mPendingHoveredSrc = -1;
    int32_t mHoveredDest = -1;
    int32_t mCurrentSrc = -1;
    int32_t mCurrentDest = -1;
    std::vector<Title*> mDestTitlesByIndex;
    std::vector<bool> mSrcLocked;
    bool mRestrictionsActive = false;

    DeclarativeUI::Signal<void(int)> mFocusedSrc;
    DeclarativeUI::Signal<void(int)> mHoveredDestSignal;
    DeclarativeUI::Signal<void(int, int)> mSrcAssignedToCurrentDst;
    DeclarativeUI::Signal<void(int)> mAtLeastOneSrcAssigned;
    std::deque<std::unique_ptr<SignalDispatcher>> mDispatchers;
    std::unordered_map<std::string, std::unique_ptr<DeclarativeUI::Signal<void(int)>>> mDeclaredSignals;
    std::array<std::unique_ptr<ClockTimer>, kTimerCount> mTimers;
};
} // namespace Talvesk::JuceTalveskLib
