// The pack page over a real catalogue: made by the factory from its element, it shows the
// store's current pack (texts, icon, instruments, price and sound count), reflects the action and
// page states, installs through its action button, and ignores other clicks.
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"

#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/SoundStore/StoreViewFixture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
// The titles are the keys by which the tests find the parts, and the numbers return in the
// expectations: the count is placed from the price's x of 120, the instrument icons from the busy
// display at 20, 200, and the pixel checks read the page and button colours. A part moved or
// recoloured here needs those checks changed with it.
const char* const kPage =
    R"(<pack-info-viewer title="Pack Info Viewer" x="0" y="0" w="480" h="240" bg-color="FF1C2026">
  <label title="Pack Info Icon" x="10" y="10" w="96" h="96"/>
  <label title="Pack Info Name" x="120" y="10" w="340" h="28" text-color="FFFFFFFF"/>
  <label title="Pack Info Baseline" x="120" y="40" w="340" h="20" text-color="FFB0B0B0"/>
  <label title="Pack Info Price" x="120" y="66" w="80" h="20" text-color="FFFFFFFF"/>
  <label title="Pack Info Count" x="200" y="66" w="120" h="20" text-color="FFFFFFFF"/>
  <label title="Pack Info Instruments" x="120" y="90" w="340" h="20" text-color="FFB0B0B0"/>
  <label title="Pack Info Description" x="10" y="120" w="460" h="50" text-color="FFD0D0D0"/>
  <label title="Pack Info Error" x="10" y="172" w="300" h="20" text-color="FFFF4040"/>
  <smartfilledcomponent title="Pack Info Inst Icons" x="0" y="0" w="100" h="24" item-h="24"/>
  <label title="Pack Action Busy" x="20" y="200" w="30" h="30"/>
  <circularstatusbar title="Pack Status Bar" x="300" y="196" w="30" h="30" radius="12" thickness="3"/>
  <button title="Pack Action Button" x="340" y="196" w="120" h="30" bg-color="FF3A7BD5" text-color="FFFFFFFF"/>
</pack-info-viewer>)";

class PackInfoViewerTest : public StoreViewFixture
{
protected:
    void SetUp() override
    {
        OpenHeld();
        Store().SetPackIconsRoot((mFolder.Path() / "icons").string());
        // The parents' ids become icon file names, 68.png and 12.png. Sorting by id would put 12
        // first and sorting by name puts Kelvane V first, so the order on the page tells the two
        // apart.
        StoreProduct wave = Product(1, "Wave Machine", 1);
        wave.parents = {{68, "Kelvane V"}, {12, "Other Synth"}};
        wave.preset_count = 12;
        StoreProduct free = Product(2, "Free Pads", 2);
        free.is_free = true;
        free.preset_count = 1;
        Store().SyncPurchasablePacks({wave, free});
        Store().SetStoreOpen(true);
    }
    PackInfoViewer& Page()
    {
        // The store has to be told of the page once it is built: calls such as ShowOnlyFilterItem
        // and SetPackProgress go to the store alone, and their effects are read from this page.
        // Tests that call SetPackInfo or SetActionState reach the page directly.
        PackInfoViewer& page = Build<PackInfoViewer>(kPage, 480, 240);
        Store().SetPackInfoViewer(&page);
        return page;
    }
    UI::SmartComponent& Part(PackInfoViewer& inPage, const std::string& inName)
    {
        return inPage.GetRequiredChild(inName, true);
    }
    std::string Text(PackInfoViewer& inPage, const std::string& inName)
    {
        return Part(inPage, inName).GetText();
    }
};

// The page is first built with all it needs, then one need at a time is taken away. FAIL() records
// its failure and returns from the test, so the catch blocks see only what Create throws.
TEST_F(PackInfoViewerTest, FactoryNeedsTheStoreConstantsAndTheStoreController)
{
    PackInfoViewer& page = Page();
    EXPECT_EQ(page.GetFonts().at("STORE_BOLD_FONT"), "Bold");
    EXPECT_EQ(page.GetColours().at("STORE_TEXT_COLOR").getARGB(), kText);
    EXPECT_EQ(page.GetColours().at("STORE_BRIGHT_TEXT_COLOR").getARGB(), kBright);

    mBuilder->GetShared().RemoveStringConstant("STORE_BOLD_FONT");
    try
    {
        Create("<pack-info-viewer/>");
        FAIL() << "created without a font constant";
    }
    catch (const std::exception& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("String constant is missing : STORE_BOLD_FONT"),
                  std::string::npos)
            << inError.what();
    }
    // The constant goes back before the controller is taken away, so the second Create does not
    // stop at the font again and the message checked is the controller's.
    mBuilder->GetShared().AddStringConstant("STORE_BOLD_FONT", "Bold", true);
    mRoot.reset();
    mManager.SetPresetBrowserController(nullptr);
    try
    {
        Create("<pack-info-viewer/>");
        FAIL() << "created without a store controller";
    }
    catch (const CException& inError)
    {
        const std::string text = inError.what();
        EXPECT_NE(text.find("Can't use PackInfoViewer if there's no SoundStoreController !"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("jucetalvesklib/src/SoundStore/PackInfoViewer"), std::string::npos);
    }
}

// The selected pack shown on the page, its icon from the icons folder, and a picture.
TEST_F(PackInfoViewerTest, SelectedPackFillsThePage)
{
    // The picture has to be on disk before the pack is selected, since filling the page looks for
    // the file and shows no icon when there is none.
    WriteImage(mFolder.Path() / "icons" / "icons_1" / "1.png", juce::Colour(0xFFE02020u));
    PackInfoViewer& page = Page();
    ASSERT_TRUE(Store().ShowOnlyFilterItem("Wave Machine"));
    EXPECT_EQ(Text(page, "Pack Info Name"), "Wave Machine");
    EXPECT_EQ(Text(page, "Pack Info Baseline"), "Baseline Wave Machine");
    EXPECT_EQ(Text(page, "Pack Info Description"), "About Wave Machine");
    // Parents are kept sorted by name.
    EXPECT_EQ(Text(page, "Pack Info Instruments"), "Kelvane V, Other Synth");
    auto& icons = dynamic_cast<SmartFilledComponent&>(Part(page, "Pack Info Inst Icons"));
    // The file names are the parents' ids under the pack's own icons folder, in the order of the
    // names above: Kelvane V is 68, Other Synth is 12.
    EXPECT_EQ(icons.GetItems(), (std::vector<std::string>{"icons_1/68.png", "icons_1/12.png"}));
    EXPECT_EQ(Text(page, "Pack Info Price"), "10,00 €");
    // The three escaped bytes are one bullet in UTF-8. The blank after them also ends the hex
    // escape; a digit placed there directly would be read as part of it.
    EXPECT_EQ(Text(page, "Pack Info Count"), "\xE2\x80\xA2 12 Sounds");
    EXPECT_EQ(Text(page, "Pack Action Button"), "Install");
    EXPECT_TRUE(Part(page, "Pack Action Button").isEnabled());
    EXPECT_EQ(Part(page, "Pack Info Icon").GetImagePath("bg-image"),
              (mFolder.Path() / "icons" / "icons_1" / "1.png").generic_string());
    // The instrument icons stand 10 pixels above the busy display, at its x.
    EXPECT_EQ(icons.getX(), 20);
    EXPECT_EQ(icons.getY(), 200 - icons.getHeight() - 10);

    const juce::Image image = page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "store-pack-page.png"));
    // At scale 1 the picture's pixels equal page coordinates. 58, 58 is the middle of the icon (10
    // + 96 / 2); 470, 230 lies past the button's right and lower edges at 460 and 226, so it shows
    // the page; 345, 200 is just inside the button's corner.
    EXPECT_EQ(image.getPixelAt(58, 58).getARGB(), 0xFFE02020u);
    EXPECT_EQ(image.getPixelAt(470, 230).getARGB(), 0xFF1C2026u);
    EXPECT_EQ(image.getPixelAt(345, 200).getARGB(), 0xFF3A7BD5u);
}

// The files are looked up again at each SetPackInfo: the same pack has no icon at first and takes
// default.png once that file exists.
TEST_F(PackInfoViewerTest, IconFallsBackToTheFolderDefaultThenToNone)
{
    PackInfoViewer& page = Page();
    StoreProduct pack = Store().GetCatalogue().ReadStoreProduct("Free Pads");
    UI::SmartComponent& icon = Part(page, "Pack Info Icon");
    page.SetPackInfo(pack);
    EXPECT_FALSE(icon.HasImage("bg-image"));
    WriteImage(mFolder.Path() / "icons" / "icons_2" / "default.png", juce::Colour(0xFF20C040u));
    page.SetPackInfo(pack);
    EXPECT_EQ(icon.GetImagePath("bg-image"),
              (mFolder.Path() / "icons" / "icons_2" / "default.png").generic_string());
    // A pack without an icons folder keeps the image it had.
    pack.icons_folder.clear();
    page.SetPackInfo(pack);
    EXPECT_TRUE(icon.HasImage("bg-image"));
}

TEST_F(PackInfoViewerTest, PriceAndCountFollowFreeFlagCountAndPageState)
{
    PackInfoViewer& page = Page();
    struct Case
    {
        int32_t mPresets;
        bool mFree;
        CurrentPackState mState;
        const char* mPrice;
        const char* mCount;
    };
    // The bullet parts the count from the price, so it goes when the price is empty: an installed
    // pack shows neither, even when it is free. Zero takes the singular, as 1 does; the plural
    // starts at 2.
    const Case cases[] = {
        {0, false, CurrentPackState::Selected, "10,00 €", "\xE2\x80\xA2 0 Sound"},
        {1, false, CurrentPackState::Selected, "10,00 €", "\xE2\x80\xA2 1 Sound"},
        {12, true, CurrentPackState::Selected, "Free", "\xE2\x80\xA2 12 Sounds"},
        {2, false, CurrentPackState::StagedFull, "10,00 €", "\xE2\x80\xA2 2 Sounds"},
        {12, true, CurrentPackState::Installed, "", "12 Sounds"},
    };
    UI::SmartComponent& price = Part(page, "Pack Info Price");
    UI::SmartComponent& count = Part(page, "Pack Info Count");
    for (const Case& c : cases)
    {
        StoreProduct pack = Product(9, "Case", 9);
        pack.preset_count = c.mPresets;
        pack.is_currently_free = c.mFree;
        page.SetPackInfo(pack);
        // Only the state is passed, so the pack's count and free flag must have been given by
        // SetPackInfo first.
        page.UpdatePriceAndCount(c.mState);
        EXPECT_EQ(price.GetText(), c.mPrice) << c.mPresets;
        EXPECT_EQ(count.GetText(), c.mCount) << c.mPresets;
        // The count follows the price text, 8 pixels after it.
        const float width =
            price.GetTextDrawable().GetFont().getStringWidthFloat(juce::String::fromUTF8(c.mPrice));
        // The price label's own font gives the width, rounded up to whole pixels. With no price
        // the width is 0 and the count stands at 120 + 0 + 8 = 128. Only its x changes; y and
        // width stay as in the element.
        EXPECT_EQ(count.getX(), 120 + static_cast<int>(std::ceil(width)) + 8) << c.mPrice;
        EXPECT_EQ(count.getY(), 66);
        EXPECT_EQ(count.getWidth(), 120);
    }
}

TEST_F(PackInfoViewerTest, ActionButtonShowsTheActionState)
{
    PackInfoViewer& page = Page();
    UI::SmartComponent& button = Part(page, "Pack Action Button");
    UI::SmartComponent& busy = Part(page, "Pack Action Busy");
    struct Case
    {
        PackActionState mState;
        const char* mText;
        bool mEnabled;
    };
    // The order of the rows matters: the last two leave the text alone, so they read "In cart"
    // only because InCart runs just before them. They also show the button enabled again after
    // InCart disabled it.
    const Case cases[] = {
        {PackActionState::AddToCart, "Add to cart", true},
        {PackActionState::Install, "Install", true},
        {PackActionState::Installed, "Installed", false},
        {PackActionState::InCart, "In cart", false},
        // The text stays as the state before left it.
        {PackActionState::Installing, "In cart", true},
        {static_cast<PackActionState>(42), "In cart", true},
    };
    for (const Case& c : cases)
    {
        // Both are set the wrong way round before each call, so the checks prove that every state
        // in the table brings the button back and hides the busy display.
        button.setVisible(false);
        busy.setVisible(true);
        page.SetActionState(c.mState);
        EXPECT_EQ(button.GetText(), c.mText) << static_cast<int>(c.mState);
        EXPECT_EQ(button.isEnabled(), c.mEnabled) << static_cast<int>(c.mState);
        EXPECT_TRUE(button.isVisible());
        EXPECT_FALSE(busy.isVisible());
    }
}

// A click on the action button installs the staged pack; the page then shows it installed.
// Clicks on anything else do nothing.
TEST_F(PackInfoViewerTest, ActionButtonInstallsAndOtherClicksDoNothing)
{
    PackInfoViewer& page = Page();
    // Staged before it is selected, the pack comes up as ReadyToInstall, and the click on the
    // button has something to install.
    Stage("Wave Machine", false, {"Wave One", "Wave Two"});
    ASSERT_TRUE(Store().ShowOnlyFilterItem("Wave Machine"));
    ASSERT_EQ(Store().GetPackPageState(), CurrentPackState::ReadyToInstall);

    ::Talvesk::Test::MouseSynth(Part(page, "Pack Info Name")).Click({5.0f, 5.0f});
    // The handler is called directly as well, so the check holds whether or not a label passes
    // real clicks on to the page.
    page.onSmartComponentClicked(Part(page, "Pack Info Description"),
                                 ::Talvesk::Test::MouseSynth(page).Make({1.0f, 1.0f}, 0));
    EXPECT_EQ(Store().GetPackPageState(), CurrentPackState::ReadyToInstall);

    UI::SmartComponent& button = Part(page, "Pack Action Button");
    ::Talvesk::Test::MouseSynth(button).Click(::Talvesk::Test::MouseSynth(button).Centre());
    EXPECT_EQ(Store().GetPackPageState(), CurrentPackState::Installed);
    EXPECT_EQ(button.GetText(), "Installed");
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(Text(page, "Pack Info Price"), "");
    // 12 is the preset count from the catalogue, while the query below counts the two presets that
    // were staged and are now installed.
    EXPECT_EQ(Text(page, "Pack Info Count"), "12 Sounds");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Preset_Id WHERE name LIKE 'Wave %'"), (Rows{{"2"}}));
}
// A failed copy offers the install again and says so on the page; the next install copies what
// was missing and clears it.
// The page's ring shows the current pack's progress.
TEST_F(PackInfoViewerTest, FailedInstallIsShownOnThePage)
{
    PackInfoViewer& page = Page();
    Stage("Wave Machine", false, {"Wave One"}, true);
    ASSERT_TRUE(Store().ShowOnlyFilterItem("Wave Machine"));
    UI::SmartComponent& error = Part(page, "Pack Info Error");
    UI::SmartComponent& button = Part(page, "Pack Action Button");
    // A folder no one may create, whatever the permissions of the test's user.
    Store().SetSamplesFolder("/proc/kv-store-read-only/Samples");
    ::Talvesk::Test::MouseSynth(button).Click(::Talvesk::Test::MouseSynth(button).Centre());
    EXPECT_EQ(error.GetText(), "The pack Wave Machine could not be installed.");
    EXPECT_TRUE(error.isVisible());
    EXPECT_EQ(button.GetText(), "Install");
    EXPECT_TRUE(button.isEnabled());
    // The half-copied pack does not count as installed.
    EXPECT_FALSE(Store().IsPackInstalled("Wave Machine"));

    Store().SetSamplesFolder(Samples().string());
    ::Talvesk::Test::MouseSynth(button).Click(::Talvesk::Test::MouseSynth(button).Centre());
    EXPECT_EQ(error.GetText(), "");
    EXPECT_FALSE(error.isVisible());
    EXPECT_EQ(button.GetText(), "Installed");
    EXPECT_TRUE(fs::exists(Samples() / "Wave Machine" / "kick.wav"));

    ASSERT_NE(page.GetStatusBar(), nullptr);
    // The first argument is the product id. Pack 1 is the current one and moves the ring; pack 2
    // is not, so its 0.75 leaves the ring at 0.25.
    Store().SetPackProgress(1, 0.25);
    EXPECT_DOUBLE_EQ(page.GetStatusBar()->GetProgress(), 0.25);
    Store().SetPackProgress(2, 0.75);
    EXPECT_DOUBLE_EQ(page.GetStatusBar()->GetProgress(), 0.25) << "another pack";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
