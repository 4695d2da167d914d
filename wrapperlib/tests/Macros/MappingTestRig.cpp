/*
 * Sets up a real mapping manager on top of a fake parameter manager and a temporary resources
 * folder. The constructor builds the instrument tables, writes the mapping file and registers the
 * parameters of slot 0 before it creates the manager; Start then initialises it and makes slot 0
 * current, and LoadPart does the same for a further slot. The remaining helpers turn parameter
 * names into global identifiers and read or write values through the fake. Start has to run before
 * a test looks at slot mappings.
 */
#include "MappingTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "testsupport/wrapper/InstrumentTables.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

InstrumentParamDesc& RigInstrumentTable(uint32_t inInstrumentId)
{
    // Both tables at once: a rig of one instrument looks the other up as its part.
    BuiltInstrumentTable(kRigInstrument,
                         [](InstrumentParamDesc& ioTable) { BuildMacroRigTable(ioTable, true); });
    BuiltInstrumentTable(kRigPartInstrument,
                         [](InstrumentParamDesc& ioTable) { BuildMacroRigTable(ioTable, false); });
    return InstrumentParamDescArray::Get().GetInstrumentParamDesc(inInstrumentId);
}

bool MappingLogFixture::Logged(const std::string& inText)
{
    const auto messages = Messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& inMessage)
                       { return inMessage.find(inText) != std::string::npos; });
}

std::string StandardMappingFile()
{
    return MacroRigMappingFile();
}

MappingTestRig::MappingTestRig(const std::string& inMappingFile)
{
    RigInstrumentTable(kRigInstrument);
    // With an empty text no file is written, so the manager is pointed at a folder without mapping
    // preferences.
    if (!inMappingFile.empty())
        mDir.WriteFile("mapping.pref.xml", inMappingFile);
    mParams.SetInstrumentOfSlot(0, kRigInstrument);
    AddInstrumentParams(0, kRigInstrument);
    mMgr = std::make_unique<ParamMappingMgr>(mParams, nullptr, mProxy, 68);
    mMgr->SetResourcesFolder(mDir.Path().string());
    mMgr->SetControllerNames({"Generic", "Quillpad 49"});
    mContext.mPreset.mId.mInstrumentId = kRigInstrument;
}

MappingTestRig::~MappingTestRig()
{
    // Members are destroyed in reverse order, which would remove mDir before the manager.
    // Resetting it here ends the manager while its folder, context, proxy and parameters still
    // exist.
    mMgr.reset();
}

void MappingTestRig::AddInstrumentParams(uint32_t inSlot, uint32_t inInstrument)
{
    const InstrumentParamDesc& table = RigInstrumentTable(inInstrument);
    const auto& host = table.GetVstParamDescriptors();
    for (uint32_t i = 0; i < host.size(); ++i)
        mParams.AddParam(GlobalParamId(inSlot, i), host[i]);
    const auto& internal = table.GetInternalParamDescriptors();
    for (uint32_t i = 0; i < internal.size(); ++i)
        mParams.AddParam(GlobalParamId(inSlot, i | kInternalParamBit), internal[i]);
}

bool MappingTestRig::Start()
{
    const bool result = mMgr->Init(&mContext, kRigInstrument);
    // InitializeSlot fills the staging record and SwapStagingSlot makes that record the current
    // one. Both run even when Init fails; the caller learns of it from the result.
    mMgr->InitializeSlot(0, kRigInstrument);
    mMgr->SwapStagingSlot(0);
    mMgr->mReady = true;
    return result;
}

void MappingTestRig::LoadPart(uint32_t inSlot, uint32_t inInstrument)
{
    mParams.SetInstrumentOfSlot(inSlot, inInstrument);
    AddInstrumentParams(inSlot, inInstrument);
    // The old content goes first, which also unmaps controls of other slots that point into this
    // one; then the new record is built in staging and swapped in.
    mMgr->ClearSlot(inSlot, false);
    mMgr->InitializeSlot(inSlot, inInstrument);
    mMgr->SwapStagingSlot(inSlot);
    // Slot initialisation leaves the built slot current; the controller's reload that follows
    // makes the selected slot current again.
    mMgr->mCurrentSlot = mMgr->mSelectedSlot;
}

int32_t MappingTestRig::Id(const std::string& inName, uint32_t inSlot) const
{
    const auto [id, found] =
        GetGlobalParamIdFromName(mParams.GetInstrumentOfSlot(inSlot), inSlot, inName);
    // EXPECT is used because ASSERT cannot leave a function that returns a value. An unknown name
    // therefore carries on with -1.
    EXPECT_TRUE(found) << inName;
    return found ? static_cast<int32_t>(id) : -1;
}

float MappingTestRig::Value(const std::string& inName, uint32_t inSlot) const
{
    return mParams.GetParamFloatValue(static_cast<uint32_t>(Id(inName, inSlot)));
}

void MappingTestRig::Set(const std::string& inName, float inValue, uint32_t inOrigin,
                         uint32_t inSlot)
{
    mParams.SetParamValue(inOrigin, static_cast<uint32_t>(Id(inName, inSlot)), ParamValue(inValue));
}

void MappingTestRig::SetMappingValue(const std::string& inName, int32_t inTarget, uint32_t inSlot)
{
    mParams.SetParamValue(4, static_cast<uint32_t>(Id(inName, inSlot)),
                          ParamValue::FromData(&inTarget, 4));
}

int32_t MappingTestRig::Stored(const std::string& inName, uint32_t inSlot) const
{
    const ParamValue& value = const_cast<FakeParamManager&>(mParams)
                                  .GetParamInterface(static_cast<uint32_t>(Id(inName, inSlot)))
                                  .GetValue();
    // The result -1 stands for a stored -1 as well as for a value that is no data or is shorter
    // than four bytes.
    if (!value.IsData() || value.GetSize() < 4)
        return -1;
    int32_t number = -1;
    std::memcpy(&number, value.GetBytes(), 4);
    return number;
}
} // namespace Talvesk::Test
