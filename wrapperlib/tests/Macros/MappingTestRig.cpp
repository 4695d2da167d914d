#include "MappingTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

namespace
{
ParameterDescriptor Named(const std::string& inName, float inDefault = 0.f)
{
    ParameterDescriptor d;
    d.mName = inName;
    d.mDisplayName = inName;
    d.mDefaultValue = ParamValue(inDefault);
    return d;
}

class TableBuilder
{
public:
    explicit TableBuilder(InstrumentParamDesc& inTable) : mTable(inTable) {}

    void Host(ParameterDescriptor inDescriptor)
    {
        mTable.AddDescriptor(std::move(inDescriptor), mHost++);
    }
    void Internal(ParameterDescriptor inDescriptor)
    {
        mTable.AddDescriptor(std::move(inDescriptor), kInternalParamBit | mInternal++);
    }
    void Items(ParameterDescriptor& ioDescriptor, size_t inCount)
    {
        ParamItemList& items = ioDescriptor.AttachNewItemList(mTable);
        for (size_t i = 0; i < inCount; ++i)
            items.mNames.push_back("item" + std::to_string(i));
        ioDescriptor.mIsDiscrete = true;
    }

    InstrumentParamDesc& mTable;
    uint32_t mHost = 0;
    uint32_t mInternal = 0;
};

void BuildTable(InstrumentParamDesc& ioTable, bool inMain)
{
    ioTable.Reserve(64, 12000);
    TableBuilder b(ioTable);
    // Destinations (host parameters).
    for (const char* name : {"Cutoff", "Resonance", "Drive", "Attack", "Release"})
        b.Host(Named(name, 0.5f));
    ParameterDescriptor toggle = Named("Toggle");
    b.Items(toggle, 2);
    b.Host(toggle);
    ParameterDescriptor mode = Named("Mode");
    b.Items(mode, 3);
    b.Host(mode);

    // Reserved parameters.
    b.Internal(Named("MapAssignModeOn"));
    b.Internal(Named("MapControllerTab"));
    ParameterDescriptor edited = Named("Macro Edited");
    b.Items(edited, kRigMacros);
    b.Internal(edited);
    b.Internal(Named("CurrentMapAssignTargetParamId", -1.f));
    ParameterDescriptor announced = Named("MacroAssignedParamIdChanged");
    announced.mDefaultValue = ParamValue::FromData(nullptr, 8);
    b.Internal(announced);
    b.Internal(Named("SplitPointMode"));
    for (const char* name : {"ControllerTabSelect1", "ControllerTabSelect2", "ControllerTabSelect3",
                             "MIDI Assign", "MidiControllerName", "HardwareMappingChanged"})
        b.Internal(Named(name));
    ParameterDescriptor controller = Named("MIDI Controller");
    ParamItemList& names = controller.AttachNewItemList(ioTable);
    names.mNames = {"Generic", "Quillpad 49"};
    b.Internal(controller);

    // Hardware and generic controls with their mapping parameters.
    for (const char* family : {"__HW_Mapped__", "__Mapped__"})
        for (int k = 0; k < kRigControls; ++k)
        {
            ParameterDescriptor control =
                Named(std::string(family[2] == 'H' ? "HwKnob" : "Ctl") + std::to_string(k));
            control.SetMappingFlag(kMappingMappable);
            control.mMappingParam = family + std::to_string(k);
            control.mNbMapping = 1;
            b.Internal(control);
            ParameterDescriptor mapping = Named(family + std::to_string(k));
            mapping.SetMappingFlag(kMappingIsMappingParam);
            b.Internal(mapping);
        }

    if (!inMain)
        return;
    // Macros with their mapping parameters, companions and envelopes.
    for (int m = 1; m <= kRigMacros; ++m)
    {
        const std::string macro = "__Macro" + std::to_string(m);
        const std::string prefix = "Macro" + std::to_string(m);
        ParameterDescriptor knob = Named(macro);
        knob.SetMappingFlag(kMappingMappable);
        knob.mMappingParam = prefix + "_Mapped1";
        knob.mNbMapping = kRigDestinations;
        b.Internal(knob);
        ParameterDescriptor name = Named(macro + "_Name");
        name.SetMappingFlag(kMappingIsMacroNameParam);
        name.mDefaultValue = ParamValue::FromData("", 0);
        b.Internal(name);
        for (int i = 1; i <= kRigDestinations; ++i)
        {
            const std::string n = std::to_string(i);
            ParameterDescriptor mapping = Named(prefix + "_Mapped" + n);
            mapping.SetMappingFlag(kMappingIsMappingParam);
            b.Internal(mapping);
            const std::pair<const char*, uint32_t> companions[] = {
                {"_Amount", kMappingIsAmountParam},
                {"_MinValue", kMappingIsMinValueParam},
                {"_MaxValue", kMappingIsMaxValueParam},
                {"_BaseValue", kMappingIsBaseValueParam},
                {"_TotalValue", kMappingIsTotalValueParam},
            };
            for (const auto& [suffix, flag] : companions)
            {
                ParameterDescriptor companion = Named(prefix + suffix + n);
                companion.SetMappingFlag(flag);
                companion.mMappableParam = macro;
                companion.mMappingIndex = i - 1;
                b.Internal(companion);
            }
            const std::string env = prefix + "_Env" + n;
            ParameterDescriptor last = Named(env + "_LastActivePointIndex");
            last.SetMappingFlag(kMappingIsAmountEnvParam);
            last.mMappableParam = macro;
            b.Items(last, kRigPoints);
            b.Internal(last);
            for (const char* axis : {"_PointX", "_PointY"})
                for (int j = 1; j <= kRigPoints; ++j)
                {
                    ParameterDescriptor point = Named(env + axis + std::to_string(j));
                    point.SetMappingFlag(kMappingIsAmountEnvParam);
                    point.mMappableParam = macro;
                    b.Internal(point);
                }
        }
    }
}
} // namespace

InstrumentParamDesc& RigInstrumentTable(uint32_t inInstrumentId)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       BuildTable(InstrumentParamDescArray::Get().Create(kRigInstrument), true);
                       BuildTable(InstrumentParamDescArray::Get().Create(kRigPartInstrument),
                                  false);
                   });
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
    std::string text = "<rootnode>\n  <param name=\"__HW_Mapped__\" dest_slot=\"current\">\n";
    const char* dests[] = {"Cutoff", "Resonance", "Drive", "Attack", "Release"};
    for (int k = 0; k < 5; ++k)
    {
        text += std::string("    <dest name=\"") + dests[k] + "\"";
        text += k == 1 ? "><layout name=\"Quillpad 49\" param=\"Drive\"/></dest>\n" : "/>\n";
    }
    text += "  </param>\n  <param name=\"__Mapped__\" dest_slot=\"current\">\n";
    for (const char* dest : dests)
        text += std::string("    <dest name=\"") + dest + "\"/>\n";
    text += "    <dest name=\"-\"/>\n  </param>\n</rootnode>\n";
    return text;
}

MappingTestRig::MappingTestRig(const std::string& inMappingFile)
{
    RigInstrumentTable(kRigInstrument);
    if (!inMappingFile.empty())
        mDir.WriteFile("mapping.pref.xml", inMappingFile);
    mParams.SetInstrumentOfSlot(0, kRigInstrument);
    AddInstrumentParams(0, kRigInstrument);
    mMgr = std::make_unique<ParamMappingMgr>(mParams, nullptr, mProxy);
    mMgr->SetResourcesFolder(mDir.Path().string());
    mMgr->SetControllerNames({"Generic", "Quillpad 49"});
    mContext.mPreset.mId.mInstrumentId = kRigInstrument;
}

MappingTestRig::~MappingTestRig()
{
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
    mMgr->InitializeSlot(0, kRigInstrument);
    mMgr->SwapStagingSlot(0);
    mMgr->mReady = true;
    return result;
}

void MappingTestRig::LoadPart(uint32_t inSlot, uint32_t inInstrument)
{
    mParams.SetInstrumentOfSlot(inSlot, inInstrument);
    AddInstrumentParams(inSlot, inInstrument);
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
    if (!value.IsData() || value.GetSize() < 4)
        return -1;
    int32_t number = -1;
    std::memcpy(&number, value.GetBytes(), 4);
    return number;
}
} // namespace Talvesk::Test
