/*
 * Answers the manager interface from maps keyed by parameter id, which a test fills through
 * AddParam, SetReservedParam and SetInstrumentOfSlot before it runs the code under test. Both
 * value setters end in ApplyWithinDepth, where a notified listener may call back into a setter, so
 * edits nest. Reserved lookups go through FindReserved, which turns a table, index and slot into
 * an id that is then looked up like any other. Edits, registrations, display texts and
 * FindParamObject leave an entry in the call log; the reserved lookups and the plain value and
 * descriptor queries do not. Nothing here takes a lock, so one thread has to make all the calls,
 * those to SetParamValueFromAnyThread included.
 */
#include "testsupport/wrapper/FakeParamManager.h"

#include <stdexcept>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/VstParam.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

FakeParamManager::FakeParamManager() = default;

FakeParamManager::~FakeParamManager()
{
    // Listeners that outlive the fake must not reach back into its notifier.
    mNotifier.Shutdown();
}

BaseParameter& FakeParamManager::AddParam(uint32_t inParamId,
                                          const ParameterDescriptor& inDescriptor,
                                          bool inHostObject)
{
    // Building from the stored copy rather than the argument keeps the item names independent of
    // the caller's descriptor. Map nodes do not move, so the reference stays valid when other ids
    // are added.
    const ParameterDescriptor& stored =
        mDescriptors.insert_or_assign(inParamId, inDescriptor).first->second;
    const std::vector<std::string>& items = stored.GetItemList().mNames;
    std::unique_ptr<BaseParameter> param;
    // An internal id gets an InternalParam even when the test asks for a host object.
    if (inHostObject && !IsInternalParamId(inParamId))
    {
        param = std::make_unique<VstParam>(
            inParamId, stored.mIsDiscrete, stored.mDisplayName, stored.mUnit,
            stored.mDefaultValue.IsFloat() ? stored.mDefaultValue.GetFloat() : 0.f,
            stored.mHostFlags, items, 0, stored.mMapping, mNotifier);
    }
    else
    {
        param = std::make_unique<InternalParam>(
            inParamId, stored.mName, stored.mIsDiscrete, items, stored.mUnit,
            stored.mDefaultValue.IsFloat() ? stored.mDefaultValue.GetFloat() : 0.f, mNotifier);
        // The constructor takes only a float, so a default of another kind went in as 0 and gets
        // its real value here. Nobody is notified, as this is setup and not an edit.
        param->SetValue(stored.mDefaultValue, 0, BaseParameter::kNeverNotify);
    }
    BaseParameter& result = *param;
    // Adding an id a second time destroys the earlier object, so references from the first
    // AddParam must not be used afterwards. The result stays valid because the move passes on the
    // pointer, not the object.
    mParams[inParamId] = std::move(param);
    return result;
}

void FakeParamManager::SetReservedParam(ReservedTable inTable, uint32_t inIndex, uint32_t inSlot,
                                        uint32_t inParamId)
{
    mReserved[{inTable, inIndex, inSlot}] = inParamId;
}

void FakeParamManager::SetInstrumentOfSlot(uint32_t inSlot, uint32_t inInstrumentId)
{
    // There are three slots, 0 to 2. Others are ignored here and read as instrument 0 in
    // GetInstrumentOfSlot.
    if (inSlot < 3)
        mInstruments[inSlot] = inInstrumentId;
}

std::vector<FakeParamManager::Call> FakeParamManager::GetCalls(const std::string& inOperation) const
{
    // The matches are copied in call order, so the result stays as it is when more calls come in
    // or the log is cleared.
    std::vector<Call> calls;
    for (const Call& call : mCalls)
        if (call.mOperation == inOperation)
            calls.push_back(call);
    return calls;
}

std::optional<std::string> FakeParamManager::GetDisplayText(uint32_t inParamId) const
{
    const auto it = mDisplayTexts.find(inParamId);
    if (it == mDisplayTexts.end())
        return std::nullopt;
    return it->second;
}

void FakeParamManager::Record(const std::string& inOperation, uint32_t inOrigin, uint32_t inParamId,
                              const ParamValue& inValue, bool inFlag, const std::string& inText)
{
    // With a limit of 2 the third call is dropped; the oldest entries are the ones kept.
    // ClearCalls makes room again.
    if (mCalls.size() >= mCallLogLimit)
        return;
    mCalls.push_back({inOperation, inOrigin, inParamId, inValue, inFlag, inText});
}

bool FakeParamManager::SetParamValue(uint32_t inOrigin, uint32_t inParamId,
                                     const ParamValue& inValue)
{
    // Logged before any check, so a test also sees the attempts that are refused.
    Record("SetParamValue", inOrigin, inParamId, inValue);
    const auto it = mParams.find(inParamId);
    if (it == mParams.end())
        return false;
    // A configured refusal leaves the value alone and notifies nobody.
    if (!mSetParamValueResult)
        return false;
    return ApplyWithinDepth(*it->second, inValue, inOrigin);
}

bool FakeParamManager::SetParamValueFromAnyThread(uint32_t inOrigin, uint32_t inParamId,
                                                  const ParamValue& inValue)
{
    Record("SetParamValueFromAnyThread", inOrigin, inParamId, inValue);
    const auto it = mParams.find(inParamId);
    // A float parameter accepts only a float, and a non-float one only a non-float.
    if (it == mParams.end() || it->second->GetValue().IsFloat() != inValue.IsFloat())
        return false;
    // An unchanged value counts as success without a notification, whereas SetParamValue notifies
    // even then.
    if (it->second->GetValue() == inValue)
        return true;
    return ApplyWithinDepth(*it->second, inValue, inOrigin);
}

// Listeners that set parameters form chains (and trees); like the controller, refuse them past
// a depth and a size instead of recursing without end.
bool FakeParamManager::ApplyWithinDepth(BaseParameter& ioParam, const ParamValue& inValue,
                                        uint32_t inOrigin)
{
    // Depth 0 means that no edit is running, so this one starts a new chain with a fresh count.
    if (mEditDepth == 0)
        mChainEdits = 0;
    // The depth limits nesting and the count limits the whole tree below one outer edit. With a
    // depth of 32, edits nested 32 deep run and the next level is refused; with wide, shallow
    // trees the 4097th edit is refused. The depth is tested first, so an edit refused for depth
    // does not use up the count.
    if (mEditDepth >= kMaxEditDepth || ++mChainEdits > kMaxChainEdits)
    {
        ++mRefusedDeepEdits;
        return false;
    }
    // Undoes the increment on each way out, also when a listener throws; otherwise the depth would
    // stay raised and later edits would be refused too early.
    struct DepthScope
    {
        int& mDepth;
        ~DepthScope() { --mDepth; }
    } scope{++mEditDepth};
    // Listeners run inside this call. If one on parameter 5 sets parameter 6, the first edit runs
    // at depth 1 and the second at depth 2.
    ioParam.SetValue(inValue, inOrigin, BaseParameter::kAlwaysNotify);
    return true;
}

bool FakeParamManager::BeginEdit(uint32_t inOrigin, uint32_t inParamId)
{
    // Begin and end are only logged. They are not matched with each other, and an unknown id also
    // gets true.
    Record("BeginEdit", inOrigin, inParamId);
    return true;
}

bool FakeParamManager::EndEdit(uint32_t inOrigin, uint32_t inParamId)
{
    Record("EndEdit", inOrigin, inParamId);
    return true;
}

void FakeParamManager::RecordParamChange(uint32_t inOrigin, uint32_t inParamId,
                                         const ParamValue& inNewValue, bool inForce)
{
    // The parameter keeps its value; the new value and the force flag are found only in the log
    // entry.
    Record("RecordParamChange", inOrigin, inParamId, inNewValue, inForce);
}

const ParameterDescriptor& FakeParamManager::GetDescriptor(uint32_t inParamId) const
{
    const auto it = mDescriptors.find(inParamId);
    // Unknown ids share one default descriptor, so callers always get a valid reference.
    return it == mDescriptors.end() ? mDefaultDescriptor : it->second;
}

ParamInterface& FakeParamManager::GetParamInterface(uint32_t inParamId)
{
    const auto it = mParams.find(inParamId);
    // The id is printed as signed, so 0xFFFFFFFF appears as -1 in the message.
    if (it == mParams.end())
        throw std::out_of_range("ParamInterface " +
                                std::to_string(static_cast<int32_t>(inParamId)) + " not found");
    return *it->second;
}

float FakeParamManager::GetParamFloatValue(uint32_t inParamId) const
{
    const auto it = mParams.find(inParamId);
    // -1 stands for both an unknown id and a value that is not a float.
    if (it == mParams.end() || !it->second->GetValue().IsFloat())
        return -1.f;
    return it->second->GetValue().GetFloat();
}

BaseParameter* FakeParamManager::FindParamObject(uint32_t inParamId, bool inLoadingSet)
{
    // The loading flag does not affect the lookup; it is kept in the entry's mFlag.
    Record("FindParamObject", 0, inParamId, ParamValue(), inLoadingSet);
    const auto it = mParams.find(inParamId);
    return it == mParams.end() ? nullptr : it->second.get();
}

ParamValue FakeParamManager::GetInternalParamData(uint32_t inParamId) const
{
    const auto it = mParams.find(inParamId);
    // AddParam fills both maps, so an id without an object normally ends up with the default value
    // of the shared descriptor.
    return it == mParams.end() ? GetDescriptor(inParamId).mDefaultValue : it->second->GetValue();
}

std::optional<uint32_t> FakeParamManager::FindReserved(ReservedTable inTable, uint32_t inIndex,
                                                       uint32_t inSlot) const
{
    const auto it = mReserved.find({inTable, inIndex, inSlot});
    // Slots from 3 up have no answer, even if SetReservedParam stored an entry for them.
    if (inSlot >= 3 || it == mReserved.end())
        return std::nullopt;
    return it->second;
}

std::optional<uint32_t> FakeParamManager::GetReservedParamId(uint32_t inIndex,
                                                             uint32_t inSlot) const
{
    return FindReserved(ReservedTable::kController, inIndex, inSlot);
}

std::optional<uint32_t> FakeParamManager::GetReservedHostParamId(uint32_t inIndex,
                                                                 uint32_t inSlot) const
{
    return FindReserved(ReservedTable::kHost, inIndex, inSlot);
}

std::optional<uint32_t> FakeParamManager::GetReservedInternalParamId(uint32_t inIndex,
                                                                     uint32_t inSlot) const
{
    return FindReserved(ReservedTable::kInternal, inIndex, inSlot);
}

ParamInterface* FakeParamManager::GetReservedParam(uint32_t inIndex, uint32_t inSlot)
{
    const std::optional<uint32_t> id = GetReservedParamId(inIndex, inSlot);
    if (!id)
        return nullptr;
    const auto it = mParams.find(*id);
    // Null means either that nothing is reserved or that the reserved id has no parameter object
    // yet.
    return it == mParams.end() ? nullptr : it->second.get();
}

bool FakeParamManager::AddReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                        IParamListener& inListener)
{
    const std::optional<uint32_t> id = GetReservedInternalParamId(inIndex, inSlot);
    // The result tells whether a reservation exists. The listener is added by id, so the parameter
    // object need not exist.
    if (id)
        mNotifier.AddListener(*id, &inListener, false);
    return id.has_value();
}

bool FakeParamManager::RemoveReservedInternalParamListener(uint32_t inIndex, uint32_t inSlot,
                                                           IParamListener& inListener)
{
    const std::optional<uint32_t> id = GetReservedInternalParamId(inIndex, inSlot);
    if (id)
        mNotifier.RemoveListener(*id, &inListener);
    return id.has_value();
}

ParamInterface& FakeParamManager::GetReservedInternalParam(uint32_t inIndex, uint32_t inSlot)
{
    const std::optional<uint32_t> id = GetReservedInternalParamId(inIndex, inSlot);
    // A missing reservation and a reserved id without an object both become end(), so one check
    // covers them.
    const auto it = id ? mParams.find(*id) : mParams.end();
    if (it == mParams.end())
        throw std::out_of_range("ParamInterface for reserved internal " + std::to_string(inIndex) +
                                " not found");
    return *it->second;
}

ParamInterface& FakeParamManager::RegisterController(uint32_t inParamId, IParamListener& inListener)
{
    Record("RegisterController", 0, inParamId);
    // Throws for an unknown id before the listener is added, so a failed registration leaves only
    // its log entry behind.
    ParamInterface& param = GetParamInterface(inParamId);
    mNotifier.AddListener(inParamId, &inListener, false);
    return param;
}

void FakeParamManager::RemoveParamListenerById(uint32_t inParamId, IParamListener& inListener)
{
    Record("RemoveParamListenerById", 0, inParamId);
    if (mParams.count(inParamId) != 0)
        mNotifier.RemoveListener(inParamId, &inListener);
}

uint32_t FakeParamManager::AddParamListener(int32_t inParamId, IParamListener& inListener)
{
    Record("AddParamListener", 0, static_cast<uint32_t>(inParamId));
    // -1 means no parameter: the caller still gets a change source but no listener is added. The
    // log shows the id as 4294967295.
    if (inParamId != -1)
        mNotifier.AddListener(static_cast<uint32_t>(inParamId), &inListener, false);
    // Each call gets a new number, 0 first and then 1, even for the same listener.
    return mNextChangeSource++;
}

void FakeParamManager::UnregisterController(int32_t inParamId, IParamListener& inListener)
{
    Record("UnregisterController", 0, static_cast<uint32_t>(inParamId));
    if (inParamId == -1 || mParams.count(static_cast<uint32_t>(inParamId)) == 0)
        return;
    mNotifier.RemoveListener(static_cast<uint32_t>(inParamId), &inListener);
}

void FakeParamManager::SetParamDisplayText(uint32_t inParamId, const std::string& inText)
{
    Record("SetParamDisplayText", 0, inParamId, ParamValue(), false, inText);
    // Holds the latest text per id, which stays available when the log is full or cleared.
    mDisplayTexts[inParamId] = inText;
}

void FakeParamManager::SwitchOffMidiLearn()
{
    Record("SwitchOffMidiLearn");
}

void FakeParamManager::ClearMidiLearnSelection()
{
    Record("ClearMidiLearnSelection");
}

uint32_t FakeParamManager::GetInstrumentOfSlot(uint32_t inSlot) const
{
    return inSlot < 3 ? mInstruments[inSlot] : 0;
}
} // namespace Talvesk::Test
