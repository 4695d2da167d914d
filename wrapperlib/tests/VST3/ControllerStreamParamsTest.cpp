// A stream parameter holds the handle its stream binding writes. Whatever saving flags its
// description gives, the controller never writes it into a state or a preset, never records an
// edit of it, never shows it to the host, and no state or preset load touches the handle.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "testsupport/MessagePump.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/VST3/PluginStateChunk.h"

#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib::Test
{
namespace
{
using JuceTalveskLib::PresetData;

struct StreamCase
{
    const char* mLabel;
    // The attributes of the stream parameter besides its name, "stream" and "datasize".
    const char* mAttributes;
};

// The combinations a description could give: the defaults (saved everywhere), saving asked for
// outright, nothing saved (the "unsaved" list), reset on load, kept in the preferences file.
const StreamCase kStreamCases[] = {
    {"defaults", "transmittedtoprocessor=\"false\""},
    {"saved explicitly and transmitted",
     "processor_paramname=\"Scope\" savedinstate=\"true\" savedinpreset=\"true\""},
    {"saved nowhere", "transmittedtoprocessor=\"false\" savedinstate=\"false\" "
                      "savedinpreset=\"false\""},
    {"reset on load", "transmittedtoprocessor=\"false\" resetonload=\"1\""},
    {"preferences file", "transmittedtoprocessor=\"false\" savedinpreffile=\"true\""},
};

std::string DescriptionWithStream(const StreamCase& inCase)
{
    std::string text = BaseControllerTestRig::kDescription;
    text.insert(text.find("\t</internal>"), std::string("\t\t<param name=\"Scope\" stream=\"0\" "
                                                        "datasize=\"8\" ") +
                                                inCase.mAttributes + "/>\n");
    return text;
}

ParamValue Bytes8(uint8_t inFirst)
{
    std::array<uint8_t, 8> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(inFirst + i);
    return ParamValue::FromData(bytes.data(), bytes.size());
}

std::vector<uint8_t> DataOf(BaseController& inController, uint32_t inId)
{
    const ParamValue value = inController.GetInternalParamData(inId);
    if (!value.IsData() || value.GetBytes() == nullptr)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(value.GetBytes());
    return {bytes, bytes + value.GetSize()};
}

std::vector<uint8_t> DataOf(const ParamValue& inValue)
{
    const auto* bytes = static_cast<const uint8_t*>(inValue.GetBytes());
    return {bytes, bytes + inValue.GetSize()};
}
} // namespace

TEST(ControllerStreamParamsTest, TheHandleIsNeverSavedUndoneAutomatedOrOverwrittenByALoad)
{
    const ParamValue handle = Bytes8(0x41);
    const ParamValue other = Bytes8(0x90);
    for (const StreamCase& streamCase : kStreamCases)
    {
        SCOPED_TRACE(streamCase.mLabel);
        const std::string description = DescriptionWithStream(streamCase);
        BaseControllerTestRig rig(true, description.c_str());
        BaseController& controller = rig.Initialize();
        const uint32_t scope = rig.Id("Scope");
        const uint32_t mode = rig.Id("Mode");
        ASSERT_NE(scope & kInternalParamBit, 0u);

        // The binding's write, as the engine's value.
        ASSERT_TRUE(controller.SetParamValue(ChangeSource::kEngine, scope, handle));
        ASSERT_EQ(DataOf(controller, scope), DataOf(handle));

        // An edit is no undo step and never reaches the host.
        UndoSystem& undo = controller.GetUndo();
        const int32_t history = undo.GetHistorySize();
        rig.Handler().mCalls.clear();
        for (const uint32_t source :
             {uint32_t(ChangeSource::kUndoable), uint32_t(ChangeSource::kCompleteEdit),
              uint32_t(ChangeSource::kMidiLearned), uint32_t(ChangeSource::kEngine)})
        {
            controller.SetParamValue(source, scope, other);
            controller.SetParamValue(source, scope, handle);
        }
        EXPECT_EQ(undo.GetHistorySize(), history);
        for (const RecordingComponentHandler::Call& call : rig.Handler().mCalls)
            EXPECT_NE(call.mId, scope) << call.mKind;
        // A plain edit beside it is recorded: the history is not simply off.
        ASSERT_TRUE(controller.SetParamValue(ChangeSource::kUndoable, mode, ParamValue(0.75f)));
        EXPECT_EQ(undo.GetHistorySize(), history + 1);

        // The host's list has no entry for it.
        const Steinberg::int32 count = controller.getParameterCount();
        for (Steinberg::int32 i = 0; i < count; ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            ASSERT_EQ(controller.getParameterInfo(i, info), Steinberg::kResultOk);
            EXPECT_NE(info.id, scope);
        }
        const ParameterDescriptor& descriptor = InstrumentParamDescArray::Get()
                                                    .GetInstrumentParamDesc(68)
                                                    .GetDescriptor(scope);
        EXPECT_EQ(descriptor.mHostFlags & kHostAutomatable, 0u);

        // Neither a preset nor the state record takes it; Blob, a data parameter beside it,
        // shows the records do carry data entries.
        JuceTalveskLib::IPresetParamWrapper& wrapper =
            controller.GetPresetManager()->RequirePresetParamWrapper();
        wrapper.SelectPresetParams();
        const PresetData preset = wrapper.GetCurrentState(0);
        EXPECT_EQ(preset.mTextValues.count("Scope"), 0u);
        EXPECT_EQ(preset.mParamValues.count("Scope"), 0u);
        EXPECT_EQ(preset.mTextValues.count("Blob"), 1u);
        wrapper.SelectStateParams();
        const PresetData stateRecord = wrapper.GetCurrentState(0);
        EXPECT_EQ(stateRecord.mTextValues.count("Scope"), 0u);
        EXPECT_EQ(stateRecord.mTextValues.count("Blob"), 1u);

        Steinberg::MemoryStream saved;
        saved.addRef();
        ASSERT_EQ(controller.getState(&saved), Steinberg::kResultOk);
        const std::string chunk(saved.getData(), static_cast<size_t>(saved.getSize()));
        PresetData parsed;
        ASSERT_EQ(PluginStateChunk::Parse(chunk, parsed), StateReadStatus::Read);
        EXPECT_EQ(parsed.mTextValues.count("Scope"), 0u);
        EXPECT_EQ(parsed.mParamValues.count("Scope"), 0u);
        EXPECT_EQ(parsed.mTextValues.count("Blob"), 1u);
        ASSERT_EQ(parsed.mParamValues.count("Mode"), 1u);

        // A preset that does carry bytes under its name (an old or hand-made file) changes
        // nothing, nor does the state coming back.
        PresetData carrying = preset;
        const std::vector<uint8_t> stale = DataOf(other);
        carrying.mTextValues["Scope"] = std::string(stale.begin(), stale.end());
        carrying.mParamValues["Mode"] = 0.25f;
        wrapper.PrepareStateApply();
        EXPECT_TRUE(wrapper.ApplyPreset(carrying, 0, false));
        EXPECT_EQ(DataOf(controller, scope), DataOf(handle));

        ASSERT_TRUE(controller.SetParamValue(ChangeSource::kUndoable, mode, ParamValue(0.5f)));
        Steinberg::MemoryStream back;
        back.addRef();
        back.write(const_cast<char*>(chunk.data()), static_cast<Steinberg::int32>(chunk.size()),
                   nullptr);
        back.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(controller.setState(&back), Steinberg::kResultOk);
        ASSERT_TRUE(::Talvesk::Test::PumpUntil(
            [&] { return controller.GetParamFloatValue(mode) == 0.75f; }));
        EXPECT_EQ(DataOf(controller, scope), DataOf(handle));
    }
}
} // namespace Talvesk::WrapperLib::Test
