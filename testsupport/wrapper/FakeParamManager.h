#pragma once
// A parameter manager for tests: real parameter objects and a real notifier behind the
// interface, and a log of every call, so a test can both drive the code under test and check
// what it asked for. Message-thread semantics only: SetParamValue applies at once and notifies
// the listeners with the origin as change source (as the controller's edit path does).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::Test
{
class FakeParamManager : public WrapperLib::IParamManager
{
public:
    using ParamValue = WrapperLib::ParamValue;

    // One recorded call. Fields that an operation does not take keep their defaults.
    struct Call
    {
        std::string mOperation;
        uint32_t mOrigin = 0;
        uint32_t mParamId = 0;
        ParamValue mValue;
        bool mFlag = false;
        std::string mText;
    };
    enum class ReservedTable
    {
        kController,
        kHost,
        kInternal,
    };

    FakeParamManager();
    ~FakeParamManager() override;

    // A parameter object for inParamId built from the descriptor (a VstParam for host
    // identifiers when inHostObject, else an InternalParam), holding the descriptor's default.
    WrapperLib::BaseParameter& AddParam(uint32_t inParamId,
                                        const WrapperLib::ParameterDescriptor& inDescriptor,
                                        bool inHostObject = false);
    void SetReservedParam(ReservedTable inTable, uint32_t inIndex, uint32_t inSlot,
                          uint32_t inParamId);
    void SetInstrumentOfSlot(uint32_t inSlot, uint32_t inInstrumentId);
    void SetPresetManager(JuceTalveskLib::IPresetManager* inManager) { mPresetManager = inManager; }
    // What SetParamValue answers for known parameters (unknown ones always give false).
    void SetSetParamValueResult(bool inResult) { mSetParamValueResult = inResult; }
    // Synchronous edits refused because a listener chain went deeper than the controller allows.
    int GetRefusedDeepEdits() const { return mRefusedDeepEdits; }

    const std::vector<Call>& GetCalls() const { return mCalls; }
    std::vector<Call> GetCalls(const std::string& inOperation) const;
    void ClearCalls() { mCalls.clear(); }
    // A fuzzer's listener trees can make millions of calls that nobody reads: past the limit,
    // calls still run but are no longer logged.
    void SetCallLogLimit(size_t inLimit) { mCallLogLimit = inLimit; }
    WrapperLib::ParameterNotifier& GetNotifier() { return mNotifier; }
    // The text given to SetParamDisplayText, if any.
    std::optional<std::string> GetDisplayText(uint32_t inParamId) const;

    bool SetParamValue(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue) override;
    bool SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                    const ParamValue& inValue) override;
    bool BeginEdit(uint32_t inOrigin, uint32_t inParamId) override;
    bool EndEdit(uint32_t inOrigin, uint32_t inParamId) override;
    void RecordParamChange(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inNewValue,
                           bool inForce) override;

    const WrapperLib::ParameterDescriptor& GetDescriptor(uint32_t inParamId) const override;
    WrapperLib::ParamInterface& GetParamInterface(uint32_t inParamId) override;
    float GetParamFloatValue(uint32_t inParamId) const override;
    WrapperLib::BaseParameter* FindParamObject(uint32_t inParamId, bool inLoadingSet) override;
    ParamValue GetInternalParamData(uint32_t inParamId) const override;

    std::optional<uint32_t> GetReservedParamId(uint32_t inIndex, uint32_t inSlot) const override;
    std::optional<uint32_t> GetReservedHostParamId(uint32_t inIndex,
                                                   uint32_t inSlot) const override;
    std::optional<uint32_t> GetReservedInternalParamId(uint32_t inIndex,
                                                       uint32_t inSlot) const override;
    WrapperLib::ParamInterface* GetReservedParam(uint32_t inIndex, uint32_t inSlot) override;
    bool AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                          WrapperLib::IParamListener& inListener) override;
    bool RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                             WrapperLib::IParamListener& inListener) override;
    WrapperLib::ParamInterface& GetReservedInternalParam(uint32_t inIndex,
                                                         uint32_t inSlot) override;

    WrapperLib::ParamInterface& RegisterController(uint32_t inParamId,
                                                   WrapperLib::IParamListener& inListener) override;
    void RemoveParamListenerById(uint32_t inParamId,
                                 WrapperLib::IParamListener& inListener) override;
    uint32_t AddParamListener(int32_t inParamId, WrapperLib::IParamListener& inListener) override;
    void UnregisterController(int32_t inParamId, WrapperLib::IParamListener& inListener) override;

    void SetParamDisplayText(uint32_t inParamId, const std::string& inText) override;
    void SwitchOffMidiLearn() override;
    void ClearMidiLearnSelection() override;
    uint32_t GetInstrumentOfSlot(uint32_t inSlot) const override;
    JuceTalveskLib::IPresetManager* GetPresetManager() override { return mPresetManager; }

private:
    void Record(const std::string& inOperation, uint32_t inOrigin = 0, uint32_t inParamId = 0,
                const ParamValue& inValue = ParamValue(), bool inFlag = false,
                const std::string& inText = {});
    std::optional<uint32_t> FindReserved(ReservedTable inTable, uint32_t inIndex,
                                         uint32_t inSlot) const;

    // Declared first so that it outlives the parameters and listeners that refer to it.
    WrapperLib::ParameterNotifier mNotifier;
    std::map<uint32_t, WrapperLib::ParameterDescriptor> mDescriptors;
    std::map<uint32_t, std::unique_ptr<WrapperLib::BaseParameter>> mParams;
    WrapperLib::ParameterDescriptor mDefaultDescriptor;
    std::map<std::tuple<ReservedTable, uint32_t, uint32_t>, uint32_t> mReserved;
    std::map<uint32_t, std::string> mDisplayTexts;
    uint32_t mInstruments[3] = {0, 0, 0};
    uint32_t mNextChangeSource = 0;
    bool mSetParamValueResult = true;
    bool ApplyWithinDepth(WrapperLib::BaseParameter& ioParam, const ParamValue& inValue,
                          uint32_t inOrigin);

    static constexpr int kMaxEditDepth = 32;
    static constexpr int kMaxChainEdits = 4096;
    int mEditDepth = 0;
    int mChainEdits = 0;
    int mRefusedDeepEdits = 0;
    JuceTalveskLib::IPresetManager* mPresetManager = nullptr;
    std::vector<Call> mCalls;
    size_t mCallLogLimit = SIZE_MAX;
};
} // namespace Talvesk::Test
