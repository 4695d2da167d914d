// A third-generation keyboard of our own over a copy of the bundle's resources: its definition
// (a protocol-3 display, parameter display on), a SysEx screen description and the maker's MIDI
// output library as a fake that records what the port is sent. A browse turn, a preset load and a
// hardware knob move reach the port as screen messages; the turn's release loads later, and the
// knob also moves the editor's knob and writes the editor's hardware info text.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/factory/InstalledDatabase.h"

#include "basictools/modules/SharedLibrary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "testsupport/MessagePump.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <pluginterfaces/gui/iplugview.h>

#include <boost/any.hpp>
#include <boost/signals2.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using Bytes = std::vector<uint8_t>;

constexpr const char* kName = "Meltrix mk3";
// Controller 74 of channel 1 drives the cutoff; the display's data goes out as protocol 3.
constexpr const char* kDefinitions = R"(<rootnode>
  <defaultcontroller name="Meltrix mk3"/>
  <controller name="Meltrix mk3" midiname="Kelvane Control">
    <flags display_values="1"/>
    <action param="Hardware Display" type="lcd" version="3" subcommandid="0x20"/>
  </controller>
  <midiconfig name="Meltrix mk3">
    <assignment controller="74" channel="0" param="KelvaneVCF_Freq"/>
  </midiconfig>
</rootnode>)";
constexpr const char* kScreens = R"(<rootnode><syxcomponents><zq3_browser title="browser">
  <zq3_browse_presets title="presets"/>
  <zq3_popup title="popup" event-type="param-value"/>
</zq3_browser></syxcomponents></rootnode>)";

JuceTalveskLib::PresetData FactoryPreset(const std::string& inName)
{
    std::ifstream file(std::filesystem::path(BuildPaths::kKelvanePresets) / "Kelvane V" /
                           "Factory" / inName,
                       std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(bytes, record);
    return record;
}

bool Contains(const Bytes& inMessage, const std::string& inText)
{
    return std::search(inMessage.begin(), inMessage.end(), inText.begin(), inText.end()) !=
           inMessage.end();
}

class ControllerHardwareTest : public ::testing::Test
{
protected:
    ControllerHardwareTest()
    {
        const auto shared = mRig.DataRoot() / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        const auto library = shared / "quorlis.so";
        std::filesystem::create_symlink(BuildPaths::kFakeMidiOutputComplete, library);
        EXPECT_TRUE(mFake.LoadLib(library.string())) << mFake.GetErrorText();
        mFake.GetFunction<void (*)()>("FakeQuorlis_Reset")();
        mRig.WriteResource("controllers/controllers.prefmidi.xml", kDefinitions);
        mRig.WriteResource(std::string("controllers/browser/") + kName + "-generated.xml",
                           kScreens);
    }
    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> messages;
        const int32_t count = mFake.GetFunction<int32_t (*)()>("FakeQuorlis_SentCount")();
        const auto read =
            mFake.GetFunction<int32_t (*)(int32_t, uint8_t*, int32_t)>("FakeQuorlis_Sent");
        for (int32_t i = 0; i < count; ++i)
        {
            Bytes bytes(1024);
            bytes.resize(static_cast<size_t>(read(i, bytes.data(), 1024)));
            messages.push_back(bytes);
        }
        return messages;
    }
    // A frame at the port, after the first inFrom, whose data holds inText.
    bool SentText(const std::string& inText, size_t inFrom) const
    {
        const auto sent = Sent();
        return std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(std::min(inFrom, sent.size())),
                           sent.end(), [&](const Bytes& inMessage)
                           { return inMessage.front() == 0xF0 && inMessage.back() == 0xF7 &&
                                    Contains(inMessage, inText); });
    }

    // The initialized controller with its port open and its SysEx screens built.
    Steinberg::IPtr<KelvaneController> Connected()
    {
        auto controller = mRig.MakeInitializedController();
        WrapperLib::OutputMidiManager* output = controller->GetOutputMidiManager();
        EXPECT_EQ(output->GetCurrentControllerName(), kName);
        // No MIDI device exists here: the first port opens as a device selection would.
        EXPECT_EQ(output->SetMidiOutput(output->GetCurrentController(), "", "Kelvane Control", 0),
                  WrapperLib::OutputMidiManager::kPortOpened);
        EXPECT_TRUE(Talvesk::Test::PumpUntil(
            [&] { return controller->GetHardwareManager()->GetControllerBrowser() != nullptr; }))
            << "the SysEx screens were built";
        return controller;
    }

    ControllerTestRig mRig;
    SharedLibrary mFake;
};

// The road of one browse turn over the installed library: the browsed preset's screen reaches
// the port framed, and the encoder's release loads it 300 ms later.
TEST_F(ControllerHardwareTest, ABrowseTurnReachesThePortAndTheReleaseLoadsLater)
{
    ASSERT_TRUE(FactoryTest::InstallIntoDataRoot(mRig.DataRoot()));
    auto controller = Connected();
    ASSERT_TRUE(FactoryTest::WaitForPopulation(mRig.DataRoot() / "Talvesk" / "Presets" / "db.db3"));
    WrapperLib::OutputHWManager* hardware = controller->GetHardwareManager();
    ASSERT_NE(hardware->GetControllerBrowser(), nullptr);
    WrapperLib::PresetManager* presets = controller->GetPresetManagerObject();

    const std::string loaded = presets->GetCurrentPresetPath();
    ASSERT_FALSE(loaded.empty());
    auto* browser = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
        &presets->GetPresetBrowserController());
    ASSERT_NE(browser, nullptr);
    // The browser view never opened: the turn itself fills the list it browses.
    const size_t before = Sent().size();
    EXPECT_TRUE(hardware->OnBrowseTurn(1, 0.f));
    ASSERT_GT(browser->GetModel().GetResults().size(), 1u);
    // The browser's pick, whose screen reaches the port framed.
    const JuceTalveskLib::PresetBrowserModel& model = browser->GetModel();
    ASSERT_GE(model.GetPendingIndex(), 0);
    const std::string browsed =
        model.GetResults().at(static_cast<size_t>(model.GetPendingIndex())).mId.mName;
    ASSERT_FALSE(browsed.empty());
    EXPECT_TRUE(Talvesk::Test::PumpUntil([&] { return SentText(browsed, before); })) << browsed;
    EXPECT_TRUE(hardware->OnBrowseClick(true));
    EXPECT_TRUE(hardware->OnBrowseClick(false));
    EXPECT_EQ(presets->GetCurrentPresetPath(), loaded) << "not before the delay";
    ASSERT_TRUE(Talvesk::Test::PumpUntil(
        [&] { return presets->GetCurrentPresetPath() != loaded; }));
    EXPECT_EQ(presets->GetCurrentPreset().mId.mName, browsed);

    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

TEST_F(ControllerHardwareTest, APresetLoadAndAKnobMoveReachThePortAndTheEditor)
{
    auto controller = Connected();
    WrapperLib::OutputHWManager* hardware = controller->GetHardwareManager();
    ASSERT_NE(hardware->GetControllerBrowser(), nullptr);

    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::ZudadUIBuilder* editor = controller->GetSlotUIBuilders()->mBuilders[0].get();
    ASSERT_NE(editor, nullptr);
    UI::SmartComponent* info = editor->FindComponentByName("Hardware Info Text");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetText(), "");

    // A preset load shows the preset's name screen.
    const JuceTalveskLib::PresetData preset = FactoryPreset("Pads/Hall Pad");
    ASSERT_EQ(preset.mId.mName, "Hall Pad");
    size_t before = Sent().size();
    JuceTalveskLib::PresetLoadRequest request;
    request.mPath = preset.mId.mName;
    ASSERT_TRUE(controller->GetPresetManagerObject()->LoadPreset(preset, request));
    EXPECT_TRUE(Talvesk::Test::PumpUntil([&] { return SentText("Hall Pad", before); }));

    // The hardware knob: controller 74 on channel 1 at full scale.
    auto* knob = dynamic_cast<UI::IViewControlled*>(
        editor->FindComponentByName("Filter KelvaneVCF_Freq Knob"));
    ASSERT_NE(knob, nullptr);
    const int32_t cutoff = knob->GetParamIdFromIdx(0);
    ASSERT_GE(cutoff, 0);
    const std::string cutoffName = knob->GetParamDisplayName(cutoff);
    before = Sent().size();
    const auto helper = static_cast<Steinberg::Vst::ParamID>(
        controller->GetMainInstrumentParamDesc()->GetFirstMIDICCHelperVstIndex() + 74);
    ASSERT_EQ(controller->setParamNormalized(helper, 1.0), Steinberg::kResultOk);
    EXPECT_TRUE(Talvesk::Test::PumpUntil([&] { return knob->GetParamValueAsText(cutoff) == "1.000000"; }))
        << "the editor's knob follows";
    EXPECT_TRUE(Talvesk::Test::PumpUntil([&] { return SentText(cutoffName, before); }))
        << "the parameter screen names " << cutoffName;
    // The editor's text follows at the display's refresh.
    EXPECT_TRUE(Talvesk::Test::PumpUntil([&] { return !info->GetText().empty(); }));
    const std::string shown = info->GetText();
    EXPECT_EQ(shown.rfind(cutoffName + " ", 0), 0u) << shown;
    EXPECT_GT(shown.size(), cutoffName.size() + 1) << "with its value text";

    // The display's end clears the editor's text.
    hardware->timerCallback(WrapperLib::OutputHWManager::kTimerParamDisplayEnd);
    EXPECT_EQ(info->GetText(), "");

    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}

// A named slot of the controller browser, as a connection of the description calls it.
template <typename Sig>
UI::SlotFunction<Sig> BrowserSlot(WrapperLib::MidiControllerBrowser& inBrowser, const char* inName)
{
    UI::SignalSlotEntry entry;
    EXPECT_TRUE(inBrowser.GetSlot(inName, entry)) << inName;
    return boost::any_cast<UI::SlotFunction<Sig>>(entry.mValue);
}

// The slots of the controller browser that the product itself answers: the category buttons
// open the preset browser's filter columns, the like button marks the loaded preset in the
// library, the liked button opens the browser view's liked page, and a part that does not exist
// is refused with its message.
TEST_F(ControllerHardwareTest, TheControllerBrowsersSlotsReachTheProductsPresetBrowser)
{
    ASSERT_TRUE(FactoryTest::InstallIntoDataRoot(mRig.DataRoot()));
    auto controller = Connected();
    ASSERT_TRUE(FactoryTest::WaitForPopulation(mRig.DataRoot() / "Talvesk" / "Presets" / "db.db3"));
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::MidiControllerBrowser* root =
        controller->GetHardwareManager()->GetControllerBrowser();
    ASSERT_NE(root, nullptr);
    WrapperLib::PresetManager* presets = controller->GetPresetManagerObject();
    auto* browser = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
        &presets->GetPresetBrowserController());
    ASSERT_NE(browser, nullptr);

    using JuceTalveskLib::BrowseNode;
    const std::pair<const char*, int32_t> filters[] = {
        {"OpenTypesFilter", BrowseNode::kTypes},
        {"OpenGenresFilter", BrowseNode::kCharacteristics},
        {"OpenBanksFilter", BrowseNode::kBanks}};
    for (const auto& [slot, kind] : filters)
    {
        BrowserSlot<void()>(*root, slot)();
        // The column's node, or the list below it that a column of one value descends to.
        const BrowseNode* opened = browser->GetBrowseCursor();
        while (opened != nullptr && opened->mKind != kind)
            opened = opened->mParent;
        EXPECT_NE(opened, nullptr) << slot;
        EXPECT_EQ(opened != nullptr ? opened->mParent : nullptr, &browser->GetBrowseRoot())
            << slot;
        if (kind == BrowseNode::kCharacteristics)
        {
            EXPECT_EQ(browser->GetCharacteristicsColumn().GetCurrentType(), "Genres");
        }
    }

    // One instrument: the browser has no instruments column to open, and says so.
    const size_t missing = mRig.Log().Matching(": Subvisitable not found - 0").size();
    BrowserSlot<void()>(*root, "OpenInstrumentsFilter")();
    EXPECT_EQ(mRig.Log().Matching(": Subvisitable not found - 0").size(), missing + 1);

    const std::string loaded = presets->GetCurrentPresetPath();
    ASSERT_FALSE(loaded.empty());
    const bool liked = browser->GetPresetIdFromPath(loaded).mIsFavorite;
    BrowserSlot<void()>(*root, "LikeHighlightedPreset")();
    EXPECT_NE(browser->GetPresetIdFromPath(loaded).mIsFavorite, liked);

    int likedPages = 0;
    UI::SignalSlotEntry page;
    ASSERT_NE(browser->GetBrowserComponent(), nullptr);
    ASSERT_TRUE(browser->GetBrowserComponent()->GetSignal("OpenGuiPageLiked", page));
    const boost::signals2::scoped_connection counting =
        boost::any_cast<UI::Signal<void()>*>(page.mValue)->connect([&] { ++likedPages; });
    BrowserSlot<void(int)>(*root, "SetLikedFilter")(1);
    EXPECT_EQ(likedPages, 1);

    BrowserSlot<void(int)>(*root, "RemoveInstrumentFromSlot")(0);
    EXPECT_EQ(mRig.Log()
                  .Matching("OutputHWManager - Trying to remove a slot that does not exists : 0")
                  .size(),
              1u);

    view->release();
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
