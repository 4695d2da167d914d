#pragma once
// Keeps the engine's modulation amounts (one per engine source and destination pair) in step
// with the editor's grid: the amount of a pair is the sum of the amounts of every grid cell
// whose row selects that source and whose column selects that destination. Engine amounts are
// derived data, rebuilt whenever a preset becomes current.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/ParamIdResolver.h"

namespace Talvesk::WrapperLib
{
class IActionController;

class ModMatrixManager : public IParamAction,
                         public IParamListener,
                         public JuceTalveskLib::IPresetManager::IListener
{
public:
    struct Grid
    {
        uint32_t mRows = 0;
        uint32_t mColumns = 0;
        uint32_t mEngineSources = 0;
        uint32_t mEngineDestinations = 0;
        uint32_t mFirstEngineAmount = 0;
        uint32_t mFirstGuiSource = 0;
        uint32_t mFirstGuiDestination = 0;
    };
    using CellByAmount = std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>>;
    using AmountByCell = std::unordered_map<uint32_t, uint32_t>;

    static ModMatrixManager* Create(const rapidxml::xml_node<char>& inNode,
                                    ParamIdResolver inResolver, IActionController* inController,
                                    JuceTalveskLib::BasicShared* inShared);

    ModMatrixManager(const Grid& inGrid, IActionController* inController, CellByAmount inCells,
                     AmountByCell inAmounts);
    ~ModMatrixManager() override;

    uint32_t GetEngineAmountParamId(uint32_t inSource, uint32_t inDestination) const;

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;
    void OnPresetManagerChanged() override {}
    // A preset became current: every engine amount is rebuilt.
    void OnCurrentPresetChanged() override;

private:
    struct Selection
    {
        int32_t mIndex = 0;
        bool mValid = false;
        bool operator==(const Selection& inOther) const
        {
            return mValid == inOther.mValid && (!mValid || mIndex == inOther.mIndex);
        }
    };

    static Selection Decode(float inValue, uint32_t inChoices);
    void SetGuiSource(uint32_t inRow, float inValue);
    void SetGuiDestination(uint32_t inColumn, float inValue);
    void UpdateEngineAmount(uint32_t inRow, uint32_t inColumn);
    void SetEngineAmount(int32_t inSource, int32_t inDestination, float inValue);

    Grid mGrid;
    std::vector<Selection> mSources;
    std::vector<Selection> mDestinations;
    CellByAmount mCellByAmount;
    AmountByCell mAmountByCell;
    IActionController* mController;
    JuceTalveskLib::IPresetManager* mPresetManager = nullptr;
    bool mConstructed = false;
};
} // namespace Talvesk::WrapperLib
