#pragma once
// The controller core as the editor, the hardware integration, the remote console and the
// other plug-in services reach it beyond the parameter manager: the description files, slot
// contexts, parameter information and a few descriptor tests by name.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "wrapperlib/src/VST3/ControllerSlots.h"

namespace Talvesk::WrapperLib
{
class ISteadyAudioCall;

class IBaseController
{
public:
    virtual ~IBaseController() = default;

    // Finds the description, actions, GUI and MIDI-controller preference files of an
    // instrument name (a module file name; its extension is ignored).
    virtual void LocateDescriptionFiles(const std::string& inName) = 0;

    // The slot's records in the set the calling thread works on (main, or alternate on the
    // preset loader's thread during an engine-cache load).
    virtual SlotData GetSlotContext(uint32_t inSlot) = 0;
    virtual SlotData GetSlotContextOfParam(uint32_t inParamId) = 0;
    virtual bool SlotHasInstrument(uint32_t inSlot) = 0;
    virtual int32_t GetSlotInstrumentIdOfSet(uint32_t inSlot) = 0;
    // 1 on the loader thread while it prepares the alternate set, else 0.
    virtual int32_t GetCurrentLoadMode() const = 0;

    // What getParameterInfo gives of each host-visible parameter besides its texts, in the
    // host's order: a wrapper that reads only these need not have every text written out.
    struct HostParamSummary
    {
        uint32_t mId = 0;
        int32_t mFlags = 0;
        int32_t mUnitId = 0;
    };
    virtual std::vector<HostParamSummary> GetHostParamSummaries() const = 0;
    // getParamNormalized of each id, all read under one lock.
    virtual std::vector<double> ReadHostParamsNormalized(const std::vector<uint32_t>& inIds) const = 0;
    // On a host's thread: the calls to the host that waited for one of its calls.
    virtual void DeliverQueuedHostCalls() = 0;

    // False for -1 or an unknown host-visible identifier.
    virtual bool GetVstParamInfo(uint32_t inParamId, bool& outDiscrete, uint32_t& outItemCount,
                                 std::string& outName) = 0;
    // Descriptor tests of the parameter named inName in inSlot's instrument; false when there
    // is no such parameter. The first three give its float default when it has one.
    virtual bool HasParamNamed(const std::string& inName, uint32_t inSlot) = 0;
    virtual bool IsParamOptimizeSave(const std::string& inName, uint32_t inSlot,
                                      float& outDefault) = 0;
    virtual bool IsParamSavedInState(const std::string& inName, uint32_t inSlot,
                                     float& outDefault) = 0;
    virtual bool IsParamSavedInPresetUnlessMacro(const std::string& inName, uint32_t inSlot,
                                                 float& outDefault) = 0;
    virtual bool IsParamResetOnLoad(const std::string& inName, uint32_t inSlot) = 0;

    // Writes the slot instrument's parameter names (desktop "<name>_ParamNames.xml" for an
    // empty path); false for slots above 2.
    virtual bool DumpParamNames(uint32_t inSlot, const std::string& inPath) = 0;
    // True when initialize did not apply a default preset.
    virtual bool IsDefaultPresetNotApplied() const = 0;
    // The slot's user preferences of the set the calling thread works on; null above slot 2.
    virtual Preferences* GetSlotPreferences(uint32_t inSlot) = 0;
    // The audio side behind process, for a wrapper's straight call of a steady block; null when
    // the controller offers none.
    virtual ISteadyAudioCall* GetAudioEntry() { return nullptr; }
};
} // namespace Talvesk::WrapperLib
