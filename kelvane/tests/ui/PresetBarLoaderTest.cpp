// The preset bar's loader in the bundle's own editor, with the factory library installed in the
// data root: it names the current preset, its menus list the library as the preset database
// holds it, its previous and next buttons step through the presets of its menu and load them,
// and an edit of the preset appends the modified mark once.
#include "jucetalvesklib/src/MultiColumnBrowser/MCBToolbarBrowser.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/src/Preset/PresetMultiLoaderComponent.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetLoaderComponent;
using JuceTalveskLib::PresetMultiLoaderComponent;

constexpr const char* kLoaderPanel = "Preset Bar Preset Loader";
constexpr const char* kLoader = "PresetMultiLoader_Preset_Single1";

// The product's editor over a controller whose data root holds the factory library, as
// scripts/install lays it out.
class PresetBar
{
public:
    PresetBar()
    {
        fs::copy(BuildPaths::kKelvanePresets, mRig.DataRoot() / "Talvesk" / "Presets",
                 fs::copy_options::recursive);
        mController = mRig.MakeInitializedController();
        WaitForDatabase();
    }
    ~PresetBar()
    {
        if (mView != nullptr)
            mView->release();
        mController->terminate();
    }
    PresetBar(const PresetBar&) = delete;
    PresetBar& operator=(const PresetBar&) = delete;

    // inRelative: "<bank>/<name>" of the factory library.
    bool Load(const std::string& inRelative)
    {
        const fs::path path = Factory(inRelative);
        JuceTalveskLib::PresetData record;
        if (!JuceTalveskLib::PresetData::ReadPresetFile(path.string(), record, 0))
            return false;
        JuceTalveskLib::PresetLoadRequest request;
        request.mPath = path.string();
        return Manager().LoadPreset(record, request);
    }
    // Loads inPreset, then opens the editor; its loader, null (a failure) when it is missing.
    PresetLoaderComponent* OpenEditorOn(const std::string& inPreset)
    {
        EXPECT_TRUE(Load(inPreset)) << inPreset;
        mView = mController->createView(Steinberg::Vst::ViewType::kEditor);
        EXPECT_NE(mView, nullptr);
        PresetLoaderComponent* loader = mView != nullptr ? Loader() : nullptr;
        EXPECT_NE(loader, nullptr);
        return loader;
    }
    JuceTalveskLib::DeclarativeUI::SmartComponent* Find(const std::string& inName) const
    {
        return mController->GetRootViewComp()->GetChild(inName, true);
    }
    PresetLoaderComponent* Loader() const
    {
        return dynamic_cast<PresetLoaderComponent*>(Find(kLoader));
    }
    PresetMultiLoaderComponent* Panel() const
    {
        return dynamic_cast<PresetMultiLoaderComponent*>(Find(kLoaderPanel));
    }
    WrapperLib::PresetManager& Manager() { return *mController->GetPresetManagerObject(); }
    uint32_t ParamId(const std::string& inName) const
    {
        const auto [id, found] = WrapperLib::InstrumentParamDescArray::Get()
                                     .GetInstrumentParamDesc(68)
                                     .GetParamIdFromName(inName);
        EXPECT_TRUE(found) << inName;
        return id;
    }
    KelvaneController& Controller() { return *mController; }
    JuceTalveskLib::PresetBrowserController& Browser()
    {
        return dynamic_cast<JuceTalveskLib::PresetBrowserController&>(
            Manager().GetPresetBrowserController());
    }
    // The plug-in fills its preset database on a worker at start.
    void WaitForDatabase()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (Browser().IsPopulating() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(Browser().IsPopulating());
    }
    ControllerTestRig& Rig() { return mRig; }
    // The factory library's file "<bank>/<name>".
    fs::path Factory(const std::string& inRelative) const
    {
        return mRig.DataRoot() / "Talvesk" / "Presets" / "Kelvane V" / "Factory" / inRelative;
    }

private:
    ControllerTestRig mRig;
    Steinberg::IPtr<KelvaneController> mController;
    Steinberg::IPlugView* mView = nullptr;
};

// The pixels of the loader's box as the editor paints it that are bright as its text is (the
// box itself is dark), the picture written for review.
int BrightPixelsOfLoader(PresetBar& ioBar, const std::string& inShotName)
{
    PresetLoaderComponent* loader = ioBar.Loader();
    juce::Component* editor = loader->getTopLevelComponent();
    const juce::Image shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    const juce::Rectangle<int> box = editor->getLocalArea(loader, loader->getLocalBounds());
    const juce::Image picture = shot.getClippedImage(box).createCopy();
    const fs::path folder = fs::path(BuildPaths::kBuildDir) / "editor-shots";
    fs::create_directories(folder);
    EXPECT_TRUE(::Talvesk::Test::WritePng(picture, folder / (inShotName + ".png")));
    int bright = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt(x, y).getPerceivedBrightness() > 0.6f)
                ++bright;
    return bright;
}

TEST(PresetBarLoaderTest, NamesTheCurrentPresetBeforeAndAfterTheEditorOpened)
{
    PresetBar bar;
    PresetLoaderComponent* loader = bar.OpenEditorOn("Pads/Warm Strings");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetText(), "Warm Strings");
    EXPECT_EQ(loader->GetShownPreset().mPack, "Pads");
    // The name is painted: a dozen letters of light strokes on the dark box.
    EXPECT_GT(BrightPixelsOfLoader(bar, "preset-bar-loader"), 40);
    // A single preset is the loader's own voice: it can be pressed and stepped.
    EXPECT_TRUE(loader->isEnabled());
    for (const char* step :
         {"PresetMultiLoader_Button_previous1", "PresetMultiLoader_Button_next1"})
    {
        auto* button = dynamic_cast<JuceTalveskLib::Button*>(bar.Find(step));
        ASSERT_NE(button, nullptr) << step;
        EXPECT_TRUE(button->isVisible()) << step;
    }

    // A preset loaded while the editor is open replaces the name.
    ASSERT_TRUE(bar.Load("Basses/FM Bass"));
    EXPECT_EQ(loader->GetText(), "FM Bass");
}

// The preset bar's toolbar in the bundle's editor: its preset button opens the toolbar's
// preset list (the toolbar browser of the pop-up it declares), and a preset chosen there in a
// type's folder narrows the preset browser's list to that type and loads that preset.
TEST(PresetBarLoaderTest, AChoiceInTheToolbarsPresetListNarrowsTheBrowserToItsType)
{
    namespace MCB = JuceTalveskLib::MultiColumnBrowser;
    // Bounds against a hang only: far beyond any scheduling delay.
    constexpr int kHangGuardMs = 60000;
    PresetBar bar;
    ASSERT_NE(bar.OpenEditorOn("Pads/Warm Strings"), nullptr);
    auto* list = dynamic_cast<MCB::MCBToolbarBrowser*>(bar.Find("Preset Bar Toolbar Browser"));
    ASSERT_NE(list, nullptr);
    JuceTalveskLib::PresetBrowserController::ClickComponent(bar.Find("Toolbar_Preset_Preset"));
    ASSERT_TRUE(::Talvesk::Test::PumpUntil(
        [&] { return list->GetRoot() != nullptr && list->GetRoot()->FindChild("Lead") != nullptr; },
        kHangGuardMs))
        << "the preset list never showed the Lead folder";
    MCB::MCBTreeNode* leaf = list->GetRoot()->FindChild("Lead")->FindChild("Cross Mod Lead");
    ASSERT_NE(leaf, nullptr);
    list->SelectNode(leaf, false, true);

    JuceTalveskLib::PresetBrowserController& browser = bar.Browser();
    EXPECT_EQ(browser.GetTypesColumn().GetSelectedItems(), std::vector<std::string>{"Lead"});
    const auto& results = browser.GetModel().GetResults();
    ASSERT_FALSE(results.empty());
    for (const JuceTalveskLib::PresetRow& row : results)
        EXPECT_EQ(row.mId.mType, "Lead") << row.mId.mName;
    EXPECT_TRUE(::Talvesk::Test::PumpUntil(
        [&] { return bar.Manager().GetCurrentPreset().mId.mName == "Cross Mod Lead"; }, kHangGuardMs))
        << "the chosen preset was not loaded";
}

// The loader's menus come from the preset database: every bank of the library with its types,
// all 67 presets under "All Presets", and a user preset saved meanwhile in its own bank.
TEST(PresetBarLoaderTest, TheMenusListTheLibraryFromTheDatabaseAndAPresetSavedMeanwhile)
{
    using JuceTalveskLib::MenuModel;
    using JuceTalveskLib::PresetPopupMenu;
    PresetBar bar;
    PresetLoaderComponent* loader = bar.OpenEditorOn("Pads/Warm Strings");
    ASSERT_NE(loader, nullptr);
    PresetPopupMenu& menu = loader->GetMenu();
    const auto texts = [](const MenuModel& inMenu)
    {
        std::vector<std::string> names;
        for (const auto& item : inMenu.mItems)
            if (!item.mText.empty())
                names.push_back(item.mText);
        return names;
    };
    const auto subMenu = [](const MenuModel& inMenu, const std::string& inText)
    {
        MenuModel sub;
        for (const auto& item : inMenu.mItems)
            if (item.mText == inText)
                sub.mItems = item.mSubItems;
        return sub;
    };
    const std::vector<std::string> banks = {"All Packs", "Basses",    "Chords",       "Keys",
                                            "Leads",     "Mono",      "MonoToStereo", "Pads",
                                            "Plucks",    "Sequences", "Stereo",       "Textures"};
    MenuModel packs = menu.BuildMenu(PresetPopupMenu::MenuKind::kPack);
    EXPECT_EQ(texts(packs), banks);
    const auto allPresets = [&](const MenuModel& inPacks)
    { return texts(subMenu(subMenu(inPacks, "All Packs"), "All Presets")); };
    EXPECT_EQ(allPresets(packs).size(), 67u);
    // A bank lists its presets, by name, and its types.
    const MenuModel basses = subMenu(packs, "Basses");
    EXPECT_EQ(texts(subMenu(basses, "All Presets")),
              (std::vector<std::string>{"Acid Squelch", "Compressed Punch", "FM Bass", "Pluck Bass",
                                        "Reese Unison", "Round Sub", "Sync Growl", "Velocity Bass",
                                        "Wobble Bass"}));
    EXPECT_EQ(texts(basses).front(), "All Presets");
    EXPECT_FALSE(texts(subMenu(basses, "Bass")).empty());

    // A preset saved as the user's is in the database at once, in a bank of its own.
    JuceTalveskLib::PresetData mine = bar.Manager().GetCurrentPreset();
    mine.mId.mName = "My Strings";
    mine.mId.mPack = "Mine";
    ASSERT_TRUE(bar.Manager().SavePresetFileAndUpdatePresetList(mine, 0, false, false).mOk);
    packs = menu.BuildMenu(PresetPopupMenu::MenuKind::kPack);
    std::vector<std::string> withUser = banks;
    withUser.push_back("Mine");
    EXPECT_EQ(texts(packs), withUser);
    const std::vector<std::string> all = allPresets(packs);
    EXPECT_EQ(all.size(), 68u);
    EXPECT_NE(std::find(all.begin(), all.end(), "My Strings"), all.end());
    EXPECT_EQ(texts(subMenu(subMenu(packs, "Mine"), "All Presets")),
              (std::vector<std::string>{"My Strings"}));
}

// The buttons walk the menu's list of all presets (in the browser's order: by name, whatever the
// case) and load the preset they reach; at the start of the list previous does nothing, and at
// its end next.
TEST(PresetBarLoaderTest, PreviousAndNextLoadTheNeighbouringPreset)
{
    struct Case
    {
        const char* mStart;
        int32_t mDirection;
        const char* mShown;
        const char* mPack;
    };
    const Case cases[] = {
        {"Pads/Warm Strings", 1, "Wheel Vibrato", "Leads"},
        {"Pads/Warm Strings", -1, "Vibrato Solo", "Leads"},
        {"Basses/FM Bass", 1, "Function Swell", "Textures"},
        {"Chords/Dub Chord", -1, "Down Arp", "Sequences"},
        {"Basses/Acid Squelch", -1, "Acid Squelch", "Basses"},
        {"Basses/Wobble Bass", 1, "Wobble Bass", "Basses"},
    };
    PresetBar bar;
    PresetLoaderComponent* loader = bar.OpenEditorOn("Pads/Warm Strings");
    PresetMultiLoaderComponent* panel = bar.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(loader, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mStart) + (c.mDirection > 0 ? " next" : " previous"));
        ASSERT_TRUE(bar.Load(c.mStart));
        panel->StepVoicePreset(0, c.mDirection);
        EXPECT_EQ(loader->GetText(), c.mShown);
        // The step loaded the preset it shows, as a preset of its own: not modified.
        EXPECT_EQ(bar.Manager().GetCurrentPreset().mId.mName, c.mShown);
        EXPECT_EQ(bar.Manager().GetCurrentPreset().mId.mPack, c.mPack);
        EXPECT_FALSE(bar.Manager().IsModified());
        EXPECT_TRUE(bar.Manager().GetCurrentPreset().mPartIds.empty());
    }
}

// A library with a preset cut in half, one that became garbage and one that went missing after
// the database listed them: next and previous walk every other preset in turn, each way to the
// end and a step further (which does nothing); a preset that does not load is tried once,
// logged, and passed by; the loader always names the preset that is loaded.
TEST(PresetBarLoaderTest, BrokenPresetsArePassedByInBothDirections)
{
    PresetBar bar;
    const std::string truncated = "Chords/Minor Stab";
    const std::string garbage = "Keys/Mallet";
    const std::string missing = "Pads/PWM Pad";
    {
        const fs::path cut = bar.Factory(truncated);
        fs::resize_file(cut, fs::file_size(cut) / 2);
        std::ofstream(bar.Factory(garbage), std::ios::binary | std::ios::trunc)
            << std::string("\x07\x9a\x00\xff garbage \x01\x02", 16);
    }
    // What the walk must visit: every other factory preset, by name whatever the case.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& pack : fs::directory_iterator(bar.Factory("")))
        for (const auto& file : fs::directory_iterator(pack.path()))
        {
            const std::string pair =
                pack.path().filename().string() + "/" + file.path().filename().string();
            if (pair != truncated && pair != garbage && pair != missing)
                expected.emplace_back(pack.path().filename().string(),
                                      file.path().filename().string());
        }
    const auto folded = [](std::string inText)
    {
        for (char& c : inText)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return inText;
    };
    std::sort(expected.begin(), expected.end(),
              [&](const auto& inLeft, const auto& inRight)
              { return folded(inLeft.second) < folded(inRight.second); });
    ASSERT_GT(expected.size(), 50u);

    PresetLoaderComponent* loader = bar.OpenEditorOn("Basses/Acid Squelch");
    PresetMultiLoaderComponent* panel = bar.Panel();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(expected.front().second, "Acid Squelch");
    // The first step makes the menu; the file goes after it.
    panel->StepVoicePreset(0, 1);
    ASSERT_EQ(loader->GetText(), expected[1].second);
    fs::remove(bar.Factory(missing));

    const size_t count = expected.size();
    size_t at = 1;
    for (const int32_t direction : {1, -1})
    {
        SCOPED_TRACE(direction > 0 ? "next" : "previous");
        // To the end of the list and a step further, which stays there.
        for (size_t step = 0; step < count; ++step)
        {
            if (direction > 0 ? at + 1 < count : at > 0)
                at = direction > 0 ? at + 1 : at - 1;
            panel->StepVoicePreset(0, direction);
            const auto& [pack, name] = expected[at];
            ASSERT_EQ(loader->GetText(), name) << "step " << step;
            EXPECT_EQ(bar.Manager().GetCurrentPreset().mId.mName, name) << "step " << step;
            EXPECT_EQ(bar.Manager().GetCurrentPreset().mId.mPack, pack) << "step " << step;
        }
    }
    // Each preset that does not load was tried once, and said once.
    const std::vector<std::string> failures =
        bar.Rig().Log().Matching("PresetMultiLoaderComponent : could not load");
    for (const std::string& broken : {truncated, garbage, missing})
    {
        const std::string name = broken.substr(broken.find('/') + 1);
        EXPECT_EQ(std::count_if(failures.begin(), failures.end(),
                                [&](const std::string& inLine)
                                { return inLine.find(name) != std::string::npos; }),
                  1)
            << broken;
    }
    EXPECT_EQ(failures.size(), 3u);
    // The garbage file was read once however often the menu was made.
    const std::vector<std::string> reads = bar.Rig().Log().Matching("could not read data");
    EXPECT_EQ(std::count_if(reads.begin(), reads.end(),
                            [](const std::string& inLine)
                            { return inLine.find("Mallet") != std::string::npos; }),
              1)
        << ::testing::PrintToString(reads);
}

TEST(PresetBarLoaderTest, AnEditOfThePresetAppendsTheModifiedMarkOnce)
{
    PresetBar bar;
    PresetLoaderComponent* loader = bar.OpenEditorOn("Pads/Warm Strings");
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->GetText(), "Warm Strings");

    const uint32_t cutoff = bar.ParamId("KelvaneVCF_Freq");
    for (const float value : {0.125f, 0.25f})
    {
        ASSERT_TRUE(bar.Controller().SetParamValue(2, cutoff, WrapperLib::ParamValue(value)));
        EXPECT_TRUE(bar.Manager().IsModified());
        EXPECT_EQ(loader->GetText(), "Warm Strings*");
    }
    // Another preset comes unmodified.
    ASSERT_TRUE(bar.Load("Pads/Hall Pad"));
    EXPECT_EQ(loader->GetText(), "Hall Pad");
}
} // namespace
} // namespace Talvesk::Kelvane
