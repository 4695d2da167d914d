// The store through the controller core over the built bundle: a product controller whose store
// and preview hooks answer true gets the store's browser controller and a preview player, opens
// an editor naming the five store elements, installs a staged pack whose presets then load, and
// hands the pack's demo song to the player; the product's own answers give the plain browser.
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "wrapperlib/src/GUI/ZudadEditorContent.h"
#include "wrapperlib/src/Remote/StreamingPreviewPlayer.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
namespace Lib = JuceTalveskLib;

// Differs from the product's controller in these two answers alone, so whatever the tests see
// beyond the plain browser follows from them. The answers are virtual and already hold when
// initialize is called.
class StoreProductController : public KelvaneController
{
public:
    bool IsStoreBrowser() const override { return true; }
    bool SupportsAudioPreview() const override { return true; }
};

// Shared by the list's header and its body so that both are drawn with the same fonts, padding and
// colours. The pieces are joined by the compiler, so each but the last needs its trailing space to
// keep the attributes apart.
constexpr const char* kListStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' padding-x='0' "
    "bg-hover-color='FF303030' bg-active-color='FF3A7BD5' text-hover-color='FFFFFFFF' "
    "text-active-color='FFFFFFFF' text-color-grey='FF909090'";

// The store view with its pack page, preset list and header and the three pack lists.
std::string StoreEditor()
{
    // The titles are what the tests search for, so they must stay as they are. The three popups
    // sit inside the store's element, which lets the Escape test check that the store hides them.
    return std::string(R"(<rootnode syntax_version="2">
  <constants>
    <string name="STORE_FONT" value="Regular"/>
    <string name="STORE_BOLD_FONT" value="Bold"/>
    <color name="STORE_TEXT_COLOR" value="FFE0E0E0"/>
    <color name="STORE_BRIGHT_TEXT_COLOR" value="FFFFFFFF"/>
  </constants>
  <resolutions><resolution name="100%" w="1200" h="800"/></resolutions>
  <components x="0" y="0" w="1200" h="800">
    <soundstore title="Sound Store" x="0" y="0" w="1200" h="800">
      <pack-info-viewer title="Pack Info Viewer" x="0" y="300" w="480" h="240"/>
      <storeresultlistheader title="Store PRL Header" x="500" y="300" w="400" h="20" )") +
           kListStyle + R"(/>
      <storeresultlist title="Store PRL Body" x="500" y="320" w="400" h="200" )" +
           kListStyle +
           R"(/>
      <label title="Sound Store Comments Container" x="500" y="520" w="400" h="40"/>
      <label title="Sound Store Preset Comments" x="500" y="520" w="400" h="40"/>
      <purchasablepacksfilter title="Sound Banks List" x="0" y="0" w="900" h="140" item-h="60" elem-by-row="4"/>
      <purchasablepacksfilter title="Sound Banks Promos List" x="0" y="150" w="900" h="60" item-h="60" elem-by-row="4"/>
      <purchasablepacksfilter title="Free Banks List" x="0" y="220" w="900" h="60" item-h="60" elem-by-row="4"/>
      <smartcomponent title="Offline Popup" x="900" y="0" w="200" h="100"/>
      <smartcomponent title="Login Popup" x="900" y="100" w="200" h="100"/>
      <smartcomponent title="Login In Progress" x="900" y="200" w="200" h="100"/>
    </soundstore>
  </components>
</rootnode>)";
}

Lib::StoreProduct NightPads()
{
    // The values tie in with the rest of the test: id 7 is the one installed and queried, the name
    // is also the folder, bank and side file that StagePack writes, and the preset names are the
    // files it makes. Change one and the others have to follow.
    Lib::StoreProduct product;
    product.product_id = 7;
    product.name = "Night Pads";
    product.icons_folder = "icons_7";
    product.price = "10,00 €";
    product.base_price = "10,00 €";
    product.baseline = "Baseline";
    product.description = "About Night Pads";
    product.preset_count = 2;
    product.issued_on = boost::gregorian::date(2024, 3, 1);
    product.preset_names = {"Alpha", "Beta"};
    product.genres = {{"Electronic", {"Ambient"}}};
    // The last field is the address that the player is later expected to hold.
    product.demo_songs = {{"Night Song", "night.mp3", "", "https://demo.example/night.mp3"}};
    product.hash = 1;
    return product;
}

// A staged pack of two presets of the product's instrument and its side file.
void StagePack(const fs::path& inStaging)
{
    // Below "Presets" the staged tree has the same layout as the presets root, product, "Factory",
    // bank and preset, so an installed preset is found under the same tail: "Kelvane
    // V/Factory/Night Pads/Beta".
    const fs::path presets = inStaging / "Night Pads" / "Presets";
    for (const char* name : {"Alpha", "Beta"})
    {
        Lib::PresetData preset;
        preset.mId = Lib::PresetDataId(name, "Night Pads");
        preset.mId.mInstrumentId = 68;
        preset.mId.mIsFactory = true;
        preset.mId.mType = "Pad";
        preset.mId.mSoundDesigner = "Designer";
        preset.mId.mComment = std::string("Comment of ") + name;
        const fs::path path = presets / "Kelvane V" / "Factory" / "Night Pads" / name;
        // The first preset creates the bank's folder; for the second it already exists and the
        // call changes nothing.
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(Lib::PresetData::WritePresetFile(path.string(), preset)) << path;
    }
    // The side file lies next to the product's folder, not within the bank, and carries the pack's
    // name. It is closed by the end of the statement, so the pack is complete when the function
    // returns.
    std::ofstream(presets / "Night Pads.json") << R"({"version":"1.0"})";
}

TEST(StoreHooksBundleTest, TheProductsAnswersGiveThePlainBrowserAndNoPlayer)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    Lib::IPresetManager* manager = controller->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->HasPresetBrowserController());
    auto& browser = manager->GetPresetBrowserController();
    EXPECT_NE(dynamic_cast<Lib::PresetBrowserController*>(&browser), nullptr);
    // The cast above would also succeed for a class derived from the plain browser controller, so
    // the store's controller is ruled out separately.
    EXPECT_EQ(dynamic_cast<Lib::SoundStoreController*>(&browser), nullptr);
    EXPECT_EQ(controller->GetPreviewPlayer(), nullptr);
    controller->terminate();
}

TEST(StoreHooksBundleTest, AStoreProductOpensItsStoreInstallsAPackAndPlaysItsDemoSong)
{
    ControllerTestRig rig;
    // The store's description has to replace the product's before the controller is initialized
    // and the editor is opened.
    rig.WriteResource("kelvane_vst3_gui.xml", StoreEditor());
    // The object starts with one reference from new; owned takes that one over instead of adding
    // another, so the pointer's release is what frees the controller.
    Steinberg::IPtr<KelvaneController> controller = Steinberg::owned(new StoreProductController());
    controller->LocateDescriptionFiles("kelvane_vst3");
    ASSERT_EQ(controller->initialize(rig.HostContext()), Steinberg::kResultOk);
    Lib::IPresetManager* manager = controller->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    auto* store = dynamic_cast<Lib::SoundStoreController*>(&manager->GetPresetBrowserController());
    ASSERT_NE(store, nullptr) << "the factory made the store's controller";
    Steinberg::IPlugView* view = nullptr;
    std::vector<std::string> boxes;
    BundleEditor::OnMessageThread([&] { OpenBuiltEditor(*controller, boxes, view); });
    ASSERT_NE(view, nullptr) << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    EXPECT_TRUE(boxes.empty());

    const std::string presetsRoot = manager->GetPresetsRootFolderPath();
    // Set inside the lambda below and read again by the wait after it, which is why it is declared
    // out here.
    fs::path installed;
    BundleEditor::OnMessageThread(
        [&]
        {
            WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
            auto* storeView = dynamic_cast<Lib::SoundStore*>(root->GetChild("Sound Store", true));
            ASSERT_NE(storeView, nullptr);
            // Building the editor is what connects the two: the controller, made earlier, now
            // knows the view and its parts.
            EXPECT_EQ(store->GetStoreComponent(), storeView);
            EXPECT_NE(store->GetPackInfoViewer(), nullptr);
            EXPECT_EQ(store->GetStoreResultList(),
                      dynamic_cast<Lib::StoreResultList*>(root->GetChild("Store PRL Body", true)));
            auto* banks = dynamic_cast<Lib::PurchasablePacksFilter*>(
                root->GetChild("Sound Banks List", true));
            ASSERT_NE(banks, nullptr);
            // Addresses are compared: the filter has to show the controller's own list, not a copy
            // that later changes would miss.
            EXPECT_EQ(banks->GetPackList(), &store->GetSoundBanksList());

            // The catalogue is filled from a product made on the spot, so the test needs no store
            // server.
            store->SyncPurchasablePacks({NightPads()});
            store->SetStoreOpen(true);
            // Checked before staging, because an empty folder would make StagePack write to a path
            // relative to the working directory.
            ASSERT_FALSE(store->GetStagingFolder().empty());
            EXPECT_EQ(banks->GetItems(), (std::vector<std::string>{"Night Pads"}));
            StagePack(store->GetStagingFolder());
            // Checked before installing, so that a mistake in the staged layout shows up here and
            // not as a failed installation.
            ASSERT_TRUE(store->IsPackStaged("Night Pads"));

            // The pack page: its demo song goes to the controller's player.
            ASSERT_TRUE(store->ShowOnlyFilterItem("Night Pads"));
            // Choosing the pack hands over the song; the player is asserted first because the next
            // line dereferences it.
            ASSERT_NE(controller->GetPreviewPlayer(), nullptr);
            EXPECT_EQ(controller->GetPreviewPlayer()->GetUrl(), "https://demo.example/night.mp3");

            store->InstallPack(7, "Night Pads");
            installed = fs::path(presetsRoot) / "Kelvane V" / "Factory" / "Night Pads" / "Beta";
            EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
            // The staged presets must be gone afterwards: an installation that merely copied them
            // would fail here.
            EXPECT_FALSE(
                fs::exists(fs::path(store->GetStagingFolder()) / "Night Pads" / "Presets"));
            EXPECT_TRUE(store->IsPackInstalled("Night Pads"));
            EXPECT_EQ(store->GetPackActionState(7), Lib::PackActionState::Installed);
            // Asks the database itself, not the files: presets are joined to their pack by its
            // key, and hidden ones are left out. The two rows are Alpha and Beta.
            EXPECT_EQ(store->GetModel().GetDatabase().queryInt(
                          "SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                          "WHERE p.name = 'Night Pads' AND pi.hide_in_browser = 0"),
                      2);

            // The result list is filled before a preset is picked by name, and its two entries
            // show that the installed pack reached it.
            store->FillStoreResultList();
            ASSERT_EQ(store->GetStoreResults().size(), 2u);
            storeView->SelectPresetByName("Beta");
        });
    // The selection may take effect later, so the current preset is polled outside the
    // message-thread call above.
    EXPECT_TRUE(BundleEditor::Eventually(
        [&]
        {
            // Both paths go through the same normalisation, so a mere difference in how they are
            // written does not fail the comparison.
            return Lib::MakeComparablePath(manager->GetCurrentPresetPath(), true) ==
                   Lib::MakeComparablePath(installed.string(), true);
        }))
        << manager->GetCurrentPresetPath();

    view->release();
    controller->terminate();
}

// Escape in the store's editor hides its offline and login popups and closes its pack page and
// itself, before the root hears it.
TEST(StoreHooksBundleTest, EscapeHidesTheStoresPopupsAndClosesItsPages)
{
    ControllerTestRig rig;
    rig.WriteResource("kelvane_vst3_gui.xml", StoreEditor());
    Steinberg::IPtr<KelvaneController> controller = Steinberg::owned(new StoreProductController());
    controller->LocateDescriptionFiles("kelvane_vst3");
    ASSERT_EQ(controller->initialize(rig.HostContext()), Steinberg::kResultOk);
    Steinberg::IPlugView* view = nullptr;
    std::vector<std::string> boxes;
    BundleEditor::OnMessageThread([&] { OpenBuiltEditor(*controller, boxes, view); });
    ASSERT_NE(view, nullptr) << controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
    BundleEditor::OnMessageThread(
        [&]
        {
            WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
            auto* storeView = dynamic_cast<Lib::SoundStore*>(root->GetChild("Sound Store", true));
            ASSERT_NE(storeView, nullptr);
            // A vector keeps the order in which the signals arrive, which is what the test is
            // about.
            std::vector<std::string> heard;
            // Looks a signal up by name on the given owner and records its name each time it
            // fires.
            const auto listen =
                [&](JuceTalveskLib::DeclarativeUI::Signals& ioOwner, const std::string& inName)
            {
                JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
                ASSERT_TRUE(ioOwner.GetSignal(inName, entry)) << inName;
                // The cast has to name the stored type exactly, a pointer to a signal without
                // arguments; another type would throw. The name is captured by value because the
                // parameter is gone once listen returns, while the list is captured by reference
                // so that the test sees what is added.
                boost::any_cast<JuceTalveskLib::DeclarativeUI::Signal<void()>*>(entry.mValue)
                    ->connect([&heard, inName] { heard.push_back(inName); });
            };
            listen(*storeView, "ClosePackPage");
            listen(*storeView, "CloseStore");
            listen(*root, "KeyPressedEchap");
            // They are made visible first, or finding them hidden at the end would prove nothing.
            const char* const popups[] = {"Offline Popup", "Login Popup", "Login In Progress"};
            for (const char* popup : popups)
                root->GetChild(popup, true)->setVisible(true);
            auto* editorView = dynamic_cast<WrapperLib::ZudadBaseView*>(view);
            ASSERT_NE(editorView, nullptr);
            // A cast to a reference throws on a mismatch, where the pointer cast above gives null
            // and needs its own check.
            auto& content = dynamic_cast<WrapperLib::ZudadEditorContent&>(editorView->GetContent());
            // The key goes straight to the host view, so the test does not depend on keyboard
            // focus. The true result means the key was consumed.
            EXPECT_TRUE(
                content.GetHostView().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
            // The exact sequence is compared: the pack page closes before the store, and the
            // root's own signal comes last. A missing, repeated or swapped signal fails.
            EXPECT_EQ(heard,
                      (std::vector<std::string>{"ClosePackPage", "CloseStore", "KeyPressedEchap"}));
            for (const char* popup : popups)
                EXPECT_FALSE(root->GetChild(popup, true)->isVisible()) << popup;
        });
    view->release();
    controller->terminate();
}
} // namespace
} // namespace Talvesk::Kelvane
