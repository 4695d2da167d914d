// The sample views through the built bundle: the product controller over a copy of the bundle's
// resources whose description gains sample parameters and whose actions file declares a samples
// manager, an editor naming every sample element, and a click in the sample list that reaches
// the memory, the viewer, the markers and the rulers.
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"
#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"
#include "jucetalvesklib/src/widgets/samples/NewSampleBrowser.h"
#include "jucetalvesklib/src/widgets/samples/SampleColumns.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "testsupport/MessagePump.h"
#include "wrapperlib/src/VST3/ActionsFile.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <rapidxml/rapidxml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
namespace UI = JuceTalveskLib::DeclarativeUI;
namespace W = JuceTalveskLib::Widgets;
// An instrument that uses samples.
constexpr int32_t kSampleInstrument = 69;

// A 16-bit PCM WAV: left a full-scale square of 100 frames, right silent.
void WriteSquareStereoWav(const fs::path& inPath, uint32_t inFrames, uint32_t inRate)
{
    // Samples are interleaved, left then right, so 48000 frames give 96000 values.
    std::vector<int16_t> frames;
    for (uint32_t i = 0; i < inFrames; ++i)
    {
        // Frames 0 to 49 are at 26000 and frames 50 to 99 at -26000, then the pattern repeats: one
        // period is 100 frames.
        frames.push_back((i / 50) % 2 == 0 ? 26000 : -26000);
        frames.push_back(0);
    }
    // WAV fields are little-endian, so the value is written lowest byte first by shifting,
    // whatever the byte order of the machine. 48000 is 0xBB80 and comes out as 80 BB 00 00.
    const auto put32 = [](std::string& ioText, uint32_t inValue)
    {
        for (int i = 0; i < 4; ++i)
            ioText.push_back(static_cast<char>((inValue >> (8 * i)) & 0xff));
    };
    // Also used for the samples, whose negative values arrive as their unsigned 16-bit pattern:
    // -26000 becomes 0x9A70 and is written as 70 9A.
    const auto put16 = [](std::string& ioText, uint16_t inValue)
    {
        ioText.push_back(static_cast<char>(inValue & 0xff));
        ioText.push_back(static_cast<char>(inValue >> 8));
    };
    // Two bytes a value: 48000 frames make 96000 values and 192000 bytes.
    const uint32_t dataSize = static_cast<uint32_t>(frames.size() * 2);
    std::string text = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with
    // its header, 8 of the data chunk's header, then the samples. For 192000 bytes of data that is
    // 192036.
    put32(text, 36 + dataSize);
    text += "WAVEfmt ";
    // The size of the format chunk's body; the six fields up to the bit depth add up to these 16
    // bytes and must keep this order.
    put32(text, 16);
    put16(text, 1);
    put16(text, 2);
    put32(text, inRate);
    // Bytes a second: a frame is two channels of two bytes, so 48000 frames a second make 192000.
    put32(text, inRate * 4);
    // The size of a whole frame in bytes, followed by the bits of a single sample.
    put16(text, 4);
    put16(text, 16);
    text += "data";
    put32(text, dataSize);
    for (const int16_t value : frames)
        put16(text, static_cast<uint16_t>(value));
    // An output stream does not create missing folders, so the bank's folder has to exist before
    // the file is opened.
    fs::create_directories(inPath.parent_path());
    // Binary mode keeps sample bytes that happen to equal a newline from being translated. The
    // stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a reader can look for it.
    std::ofstream(inPath, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Reads the file as it stands, byte for byte. A file that cannot be opened gives an empty string,
// which AddSampleParams then catches when it finds no tag in it.
std::string ReadSampleBundleText(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Used in two ways: one test writes it into the actions file, the other parses it and builds the
// manager directly. The two names it holds must match parameters that AddSampleParams adds.
constexpr const char* kSamplesManagerElement =
    R"(<samplesmanager extension=".wav"><sample param="SampleFile1" processor_param="SampleEngineFile1"/></samplesmanager>)";

// The bundle's description with two sample path parameters and three marker parameters, none
// sent to the engine.
void AddSampleParams(ControllerTestRig& ioRig)
{
    // The folder is joined to the name as plain text, so it has to end in a separator. The helper
    // must run before a controller is initialized over the rig, or the parameters come too late.
    const fs::path file = ioRig.ResourcesFolder() + "kelvane_vst3.xml";
    std::string text = ReadSampleBundleText(file);
    const size_t at = text.find("<internal>");
    // A fatal assertion in a helper leaves just the helper: the description stays unwritten and
    // the calling test carries on with a recorded failure.
    ASSERT_NE(at, std::string::npos);
    // The new parameters go directly behind the first opening tag, ahead of the ones already
    // there. The length of the tag is added because find gives the position where it starts.
    text.insert(at + std::string("<internal>").size(),
                R"(
		<param name="SampleFile1" datasize="1024" variablesize="1" transmittedtoprocessor="0"/>
		<param name="SampleEngineFile1" datasize="256" transmittedtoprocessor="0"/>
		<param name="SampleStart1" defaultvalnorm="0" transmittedtoprocessor="0"/>
		<param name="SampleLoopStart1" defaultvalnorm="0.25" transmittedtoprocessor="0"/>
		<param name="SampleLoopEnd1" defaultvalnorm="0.75" transmittedtoprocessor="0"/>)");
    // Writing under the same name replaces the description in the rig's resources.
    ioRig.WriteResource("kelvane_vst3.xml", text);
}

std::string SampleColumnXml(const std::string& inElement, const std::string& inName, int inX, int inY)
{
    // The position belongs to the zoomable wrapper, and the list inside sits at its origin. The
    // wrapper's title gets a "Z" in front, so "Explorer" is wrapped by "ZExplorer", the name the
    // test looks for; attached_comp must repeat the inner title exactly.
    return "<zoomablecomponent title='Z" + inName + "' x='" + std::to_string(inX) + "' y='" + std::to_string(inY) +
           "' w='150' h='200' attached_comp='" + inName + "'><" + inElement + " title='" + inName +
           "' x='0' y='0' w='150' h='200' item-height='24' bg-color-selected='ff3050a0' text-color='ffd0d0d0' "
           "text-color-selected='ffffffff' fontsize='13' text-x='6'/></zoomablecomponent>";
}

// Every sample element, the viewer's length and zoom connected to the markers and the rulers.
std::string SampleEditor()
{
    // The first literal is made a std::string so that the columns can be joined on with +. The
    // viewer and the bars name the memory by its index 1, and the browsers' parts carry their
    // browser's title as a prefix, "SB_" or "OldSB_". A title changed here has to change in the
    // test's lookups too.
    return std::string(R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="1200" h="800"/></resolutions>
  <sharedcomponents>
    <multi_sample_memory title="Memory" memory-index="1">
      <multiple_params title="sample-path-1" param="SampleEngineFile1"/>
    </multi_sample_memory>
  </sharedcomponents>
  <components x="0" y="0" w="1200" h="800">
    <message-popup title="MessagePopup" x="400" y="300" w="420" h="200" close-on-click="1">
      <label title="MessagePopup Title" x="16" y="12" w="364" h="20"/>
      <label title="MessagePopup Title Icon" x="384" y="12" w="20" h="20"/>
      <label title="MessagePopup Message" x="16" y="44" w="388" h="100"/>
      <ibutton title="MessagePopup Buttons 1" x="74" y="160" w="100" h="26"/>
      <ibutton title="MessagePopup Buttons 2" x="184" y="160" w="100" h="26"/>
      <ibutton title="MessagePopup Buttons 3" x="294" y="160" w="100" h="26"/>
    </message-popup>
    <sampleviewer title="Viewer" x="0" y="0" w="400" h="100" memory-index="1" listen-slot="0" curve-color="ffff0000"/>
    <discretesampleviewer title="Bars" x="0" y="100" w="400" h="60" memory-index="1" listen-slot="all" bar-width="8" bar-padding="2"/>
    <samplewaveformviewer title="Wave" x="0" y="160" w="400" h="60" param="SampleEngineFile1" curve-color="ffffffff"/>
    <waveformdisplay title="Shape" x="0" y="220" w="100" h="40">
      <multiple_params title="WaveForm" param="SampleStart1"/><multiple_params title="Phase" param="SampleLoopStart1"/>
    </waveformdisplay>
    <samplemarker title="Markers" x="0" y="0" w="400" h="100" min-loop-w="64">
      <multiple_params title="Sample Start" param="SampleStart1"/>
      <multiple_params title="Loop Start" param="SampleLoopStart1"/>
      <multiple_params title="Loop End" param="SampleLoopEnd1"/>
    </samplemarker>
    <zoomruler title="ZoomRuler" x="0" y="270" w="400" h="20" max-value="1"/>
    <timeruler title="TimeRuler" x="0" y="290" w="400" h="30" max_time="1" ruler_height="10"/>
    <syncedtimeruler title="SyncedRuler" x="0" y="320" w="400" h="30" ruler_height="10" length="64" resolution="16"/>
    <newsamplebrowser title="SB" x="420" y="0" w="300" h="240" default-bank="Drums" default-user-bank="My Samples">
      <multiple_params title="sample-path-1" param="SampleEngineFile1"/>
)") + SampleColumnXml("newsamplebanklist", "SB_FactoryBankList", 0, 0) +
           SampleColumnXml("newsamplebanklist", "SB_UserBankList", 0, 0) + SampleColumnXml("newsamplelist", "SB_SampleList", 150, 0) +
           R"(
      <smartcomponent title="SB_Close" x="0" y="210" w="20" h="20"/>
      <smartcomponent title="SB_ImportFolder" x="20" y="210" w="20" h="20"/>
      <smartcomponent title="SB_ImportSample" x="40" y="210" w="20" h="20"/>
    </newsamplebrowser>
    <samplebrowser title="OldSB" x="740" y="0" w="300" h="240">
      <multiple_params title="sample-path-1" param="SampleEngineFile1"/>
)" + SampleColumnXml("samplebanklist", "OldSB_FactoryBankList", 0, 0) +
           SampleColumnXml("samplelist", "OldSB_SampleList", 150, 0) + R"(
      <smartcomponent title="OldSB_Close" x="0" y="210" w="20" h="20"/>
    </samplebrowser>
)" + SampleColumnXml("samplefolderexplorer", "Explorer", 740, 300) +
           R"(
  </components>
  <actions>
    <connect signal="SampleLength" src="Viewer" slot="SampleLength" dest="Markers"/>
    <connect signal="LengthChanged" src="Viewer" slot="SetMaxValue" dest="TimeRuler"/>
  </actions>
</rootnode>)";
}

// Builds the event by hand, so the handler can be called without a real pointer. Press and current
// position are the same point and the click count is 1, which makes it a single click without a
// drag or modifier keys.
juce::MouseEvent SampleListClick(juce::Component& inComponent)
{
    const juce::Time now;
    const juce::Point<float> at(2.0f, 2.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &inComponent, &inComponent, now, at, now, 1, false);
}

// Kelvane's own identifier is not among the instruments that use samples: the actions file's
// samples manager is refused with the message that says so, and logged.
TEST(SampleViewsBundleTest, TheProductRefusesASamplesManagerForItsOwnInstrument)
{
    // Both resources are written before the controller is initialized, because initialize is where
    // the description and the actions are read and where the refusal gets logged.
    ControllerTestRig rig;
    AddSampleParams(rig);
    rig.WriteResource("kelvane_vst3_actions.xml",
                      std::string("<rootnode syntax_version=\"1\">") + kSamplesManagerElement + "</rootnode>");
    auto controller = rig.MakeController();
    controller->LocateDescriptionFiles("kelvane_vst3");
    controller->initialize(rig.HostContext());
    EXPECT_FALSE(rig.Log()
                     .Matching("kelvane_vst3_actions.xml not read: [SamplesManager] You need to add the current "
                               "instrumentId to `JuceTalveskLib::UsesSamples`")
                     .empty());
    WrapperLib::SlotActions* actions = controller->GetSlotActionsOf(0, 0);
    // Either outcome counts as a refusal: the slot has no actions at all, or it has actions that
    // hold no samples manager.
    EXPECT_TRUE(actions == nullptr || actions->mSamplesManager == nullptr);
    controller->terminate();
}

// The bundle's builder with a samples manager in the slot's actions: a click in the browser's
// sample list writes the path, the memory decodes the file through the sound-file library, and
// the viewer, the markers and the time ruler take its length.
TEST(SampleViewsBundleTest, AClickInTheSampleListLoadsTheSampleIntoEveryView)
{
    ControllerTestRig rig;
    // The order matters from here on: parameters and editor description first, then the sample
    // files, then the controller, then the samples manager, and the editor last, so that each step
    // finds what it reads.
    AddSampleParams(rig);
    rig.WriteResource("kelvane_vst3_gui.xml", SampleEditor());
    // The folder is asked for by the sample instrument's name, since the manager below is created
    // for that instrument too. An empty result would turn the paths below into relative ones,
    // hence the assertion before anything is written.
    const fs::path root = WrapperLib::GetSamplesFolder(GetInstrumentFullName(kSampleInstrument, true));
    ASSERT_FALSE(root.empty());
    const fs::path wav = root / "Factory" / "Drums" / "Square.wav";
    // One second of sound: 48000 frames at 48000 a second. "Drums" is the bank that the editor's
    // browser names as its default.
    WriteSquareStereoWav(wav, 48000, 48000);
    // A second file of a different length, 4800 frames, lets the frame count tell which of the two
    // was loaded.
    WriteSquareStereoWav(root / "Factory" / "Drums" / "Other.wav", 4800, 48000);

    auto controller = rig.MakeInitializedController();
    // The manager the slot's actions would hold had the actions file declared it for an
    // instrument that uses samples.
    WrapperLib::SlotActions* actions = controller->GetSlotActionsOf(0, 0);
    // Asserted because the manager is stored into this object; the other test accepts a slot
    // without actions.
    ASSERT_NE(actions, nullptr);
    // rapidxml parses in place: it writes terminators into the text and its nodes point into it.
    // It therefore needs a writable copy of the constant, and that copy must live as long as the
    // document does.
    std::string element = kSamplesManagerElement;
    rapidxml::xml_document<char> document;
    document.parse<0>(element.data());
    // The instrument is passed explicitly, so the manager is created for 69 and not for the
    // product's own identifier. It is in place before the editor is built below.
    actions->mSamplesManager.reset(WrapperLib::SamplesManager::Create(
        document.first_node(), WrapperLib::ParamIdResolver::ForSlot(*controller, 0), controller.get(), nullptr,
        static_cast<uint32_t>(kSampleInstrument)));
    std::vector<std::string> boxes;
    Steinberg::IPlugView* view = nullptr;
    BundleEditor::OnMessageThread([&] { OpenBuiltEditor(*controller, boxes, view); });
    // The builder's last error is printed because a missing view alone does not tell which element
    // of the description failed.
    ASSERT_NE(view, nullptr) << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    EXPECT_EQ(controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError(), "");
    EXPECT_TRUE(boxes.empty());
    WrapperLib::ZudadViewComp* ui = controller->GetRootViewComp();
    auto find = [&](const std::string& inName) { return ui->GetChild(inName, true); };
    for (const char* name : {"Viewer", "Bars", "Wave", "Shape", "Markers", "ZoomRuler", "TimeRuler", "SyncedRuler",
                             "SB", "OldSB", "ZExplorer"})
        EXPECT_NE(find(name), nullptr) << name;

    auto* browser = dynamic_cast<W::NewSampleBrowser*>(find("SB"));
    ASSERT_NE(browser, nullptr);
    BundleEditor::OnMessageThread(
        [&]
        {
            // The browser is shown before its list is read, as a user would open it before
            // choosing.
            browser->Show();
            W::NewSampleList& list = *browser->GetSampleList();
            ASSERT_EQ(list.GetItems().size(), 2u);
            // "Other" comes before "Square" in the list, so the second item is the file the rest
            // of the test expects.
            auto& square = *list.GetItems()[1];
            list.onSmartComponentClicked(square, SampleListClick(square));
        });
    // Paths are compared as text, so the expected one is put into the form with forward slashes.
    const std::string expected = wav.generic_string();
    auto* viewer = dynamic_cast<W::SampleViewer*>(find("Viewer"));
    auto* markers = dynamic_cast<W::SampleMarker*>(find("Markers"));
    auto* ruler = dynamic_cast<W::TimeRuler*>(find("TimeRuler"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(markers, nullptr);
    ASSERT_NE(ruler, nullptr);
    // The sample may arrive after the click has returned, so the message loop is pumped until it
    // is there. The condition tests the memory and the sample for null before it reads the frame
    // count, and so can be polled while nothing is loaded yet.
    EXPECT_TRUE(::Talvesk::Test::PumpUntil(
        [&]
        {
            const W::MultiSampleMemory* memory = viewer->GetMemory();
            return memory != nullptr && memory->GetSamplePath(0) == expected && memory->GetSample(0) != nullptr &&
                   memory->GetSample(0)->mFrameCount == 48000;
        }));
    BundleEditor::OnMessageThread(
        [&]
        {
            // The render's first step: one column a pixel for each channel.
            viewer->PrepareShapes();
            // The viewer is 400 wide in the description, which gives 400 columns, and 48000 frames
            // over 400 columns are 120 frames in each.
            EXPECT_EQ(viewer->GetColumns()[0].size(), 400u);
            EXPECT_EQ(viewer->GetColumns()[1].size(), 400u);
            // 120 frames a column span the left square's both levels; the right channel is silent.
            for (const size_t i : {size_t{0}, size_t{200}, size_t{399}})
            {
                // 16-bit values are scaled by 32768, so the peak is 26000 / 32768, about 0.7935.
                // The first, a middle and the last column are sampled; the last covers frames
                // 47880 to 47999, so the shape reaches the end of the file.
                EXPECT_NEAR(viewer->GetColumns()[0][i].mMax, 26000.0f / 32768.0f, 1e-4f) << i;
                EXPECT_NEAR(viewer->GetColumns()[0][i].mMin, -26000.0f / 32768.0f, 1e-4f) << i;
                // Exact comparison is right here: samples of zero stay zero when scaled, and
                // anything else would mean that the left channel had leaked into the right.
                EXPECT_EQ(viewer->GetColumns()[1][i].mMax, 0.0f) << i;
                EXPECT_EQ(viewer->GetColumns()[1][i].mMin, 0.0f) << i;
            }
            EXPECT_EQ(viewer->GetZoomStart(), 0.0);
            EXPECT_EQ(viewer->GetZoomEnd(), 1.0);
            EXPECT_EQ(browser->GetModel().GetCurrentSamplePath(), expected);
            // 64 frames of 48000.
            EXPECT_NEAR(markers->GetMinLoopWidth(), 64.0f / 48000.0f, 1e-6f);
            // 48000 frames at 48000 a second last one second.
            EXPECT_FLOAT_EQ(ruler->GetMaxTime(), 1.0f);
        });
    // The test owns the view it was given, and lets go of it before it terminates the controller
    // that the view was opened from.
    view->release();
    controller->terminate();
}
} // namespace
} // namespace Talvesk::Kelvane
