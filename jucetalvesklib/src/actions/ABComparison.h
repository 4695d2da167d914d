#pragma once
// Two versions, A and B, of the current sound: every compared parameter's live value is
// tracked, a second stored set is kept, "SwitchStates" exchanges the two by setting each
// parameter that differs and "DuplicateState" copies the live set over the stored one; both
// are undoable. The "ABView" parameter, bound last, shows which version is on and is never
// compared. Data buffers are sized by each parameter. Message thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib
{
class ABComparison : public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using UndoSource = std::function<WrapperLib::IUndoSystem*()>;

    // Reads the "param" list ("LastVSTParam", "LastInternalParam", "ABView"); CException when
    // one of them is missing.
    static std::unique_ptr<ABComparison> Create(const Node& inNode, const std::string& inName,
                                                DeclarativeUI::SShared& ioShared);
    // Enters "abcomparison" in the builder's action factory.
    static bool Register();
    // The compared ids up to the two markers: stored, not the bypass, with a controller.
    static std::vector<int32_t> QualifyingIds(DeclarativeUI::IParameterControllerGenerator& inGenerator,
                                              int32_t inLastHostId, int32_t inLastInternalId);

    // inIds: the compared parameters, then the "ABView" parameter.
    ABComparison(const std::string& inName,
                 DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, UndoSource inUndo);
    ~ABComparison() override;

    void SwitchStates();
    void DuplicateState();

    void UpdateViewFromModel(int32_t inParamId) override;
    void onAllGUILoaded() override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::IViewControlled::CreateSignal;

    int32_t GetABViewParam() const { return mABViewParam; }
    const std::map<int32_t, float>& GetStoredValues() const { return mStoredValues; }
    const std::map<int32_t, float>& GetLiveValues() const { return mLiveValues; }
    const std::map<int32_t, std::vector<uint8_t>>& GetStoredData() const { return mStoredData; }

private:
    void Exchange();
    void FlipABView();

    int32_t mABViewParam = -1;
    std::map<int32_t, float> mLiveValues;
    std::map<int32_t, float> mStoredValues;
    std::map<int32_t, std::vector<uint8_t>> mLiveData;
    std::map<int32_t, std::vector<uint8_t>> mLiveDataCopy;
    std::map<int32_t, std::vector<uint8_t>> mStoredData;
    bool mSwitching = false;
    UndoSource mUndo;
    DeclarativeUI::Signal<void(int)> mStartSwitching;
    // The undo history may outlive the action: its changes then do nothing.
    std::shared_ptr<ABComparison*> mAlive;
};
} // namespace Talvesk::JuceTalveskLib
