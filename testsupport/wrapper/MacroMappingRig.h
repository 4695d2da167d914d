#pragma once
// A mapping manager over the recording parameter manager, with an instrument built in code:
// 4 macros of 36 destinations with their companions and 32-point envelopes, 20 hardware and 20
// generic mapping controls, a few destinations and the reserved parameters the manager uses.
// Free of test libraries, so that benchmark programs drive the manager as the tests do.
#include <cstdint>
#include <memory>
#include <string>

#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeMappingPresetContext.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

namespace Talvesk::Test
{
// Catalogue identifier of the instrument built here (not used by other fixtures).
inline constexpr uint32_t kMacroRigInstrument = 92;
inline constexpr int32_t kMacroRigMacros = 4;
inline constexpr int32_t kMacroRigDestinations = 36;
inline constexpr int32_t kMacroRigPoints = 32;
inline constexpr int32_t kMacroRigControls = 20;

// Fills ioTable with the rig's destinations, reserved parameters and mapping controls, and with
// inWithMacros its macros (mapping parameters, companions and envelopes) too.
void BuildMacroRigTable(WrapperLib::InstrumentParamDesc& ioTable, bool inWithMacros);

// Builds (once per process) and returns the table of kMacroRigInstrument.
WrapperLib::InstrumentParamDesc& MacroRigInstrumentTable();

// The standard mapping file: hardware and generic families with default destinations.
std::string MacroRigMappingFile();

class MacroMappingRig
{
public:
    // inMappingFile: the text of "mapping.pref.xml" (none when empty).
    explicit MacroMappingRig(const std::string& inMappingFile);
    ~MacroMappingRig();

    // Init, InitializeSlot (0) and SwapStagingSlot (0), then ready.
    bool Start();
    // Global identifier of a parameter of slot 0 by name, -1 when unknown.
    int32_t Id(const std::string& inName) const;
    // Writes the 4-byte target of a mapping parameter (origin 4, as a load does).
    void SetMappingValue(const std::string& inName, int32_t inTarget);

    FakeParamManager mParams;
    WrapperLib::InstrumentParamDescProxy mProxy{3};
    FakeMappingPresetContext mContext;
    std::unique_ptr<WrapperLib::ParamMappingMgr> mMgr;
    TempDir mDir{"kv-macro-rig"};
};

// The lists the process data manager owns for one evaluation, wired into one MacroEngineData.
struct MacroRigEngineBuffers
{
    explicit MacroRigEngineBuffers(const WrapperLib::MacroEngineValues* inValues)
    {
        mData.mValues = inValues;
        mData.mBaseValues = &mBases;
        mData.mOutput = &mOutput;
    }
    MacroRigEngineBuffers(const MacroRigEngineBuffers&) = delete;
    MacroRigEngineBuffers& operator=(const MacroRigEngineBuffers&) = delete;

    WrapperLib::MacroBaseValueCopy mBases;
    WrapperLib::MacroOutputList mOutput;
    WrapperLib::MacroEngineData mData;
};
} // namespace Talvesk::Test
