/*
 * Keeps two complete sets of parameter values, the live one and a stored one, and swaps them or
 * copies live over stored on request. Create works out which parameters take part and passes their
 * ids on with the view parameter last, an order the constructor relies on. Model updates keep the
 * live maps current through UpdateViewFromModel, except while a switch is running. Plain values
 * and data blocks live in separate maps keyed by parameter id. Switching and duplicating also push
 * undo entries, which reach this object through a weak handle because they may outlive it.
 */
#include "jucetalvesklib/src/actions/ABComparison.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::IParameterController;

namespace ABComparisonDetail
{
// Ids from here up are negative once cast to int32_t, so they cannot collide with host ids, which
// count up from 0.
constexpr uint32_t kFirstInternalId = 0x80000000u;

// Switches undo recording back on when the scope ends, whatever way it ends.
class RecordingPause
{
public:
    // Pass a system only if its recording is on: the destructor enables it without knowing the
    // earlier state. Null makes the whole object a no-op.
    explicit RecordingPause(WrapperLib::IUndoSystem* inUndo) : mUndo(inUndo)
    {
        if (mUndo != nullptr)
            mUndo->SetEnabled(false);
    }
    ~RecordingPause()
    {
        if (mUndo != nullptr)
            mUndo->SetEnabled(true);
    }
    // A copy would end its own scope too and switch recording back on too early.
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

private:
    WrapperLib::IUndoSystem* mUndo;
};

// Copies the block and pads it with zeros up to the declared size, never cutting it: 3 bytes
// declared as 8 gain 5 zeros, while 12 bytes declared as 8 stay 12. A null block gives zeros only,
// and a negative declared size counts as 0.
std::vector<uint8_t> Sized(const DeclarativeUI::ParamDataBlock& inData, int32_t inDeclared)
{
    std::vector<uint8_t> bytes;
    if (inData.first != nullptr)
        bytes.assign(inData.first, inData.first + inData.second);
    if (bytes.size() < static_cast<size_t>(std::max(inDeclared, 0)))
        bytes.resize(static_cast<size_t>(inDeclared), 0);
    return bytes;
}
} // namespace ABComparisonDetail

// Probes each id by creating a temporary controller and keeps those that are stored values and not
// the bypass. Ids without a controller are skipped, so gaps in the numbering do no harm. Host ids
// come first, then internal ones, both ascending.
std::vector<int32_t> ABComparison::QualifyingIds(
    DeclarativeUI::IParameterControllerGenerator& inGenerator, int32_t inLastHostId,
    int32_t inLastInternalId)
{
    std::vector<int32_t> ids;
    auto consider = [&](uint32_t inId)
    {
        const auto id = static_cast<int32_t>(inId);
        std::unique_ptr<IParameterController> controller(
            inGenerator.CreateController(id, nullptr, nullptr));
        if (controller != nullptr && controller->IsStoredValue() && !controller->IsBypass())
            ids.push_back(id);
    };
    // A negative last id means no host parameters; the check also keeps the cast from producing a
    // huge bound.
    if (inLastHostId >= 0)
        for (uint32_t id = 0; id <= static_cast<uint32_t>(inLastHostId); ++id)
            consider(id);
    // The signed id is read back as unsigned: -2147483646 becomes 0x80000002, so three internal
    // ids are considered. A non-negative id lies below the first internal one and adds none.
    const auto lastInternal = static_cast<uint32_t>(inLastInternalId);
    if (lastInternal >= ABComparisonDetail::kFirstInternalId)
        for (uint32_t id = ABComparisonDetail::kFirstInternalId; id <= lastInternal; ++id)
        {
            consider(id);
            // Incrementing the largest id would wrap to 0, which still satisfies the loop
            // condition, so the loop has to end here.
            if (id == 0xFFFFFFFFu)
                break;
        }
    return ids;
}

// Picks the three parameters by title, in whatever order they are listed; if a title occurs twice
// the later id wins. The flags record presence because -1 could not serve as a marker: read as
// unsigned it is a possible internal id.
std::unique_ptr<ABComparison> ABComparison::Create(const Node& inNode, const std::string& inName,
                                                   DeclarativeUI::SShared& ioShared)
{
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    int32_t lastHost = -1;
    int32_t lastInternal = -1;
    int32_t view = -1;
    bool hasHost = false, hasInternal = false, hasView = false;
    for (size_t i = 0; i < params.mIds.size() && i < params.mTitles.size(); ++i)
    {
        const std::string& title = params.mTitles[i];
        if (title == "LastVSTParam")
            lastHost = params.mIds[i], hasHost = true;
        else if (title == "LastInternalParam")
            lastInternal = params.mIds[i], hasInternal = true;
        else if (title == "ABView")
            view = params.mIds[i], hasView = true;
    }
    if (!hasHost || !hasInternal || !hasView || ioShared.mControllerGenerator == nullptr)
        THROW_EXCEPTION("[AB Comparison] last VST, last Internal, AB View, and preset loading "
                        "params must be defined.");
    std::vector<int32_t> ids = QualifyingIds(*ioShared.mControllerGenerator, lastHost, lastInternal);
    // The view id must go last, since the constructor takes it from the back of the list.
    ids.push_back(view);
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(ioShared.mControllerGenerator);
    // The undo system is looked up at every use instead of being kept. When the generator is not a
    // UIBuilder, or there is no preset manager, the result is null and the actions run without
    // recording.
    UndoSource undo = [builder]() -> WrapperLib::IUndoSystem*
    {
        IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
        return presets != nullptr ? presets->GetUndoSystem() : nullptr;
    };
    return std::make_unique<ABComparison>(inName, ioShared.mControllerGenerator, ids,
                                          std::move(undo));
}

bool ABComparison::Register()
{
    return DeclarativeUI::RegisterAction(
        {"abcomparison",
         {},
         0,
         [](DeclarativeUI::ActionRequest& ioRequest)
             -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
         { return Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared()); }});
}

ABComparison::ABComparison(const std::string& inName,
                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, UndoSource inUndo)
    : IViewControlled(inGenerator, inIds, nullptr), ISmartComponentListener(inName),
      mUndo(std::move(inUndo)), mAlive(std::make_shared<ABComparison*>(this))
{
    if (!inIds.empty())
        mABViewParam = inIds.back();
    // Stops one short of the end to leave out the view id; writing i + 1 also avoids the unsigned
    // underflow that size() - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < inIds.size(); ++i)
    {
        const int32_t id = inIds[i];
        const IParameterController* controller = FindParamController(id);
        if (controller == nullptr)
            continue;
        // This decides which family of maps an id belongs to. The keys are set up here, and the
        // later loops count on an id being in the live and stored maps of the same family.
        if (controller->HoldsData())
        {
            // Each buffer holds the parameter's own size, however large.
            const std::vector<uint8_t> zeros(
                static_cast<size_t>(std::max(controller->GetDefaultDataSize(), 0)), 0);
            mLiveData[id] = zeros;
            mLiveDataCopy[id] = zeros;
            mStoredData[id] = zeros;
        }
        else
        {
            // The zero is a placeholder until onAllGUILoaded reads the controller's value.
            mLiveValues[id] = 0.0f;
            mStoredValues[id] = controller->GetDefaultValue();
        }
    }
    RegisterSlot<void()>("SwitchStates", [this] { SwitchStates(); });
    RegisterSlot<void()>("DuplicateState", [this] { DuplicateState(); });
    RegisterSignal<void(int)>("StartSwitchingStates", &mStartSwitching);
}

ABComparison::~ABComparison()
{
    // Expires the handle held by undo entries, so that running one later finds nothing to lock and
    // just returns true.
    mAlive.reset();
}

void ABComparison::UpdateViewFromModel(int32_t inParamId)
{
    // An update arriving in mid-switch would overwrite mLiveDataCopy with the incoming state, and
    // Exchange would then store that instead of the state being left.
    if (mSwitching)
        return;
    if (auto value = mLiveValues.find(inParamId); value != mLiveValues.end())
    {
        if (const IParameterController* controller = FindParamController(inParamId))
            value->second = controller->GetValue();
        return;
    }
    if (auto data = mLiveData.find(inParamId); data != mLiveData.end())
        if (const IParameterController* controller = FindParamController(inParamId))
        {
            // The live block and its copy are refreshed together, as Exchange takes the outgoing
            // state from the copy.
            data->second =
                ABComparisonDetail::Sized(controller->GetData(), controller->GetDefaultDataSize());
            mLiveDataCopy[inParamId] = data->second;
        }
}

// Replaces the constructor's placeholders with the controllers' present values and then makes both
// states equal, so a switch before any edit changes nothing. The loops may call
// UpdateViewFromModel while iterating because it assigns to existing entries and inserts none.
void ABComparison::onAllGUILoaded()
{
    for (const auto& [id, value] : mLiveValues)
        UpdateViewFromModel(id);
    for (const auto& [id, data] : mLiveData)
        UpdateViewFromModel(id);
    // The starting copy is no edit of the user's: it is not recorded.
    mStoredValues = mLiveValues;
    for (auto& [id, data] : mStoredData)
        data = mLiveDataCopy[id];
}

// Mirrors the view value: 0 becomes 1 and 1 becomes 0. It is used by the recorded undo change,
// whereas SwitchStates itself leaves the view parameter alone.
void ABComparison::FlipABView()
{
    if (const IParameterController* controller = FindParamController(mABViewParam))
        SetParamValue(mABViewParam, 1.0f - controller->GetValue(), false);
}

void ABComparison::Exchange()
{
    // The snapshot is both the base for the comparison and the next stored state, so it must be
    // taken before any parameter is set.
    const std::map<int32_t, float> live = mLiveValues;
    // Only values that differ are sent: with live {1: 0.2, 2: 0.5} and stored {1: 0.2, 2: 0.9},
    // just parameter 2 is set, to 0.9.
    for (const auto& [id, stored] : mStoredValues)
        if (const auto current = live.find(id); current == live.end() || current->second != stored)
            SetParamValue(id, stored, false);
    mLiveValues = mStoredValues;
    mStoredValues = live;
    for (auto& [id, stored] : mStoredData)
    {
        // The block points into the stored buffer, so it has to be sent before the swap below
        // changes that buffer.
        SetParamData(id, {stored.data(), static_cast<uint32_t>(stored.size())}, false);
        std::vector<uint8_t>& liveData = mLiveData[id];
        std::vector<uint8_t>& liveCopy = mLiveDataCopy[id];
        // live := stored, stored := what was live, copy := live.
        std::swap(liveData, stored);
        stored = liveCopy;
        liveCopy = liveData;
    }
}

// Swapping is its own inverse, so one lambda serves as both undo and redo. When it runs from the
// undo system, IsApplying keeps the nested call from recording itself again.
void ABComparison::SwitchStates()
{
    WrapperLib::IUndoSystem* undo = mUndo ? mUndo() : nullptr;
    WrapperLib::IUndoSystem* paused = nullptr;
    if (undo != nullptr && undo->IsEnabled() && !undo->IsApplying())
    {
        std::weak_ptr<ABComparison*> alive = mAlive;
        auto change = [alive]
        {
            // The entry flips the view parameter as well, so that the displayed side follows the
            // swapped values.
            if (const std::shared_ptr<ABComparison*> self = alive.lock())
            {
                (*self)->SwitchStates();
                (*self)->FlipABView();
            }
            return true;
        };
        // The entry is pushed before the pause begins, while recording is still on. The pause then
        // keeps the single parameter changes out of the history, leaving one step for the whole
        // switch.
        undo->PushLambdaChange(change, change, "Switch A / B");
        paused = undo;
    }
    ABComparisonDetail::RecordingPause pause(paused);
    // Listeners get 1 before the first parameter changes and 0 after the last.
    mStartSwitching(1);
    mSwitching = true;
    try
    {
        Exchange();
    }
    catch (const std::exception& error)
    {
        // The error is logged and goes no further, so the flag is cleared and the closing signal
        // sent; a flag left set would make UpdateViewFromModel ignore all later updates.
        TLOG_AT("gui", eLogError, "[AB Comparison] switch failed: " << error.what());
    }
    mSwitching = false;
    mStartSwitching(0);
}

// Copies the live state over the stored one; no parameter is set, so undoing it only has to bring
// the stored maps back.
void ABComparison::DuplicateState()
{
    WrapperLib::IUndoSystem* undo = mUndo ? mUndo() : nullptr;
    if (undo != nullptr && !undo->IsApplying())
    {
        std::weak_ptr<ABComparison*> alive = mAlive;
        auto apply = [alive]
        {
            if (const std::shared_ptr<ABComparison*> self = alive.lock())
                (*self)->DuplicateState();
            return true;
        };
        // The captures copy the stored maps now, before the assignments at the end overwrite them.
        auto revert = [alive, values = mStoredValues, data = mStoredData]
        {
            if (const std::shared_ptr<ABComparison*> self = alive.lock())
            {
                (*self)->mStoredValues = values;
                (*self)->mStoredData = data;
            }
            return true;
        };
        undo->PushLambdaChange(apply, revert, "Duplicate A / B");
    }
    // Afterwards both states are equal, so the next switch has no plain value to send until one is
    // edited.
    mStoredValues = mLiveValues;
    for (auto& [id, data] : mStoredData)
        data = mLiveDataCopy[id];
}
} // namespace Talvesk::JuceTalveskLib
