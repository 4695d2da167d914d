#pragma once
// A mapping manager over the recording parameter manager, with instruments built in code: the
// main test instrument has 4 macros of 36 destinations with their companions and 32-point
// envelopes, 20 hardware and 20 generic mapping controls, a few destinations and the reserved
// parameters the manager uses.
#include <cstdint>
#include <memory>
#include <string>

#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakeMappingPresetContext.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "testsupport/wrapper/MacroMappingRig.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

namespace Talvesk::Test
{
// Catalogue identifiers of the instruments built here (not used by other tests).
inline constexpr uint32_t kRigInstrument = 90;
inline constexpr uint32_t kRigPartInstrument = 91;
// The instruments share the shape of the test-support rig's instrument.
inline constexpr int32_t kRigMacros = kMacroRigMacros;
inline constexpr int32_t kRigDestinations = kMacroRigDestinations;
inline constexpr int32_t kRigPoints = kMacroRigPoints;
inline constexpr int32_t kRigControls = kMacroRigControls;

// Builds (once per process) and returns the table of kRigInstrument or kRigPartInstrument.
WrapperLib::InstrumentParamDesc& RigInstrumentTable(uint32_t inInstrumentId);

class MappingTestRig
{
public:
    // inMappingFile: the text of "mapping.pref.xml" (none when empty).
    explicit MappingTestRig(const std::string& inMappingFile);
    ~MappingTestRig();

    // Init, InitializeSlot (0) and SwapStagingSlot (0), then ready.
    bool Start();
    // Loads inInstrument into slot inSlot (parameters added to the fake, records built).
    void LoadPart(uint32_t inSlot, uint32_t inInstrument);

    // Global identifier of a parameter of slot inSlot by name; fails the test when unknown.
    int32_t Id(const std::string& inName, uint32_t inSlot = 0) const;
    float Value(const std::string& inName, uint32_t inSlot = 0) const;
    void Set(const std::string& inName, float inValue, uint32_t inOrigin = 2, uint32_t inSlot = 0);
    // Writes the 4-byte target of a mapping parameter (origin 4, as a load does).
    void SetMappingValue(const std::string& inName, int32_t inTarget, uint32_t inSlot = 0);
    int32_t Stored(const std::string& inName, uint32_t inSlot = 0) const;

    FakeParamManager mParams;
    WrapperLib::InstrumentParamDescProxy mProxy{3};
    FakeMappingPresetContext mContext;
    std::unique_ptr<WrapperLib::ParamMappingMgr> mMgr;
    TempDir mDir{"kv-mapping"};

private:
    void AddInstrumentParams(uint32_t inSlot, uint32_t inInstrument);
};

// The process logger collected, with a search over the lines written.
class MappingLogFixture : public ProcessLogFixture
{
protected:
    // Whether a line written since Configure contains inText.
    bool Logged(const std::string& inText);
};

// The lists the process data manager owns for one evaluation, wired into one MacroEngineData.
using MacroEngineBuffers = MacroRigEngineBuffers;

// The standard mapping file: hardware and generic families with default destinations.
std::string StandardMappingFile();
} // namespace Talvesk::Test
