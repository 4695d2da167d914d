// The local preset pickers over a real manager and folders below a temporary root: the combobox's
// menu (sections, delete marks, save entries), its loads, saves and confirmed deletions, answers
// that arrive after the picker died, the controlled picker's target; the MSEG strip's scrolling
// at its boundaries, its undoable loads and its count check. Pictures of the menu's entries and
// of the strip after a scroll are written under the build tree ("pictures/").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/src/actions/LocalPresetCombobox.h"
#include "jucetalvesklib/src/actions/MsegPresetBrowser.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib::LocalPresetPickerTests
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;
using ::Talvesk::Test::FakeMessagePopup;
using ::Talvesk::Test::ScriptedMenu;

// The level of the first target; further targets add 10, so three targets use the ids 1, 11 and
// 21.
constexpr int32_t kLevel = 1;
constexpr int32_t kChooser = 5;

// Creates fake controllers and remembers them by id so that tests can read and set them. It holds
// plain pointers, valid while the controllers live, and the last controller made for an id
// replaces the earlier one.
class Generator : public UI::IParameterControllerGenerator
{
public:
    UI::IParameterController* CreateController(int32_t inId, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        auto* param = new ::Talvesk::Test::FakeParameterController(inId, nullptr);
        param->mDefault = 0.5f;
        // Items make this parameter discrete. The level has none, which the controlled picker
        // refuses.
        if (inId == kChooser)
            param->mItems = {"A", "B", "C", "D"};
        mParams[inId] = param;
        return param;
    }
    void RebindController(UI::IParameterController*, int32_t) override {}
    std::map<int32_t, ::Talvesk::Test::FakeParameterController*> mParams;
};

// Text of a preset with one parameter. The value is inserted as it stands, so the caller chooses
// its digits; the flag is separate from the folder the file is later put in.
std::string File(const std::string& inFlag, const std::string& inValue)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"" +
           inFlag + "\"/>\n\t<size nb-params=\"1\"/>\n\t<param id=\"0\" value=\"" + inValue +
           "\"/>\n</rootnode>\n";
}

// Shares the temporary folders, the fakes and the manager between both kinds of picker. The
// manager is built by MakeManager and not by the constructor, so a test can put its files in place
// first.
class LocalPresetPickerFixture : public ::testing::Test
{
protected:
    void Put(const char* inKind, const std::string& inRelative, const std::string& inText)
    {
        const fs::path path = mRoot.Path() / "shapes" / inKind / inRelative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << inText;
    }
    fs::path UserFile(const std::string& inName) const
    {
        return mRoot.Path() / "shapes" / "User" / (inName + ".shp");
    }
    // Builds a manager whose targets hold one level each, and replaces an earlier one. The tests
    // choose the number of targets to see that a picker acts on its own.
    void MakeManager(size_t inTargets = 1)
    {
        LocalPresetManager::Options options;
        options.mExtension = "shp";
        options.mRootFolder = (mRoot.Path() / "shapes").string();
        options.mShowSubfolders = true;
        LocalPresetManager::Context context;
        context.mUndoSystem = [this] { return &mUndo; };
        std::vector<LocalPresetManager::Target> targets(inTargets);
        std::vector<int32_t> bound;
        for (size_t t = 0; t < inTargets; ++t)
        {
            targets[t].push_back({nullptr, kLevel + static_cast<int32_t>(t) * 10});
            bound.push_back(kLevel + static_cast<int32_t>(t) * 10);
        }
        // The -1 for each target stands where the other test file passes the id of a name
        // parameter; the targets here have none.
        mManager = std::make_unique<LocalPresetManager>(
            "shapes", &mGenerator, bound, std::move(targets), std::vector<int32_t>(inTargets, -1),
            options, context);
    }
    // Throws before MakeManager, when no controller exists yet.
    float Level(size_t inTarget = 0)
    {
        return mGenerator.mParams.at(kLevel + static_cast<int32_t>(inTarget) * 10)->mValue;
    }

    ::Talvesk::Test::TempDir mRoot{"kv-localpickers"};
    Generator mGenerator;
    ::Talvesk::Test::FakeUndoSystem mUndo;
    // Declared after the generator and the undo system it refers to, so it is destroyed before
    // them.
    std::unique_ptr<LocalPresetManager> mManager;
    FakeMessagePopup mPopup;
    // Takes the place of the real menu: it keeps what was opened, and tests answer with Choose or
    // Dismiss.
    ScriptedMenu mMenu;
};

// The text the picker currently shows.
std::string Face(UI::SmartComponent& inPicker)
{
    return inPicker.GetCurrentDrawable().GetTextDrawable().GetText();
}

// Runs a slot without arguments by its name. The assertion leaves just this helper when the slot
// is missing, and the test itself goes on.
void Call(UI::Slots& inOwner, const std::string& inSlot)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(inOwner.GetSlot(inSlot, entry)) << inSlot;
    boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
}

// The preset item a menu entry's factory makes.
std::unique_ptr<juce::PopupMenu::CustomComponent> Entry(const MenuModel& inMenu, int32_t inId,
                                                        LocalPresetPopupItem*& outItem)
{
    // The caller keeps the returned entry as long as it uses outItem, which is a child of it. When
    // the id is unknown or the item has no factory, the result is null and outItem stays as it
    // was, so callers set it to null first.
    const MenuItem* item = inMenu.FindItem(inId);
    EXPECT_NE(item, nullptr) << inId;
    if (item == nullptr || !item->mCustom)
        return nullptr;
    // The factory makes a fresh component per call, as a menu would on opening.
    auto entry = item->mCustom();
    outItem = dynamic_cast<LocalPresetPopupItem*>(entry->getChildComponent(0));
    return entry;
}

class LocalPresetComboboxTest : public LocalPresetPickerFixture
{
protected:
    void SetUp() override
    {
        // The values differ where a test needs to know which preset was loaded: 0.125 is Soft, 0.9
        // is Global, 0.75 is mine. "locked" lies in the user folder but carries the factory flag.
        for (const char* name : {"b", "Default", "a"})
            Put("Factory", std::string(name) + ".shp", File("Factory", "0.250000"));
        Put("Factory", "Pads/Soft.shp", File("Factory", "0.125000"));
        Put("Factory", "Pads/Warm.shp", File("Factory", "0.375000"));
        Put("User", "Global.shp", File("User", "0.900000"));
        Put("User", "mine.shp", File("User", "0.750000"));
        Put("User", "locked.shp", File("Factory", "0.600000"));
        MakeManager();
        mManager->RefreshPresetLists();
        mPicker = std::make_unique<LocalPresetComboboxBrowser>("picker");
        // Large enough for the press at (10, 10) that opens the menu.
        mPicker->setBounds(0, 0, 120, 20);
        mPicker->SetShowSave(true);
        mPicker->SetShowPresetName(true);
        // Puts "Global" first among the user presets and takes its delete mark away.
        mPicker->SetUseGlobal(true);
        mPicker->SetCustomItem("More...");
        mPicker->SetHeader("Shapes");
        // Sets the picker's pointer to the manager; a menu or a load needs it.
        mManager->LinkHandler(*mPicker);
        // Errors and the deletion question go to mPopup.
        mPicker->InitPopups(nullptr, &mPopup);
    }
    // Opens the menu and answers it with the entry showing inText (0 when none).
    int32_t IdOf(const std::string& inText) const
    {
        // Looks in the menu opened last and gives 0 when nothing matches. Headers are skipped
        // because they are no choice.
        for (const MenuItem& item : mMenu.Last().mItems)
            if (item.mText == inText && item.mKind != MenuItem::Kind::kHeader)
                return item.mId;
        return 0;
    }

    // Belongs to the derived fixture and is therefore destroyed before the manager it is linked
    // to.
    std::unique_ptr<LocalPresetComboboxBrowser> mPicker;
};

TEST_F(LocalPresetComboboxTest, TheMenuListsSectionsMarksAndSaveEntries)
{
    ::Talvesk::Test::MouseSynth(*mPicker).Down({10.0f, 10.0f});
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    std::vector<std::string> texts;
    // Headers go in brackets and separators become "--", so one list checks order, kind and text
    // together.
    for (const MenuItem& item : mMenu.Last().mItems)
        texts.push_back(item.mKind == MenuItem::Kind::kSeparator ? "--"
                        : item.mKind == MenuItem::Kind::kHeader  ? "[" + item.mText + "]"
                                                                 : item.mText);
    EXPECT_EQ(texts, (std::vector<std::string>{"[Shapes]", "Default", "a", "b", "[Pads]", "Soft",
                                               "Warm", "--", "Global", "locked", "mine", "--",
                                               "Save", "Save As", "--", "More..."}));
    // Ids are the index space plus one: factory 0..4, user 5..7.
    EXPECT_EQ(IdOf("Soft"), 4);
    // "mine" is the last of three user presets, index 7, so its id is 8.
    EXPECT_EQ(IdOf("mine"), 8);
    EXPECT_FALSE(mMenu.Last().FindItem(IdOf("Save"))->mEnabled) << "no user preset shown";
    // The mark goes by the folder and not by the flag: "locked" shows one, although deleting it is
    // refused later. Factory presets and Global show none.
    const std::map<std::string, bool> removable = {
        {"Default", false}, {"Soft", false}, {"Global", false}, {"locked", true}, {"mine", true}};
    for (const auto& [name, expected] : removable)
    {
        LocalPresetPopupItem* item = nullptr;
        auto entry = Entry(mMenu.Last(), IdOf(name), item);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->IsRemovable(), expected) << name;
    }
    mMenu.Dismiss();

    // A save under a new name makes it current and enables "Save".
    ASSERT_TRUE(mPicker->Save("fresh", true));
    // Saving refreshed the list, and "fresh" sorts behind Global at 5, so it gets 6.
    EXPECT_EQ(mPicker->GetCurrentIndex(), 5 + 1) << "Global, fresh, locked, mine";
    EXPECT_EQ(Face(*mPicker), "fresh");
    mPicker->OpenMenu();
    EXPECT_TRUE(mMenu.Last().FindItem(IdOf("Save"))->mEnabled);
    LocalPresetPopupItem* item = nullptr;
    auto entry = Entry(mMenu.Last(), IdOf("fresh"), item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsCurrent());
    mMenu.Dismiss();

    // The name is taken now and a new file is asked for, so the save fails, and the picker itself
    // shows the manager's message.
    EXPECT_FALSE(mPicker->Save("fresh", true));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Error");
    EXPECT_EQ(mPopup.mMessage, "Preset already existing. Please choose another name.");
}

TEST_F(LocalPresetComboboxTest, AChoiceLoadsAndAPressOnTheMarkAsksBeforeDeleting)
{
    mPicker->OpenMenu();
    // The choice maps the id back to the index: id 4 is index 3, which is Soft at 0.125.
    ASSERT_TRUE(mMenu.Choose(IdOf("Soft")));
    EXPECT_FLOAT_EQ(Level(), 0.125f);
    EXPECT_EQ(mPicker->GetCurrentIndex(), 3);
    EXPECT_EQ(Face(*mPicker), "Soft");

    // A press right of 85 % of the entry turns the choice into a question.
    const auto pressMark = [&](const std::string& inName, float inFraction)
    {
        // Opens a new menu, builds the entry and presses it. The entry is gone when the lambda
        // returns, so the press on the mark has to be remembered outside of it until the menu is
        // answered.
        mPicker->OpenMenu();
        LocalPresetPopupItem* item = nullptr;
        auto entry = Entry(mMenu.Last(), IdOf(inName), item);
        // With a width of 200 the mark starts at 170: the fraction 0.8 presses at 160 and 0.9 at
        // 180.
        item->setBounds(0, 0, 200, 20);
        ::Talvesk::Test::MouseSynth(*item).Down({200.0f * inFraction, 10.0f});
        return IdOf(inName);
    };
    // The argument is evaluated before the call, so the menu is open when Choose answers it.
    mMenu.Choose(pressMark("mine", 0.8f));
    EXPECT_FALSE(mPopup.mShown) << "left of the mark: a load";
    EXPECT_FLOAT_EQ(Level(), 0.75f);

    mMenu.Choose(pressMark("mine", 0.9f));
    ASSERT_TRUE(mPopup.mShown);
    // The popup appears as a question with two rows, where row 0 confirms and row 1 cancels.
    EXPECT_EQ(mPopup.mType, 1);
    EXPECT_EQ(mPopup.mMessage, "Are you sure you want to remove this preset ?");
    EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
    mPopup.Press(1);
    EXPECT_TRUE(fs::exists(UserFile("mine")));

    // Cancelling ended the first question, so the press and the choice are repeated to get a new
    // one.
    mMenu.Choose(pressMark("mine", 0.9f));
    mPopup.Press(0);
    EXPECT_FALSE(fs::exists(UserFile("mine")));
    EXPECT_FALSE(mPopup.mShown);

    // The flag inside the file decides: a factory-flagged file of "User" stays.
    mMenu.Choose(pressMark("locked", 0.9f));
    // The confirmation is accepted, the manager refuses, and the same popup then shows the reason.
    mPopup.Press(0);
    EXPECT_TRUE(fs::exists(UserFile("locked")));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mMessage, "Removing factory presets is not allowed.");
}

TEST_F(LocalPresetComboboxTest, AnswersAfterThePickerDiedAreDropped)
{
    mPicker->OpenMenu();
    const int32_t soft = IdOf("Soft");
    // Two menus are now open at once. Answers go to the older one first, while Last shows the
    // newer.
    mPicker->OpenMenu();
    LocalPresetPopupItem* item = nullptr;
    // The marked entry belongs to the second menu, so the answer to the first must stay a plain
    // load. The press must count for its own menu, not for the picker as a whole.
    auto entry = Entry(mMenu.Last(), IdOf("mine"), item);
    item->setBounds(0, 0, 200, 20);
    ::Talvesk::Test::MouseSynth(*item).Down({190.0f, 10.0f});
    const int32_t mine = IdOf("mine");
    // The first menu answers first: no mark of its own entries was pressed, so a load.
    mMenu.Choose(mine);
    EXPECT_FLOAT_EQ(Level(), 0.75f);
    EXPECT_FALSE(mPopup.mShown);
    mMenu.Choose(mine);
    ASSERT_TRUE(mPopup.mShown) << "the second menu's mark: the deletion question is pending";

    // Leaves a menu and the deletion question both unanswered when the picker is destroyed.
    mPicker->OpenMenu();
    mPicker.reset();
    // The menu still takes the answer, hence true, but the level keeps the 0.75 of the earlier
    // load instead of Soft's 0.125.
    EXPECT_TRUE(mMenu.Choose(soft));
    EXPECT_FLOAT_EQ(Level(), 0.75f) << "no load for a dead picker";
    mPopup.Press(0);
    EXPECT_TRUE(fs::exists(UserFile("mine"))) << "no deletion for a dead picker";

    // A manager gone first leaves the picker unlinked and quiet.
    auto picker = std::make_unique<LocalPresetComboboxBrowser>("again");
    mManager->LinkHandler(*picker);
    picker->OpenMenu();
    // Destroyed while the picker's menu is still open. The picker's pointer has to be cleared by
    // this, or the answer below would reach a dead manager.
    mManager.reset();
    EXPECT_EQ(picker->mLocalPresetManager, nullptr);
    EXPECT_TRUE(mMenu.Choose(1));
}

TEST_F(LocalPresetComboboxTest, SlotsStepAndPreviousFromNothingIsTheLast)
{
    mPicker->OpenMenu();
    mMenu.Dismiss();
    // Five factory presets and three user presets, so the last index is 7.
    ASSERT_EQ(mManager->GetPresetCount(), 8u);
    // Nothing is current yet, and one step back wraps to the end. The next step goes from 7 over
    // the end to 0.
    Call(*mPicker, "SetPreviousItem");
    EXPECT_EQ(mPicker->GetCurrentIndex(), 7);
    EXPECT_EQ(Face(*mPicker), "mine");
    Call(*mPicker, "SetNextItem");
    EXPECT_EQ(mPicker->GetCurrentIndex(), 0);
    EXPECT_EQ(Face(*mPicker), "Default");
    // Loads the preset named "Global" whatever is current, here 0.9.
    Call(*mPicker, "LoadGlobal");
    EXPECT_FLOAT_EQ(Level(), 0.9f);
    // No current preset is shown as index -1 and the text "None".
    Call(*mPicker, "UnselectPreset");
    EXPECT_EQ(mPicker->GetCurrentIndex(), -1);
    EXPECT_EQ(Face(*mPicker), "None");
}

TEST_F(LocalPresetPickerFixture, TheControlledPickerFollowsItsParameter)
{
    Put("User", "one.shp", File("User", "0.1"));
    MakeManager(3);
    // Only the third target gets a name, so the text shows which target the picker looks at.
    mManager->SetCurrentPresetName(2, "one");
    LocalPresetComboboxBrowserControlled picker("controlled", &mGenerator, kChooser);
    picker.SetShowPresetName(true);
    // The offset is subtracted from the parameter's item: 3 gives target 2 and 1 gives target 0.
    // Item 0 would be -1 and is held at 0.
    picker.SetTargetOffset(1);
    mManager->LinkHandler(picker);
    picker.InitPopups(nullptr, &mPopup);
    auto& chooser = *mGenerator.mParams.at(kChooser);
    for (const auto& [item, target, text] : std::vector<std::tuple<int32_t, int32_t, std::string>>{
             {0, 0, "None"}, {1, 0, "None"}, {3, 2, "one"}, {2, 1, "None"}})
    {
        // The fake does not tell the picker about the change by itself, so the update is called by
        // hand.
        chooser.mCurrentItem = item;
        picker.UpdateViewFromModel(kChooser);
        EXPECT_EQ(picker.GetTarget(), target) << item;
        EXPECT_EQ(Face(picker), text) << item;
    }
    EXPECT_THROW(LocalPresetComboboxBrowserControlled("plain", &mGenerator, kLevel), CException)
        << "a parameter without items";
}

TEST_F(LocalPresetComboboxTest, PictureOfTheMenuEntriesWithDeleteMarks)
{
    UI::UIBuilderRig rig;
    // The font file is copied into the rig's own folder, replacing one already there.
    fs::create_directories(fs::path(rig.File("fonts")));
    fs::copy_file(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf",
                  rig.File("fonts/Talvesk.ttf"), fs::copy_options::overwrite_existing);
    // Loading Soft first makes it the current entry of the menu opened next.
    mPicker->OpenMenu();
    mMenu.Choose(IdOf("Soft"));
    mPicker->OpenMenu();
    // The menu window's own background under the entries.
    struct Backdrop : juce::Component
    {
        void paint(juce::Graphics& ioGraphics) override
        {
            ioGraphics.fillAll(findColour(juce::PopupMenu::backgroundColourId));
        }
    } column;
    // Declared after the column, so the entries are destroyed first and leave their parent while
    // it still exists. The column does not own them.
    std::vector<std::unique_ptr<juce::PopupMenu::CustomComponent>> entries;
    int y = 0;
    const int width = 200;
    std::vector<LocalPresetPopupItem*> items;
    for (const char* name : {"Default", "Soft", "locked", "mine"})
    {
        LocalPresetPopupItem* item = nullptr;
        entries.push_back(Entry(mMenu.Last(), IdOf(name), item));
        int w = 0, h = 0;
        // The entry decides its height; its width is set to 200 for the picture. Stacking the
        // heights in y leaves no gap between entries.
        entries.back()->getIdealSize(w, h);
        ASSERT_GT(h, 0);
        entries.back()->setBounds(0, y, width, h);
        column.addAndMakeVisible(entries.back().get());
        items.push_back(item);
        y += h;
    }
    column.setSize(width, y);
    // At scale 1 a pixel of the picture is a point of the column, so the bounds of an entry can be
    // used to read pixels.
    const juce::Image picture = column.createComponentSnapshot(column.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "local_preset_menu.png"));

    // Pixels unlike the background inside the mark's area of each entry.
    const auto marked = [&](size_t inEntry)
    {
        const juce::Rectangle<int> area = entries[inEntry]->getBounds();
        // For a width of 200 this is 24 + 3 = 27, so the loop looks at x from 172 to 197. The
        // outermost pixels are left out on both axes.
        const int markWidth = static_cast<int>(width * 0.12) + 3;
        // Taken from the entry itself, at its left edge, so an entry with another fill is compared
        // with its own colour.
        const juce::Colour background = picture.getPixelAt(area.getX() + 1, area.getCentreY());
        int count = 0;
        for (int x = width - 2 - markWidth + 1; x < width - 2; ++x)
            for (int yy = area.getY() + 1; yy < area.getBottom() - 1; ++yy)
                count += picture.getPixelAt(x, yy) != background;
        return count;
    };
    EXPECT_EQ(marked(0), 0) << "factory: no mark";
    EXPECT_GT(marked(2), 5) << "user: a mark";
    EXPECT_GT(marked(3), 5);
    // The current entry is filled with the hover colour brightened.
    EXPECT_TRUE(items[1]->IsCurrent());
    // The current entry and a plain one are compared at the same x near the left edge, away from
    // any mark.
    EXPECT_NE(picture.getPixelAt(2, entries[1]->getBounds().getCentreY()),
              picture.getPixelAt(2, entries[0]->getBounds().getCentreY()));
    mMenu.Dismiss();
}

// For 120 the distance to 255 is 135; times 0.8333333 that is 112.5, which gives 142.5 and is cut
// to 142, or 0x8E.
TEST(LocalPresetPopupItem, TheCurrentFillBrightensEachChannel)
{
    // int(255 - (255 - c) x 0.8333333): 0 -> 42, 120 -> 142, 255 -> 255; alpha kept.
    EXPECT_EQ(LocalPresetPopupItem::CurrentColour(juce::Colour(0x80007800u | 0xFFu)),
              juce::Colour(0x802A8EFFu));
}

// ---- MSEG strip
// ----------------------------------------------------------------------------------

class Tile : public UI::SmartComponent
{
public:
    Tile(const std::string& inName, juce::Colour inColour)
        : SmartComponent(inName), mColour(inColour)
    {
    }
    // A flat fill lets the picture test recognise a tile by one pixel.
    void Draw(juce::Graphics& ioGraphics) override { ioGraphics.fillAll(mColour); }
    juce::Colour mColour;
};

// Builds a strip by hand from coloured tiles and links it to a manager. Build leaves out
// InitWithPopup, where the counts of buttons and presets are checked, so a test can catch what it
// throws.
class MsegPresetBrowserTest : public LocalPresetPickerFixture
{
protected:
    // inButtons factory presets and buttons, inSlots slots of 20 x 20 from x = 20.
    void Build(size_t inButtons, size_t inSlots, size_t inStep, size_t inPresets = 0)
    {
        // Zero presets means as many as there are buttons; another number makes the counts differ.
        // Preset i stores 0.1 x i, so the level tells which one was loaded. One-digit names keep
        // the sorted list in numeric order.
        for (size_t i = 0; i < (inPresets != 0 ? inPresets : inButtons); ++i)
            Put("Factory", "p" + std::to_string(i) + ".shp",
                File("Factory", std::to_string(0.1 * i)));
        MakeManager();
        mBrowser = std::make_unique<MsegPresetBrowser>("strip", &mGenerator, kChooser);
        // Left button, slots and right button side by side, 20 wide each: three slots make 100.
        mBrowser->setBounds(0, 0, 40 + 20 * static_cast<int>(inSlots), 20);
        mBrowser->mUndoSystem = [this] { return &mUndo; };
        mBrowser->SetScrollStep(inStep);
        // The children are recognised by the strip's name plus a fixed ending, with slots and
        // presets numbered from one.
        Add("strip_ScrollLeft", 0, juce::Colours::grey);
        Add("strip_ScrollRight", 20 + 20 * static_cast<int>(inSlots), juce::Colours::grey);
        for (size_t s = 0; s < inSlots; ++s)
            Add("strip_Slot" + std::to_string(s + 1), 20 + 20 * static_cast<int>(s),
                juce::Colours::black);
        // Placed at x = 300, outside the strip, so a button seen in a slot was moved there by the
        // browser. The hue b / 8 gives each button its own colour.
        for (size_t b = 0; b < inButtons; ++b)
            Add("strip_Preset" + std::to_string(b + 1), 300,
                juce::Colour::fromHSV(b / 8.0f, 1.0f, 1.0f, 1.0f));
        // Has to come after the last Add, since it looks for the parts among the children present.
        mBrowser->UpdateAfterChildrenLoading();
        mManager->LinkHandler(*mBrowser);
        mBrowser->GetPresetLoadedSignal().connect([this] { ++mLoaded; });
    }
    void Add(const std::string& inName, int inX, juce::Colour inColour)
    {
        auto* tile = new Tile(inName, inColour);
        tile->setBounds(inX, 0, 20, 20);
        // The browser owns its children, as the builder adds them.
        mBrowser->addAndMakeVisible(tile);
        mBrowser->AddChild(tile);
    }
    // Positions of the visible buttons, counted from zero although their names start at one.
    std::vector<size_t> Shown() const
    {
        std::vector<size_t> shown;
        for (size_t i = 0; i < mBrowser->GetPresetButtons().size(); ++i)
            if (mBrowser->GetPresetButtons()[i]->isVisible())
                shown.push_back(i);
        return shown;
    }
    std::unique_ptr<MsegPresetBrowser> mBrowser;
    int mLoaded = 0;
};

TEST_F(MsegPresetBrowserTest, ScrollingStopsAtBothEnds)
{
    // Eight buttons in three slots allow offsets from 0 to 5. From 4 a step of 2 would be 6, so it
    // is shortened to 5, and a further scroll stays there.
    Build(8, 3, 2);
    mBrowser->InitWithPopup(&mPopup);
    std::vector<size_t> offsets{mBrowser->GetOffset()};
    for (int i = 0; i < 4; ++i)
    {
        mBrowser->ScrollRight();
        offsets.push_back(mBrowser->GetOffset());
    }
    EXPECT_EQ(offsets, (std::vector<size_t>{0, 2, 4, 5, 5}));
    EXPECT_FALSE(mBrowser->GetRightButton()->isEnabled()) << "offset + S = B";
    EXPECT_TRUE(mBrowser->GetLeftButton()->isEnabled());
    EXPECT_EQ(Shown(), (std::vector<size_t>{5, 6, 7}));
    // At offset 5, button 6 sits in the second slot: 20 + 20 x (6 - 5) = 40.
    EXPECT_EQ(mBrowser->GetPresetButtons()[6]->getBounds(), juce::Rectangle<int>(40, 0, 20, 20));
    offsets.clear();
    for (int i = 0; i < 3; ++i)
    {
        mBrowser->ScrollLeft();
        offsets.push_back(mBrowser->GetOffset());
    }
    // From 5 the steps go to 3 and 1; the last one would pass zero and stops there. The offset is
    // unsigned, so it must be limited before the subtraction.
    EXPECT_EQ(offsets, (std::vector<size_t>{3, 1, 0}));
    EXPECT_FALSE(mBrowser->GetLeftButton()->isEnabled());
    EXPECT_TRUE(mBrowser->GetRightButton()->isEnabled()) << "offset + S = B - 2";
}

TEST_F(MsegPresetBrowserTest, MoreSlotsThanButtonsLeaveNothingToScroll)
{
    struct Case
    {
        size_t mButtons, mSlots;
        bool mRight;
    };
    // Fewer buttons than slots, exactly as many, and one more: the right button is usable in the
    // last case alone.
    for (const Case& c : {Case{3, 4, false}, Case{4, 4, false}, Case{5, 4, true}})
    {
        // The browser goes before Build replaces the manager it is linked to. The folder is
        // emptied as well, since presets of the previous case would break the match with the
        // number of buttons.
        mBrowser.reset();
        fs::remove_all(mRoot.Path() / "shapes");
        Build(c.mButtons, c.mSlots, 3);
        mBrowser->InitWithPopup(&mPopup);
        EXPECT_EQ(mBrowser->GetRightButton()->isEnabled(), c.mRight) << c.mButtons;
        EXPECT_FALSE(mBrowser->GetLeftButton()->isEnabled());
        mBrowser->ScrollRight();
        // B - 1 slots: one step to offset 1 and no further; more slots: nothing moves.
        EXPECT_EQ(mBrowser->GetOffset(), c.mRight ? 1u : 0u) << c.mButtons;
        EXPECT_EQ(Shown().size(), std::min(c.mButtons, c.mSlots)) << c.mButtons;
    }
}

TEST_F(MsegPresetBrowserTest, AButtonLoadsAsOneUndoStepAnnouncedAgainOnUndoAndRedo)
{
    Build(4, 2, 1);
    mBrowser->InitWithPopup(&mPopup);
    auto& chooser = *mGenerator.mParams.at(kChooser);
    // The parameter counts targets from one, so item 1 is target 0.
    chooser.mCurrentItem = 1;
    mBrowser->UpdateViewFromModel(kChooser);
    EXPECT_EQ(mBrowser->GetTarget(), 0u);
    ::Talvesk::Test::MouseSynth synth(*mBrowser->GetPresetButtons()[1]);
    // Hands the click straight to the browser's handler; the synth is used only to make the mouse
    // event.
    mBrowser->onSmartComponentClicked(*mBrowser->GetPresetButtons()[1],
                                      synth.Make({1.0f, 1.0f}, 0));
    // Button 1 is the second one and loads preset p1, which holds 0.1.
    EXPECT_FLOAT_EQ(Level(), 0.1f);
    EXPECT_EQ(mLoaded, 1);
    ASSERT_EQ(mUndo.GetHistorySize(), 1);
    // The undo and the redo each announce a load as well, so the count goes from 1 to 3.
    mUndo.Undo();
    mUndo.Redo();
    EXPECT_EQ(mLoaded, 3);

    // Item 0 with the index starting at one names no target.
    chooser.mCurrentItem = 0;
    mBrowser->UpdateViewFromModel(kChooser);
    // The load is refused with a message, and the signal stays silent: the count remains 3.
    mBrowser->LoadFromButton(2);
    EXPECT_EQ(mLoaded, 3);
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mTitle, "Error");
    EXPECT_EQ(mPopup.mMessage, "Could not load/save parameters.");

    // A deleted button: the browser forgets the strip and places nothing any more.
    mBrowser->OnDeleted(*mBrowser->GetPresetButtons()[0]);
    EXPECT_TRUE(mBrowser->GetPresetButtons().empty());
    EXPECT_EQ(mBrowser->GetLeftButton(), nullptr);
    // With no buttons left, scrolling has nothing to move and must simply return.
    mBrowser->ScrollRight();
}

TEST_F(MsegPresetBrowserTest, CountsOfButtonsAndPresetsMustMatch)
{
    // Four buttons and five presets.
    Build(4, 2, 1, 5);
    try
    {
        mBrowser->InitWithPopup(&mPopup);
        // Reached when nothing was thrown; without it the test would pass in silence.
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("Mseg Preset Browser : Number of buttons and presets don't match."),
                  std::string::npos);
    }
}

TEST_F(MsegPresetBrowserTest, PictureOfTheStripAfterAScroll)
{
    Build(8, 3, 2);
    mBrowser->InitWithPopup(&mPopup);
    // One step of 2 from the start, so button 2 is in the first slot.
    mBrowser->ScrollRight();
    const juce::Image picture =
        mBrowser->createComponentSnapshot(mBrowser->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "mseg_strip_scrolled.png"));
    // Buttons 2, 3, 4 in the three slots.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(picture.getPixelAt(30 + 20 * s, 10),
                  juce::Colour::fromHSV((2 + s) / 8.0f, 1.0f, 1.0f, 1.0f))
            << s;
    // The scroll button keeps its place; x = 10 is its centre, and the slots have theirs at 30, 50
    // and 70.
    EXPECT_EQ(picture.getPixelAt(10, 10), juce::Colour(juce::Colours::grey));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::LocalPresetPickerTests

// ---- Through the builder's creators
// ----------------------------------------------------------------

namespace Talvesk::JuceTalveskLib::LocalPresetPickerTests
{
namespace
{
// Builds the pickers from markup through the registered creators, so attributes, links and error
// texts are checked along with the widgets.
class LocalPresetPickersBuiltTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    // A fresh builder and folders: the builder keeps its components' names between builds.
    void Reset()
    {
        DeclarativeUI::RegisterLibraryCreators();
        // The old rig goes first, so two are not alive at once. Reset also has to come before
        // PutFactory, because mFolder lies below the rig's own folder.
        mRig.reset();
        mRig = std::make_unique<UI::UIBuilderRig>();
        // Three items with item 1 current make the Chooser discrete, while Level has no items.
        mRig->mGenerator.mParams[5] = {"Chooser", {"off", "one", "two"}, 1, 0.5f, {}};
        mRig->mGenerator.mParams[6] = {"Level", {}, 0, 0.5f, {}};
        UI::SShared& shared = mRig->mBuilder->GetShared();
        shared.mControllerGenerator = &mRig->mGenerator;
        // The builder finds the message popup under this name, so errors of the pickers end up in
        // the fake.
        shared.mComponents["MessagePopup"] = &mPopup;
        shared.mResourcesFolder = mRig->File("bundle/Resources");
        // Lower case "resources", although the shared setting says "Resources": this is where the
        // manager keeps its presets.
        mFolder = fs::path(mRig->File("bundle/resources/shapes"));
    }
    // Returns whether the description could be built; the reason for a failure is in the builder's
    // last error. inHandlers is placed inside the manager's opening tag, so it must begin with a
    // space. Both controlled blocks use Level, which gives the manager two targets, 0 and 1.
    bool Build(const std::string& inComponents, const std::string& inHandlers)
    {
        return mRig->BuildText(UI::Description(
            UI::Components(
                "<text-input-popup title=\"TextInputPopup\" x=\"0\" y=\"0\" w=\"200\" h=\"120\">"
                "<smartcomponent title=\"TextInputPopup Title\" x=\"0\" y=\"0\" w=\"200\" "
                "h=\"20\"/>"
                "<smartcomponent title=\"TextInputPopup Message\" x=\"0\" y=\"30\" w=\"200\" "
                "h=\"20\"/>"
                "<textbox title=\"TextInputPopup Text Entry\" x=\"10\" y=\"60\" w=\"180\" h=\"20\" "
                "editable=\"1\"/>"
                "<ibutton title=\"TextInputPopup Buttons 1\" x=\"10\" y=\"90\" w=\"50\" h=\"20\"/>"
                "<ibutton title=\"TextInputPopup Buttons 2\" x=\"70\" y=\"90\" w=\"50\" h=\"20\"/>"
                "</text-input-popup>" +
                inComponents) +
            "<actions><localpresetmanager title=\"shapes\" path=\"shapes\" extension=\"shp\"" +
            inHandlers +
            "><controlled-block><controlled param=\"Level\"/></controlled-block>"
            "<controlled-block><controlled "
            "param=\"Level\"/></controlled-block></localpresetmanager></actions>"));
    }
    // Has to run before Build for the strip's presets to be there when its buttons are counted.
    void PutFactory(const std::string& inName)
    {
        fs::create_directories(mFolder / "Factory");
        std::ofstream(mFolder / "Factory" / (inName + ".shp")) << File("Factory", "0.250000");
    }

    std::unique_ptr<UI::UIBuilderRig> mRig;
    FakeMessagePopup mPopup;
    fs::path mFolder;
};

TEST_F(LocalPresetPickersBuiltTest, TheElementsBuildLinkAndRefuseBadDeclarations)
{
    PutFactory("a");
    PutFactory("b");
    const std::string strip =
        "<msegpresetbrowser title=\"Strip\" x=\"0\" y=\"40\" w=\"100\" h=\"20\" param=\"Chooser\" "
        "scroll-step=\"2\">"
        "<smartcomponent title=\"Strip_ScrollLeft\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
        "<smartcomponent title=\"Strip_ScrollRight\" x=\"80\" y=\"0\" w=\"20\" h=\"20\"/>"
        "<smartcomponent title=\"Strip_Slot1\" x=\"20\" y=\"0\" w=\"20\" h=\"20\"/>"
        "<smartcomponent title=\"Strip_Preset1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "<smartcomponent title=\"Strip_Preset2\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
        "</msegpresetbrowser>";
    // The target id is an expression, so "2 - 1" means target 1. The handlers show both ways of
    // linking several pickers: a list with commas and a repeated attribute.
    ASSERT_TRUE(
        Build("<localpresetcombobrowser title=\"Picker\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" "
              "target-id=\"2 - 1\" show-save=\"1\" show-preset-name=\"1\" none-text=\"Empty\"/>"
              "<localpresetcombobrowsercontrolled title=\"Follower\" x=\"0\" y=\"20\" w=\"100\" "
              "h=\"20\" param=\"Chooser\" target-id-offset=\"1\"/>" +
                  strip,
              " handler=\"Picker,Follower\" handler=\"Strip\""))
        << mRig->mBuilder->GetLastError();
    auto* picker = dynamic_cast<LocalPresetComboboxBrowser*>(mRig->Find("Picker"));
    auto* follower = dynamic_cast<LocalPresetComboboxBrowserControlled*>(mRig->Find("Follower"));
    auto* browser = dynamic_cast<MsegPresetBrowser*>(mRig->Find("Strip"));
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(picker->mLocalPresetManager, nullptr);
    EXPECT_EQ(follower->mLocalPresetManager, picker->mLocalPresetManager);
    // The three pickers must share one manager, or a save in one would not show in the others.
    EXPECT_EQ(browser->mLocalPresetManager, picker->mLocalPresetManager);
    EXPECT_EQ(picker->GetTarget(), 1);
    EXPECT_EQ(picker->GetNoneText(), "Empty");
    EXPECT_EQ(browser->GetScrollStep(), 2u);
    EXPECT_EQ(browser->GetPresetButtons().size(), 2u);
    EXPECT_EQ(browser->GetSlots().size(), 1u);
    // Two buttons in one slot leave one step to the right.
    EXPECT_TRUE(browser->GetRightButton()->isEnabled());
    EXPECT_EQ(browser->GetTarget(), 0u) << "item 1, the index starting at one";

    // "Save As" fills the shared text popup; its accept saves a new user preset of target 1.
    ScriptedMenu menu;
    picker->OpenMenu();
    int32_t saveAs = 0;
    // Searched by text, so the check does not depend on the number of presets before it.
    for (const MenuItem& item : menu.Last().mItems)
        if (item.mText == "Save As")
            saveAs = item.mId;
    ASSERT_NE(saveAs, 0);
    menu.Choose(saveAs);
    auto* popup = dynamic_cast<Dialogs::TextInputPopup*>(mRig->Find("TextInputPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitleText(), "Save As");
    ASSERT_TRUE(popup->mAcceptCallback);
    // True lets the text popup close. The name typed becomes a user preset, and because the picker
    // has target 1, the second current name changes and not the first.
    EXPECT_TRUE(popup->mAcceptCallback("Pad"));
    EXPECT_TRUE(fs::exists(mFolder / "User" / "Pad.shp"));
    EXPECT_EQ(picker->mLocalPresetManager->GetCurrentNames()[1], "Pad");
    EXPECT_EQ(Face(*picker), "Pad");
    EXPECT_TRUE(popup->mAcceptCallback("Pad")) << "the popup closes; the error popup says why";
    EXPECT_EQ(mPopup.mMessage, "Preset already existing. Please choose another name.");

    // Components, handler attributes and a part of the error expected. They cover a picker no
    // handler names, a parameter without items, a strip without its left button, and one preset
    // button over a folder without presets.
    const struct
    {
        std::string mComponents;
        std::string mHandlers;
        std::string mError;
    } cases[] = {
        {"<localpresetcombobrowser title=\"Lonely\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", "",
         "Local Preset Combo Browser : no manager linked."},
        {"<localpresetcombobrowsercontrolled title=\"F\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" "
         "param=\"Level\"/>",
         " handler=\"F\"", "Local Preset Combo Browser Controlled: parameter must be discrete."},
        {"<msegpresetbrowser title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"Chooser\"/>",
         " handler=\"S\"", "Mseg Preset Browser : No left scroll button defined"},
        {"<msegpresetbrowser title=\"S\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param=\"Chooser\">"
         "<smartcomponent title=\"S_ScrollLeft\" x=\"0\" y=\"0\" w=\"2\" h=\"2\"/>"
         "<smartcomponent title=\"S_ScrollRight\" x=\"0\" y=\"0\" w=\"2\" h=\"2\"/>"
         "<smartcomponent title=\"S_Preset1\" x=\"0\" y=\"0\" w=\"2\" "
         "h=\"2\"/></msegpresetbrowser>",
         " handler=\"S\"", "Mseg Preset Browser : Number of buttons and presets don't match."},
    };
    for (const auto& c : cases)
    {
        // Needed for each case: the builder would still know earlier names, and presets a and b
        // would still lie in the folder.
        Reset();
        EXPECT_FALSE(Build(c.mComponents, c.mHandlers)) << c.mError;
        // The reported error may hold more than this text, so it is searched and not compared.
        EXPECT_NE(mRig->mBuilder->GetLastError().find(c.mError), std::string::npos)
            << mRig->mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::LocalPresetPickerTests
