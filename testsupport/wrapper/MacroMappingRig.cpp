/*
 * Builds in code the parameter table of a test instrument and sets up a ParamMappingMgr over fake
 * parameters that mirror it. BuildMacroRigTable adds descriptors through TableBuilder, which
 * numbers them as they arrive, so the order of the calls decides the identifiers. The rig's
 * constructor enters the table's descriptors in slot 0 and creates the manager; Start then
 * initialises it and marks it ready. Id and SetMappingValue reach the parameters by name.
 */
#include "testsupport/wrapper/MacroMappingRig.h"


#include "testsupport/wrapper/InstrumentTables.h"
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

// Numbers parameters from two counters that both start at 0: the first host parameter gets 0, the
// first internal one kInternalParamBit | 0. MacroMappingRig's constructor derives the same
// identifiers from list positions, so the counters must not skip a number.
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
    // Has to run before Host or Internal, which take the descriptor by value: a change to the
    // local one afterwards would not reach the table. An inCount of 3 gives item0, item1 and
    // item2.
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

} // namespace

void BuildMacroRigTable(InstrumentParamDesc& ioTable, bool inWithMacros)
{
    // The full build stays below both figures: 7 host parameters, and 13 reserved + 80 for the
    // controls + 4 * 2558 for the macros = 10325 internal ones.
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
    b.Items(edited, kMacroRigMacros);
    b.Internal(edited);
    b.Internal(Named("CurrentMapAssignTargetParamId", -1.f));
    ParameterDescriptor announced = Named("MacroAssignedParamIdChanged");
    // Replaces the float default that Named has set with a data value of 8 bytes.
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
        for (int k = 0; k < kMacroRigControls; ++k)
        {
            // The third character tells the families apart: 'H' gives HwKnob0 and so on, 'M' gives
            // Ctl0 and so on. HwKnob0 is tied by name to the mapping parameter __HW_Mapped__0
            // added right after it.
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

    // The macros come last, so the parameters above have the same identifiers with and without
    // them.
    if (!inWithMacros)
        return;
    // Macros with their mapping parameters, companions and envelopes.
    for (int m = 1; m <= kMacroRigMacros; ++m)
    {
        const std::string macro = "__Macro" + std::to_string(m);
        const std::string prefix = "Macro" + std::to_string(m);
        ParameterDescriptor knob = Named(macro);
        knob.SetMappingFlag(kMappingMappable);
        // Only the first mapping parameter is named, with the count beside it: __Macro1 points at
        // Macro1_Mapped1 and has 36 of them, up to Macro1_Mapped36.
        knob.mMappingParam = prefix + "_Mapped1";
        knob.mNbMapping = kMacroRigDestinations;
        b.Internal(knob);
        ParameterDescriptor name = Named(macro + "_Name");
        name.SetMappingFlag(kMappingIsMacroNameParam);
        // A name is text, so its default is empty data instead of the float from Named.
        name.mDefaultValue = ParamValue::FromData("", 0);
        b.Internal(name);
        for (int i = 1; i <= kMacroRigDestinations; ++i)
        {
            const std::string n = std::to_string(i);
            ParameterDescriptor mapping = Named(prefix + "_Mapped" + n);
            mapping.SetMappingFlag(kMappingIsMappingParam);
            b.Internal(mapping);
            // Each destination adds 71 parameters: its mapping, these five companions, the last
            // active point and 2 * 32 point coordinates.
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
                // Names count from 1 but the index counts from 0: Macro1_Amount3 has index 2 and
                // refers back to __Macro1.
                companion.mMappingIndex = i - 1;
                b.Internal(companion);
            }
            const std::string env = prefix + "_Env" + n;
            ParameterDescriptor last = Named(env + "_LastActivePointIndex");
            last.SetMappingFlag(kMappingIsAmountEnvParam);
            last.mMappableParam = macro;
            b.Items(last, kMacroRigPoints);
            b.Internal(last);
            for (const char* axis : {"_PointX", "_PointY"})
                for (int j = 1; j <= kMacroRigPoints; ++j)
                {
                    ParameterDescriptor point = Named(env + axis + std::to_string(j));
                    point.SetMappingFlag(kMappingIsAmountEnvParam);
                    point.mMappableParam = macro;
                    b.Internal(point);
                }
        }
    }
}
InstrumentParamDesc& MacroRigInstrumentTable()
{
    return BuiltInstrumentTable(kMacroRigInstrument, [](InstrumentParamDesc& ioTable)
                                { BuildMacroRigTable(ioTable, true); });
}

std::string MacroRigMappingFile()
{
    std::string text = "<rootnode>\n  <param name=\"__HW_Mapped__\" dest_slot=\"current\">\n";
    const char* dests[] = {"Cutoff", "Resonance", "Drive", "Attack", "Release"};
    for (int k = 0; k < 5; ++k)
    {
        text += std::string("    <dest name=\"") + dests[k] + "\"";
        // Resonance alone gets a layout child, which names Drive for the controller "Quillpad 49";
        // the other entries close at once.
        text += k == 1 ? "><layout name=\"Quillpad 49\" param=\"Drive\"/></dest>\n" : "/>\n";
    }
    text += "  </param>\n  <param name=\"__Mapped__\" dest_slot=\"current\">\n";
    for (const char* dest : dests)
        text += std::string("    <dest name=\"") + dest + "\"/>\n";
    // The generic family has a sixth entry, "-", which is not the name of a parameter in the
    // table.
    text += "    <dest name=\"-\"/>\n  </param>\n</rootnode>\n";
    return text;
}

MacroMappingRig::MacroMappingRig(const std::string& inMappingFile)
{
    const InstrumentParamDesc& table = MacroRigInstrumentTable();
    // Written before the manager exists and before Start calls Init, so both find the folder
    // complete.
    if (!inMappingFile.empty())
        mDir.WriteFile("mapping.pref.xml", inMappingFile);
    mParams.SetInstrumentOfSlot(0, kMacroRigInstrument);
    const auto& host = table.GetVstParamDescriptors();
    // Host counted from 0 without gaps, so the position in the list is the parameter's identifier.
    for (uint32_t i = 0; i < host.size(); ++i)
        mParams.AddParam(GlobalParamId(0, i), host[i]);
    const auto& internal = table.GetInternalParamDescriptors();
    for (uint32_t i = 0; i < internal.size(); ++i)
        mParams.AddParam(GlobalParamId(0, i | kInternalParamBit), internal[i]);
    mMgr = std::make_unique<ParamMappingMgr>(mParams, nullptr, mProxy, 68);
    mMgr->SetResourcesFolder(mDir.Path().string());
    mMgr->SetControllerNames({"Generic", "Quillpad 49"});
    mContext.mPreset.mId.mInstrumentId = kMacroRigInstrument;
}

MacroMappingRig::~MacroMappingRig()
{
    // Members die in reverse order of declaration, which would delete mDir, the manager's
    // resources folder, first. The explicit reset ends the manager while the folder and the fakes
    // still exist.
    mMgr.reset();
}

bool MacroMappingRig::Start()
{
    // The caller gets the result of Init alone; the slot steps below run and mReady is set
    // whatever it was.
    const bool result = mMgr->Init(&mContext, kMacroRigInstrument);
    mMgr->InitializeSlot(0, kMacroRigInstrument);
    mMgr->SwapStagingSlot(0);
    mMgr->mReady = true;
    return result;
}

int32_t MacroMappingRig::Id(const std::string& inName) const
{
    const auto [id, found] = GetGlobalParamIdFromName(kMacroRigInstrument, 0, inName);
    return found ? static_cast<int32_t>(id) : -1;
}

void MacroMappingRig::SetMappingValue(const std::string& inName, int32_t inTarget)
{
    // inName has to be in the table: for an unknown name Id gives -1, which the cast turns into
    // identifier 0xFFFFFFFF.
    mParams.SetParamValue(4, static_cast<uint32_t>(Id(inName)), ParamValue::FromData(&inTarget, 4));
}
} // namespace Talvesk::Test
