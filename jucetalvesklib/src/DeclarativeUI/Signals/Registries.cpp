/*
 * Looks up signals and slots by name, creating them on demand, and supplies the type names used in
 * log lines. GetSignal and GetSlot take the same path: search the registry, ask the create
 * function on a miss, then search again. An entry is handed out only if one of the searches found
 * it.
 */
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
const char* SignalTypeName(SignalType inType)
{
    // The enumerator's numeric value is the index, so the order here must match SignalType.
    static constexpr const char* kNames[] = {
        "e_void_void",           "e_void_int",    "e_void_int_int",       "e_void_int_int_int",
        "e_void_int_float",      "e_void_string", "e_void_string_string", "e_void_string_int",
        "e_void_string_int_int", "e_void_double", "e_void_double_double", "e_void_double_int",
        "e_void_string_double",  "e_void_bytes"};
    // Values outside the table are answered with "unknown" before the index is used.
    const auto index = static_cast<int32_t>(inType);
    if (index < 0 || index > static_cast<int32_t>(e_void_bytes))
        return "unknown";
    return kNames[index];
}

void Signals::LogDuplicate(std::string_view inName)
{
    TLOG("internal", eLogWarning,
         "[RegisterSignal] signal is registered for the second time : " << inName);
}

// Creates nothing, so with this version an unregistered name ends in the warning of GetSignal.
bool Signals::CreateSignal(const std::string&)
{
    return false;
}

bool Signals::GetSignal(const std::string& inName, SignalSlotEntry& outEntry)
{
    auto found = mSignals.find(inName);
    if (found == mSignals.end())
    {
        if (!CreateSignal(inName))
        {
            TLOG_AT("internal", eLogWarning, "this signal has not been created: " << inName);
            return false;
        }
        // The create function answers only true or false and found still equals end(), so the new
        // entry has to be searched for under the same name.
        found = mSignals.find(inName);
        if (found == mSignals.end())
        {
            TLOG_AT("internal", eLogError,
                    "SHOULD NEVER HAPPEN - this signal is not registered: " << inName);
            return false;
        }
    }
    outEntry = found->second;
    return true;
}

void Slots::LogDuplicate(std::string_view inName)
{
    TLOG("internal", eLogWarning,
         "[RegisterSlot] slot is registered for the second time : " << inName);
}

bool Slots::CreateSlot(const std::string&)
{
    return false;
}

// outEntry is written only on success; when the answer is false it keeps its former content.
bool Slots::GetSlot(const std::string& inName, SignalSlotEntry& outEntry)
{
    auto found = mSlots.find(inName);
    if (found == mSlots.end())
    {
        if (!CreateSlot(inName))
        {
            TLOG_AT("internal", eLogWarning, "this slot has not been created: " << inName);
            return false;
        }
        found = mSlots.find(inName);
        if (found == mSlots.end())
        {
            TLOG_AT("internal", eLogError,
                    "SHOULD NEVER HAPPEN - this slot is not registered: " << inName);
            return false;
        }
    }
    outEntry = found->second;
    return true;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
