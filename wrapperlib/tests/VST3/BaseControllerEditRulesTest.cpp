// Edit rules that reach beyond the edited parameter: what a change of the MIDI channel from an
// editor control does to the keys that are held.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <cstring>
#include <string>

namespace Talvesk::WrapperLib::Test
{
namespace
{
// The test rig's instrument plus the 128 keys of the on-screen keyboard.
std::string KeyboardDescription()
{
    // Names count from 1, so KeyboardNote1 is the key at offset 0 and KeyboardNote128 the one at
    // offset 127.
    std::string keys;
    for (int note = 1; note <= 128; ++note)
        keys += "\t\t<param name=\"KeyboardNote" + std::to_string(note) +
                "\" transmittedtoprocessor=\"false\" defaultvalnorm=\"0\" savedinstate=\"false\" "
                "savedinpreset=\"false\"/>\n";
    std::string text = BaseControllerTestRig::kDescription;
    const std::string anchor = "\t</internal>";
    // The keys go in as one block just before the closing tag, which gives them consecutive ids.
    // If the anchor were missing, find would return npos and insert would throw, so a changed rig
    // description shows up at once.
    text.insert(text.find(anchor), keys);
    return text;
}
} // namespace

TEST(BaseControllerEditRulesTest, AnEditorChangeOfTheMidiChannelReleasesTheHeldKeys)
{
    // mCode is the source code passed to SetParamValue along with the channel; mReleased says
    // whether held keys have to drop to 0.
    struct Case
    {
        uint32_t mCode;
        bool mReleased;
    };
    // Only codes above 10 (editor controls, mapping, NRPN) release; 10 itself does not.
    const Case cases[] = {{2, false}, {9, false}, {10, false}, {11, true}, {12, true}, {40, true}};
    // The rig gets a pointer into this string, so it is built outside the loop and outlives each
    // rig.
    const std::string description = KeyboardDescription();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mCode);
        BaseControllerTestRig rig(true, description.c_str());
        BaseController& controller = rig.Initialize();
        const uint32_t first = rig.Id("KeyboardNote1");
        const uint32_t held = rig.Id("KeyboardNote61");
        const uint32_t last = rig.Id("KeyboardNote128");
        const uint32_t up = rig.Id("KeyboardNote10");
        // The keys have to be one unbroken run of ids: key 61 lies 60 behind the first and key 128
        // lies 127 behind it. The last key checks the far end of the run.
        ASSERT_EQ(held, first + 60);
        ASSERT_EQ(last, first + 127);
        ASSERT_TRUE(controller.SetParamValue(1, held, ParamValue(100.f / 127.f)));
        ASSERT_TRUE(controller.SetParamValue(1, last, ParamValue(100.f / 127.f)));
        // Registered after the keys were pressed, so the listener does not hear of the presses
        // themselves.
        ScriptedListener listener;
        controller.RegisterController(up, listener);
        controller.RegisterController(held, listener);

        ASSERT_TRUE(controller.SetParamValue(c.mCode, rig.Id("MIDI Channel"), ParamValue(0.15f)));

        const float expected = c.mReleased ? 0.f : 100.f / 127.f;
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(held), expected);
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(last), expected);
        // A key that was up is left alone: nobody hears of it.
        for (const auto& heard : listener.mHeard)
            EXPECT_NE(heard.mId, up);
        // Two keys are released, but the listener is registered for the held one and the one that
        // was up, not for the last. One notification is therefore the right number.
        EXPECT_EQ(listener.mHeard.size(), c.mReleased ? 1u : 0u);
        if (c.mReleased && !listener.mHeard.empty())
        {
            EXPECT_EQ(listener.mHeard[0].mId, held);
            // The release arrives with source 2 and not with the code of the channel change, so
            // listeners see the same source for 11, 12 and 40.
            EXPECT_EQ(listener.mHeard[0].mSource, 2u);
        }
    }
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerEditRulesTest, AMappingReloadDoesNotMarkThePresetModified)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ParamMappingMgr* mapping = controller.GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    auto* presets = controller.GetPresetManager();
    ASSERT_NE(presets, nullptr);
    const uint32_t cutoff = rig.Id("Cutoff");

    // Starts from a known state, so that a true below can only come from the edit in between.
    presets->SetModified(false);
    // The flag is set by hand to put the controller in the middle of a reload without running one.
    mapping->mReloadRunning = true;
    ASSERT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.7f)));
    // The value is stored as usual; just the modified mark is held back.
    EXPECT_FALSE(presets->IsModified());
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.7f);

    mapping->mReloadRunning = false;
    // The same kind of edit with the same code, but outside a reload, does set the mark. This
    // shows that the flag made the difference and not the code or the parameter.
    ASSERT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.8f)));
    EXPECT_TRUE(presets->IsModified());
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
namespace
{
// The test rig's instrument plus a host-visible mappable control inName driven through
// inMappingParam.
std::string WithMappableControl(const std::string& inName, const std::string& inMappingParam)
{
    // The control is added to a copy of the rig's description. Its mapping_param names the
    // parameter that holds the id of whatever the control drives.
    std::string text = BaseControllerTestRig::kDescription;
    // Host-visible automatable parameters come before the MIDI helpers.
    text.insert(text.find("\t\t<param name=\"VST3_CtrlAllNotesOff\""),
                "\t\t<param name=\"" + inName + "\" processor_paramname=\"" + inName +
                    "\" defaultvalnorm=\"0\" mappable=\"1\" mapping_param=\"" + inMappingParam + "\"/>\n");
    return text;
}

// The test rig's instrument plus a host-visible control that drives whatever its mapping names.
std::string PlainControlDescription()
{
    // The mapping parameter is the family name from the mappings file, "__Mapped__", followed by a
    // number; the tests use the members 1 and 2.
    return WithMappableControl("Knob", "__Mapped__1");
}
constexpr const char* kPlainControlMappings = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <param name="__Mapped__" dest_slot="current">
    <dest name="Cutoff"/>
    <dest name="Resonance"/>
  </param>
</rootnode>
)";

// A mapping parameter stores its target as the raw bytes of a 32-bit id, and -1 stands for no
// target. The size has to stay at 4 bytes, since readers take out that many.
ParamValue IdBytes(int32_t inId)
{
    return ParamValue::FromData(&inId, sizeof(inId));
}

// Puts the kinds of the calls for one parameter into a string in the order they came, so that "be"
// means one begin followed by one end and nothing else. Calls of kind 'r' are left out whatever id
// they carry.
std::string CallsOf(const RecordingComponentHandler& inHandler, uint32_t inId)
{
    std::string kinds;
    for (const auto& call : inHandler.mCalls)
        if (call.mKind != 'r' && call.mId == inId)
            kinds += call.mKind;
    return kinds;
}
} // namespace

TEST(BaseControllerEditRulesTest, APlainControlReachesTheHostThroughTheParameterItDrives)
{
    const std::string description = PlainControlDescription();
    BaseControllerTestRig rig(true, description.c_str());
    // The mappings are written before Initialize, so that they are there when the controller sets
    // itself up.
    rig.WriteResource("mapping.pref.xml", kPlainControlMappings);
    BaseController& controller = rig.Initialize();
    const uint32_t knob = rig.Id("Knob");
    const uint32_t cutoff = rig.Id("Cutoff");
    ParamMappingMgr* mapping = controller.GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    // A precondition for the rest: the mapping manager has to see Knob as a plain source, or the
    // redirection below would not be tested.
    ASSERT_TRUE(mapping->IsPlainSource(static_cast<int32_t>(knob)));
    ASSERT_TRUE(controller.SetParamValue(4, rig.Id("__Mapped__1"),
                                         IdBytes(static_cast<int32_t>(cutoff))));
    ASSERT_EQ(mapping->ResolveSourceTarget(static_cast<int32_t>(knob)),
              static_cast<int32_t>(cutoff));

    // The gesture is the driven parameter's.
    rig.Handler().mCalls.clear();
    controller.BeginEdit(11, knob);
    // Asked between begin and end, because it is during the gesture that the edited parameter has
    // to be Cutoff although the caller named Knob.
    EXPECT_EQ(controller.GetEditedParamId(), static_cast<int32_t>(cutoff));
    controller.EndEdit(11, knob);
    EXPECT_EQ(CallsOf(rig.Handler(), cutoff), "be");
    EXPECT_EQ(CallsOf(rig.Handler(), knob), "");

    // An editor's turn of the control moves the driven parameter, which the host hears of.
    rig.Handler().mCalls.clear();
    ASSERT_TRUE(controller.SetParamValue(11, knob, ParamValue(0.6f)));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.6f);
    EXPECT_EQ(CallsOf(rig.Handler(), knob), "");
    // Looks for at least one 'p' and does not compare the whole string, so the number of value
    // calls is left open.
    EXPECT_NE(CallsOf(rig.Handler(), cutoff).find('p'), std::string::npos);

    // Unmapped, the control's gesture is its own again.
    ASSERT_TRUE(controller.SetParamValue(4, rig.Id("__Mapped__1"), IdBytes(-1)));
    rig.Handler().mCalls.clear();
    controller.BeginEdit(11, knob);
    controller.EndEdit(11, knob);
    EXPECT_EQ(CallsOf(rig.Handler(), knob), "be");
}
TEST(BaseControllerEditRulesTest, APartThatChangesFirstDropsTheMappingsIntoIt)
{
    const std::string description = PlainControlDescription();
    BaseControllerTestRig rig(true, description.c_str());
    rig.WriteResource("mapping.pref.xml", kPlainControlMappings);
    // Another catalogue instrument for the part, described like the main one.
    constexpr uint32_t kPartInstrument = 15;
    // The part's description is stored under the catalogue name of the instrument, and it has to
    // exist before LoadInstrumentInSlot asks for it.
    rig.WriteResource(GetInstrumentFullName(kPartInstrument, false) + ".xml", description);
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.LoadInstrumentInSlot(1, kPartInstrument));
    ASSERT_EQ(controller.GetInstrumentOfSlot(1), kPartInstrument);
    // Ids of a part are its local ids moved up by the stride, once for slot 1. The rig's own
    // Cutoff id can serve as the local id because both instruments use the same description.
    const int32_t partCutoff = static_cast<int32_t>(kSlotParamIdStride + rig.Id("Cutoff"));
    const uint32_t intoPart = rig.Id("__Mapped__1");
    const uint32_t intoMain = rig.Id("__Mapped__2");
    // Reads a stored target back as a number. It gives 0 if there is no data or fewer than 4
    // bytes, which stays different from the -1 of a cleared mapping.
    const auto stored = [&](uint32_t inId)
    {
        const ParamValue value = controller.GetInternalParamData(inId);
        int32_t number = 0;
        if (value.IsData() && value.GetSize() >= 4)
            std::memcpy(&number, value.GetBytes(), 4);
        return number;
    };
    ASSERT_TRUE(controller.SetParamValue(4, intoPart, IdBytes(partCutoff)));
    ASSERT_TRUE(
        controller.SetParamValue(4, intoMain, IdBytes(static_cast<int32_t>(rig.Id("Resonance")))));
    // Proves that the mapping was really stored before the change; otherwise the -1 below could
    // have been there from the start.
    ASSERT_EQ(stored(intoPart), partCutoff);

    // Instrument 15 is replaced in slot 1, so a mapping that points to one of its ids has lost its
    // target. The mapping to Resonance in the main instrument must survive, which shows that the
    // clearing goes by slot.
    ASSERT_TRUE(controller.LoadInstrumentInSlot(1, 0));
    EXPECT_EQ(stored(intoPart), -1);
    EXPECT_EQ(stored(intoMain), static_cast<int32_t>(rig.Id("Resonance")));
}
TEST(BaseControllerEditRulesTest, HostAutomationOfAControlLeavesLaterEditsOfItsTargetRecorded)
{
    const std::string description = PlainControlDescription();
    BaseControllerTestRig rig(true, description.c_str());
    rig.WriteResource("mapping.pref.xml", kPlainControlMappings);
    BaseController& controller = rig.Initialize();
    const uint32_t knob = rig.Id("Knob");
    const uint32_t cutoff = rig.Id("Cutoff");
    ASSERT_TRUE(controller.SetParamValue(4, rig.Id("__Mapped__1"),
                                         IdBytes(static_cast<int32_t>(cutoff))));
    UndoSystem& undo = controller.GetUndo();
    // Taken after the mapping was set, so a step recorded during the setup does not disturb the
    // comparison.
    const int32_t before = undo.GetHistorySize();
    // Code 0 is the host's automation of Knob. It adds no undo step, and it must not leave
    // recording switched off for Cutoff, which the next edit checks.
    ASSERT_TRUE(controller.SetParamValue(0, knob, ParamValue(0.4f)));
    EXPECT_EQ(undo.GetHistorySize(), before);
    // The user's edit of the driven parameter afterwards is an edit like any other.
    ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.7f)));
    EXPECT_EQ(undo.GetHistorySize(), before + 1);
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
namespace
{
// What the edit path hands the engine.
class PushRecordingController : public BaseController
{
public:
    PushRecordingController() : BaseController(::Talvesk::Test::TestProductIdentity()) {}
    // Records the value first and then hands the call on, so the controller behaves as it would
    // without the recorder. A push without a value is passed on but not recorded.
    void PushToProcessor(uint32_t inParamId, const ParamValue* inValue) override
    {
        if (inValue != nullptr)
            mPushed.emplace_back(inParamId, *inValue);
        BaseController::PushToProcessor(inParamId, inValue);
    }
    // The values pushed for inParamId, in order.
    std::vector<float> PushedFloats(uint32_t inParamId) const
    {
        // Pushes for other parameters and values that are not floats are skipped; the order of the
        // rest is kept, repeats included.
        std::vector<float> values;
        for (const auto& [id, value] : mPushed)
            if (id == inParamId && value.IsFloat())
                values.push_back(value.GetFloat());
        return values;
    }
    std::vector<std::pair<uint32_t, ParamValue>> mPushed;
};

PushRecordingController& UsePushRecorder(BaseControllerTestRig& ioRig)
{
    // The factory has to be set before Initialize, which creates the controller. The cast holds
    // because this factory makes nothing but PushRecordingController.
    ioRig.mMakeController = [] { return new PushRecordingController(); };
    return static_cast<PushRecordingController&>(ioRig.Initialize());
}

// The rig's instrument with a voice-count parameter and one that no limiter touches.
std::string LimitedDescription()
{
    std::string text = BaseControllerTestRig::kDescription;
    // Poly has five items, so item k lies at k / 4: Mono at 0, 2 at 0.25, 4 at 0.5, 8 at 0.75 and
    // 16 at 1.
    text.insert(text.find("\t</internal>"),
                "\t\t<param name=\"Poly\" processor_paramname=\"Poly\" defaultvalnorm=\"0\">"
                "<item text=\"Mono\"/><item text=\"2\"/><item text=\"4\"/><item text=\"8\"/>"
                "<item text=\"16\"/></param>\n"
                "\t\t<param name=\"Glide\" processor_paramname=\"Glide\" defaultvalnorm=\"0\"/>\n");
    return text;
}
} // namespace

TEST(BaseControllerEditRulesTest, TheEngineGetsTheLimitersVoiceCountNotTheRequestedOne)
{
    const std::string description = LimitedDescription();
    BaseControllerTestRig rig(true, description.c_str());
    // The limiter has to be on disk before UsePushRecorder, since that call runs Initialize.
    rig.WriteResource("coresynth_actions.xml",
                      "<rootnode><poly_limiter><instrument name=\"" +
                          GetInstrumentFullName(68, true) +
                          "\" poly_param=\"Poly\" max_voices=\"8\"/></poly_limiter></rootnode>");
    PushRecordingController& controller = UsePushRecorder(rig);
    const uint32_t poly = rig.Id("Poly");
    const uint32_t glide = rig.Id("Glide");
    struct Case
    {
        const char* mName;
        uint32_t mParam;
        float mRequested;
        float mPushed;
    };
    // Items Mono, 2, 4, 8, 16: with at most 8 voices a request of 16 (1.0) becomes 8 (3 / 4).
    const Case cases[] = {
        {"16 voices asked, 8 allowed", poly, 1.f, 0.75f},
        {"2 voices asked, within the limit", poly, 0.25f, 0.25f},
        {"8 voices asked, at the limit", poly, 0.75f, 0.75f},
        {"a parameter the limiter leaves alone", glide, 0.9f, 0.9f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Forgets the pushes of the setup and of the case before, so that just this request is
        // judged.
        controller.mPushed.clear();
        ASSERT_TRUE(controller.SetParamValue(11, c.mParam, ParamValue(c.mRequested)));
        // The limiter may refresh the parameter once more: every push carries its value.
        const std::vector<float> pushed = controller.PushedFloats(c.mParam);
        // The loop below would pass without any push at all, so an empty list has to fail first.
        ASSERT_FALSE(pushed.empty());
        for (const float value : pushed)
            EXPECT_FLOAT_EQ(value, c.mPushed);
        // The limit applies on the way to the engine and not to the stored value: after a request
        // for 16 voices the parameter still reads 1 while the engine got 0.75.
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(c.mParam), c.mRequested)
            << "the parameter keeps what was asked";
    }
}

TEST(BaseControllerEditRulesTest, StepValuesTheEngineWritesBackAreNoUndoStepsOfTheirOwn)
{
    // A part instrument whose step sequencer the undo grouping knows.
    constexpr uint32_t kSequencerInstrument = 22;
    std::string description = BaseControllerTestRig::kDescription;
    description.insert(description.find("\t</internal>"),
                       "\t\t<param name=\"ArpSeq_Pitch1\" processor_paramname=\"ArpSeq_Pitch1\" "
                       "defaultvalnorm=\"0\"/>\n");
    // The main instrument keeps the plain description; the step parameter exists in the part
    // alone. Its id is therefore looked up in the part's own descriptors after loading, and not
    // through rig.Id.
    BaseControllerTestRig rig;
    rig.WriteResource(GetInstrumentFullName(kSequencerInstrument, false) + ".xml", description);
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.LoadInstrumentInSlot(1, kSequencerInstrument));
    const auto [local, found] = InstrumentParamDescArray::Get()
                                    .GetInstrumentParamDesc(kSequencerInstrument)
                                    .GetParamIdFromName("ArpSeq_Pitch1");
    ASSERT_TRUE(found);
    const uint32_t step = kSlotParamIdStride + local;
    // Cutoff can still be found through the main instrument, because the part's description is the
    // same text with one parameter added at the end of its internal block.
    const uint32_t partCutoff = kSlotParamIdStride + rig.Id("Cutoff");
    UndoSystem& undo = controller.GetUndo();
    // Loading the part must not have left an undo step, so the counts below start from 0.
    ASSERT_EQ(undo.GetHistorySize(), 0);

    // The engine's write of a step value would open a transaction: it is not recorded.
    ASSERT_TRUE(controller.SetParamValue(3, step, ParamValue(0.4f)));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(step), 0.4f);
    EXPECT_EQ(undo.GetHistorySize(), 0);
    // Any other engine value of the part is recorded as the descriptors allow.
    ASSERT_TRUE(controller.SetParamValue(3, partCutoff, ParamValue(0.6f)));
    EXPECT_EQ(undo.GetHistorySize(), 1);
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
namespace
{
// The rig's instrument plus a control whose own family drives Cutoff in the current slot.
std::string DrivingControlDescription()
{
    // The link is made in both directions: Drive names Drive_Mapped1 as its mapping parameter, and
    // Drive_Mapped1 names Drive as the control it belongs to.
    std::string text = WithMappableControl("Drive", "Drive_Mapped1");
    text.insert(text.find("\t</internal>"),
                "\t\t<param name=\"Drive_Mapped1\" transmittedtoprocessor=\"false\" "
                "is_mapping_param=\"1\" mappable_param=\"Drive\"/>\n");
    return text;
}
// With dest_slot "current" the target is looked for in the slot of the control itself, so a part's
// Drive reaches the part's Cutoff and not the main one.
constexpr const char* kDrivingControlMappings = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <param name="Drive_Mapped" dest_slot="current">
    <dest name="Cutoff"/>
  </param>
</rootnode>
)";
} // namespace

TEST(BaseControllerEditRulesTest, AnEditorLeavesAPartParameterThatAControlDrivesToTheControl)
{
    const std::string description = DrivingControlDescription();
    BaseControllerTestRig rig(true, description.c_str());
    rig.WriteResource("mapping.pref.xml", kDrivingControlMappings);
    constexpr uint32_t kPartInstrument = 15;
    rig.WriteResource(GetInstrumentFullName(kPartInstrument, false) + ".xml", description);
    PushRecordingController& controller = UsePushRecorder(rig);
    ASSERT_TRUE(controller.LoadInstrumentInSlot(1, kPartInstrument));
    const uint32_t partCutoff = kSlotParamIdStride + rig.Id("Cutoff");
    const uint32_t partResonance = kSlotParamIdStride + rig.Id("Resonance");
    // The part's control drives the part's Cutoff.
    ASSERT_TRUE(controller.SetParamValue(2, kSlotParamIdStride + rig.Id("Drive_Mapped1"),
                                         IdBytes(static_cast<int32_t>(rig.Id("Cutoff")))));
    ASSERT_EQ(controller.SourceTargetOf(kSlotParamIdStride + rig.Id("Drive")),
              static_cast<int32_t>(partCutoff));
    // The two parameters differ in just this respect: Cutoff is driven by a control and Resonance
    // is free. The table below depends on it.
    ASSERT_TRUE(controller.IsMacroDestination(partCutoff));
    ASSERT_FALSE(controller.IsMacroDestination(partResonance));
    struct Case
    {
        uint32_t mCode;
        uint32_t mParam;
        bool mPushed;
    };
    // Codes above 10 leave a driven part parameter to what drives it; 10 and below push it.
    const Case cases[] = {
        {11, partCutoff, false},   {12, partCutoff, false}, {40, partCutoff, false},
        {10, partCutoff, true},    {9, partCutoff, true},   {2, partCutoff, true},
        {11, partResonance, true}, {40, partResonance, true},
    };
    // Raised by 0.05 for each case, from 0.15 up to 0.5, so that each edit is a real change and
    // cannot be taken for a repeat of the same value.
    float value = 0.1f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mCode) + (c.mParam == partCutoff ? " driven" : " free"));
        value += 0.05f;
        controller.mPushed.clear();
        ASSERT_TRUE(controller.SetParamValue(c.mCode, c.mParam, ParamValue(value)));
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(c.mParam), value) << "stored in any case";
        // The parameter itself takes the value in all cases; what differs is whether the edit path
        // pushes it. Where it does, it must do so exactly once.
        EXPECT_EQ(controller.PushedFloats(c.mParam).size(), c.mPushed ? 1u : 0u);
    }
}

TEST(BaseControllerEditRulesTest, APartInstrumentsMappingsTakeEffectWhenItLoads)
{
    const std::string description = DrivingControlDescription();
    BaseControllerTestRig rig(true, description.c_str());
    rig.WriteResource("mapping.pref.xml", kDrivingControlMappings);
    constexpr uint32_t kPartInstrument = 15;
    rig.WriteResource(GetInstrumentFullName(kPartInstrument, false) + ".xml", description);
    BaseController& controller = rig.Initialize();
    // The mappings file belongs to all slots here, and nothing is reloaded by hand: loading the
    // part has to be enough for its Drive to work.
    ASSERT_TRUE(controller.LoadInstrumentInSlot(1, kPartInstrument));
    const uint32_t partDrive = kSlotParamIdStride + rig.Id("Drive");
    ASSERT_TRUE(controller.SetParamValue(2, kSlotParamIdStride + rig.Id("Drive_Mapped1"),
                                         IdBytes(static_cast<int32_t>(rig.Id("Cutoff")))));
    // The resolved target has to lie in slot 1 although the stored bytes hold the local id.
    EXPECT_EQ(controller.SourceTargetOf(partDrive),
              static_cast<int32_t>(kSlotParamIdStride + rig.Id("Cutoff")));
    // An editor's turn of the part's control moves the part's Cutoff.
    ASSERT_TRUE(controller.SetParamValue(11, partDrive, ParamValue(0.6f)));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(kSlotParamIdStride + rig.Id("Cutoff")), 0.6f);
}
} // namespace Talvesk::WrapperLib::Test
