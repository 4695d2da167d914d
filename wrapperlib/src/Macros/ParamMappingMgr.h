#pragma once
// The macro and hardware mapping manager: everything that lets one parameter drive others.
// Macros drive up to nb_mapping destinations each through an amount, a range and an envelope;
// hardware and MIDI-controller mapping families point one physical control at one parameter.
// All mapping data lives in internal parameters of the instrument, so presets, state and undo
// carry it; this class keeps per-slot records derived from those parameters and keeps the
// companion parameters in step.
//
// Everything runs on the message thread except the IMacroEvaluation operations, which read an
// immutable snapshot of the records published under a lock word (see IMacroEvaluation.h).
//
// The implementation is split by concern: ParamMappingMgr.cpp (construction, slot tables,
// clearing, mapping parameter access), ParamMappingMgrSlots.cpp (slot initialisation),
// ParamMappingMgrChanges.cpp (change handling, reloads), ParamMappingMgrLoad.cpp (loading a
// slot), ParamMappingMgrMacros.cpp (macro upkeep), ParamMappingMgrConfig.cpp (mapping
// preferences), ParamMappingMgrLookups.cpp, ParamMappingMgrValues.cpp (value engine),
// ParamMappingMgrAssign.cpp, ParamMappingMgrNames.cpp and ParamMappingMgrEngine.cpp.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "wrapperlib/src/Macros/IMacroEvaluation.h"
#include "wrapperlib/src/Macros/MacroDestinationList.h"
#include "wrapperlib/src/Macros/MappingFamilyDefinition.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"
#include "wrapperlib/src/Macros/SlotMappings.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::JuceTalveskLib
{
struct PresetData;
}

namespace Talvesk::WrapperLib
{
class IMacroPanel;
class IMappingPresetContext;
class IMidiAssignmentQuery;
class IParamManager;
class IParamSelectorView;
class InstrumentParamDescProxy;
class ParameterDescriptor;
struct MacroEvaluationSnapshot;

class ParamMappingMgr : public IParamListener, public IMacroEvaluation
{
public:
    static constexpr uint32_t kSlotCount = 3;
    // Destinations of one macro in the engine-side evaluation.
    static constexpr size_t kMaxMacroDestinations = 108;

    // The element and attribute names of the mapping preferences.
    static const std::array<const char*, 17> kKeyNames;

    // Mapping record of CollectMappingRecords.
    struct MappingRecord
    {
        int32_t mOwner = -1;
        int32_t mTarget = -1;
        int32_t mSecondTarget = -1;
        int32_t mRunIndex = 0;
    };
    struct SelectableParam
    {
        int32_t mSection = 0;
        std::string mName;
        std::string mText;
    };

    // inOwnInstrumentId: the product's instrument, which slot 0 plays when given none.
    ParamMappingMgr(IParamManager& inController, IMidiAssignmentQuery* inMidiAssignment,
                    const InstrumentParamDescProxy& inDescProxy, uint32_t inOwnInstrumentId);
    ~ParamMappingMgr() override;
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // --- Lifecycle, slot tables (construction and clearing) ---------------------------------
    bool Init(IMappingPresetContext* inPresetContext, uint32_t inInstrumentId);
    void Shutdown();
    void SwapStagingSlot(uint32_t inSlot);
    // Before a whole preset is applied: no base values, the mappings marked changed and no
    // destination driven in slot 0 until the preset's mappings are read.
    void ResetForPresetLoad();
    bool InitMacroParameters(SlotMappings& ioRecord, uint32_t inSlot, uint32_t inInstrumentId,
                             uint32_t inExpectedMacroCount);
    void InitMappableParameters(SlotMappings& ioRecord, uint32_t inSlot, uint32_t inInstrumentId,
                                const std::deque<MappingFamilyDefinition>& inDefinitions);
    bool ClearSlot(uint32_t inSlot, bool inResyncMacros);
    void RecordParamSelector(const std::string& inParamName, IParamSelectorView* inSelector);
    void UnrecordParamSelector(const std::string& inParamName, IParamSelectorView* inSelector);
    int32_t GetMappedTarget(int32_t inMappingParamId, int32_t inTargetSlot) const;
    void WriteMappingParam(int32_t inMappingParamId, int32_t inSlot, int32_t inTargetId,
                           MappingFamily& ioFamily, std::optional<uint32_t> inIndex = {});
    MappingFamily* FindMacroFamily(SlotMappings& inRecord, uint32_t inMacroIndex);
    bool IsMacroMapped(uint32_t inMacroIndex);
    bool HasMacroOnInternalParameter();

    // --- Slot initialisation ----------------------------------------------------------------
    bool InitializeSlot(uint32_t inSlot, uint32_t inInstrumentId);

    // --- Change handling --------------------------------------------------------------------
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inOrigin) override;
    void SetMappingModeParam(bool inOn);
    void SetSplitPointModeParam(bool inOn);
    bool ProcessHwSelectSlotEvent(uint32_t inSlot, uint32_t inIndex);
    void SetSelectedMappingParam(int32_t inParamId);
    void AnnounceMacroAssignment(int32_t inParamId, bool inFlag);
    void ReloadMappingsForPart(uint32_t inPart, const std::function<void()>& inProgress = {});

    // --- Loading a slot ---------------------------------------------------------------------
    void LoadCurrentSlot(uint32_t inOrigin, bool inMappings, bool inMacros, bool inHardwareIndexes,
                         uint32_t inSlot, std::optional<int32_t> inMacroIndex = {});
    // Empty text: inDefault; no variables: a float; otherwise an expression over the variables.
    // Any error is logged and gives -1.
    static float EvaluateFormula(const std::string& inText, float inDefault,
                                 const ExpressionVariableMap* inVariables);
    bool InsertEnvelopeMidPoint(const EnvelopeControlIds& inEnvelope, float inX, float inY);

    // --- Macro upkeep -----------------------------------------------------------------------
    float GetOrAddBaseValue(int32_t inParamId, float inValue);
    void SetBaseValue(int32_t inParamId, float inValue);
    void SetMacroValue(int32_t inMacroId, float inValue);
    void OnMacroNameChanged(int32_t inParamId);
    void RefreshDisplayName(int32_t inParamId);
    std::vector<MappingRecord> CollectMappingRecords();
    void RefreshSelectorIndicators();
    bool FixMacro(uint32_t inSlot, uint32_t inMacroIndex);
    bool GenerateMacros(uint32_t inMode, std::optional<uint32_t> inMacroIndex = {});
    int32_t FindHardwareNeighbourMacro(uint32_t inMacroIndex);
    void ApplyRangeEdit(uint32_t inOrigin, int32_t inParamId);

    // --- Engine side (IMacroEvaluation) -----------------------------------------------------
    void CopyBaseValues(MacroBaseValueCopy& outList) noexcept override;
    void ApplyMacroToDestinations(int32_t inMacroId, float inValue,
                                  MacroEngineData& ioData) noexcept override;
    void ApplyMacroToDestination(int32_t inMacroId, float inValue, MacroEngineData& ioData,
                                 int32_t inDestinationId) noexcept override;
    bool ConsumeMappingChanged() noexcept override { return mMappingChanged.exchange(false); }
    bool GetDrivenParam(int32_t inParamId, int32_t& outTarget) noexcept override;
    float SumContributions(int32_t inTargetId, const MacroEngineValues* inValues) noexcept override;
    // Rebuilds the engine snapshot from the active records (message thread). Called after every
    // change of the records; public for the controller after batch work.
    void PublishEngineSnapshot();
    // Between these two, PublishEngineSnapshot only marks the snapshot stale; the last release
    // rebuilds it once if it was. A broadcast of a slot's parameters notifies every mapping
    // parameter, and each would otherwise rebuild it.
    void HoldPublishing() { ++mPublishHold; }
    void ReleasePublishing();
    // Logs and resets what the engine side dropped or stopped (message thread).
    void ReportEngineCounters();

    // --- Mapping preferences ----------------------------------------------------------------
    bool LoadConfig();
    bool LoadMappedParams(const rapidxml::xml_node<char>* inElement, const std::string& inName,
                          int32_t inBlockIndex);
    bool LoadSlotFamily(const rapidxml::xml_node<char>* inParam, MappingFamilyDefinition& ioFamily);

    // --- Lookups ----------------------------------------------------------------------------
    bool FindNthMappingTarget(int32_t inControl, const MappableParamInfo& inInfo,
                              int32_t& outTarget, uint64_t inN) const;
    // The targets FindNthMappingTarget finds for n = 0 .. inInfo.mNbMapping - 1, in that order,
    // appended in one pass over the family.
    void AppendMappingTargets(int32_t inControl, const MappableParamInfo& inInfo,
                              std::vector<int32_t>& ioTargets) const;
    bool GetMappingIndexOfParam(int32_t inControl, int32_t& outTarget) const;
    bool GetNthMappingIndexOfParam(int32_t inControl, int32_t& outTarget, uint64_t inN) const;
    bool GetNthMappingIndexOfParamByName(const std::string& inName, int32_t& outTarget,
                                         uint64_t inN, int32_t inSlot) const;
    std::vector<int32_t> GetControlsMappedTo(int32_t inTarget) const;
    bool GetTotalValueParamOfControl(int32_t inControl, int32_t& outParamId) const;
    bool GetNthMappingDetails(int32_t inControl, uint64_t inN, int32_t& outMappingParam,
                              MacroDestination& outDestination,
                              std::pair<MappingFamily*, uint32_t>* outWhere = nullptr);
    int32_t GetMacroDestinationsForParam(int32_t inDestination,
                                         MacroDestinationList& outList) const;
    // The controller's edit path. A source is a mappable parameter this manager holds; a plain
    // source (one mapping, no mapped slot) has no target of its own and drives whatever its
    // current mapping names. -1 when nothing resolves.
    bool IsMappingSource(int32_t inParamId) const;
    bool IsPlainSource(int32_t inParamId) const;
    int32_t ResolveSourceTarget(int32_t inParamId) const;
    // The destination a companion (amount, envelope, base, total, minimum, maximum) serves.
    int32_t ResolveCompanionTarget(int32_t inParamId) const;
    // A source's new value: a macro moves its destinations, a control forwards its value.
    void OnSourceChanged(uint32_t inOrigin, int32_t inParamId, float inValue);
    uint32_t GetCurrentMappingPage(int32_t inType) const;
    int32_t GetEditedMacroIndex() const;
    void SetEditedMacro(int32_t inMacroIndex);
    bool GetMacroIndexOfParam(int32_t inParamId, int32_t& outMacroNumber) const;
    bool IsMappedToMacro(int32_t inControl) const;
    bool IsMappedToPlainParam(int32_t inControl) const;
    void ListenToParam(int32_t inParamId);
    bool IsListenedParam(int32_t inParamId) const;
    static bool SlotHasMacroContent(const JuceTalveskLib::PresetData& inPreset, uint32_t inSlot);
    static bool SlotHasHardwareMappings(const JuceTalveskLib::PresetData& inPreset,
                                        uint32_t inSlot);
    // Developer aid: what inParamId is and drives, one fact a line (standard output by default).
    void DumpParamMapping(int32_t inParamId, std::ostream& outStream = std::cout) const;

    // --- Value engine -----------------------------------------------------------------------
    float ComputeMacroContribution(const MacroDestination& inDestination,
                                   bool inTwoStateDestination) const;
    float SumMacroContributions(const MacroDestinationList& inList, int32_t inDestination) const;
    void SetDestinationBaseValue(uint32_t inOrigin, int32_t inDestination, float inBase);
    void SetDestinationTotalValue(uint32_t inOrigin, int32_t inDestination, float inTotal);
    void ForwardMappedControlValue(uint32_t inOrigin, int32_t inControl, float inValue);
    void ApplyParamLinks(int32_t inDestination);
    void ResetMacroDestinationParams(const MacroDestination& inDestination);
    void SyncMacroToDestination(int32_t inMacroIndex, int32_t inMappingIndex);

    // --- Assignment -------------------------------------------------------------------------
    void SetMapping(int32_t inControl, int32_t inTarget, int32_t inIndex);
    int32_t SetMapAssignTarget(int32_t inControl);
    int32_t BeginAssignFromSelector(const std::string& inParamName);
    bool AssignFromSelector(const std::string& inControlName, const std::string& inTargetName,
                            int32_t inIndex, int32_t inDepth);
    void AssignParamToEditedMacro(int32_t inParamId);
    // A parameter the user selects while mapping mode is on joins the current assignment
    // target at its first free mapping. The target's only member afterwards, else -1.
    int32_t OfferSelectedParam(int32_t inParamId);

    // --- Names ------------------------------------------------------------------------------
    void GetParamDisplayName(int32_t inParamId, std::string& outName, std::string& ioPrefix) const;
    std::string GetMappedParamName(int32_t inParamId, bool inWithPrefix) const;
    void RefreshParamSelectors(int32_t inControl, int32_t inTarget, int32_t inMappingIndex);
    std::vector<SelectableParam> GetSelectableParams(const std::string& inControlName,
                                                     bool inWithPrefix);
    // {parameter name, envelope} of a default destination for the instrument of inSlot.
    std::pair<std::string, MappingEnvelopeDef>
    ResolveConditionalDestination(const MappingDest& inDest, uint32_t inInstrumentId,
                                  uint32_t inSlot) const;

    // --- State read and set by the controller, the preset manager and the widgets ----------
    const SlotMappings& GetSlotMappings(uint32_t inSlot) const { return mSlotMappings[inSlot]; }
    SlotMappings& GetStagingSlotMappings(uint32_t inSlot) { return mStagingSlotMappings[inSlot]; }
    const std::deque<MappingFamilyDefinition>& GetFamilyDefinitions() const
    {
        return mFamilyDefinitions;
    }
    const std::vector<MacroBaseValue>& GetBaseValues() const { return mBaseValues; }
    const InstrumentDataArray& GetInstrumentData() const { return *mInstrumentData; }
    const DefaultMacroArray& GetDefaultMacros() const { return *mDefaultMacros; }
    void SetControllerNames(std::vector<std::string> inNames)
    {
        mControllerNames = std::move(inNames);
    }
    // The resources folder holding "mapping.pref.xml" (ends without a separator).
    void SetResourcesFolder(std::string inFolder) { mResourcesFolder = std::move(inFolder); }
    void SetMacroPanel(IMacroPanel* inPanel) { mMacroPanel = inPanel; }
    IMacroPanel* GetMacroPanel() const { return mMacroPanel; }
    IMappingPresetContext* GetPresetContext() const { return mPresetManager; }
    IParamManager& GetController() const { return mController; }
    IMidiAssignmentQuery* GetMidiAssignmentQuery() const { return mMidiAssignment; }

    int32_t mMapAssignTarget = -1;
    int32_t mSelectedSlot = 0;
    int32_t mCurrentPart = 0;
    int32_t mCurrentSlot = 0;
    bool mMappingMode = false;
    bool mHwSelectPending = false;
    bool mReloadingForController = false;
    bool mHeld = false;
    bool mReloadRunning = false;
    bool mReady = false;
    bool mStateRestoring = false;
    bool mReloadInProgress = false;
    bool mMacrosEdited = false;
    std::atomic<bool> mMappingChanged{false};
    // The reserved names looked up since Init and the instrument of slot 0 they belong to (its
    // description is read before Init): a change notification tests several names, and every
    // parameter change notifies.
    mutable uint32_t mReservedInstrument = 0;
    mutable std::vector<std::pair<std::string, std::optional<int32_t>>> mReservedFound;
    // Counts the times mReservedFound was emptied, so that what was taken from it can tell it
    // is out of date.
    mutable uint64_t mReservedGeneration = 0;
    // The ids ParamChangedNotification tests, as Reserved gave them at generation
    // mNotifiedGeneration: every change notification tests them all.
    mutable uint64_t mNotifiedGeneration = ~uint64_t{0};
    mutable std::array<std::optional<int32_t>, 8> mNotifiedIds;
    bool mSplitPointSetWhileHeld = false;
    bool mSkipNextSelect = false;
    std::vector<int32_t> mHeldSelectIds;

private:
    // The steps of ParamChangedNotification, one per reserved parameter it follows.
    void OnMidiControllerNameChanged(uint32_t inOrigin);
    void OnMapAssignModeChanged(float inValue);
    void OnMacroEditedChanged();
    void OnMidiAssignChanged(float inValue);
    void OnMapControllerTabChanged(uint32_t inOrigin, float inValue);
    // The hardware select button inButton (0-2) pressed (1) or released (0).
    void OnSelectButtonChanged(uint32_t inButton, int32_t inTabId, float inValue);
    // A destination's total follows changes that do not come from the mapping itself.
    void FollowDestinationTotal(uint32_t inOrigin, int32_t inId, float inValue);
    // A changed mapping parameter points its family at its new target.
    void RefreshMappedTargets(int32_t inId);

    // Parameter access through the controller.
    const ParameterDescriptor& Descriptor(int32_t inId) const;
    float Value(int32_t inId) const;
    // The first 32-bit integer of a parameter's value; -1 when unknown or shorter than 4 bytes.
    int32_t StoredNumber(int32_t inId) const;
    void Write(uint32_t inOrigin, int32_t inId, float inValue);
    void WriteIfChanged(uint32_t inOrigin, int32_t inId, float inValue);
    void WriteData(uint32_t inOrigin, int32_t inId, const std::string& inBytes);
    // A reserved parameter of slot 0 by name.
    std::optional<int32_t> Reserved(const char* inName) const;
    // Reserved of the names ParamChangedNotification tests, in its order.
    const std::array<std::optional<int32_t>, 8>& NotifiedIds() const;
    // A parameter of inSlot's instrument by name.
    std::optional<int32_t> ResolveName(std::string_view inName, int32_t inSlot) const;
    uint32_t MacroEditedSteps() const;
    std::optional<uint32_t> SlotOf(int32_t inId) const;
    bool IsMappable(int32_t inId) const;
    uint64_t NbMapping(int32_t inId) const;
    bool IsTwoState(int32_t inId) const;
    const MappableParamInfo* FindMappable(int32_t inId) const;
    // The owner rule of slot initialisation.
    static bool OwnsMappingParam(const std::string& inName, const MappableParamInfo& inInfo,
                                 int32_t inSlot);
    std::optional<int32_t> FindOwner(const SlotMappings& inRecord, const std::string& inName,
                                     int32_t inSlot) const;
    std::pair<int32_t, int32_t> FamilyKind(const std::string& inFamily, int32_t inSlot) const;
    const MappingFamilyDefinition* FindDefinition(const std::string& inName) const;
    void RemoveBaseValue(int32_t inId);
    // The selector list of a mappable parameter of slot 0; null (logged when unknown).
    std::vector<IParamSelectorView*>* SelectorsOf(const std::string& inParamName);
    void ListenToMappingParam(int32_t inId);
    void SetDestinationBaseValueImpl(uint32_t inOrigin, int32_t inDestination, float inBase,
                                     std::vector<int32_t>& ioVisited);
    void ForwardMappedControlValueImpl(uint32_t inOrigin, int32_t inControl, float inValue,
                                       std::vector<int32_t>& ioVisited);
    void RefreshDisplayNameImpl(int32_t inParamId, std::vector<int32_t>& ioVisited);
    void MirrorBaseValue(const MacroDestinationList& inList, int32_t inDestination, float inBase,
                         float inTotal);
    void WriteDestinationCompanions(const MacroDestinationList& inList, int32_t inDestination,
                                    float inBase, float inTotal);
    void DefaultMacroStep(MappingFamily& ioFamily, const MappingFamilyDefinition& inDefinition,
                          uint32_t inIndex, int32_t inTargetSlot,
                          std::vector<MappingRecord>& ioRecords);
    // --- The steps of LoadCurrentSlot --------------------------------------------------------
    // Which stored identifiers of an older multi preset are moved to where they live now.
    struct StoredIdMigration
    {
        uint32_t mPart1 = 0;
        uint32_t mPart2 = 0;
        bool mOld52 = false;
        bool mOld52Part = false;
        bool mOld585 = false;
    };
    struct SlotLoadRequest
    {
        bool mMappings = false;
        bool mMacros = false;
        bool mHardwareIndexes = false;
        std::optional<int32_t> mMacroIndex;
        StoredIdMigration mMigration;
    };
    StoredIdMigration StoredIdMigrationFor(uint32_t inSlot) const;
    void LoadFamilyMappings(const std::string& inName, MappingFamily& ioFamily,
                            SlotMappings& ioRecord, const SlotLoadRequest& inRequest,
                            std::vector<MappingRecord>& ioRecords);
    // The target a mapping parameter stores, in the family's target slot; a stored id outside
    // the three slots is cleared.
    int32_t ReadStoredTarget(const std::string& inName, MappingFamily& ioFamily, uint32_t inIndex,
                             int32_t inTargetSlot);
    int32_t MigrateStoredTarget(const StoredIdMigration& inMigration, MappingFamily& ioFamily,
                                uint32_t inIndex, int32_t inTargetSlot, int32_t inTarget);
    // A hardware control's entry, from the controller's layout when reloaded.
    int32_t ReloadHardwareEntry(MappingFamily& ioFamily, uint32_t inIndex, int32_t inTargetSlot,
                                int32_t inTarget, const MappingDestList& inDefaults,
                                int32_t inOwner, bool inReload);
    // A generic control's entry; false when it is left unmapped and unrecorded.
    bool ReloadGenericEntry(MappingFamily& ioFamily, const MappingFamilyDefinition& inDefinition,
                            uint32_t inIndex, int32_t inTargetSlot, int32_t& ioTarget,
                            const MappingDestList& inDefaults, int32_t inOwner, bool inReload,
                            SlotMappings& ioRecord);
    // A preset-lock reload: macro ranges become the bases and amounts again.
    void RestoreLockedMacroRanges();
    // Base and total values of every target met, then the owners' display names.
    void ApplyLoadedMappings(uint32_t inOrigin, const std::vector<MappingRecord>& inRecords);
    void RefreshAfterSlotLoad(SlotMappings& ioRecord);
    bool CondTest(int32_t inParamId, const MappingCondition& inCondition, int inGroup) const;
    // Engine lock word: 0 free, 1 engine, 2 message thread.
    void LockEngine() noexcept;
    void UnlockEngine() noexcept;
    void ApplyMacroImpl(int32_t inMacroId, float inValue, MacroEngineData& ioData,
                        int32_t* ioVisited, size_t& ioDepth) noexcept;
    void ApplyDestinationImpl(int32_t inMacroId, float inValue, MacroEngineData& ioData,
                              int32_t inDestination, int32_t* ioVisited, size_t& ioDepth) noexcept;

    IParamManager& mController;
    const uint32_t mOwnInstrumentId;
    IMappingPresetContext* mPresetManager = nullptr;
    IMidiAssignmentQuery* mMidiAssignment;
    const InstrumentParamDescProxy& mDescProxy;
    std::vector<std::string> mControllerNames;
    std::deque<MappingFamilyDefinition> mFamilyDefinitions;
    IMacroPanel* mMacroPanel = nullptr;
    uint32_t mInstrumentId = 0;
    std::string mResourcesFolder;
    std::vector<MacroBaseValue> mBaseValues;
    std::array<SlotMappings, kSlotCount> mSlotMappings;
    std::array<SlotMappings, kSlotCount> mStagingSlotMappings;
    std::unique_ptr<DefaultMacroArray> mDefaultMacros;
    std::unique_ptr<InstrumentDataArray> mInstrumentData;
    std::vector<int32_t> mInitListenedIds;

    std::atomic<int32_t> mEngineLock{0};
    std::unique_ptr<MacroEvaluationSnapshot> mSnapshot;
    std::atomic<uint64_t> mEngineCycles{0};
    std::atomic<uint64_t> mEngineDrops{0};
    uint64_t mSnapshotDrops = 0;
    // While above 0, PublishEngineSnapshot only marks the snapshot stale (batch work).
    int32_t mPublishHold = 0;
    bool mPublishPending = false;

    // Holds publishing while it lives, then rebuilds the engine snapshot once, asked for or not:
    // a reload changes the records, also when a capacity error ends it.
    class PublishAtEnd
    {
    public:
        explicit PublishAtEnd(ParamMappingMgr& inMgr) : mMgr(inMgr) { ++mMgr.mPublishHold; }
        ~PublishAtEnd()
        {
            --mMgr.mPublishHold;
            mMgr.PublishEngineSnapshot();
        }
        PublishAtEnd(const PublishAtEnd&) = delete;
        PublishAtEnd& operator=(const PublishAtEnd&) = delete;

    private:
        ParamMappingMgr& mMgr;
    };
};
} // namespace Talvesk::WrapperLib
