// The browser's search: the bar's delays and Return ordering on its timers' callbacks, what can
// be typed, the proposals by category over a real database (quotes, "%" and "_" taken
// literally), the dialog's keyboard selection, applying and removing filters, the active-filters
// column and the accessibility texts, the factories, and a picture of the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFilter.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFiltersComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
using Names = std::vector<std::string>;
using Category = SearchFilters::FiltersCategories;

// Builds a plain event at (0,0) with no modifiers, no clicks and a zero time, for handlers that
// take an event. It asks the Desktop for its main mouse source, so JUCE's GUI must already be up
// when it is called.
juce::MouseEvent EventOn(juce::Component& inComponent)
{
    const juce::Point<float> origin;
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), origin,
                            juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &inComponent, nullptr, now,
                            origin, now, 0, false);
}

// Everything but the editable flag keeps its default, which is why the first bar test finds the
// delay at 400 ms until SetRefreshDelay changes it.
TextBoxAttributes Editable()
{
    TextBoxAttributes attributes;
    attributes.mEditable = true;
    return attributes;
}

// Records the order of its two hooks.
class HookBar : public SmartSearchBar
{
public:
    // Both overrides replace the real work with a log entry, so this bar needs no controller,
    // dialog or database. What stays under test is the base class's handling of timers, keys and
    // signals.
    HookBar() : SmartSearchBar("bar", Editable()) {}
    void RunSearch() override { mHooks.push_back("search:" + GetText()); }
    void ValidateSearch() override { mHooks.push_back("validate"); }
    // Fires the running timers in due order: the one with the shorter interval first (both
    // were started at the same moment of a test).
    void FireDueTimers()
    {
        // The due list is complete before the first callback runs, so a callback that stops or
        // restarts a timer cannot change which ones fire in this round. A pair sorts by interval
        // first and by id on a tie: (250, search) comes before (255, validate).
        std::vector<std::pair<int, int>> due;
        for (int id : {kSearchTimer, kValidateTimer})
            if (isTimerRunning(id))
                due.emplace_back(getTimerInterval(id), id);
        std::sort(due.begin(), due.end());
        for (const auto& [interval, id] : due)
            timerCallback(id);
    }
    // A typed text: the editor posts its change, which the test delivers at once.
    void Typed(const std::string& inText)
    {
        // The text goes in at the caret, so successive calls append: "b", "a", "s" leave "bas".
        // The handler is called by hand because the editor announces its change asynchronously;
        // the test expects exactly one IsEmpty signal for each call.
        GetEditor().insertTextAtCaret(juce::String::fromUTF8(inText.c_str()));
        textEditorTextChanged(GetEditor());
    }
    // Hook calls in the order they happened, with the text the search saw. Tests clear it between
    // phases, so each comparison covers one phase.
    Names mHooks;
};

// Walks one bar through four phases that build on each other: typing, Return with a search
// pending, keys that come from the editor, and clearing. The text carries over, so the "s" of the
// second phase makes "bass" out of "bas".
TEST(SmartSearchBar, TypingRestartsTheDelayAndReturnValidatesAfterThePendingSearch)
{
    // Declared before the bar so that it is destroyed after it: JUCE components and timers need
    // the GUI to be initialised for their whole life.
    juce::ScopedJuceInitialiser_GUI gui;
    HookBar bar;
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(bar, "SearchChanged"));
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(bar, "SearchChangedString"));
    ASSERT_TRUE(probe.Watch<void(int)>(bar, "IsEmpty"));
    for (const char* letter : {"b", "a", "s"})
    {
        bar.Typed(letter);
        EXPECT_TRUE(bar.isTimerRunning(SmartSearchBar::kSearchTimer));
        EXPECT_EQ(bar.getTimerInterval(SmartSearchBar::kSearchTimer), 400) << "the default delay";
    }
    EXPECT_TRUE(bar.mHooks.empty()) << "nothing before the pause";
    // One IsEmpty(0) a letter and no SearchChanged yet: emptiness is reported on the change
    // itself, the search signals only when the timer's callback runs.
    EXPECT_EQ(probe.Events(), (Names{"IsEmpty(0)", "IsEmpty(0)", "IsEmpty(0)"}));
    probe.Clear();
    // The callback is called directly instead of waiting 400 ms. It has to stop its own timer, as
    // a repeating one would run the same search again.
    bar.timerCallback(SmartSearchBar::kSearchTimer);
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kSearchTimer));
    EXPECT_EQ(bar.mHooks, (Names{"search:bas"}));
    EXPECT_EQ(probe.Events(), (Names{"SearchChanged", "SearchChangedString(bas)"}));

    // Return right after a letter: the search is still pending and runs first.
    bar.mHooks.clear();
    // The new delay shows in the timer started by the next change, here the typed "s".
    bar.SetRefreshDelay(250);
    bar.Typed("s");
    bar.textEditorReturnKeyPressed(bar.GetEditor());
    EXPECT_EQ(bar.getTimerInterval(SmartSearchBar::kSearchTimer), 250);
    // The validate delay is the search delay plus 5 ms. That margin makes the pending search run
    // before the validation; with equal or shorter delays Return could act on the proposals of the
    // previous text.
    EXPECT_EQ(bar.getTimerInterval(SmartSearchBar::kValidateTimer), 255);
    bar.FireDueTimers();
    EXPECT_EQ(bar.mHooks, (Names{"search:bass", "validate"}));
    EXPECT_FALSE(bar.isTimerRunning(SmartSearchBar::kValidateTimer));

    // Return typed into the editor stays the editor's: it validates, no click on the bar.
    bar.mHooks.clear();
    // The second argument names the editor as the component the key came from. The bar must return
    // false and run no hook, or one Return would be handled twice.
    EXPECT_FALSE(bar.keyPressed(juce::KeyPress(juce::KeyPress::returnKey), &bar.GetEditor()));
    EXPECT_FALSE(bar.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &bar.GetEditor()));
    EXPECT_TRUE(bar.mHooks.empty());

    // Clearing reports the empty text at once and the search after the delay.
    probe.Clear();
    bar.mHooks.clear();
    bar.ClearSearchBar();
    EXPECT_EQ(probe.Events().back(), "IsEmpty(1)");
    EXPECT_TRUE(bar.isTimerRunning(SmartSearchBar::kSearchTimer));
    EXPECT_TRUE(bar.mHooks.empty());
    // Only the search timer is still running, since the validate timer was seen stopped above. So
    // the round adds the single hook "search:" with an empty text.
    bar.FireDueTimers();
    EXPECT_EQ(bar.mHooks, (Names{"search:"}));
}

// Both limits act on inserted text: characters outside the allowed set are dropped one by one and
// the rest is kept, then the length stops at 32. In the third case "%", "#", ";" and the quotes go
// and "50offx" remains; in the last the accented letter goes along with "!?".
TEST(SmartSearchBar, OnlyThirtyTwoAllowedCharactersCanBeTyped)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        std::string mTyped;
        std::string mKept;
    } cases[] = {
        {std::string(33, 'a'), std::string(32, 'a')},
        {"O'Brien_(2)&[x]{y}.-", "O'Brien_(2)&[x]{y}.-"},
        {"50%#off;\"x\"", "50offx"},
        {"caf\xC3\xA9!?", "caf"},
    };
    for (const auto& c : cases)
    {
        // A new bar for each case, so that the text of one case does not count towards the 32
        // characters of the next.
        HookBar bar;
        // insertTextAtCaret passes through the editor's input filter, while JUCE's setText does
        // not. Inserting is therefore the way to exercise the filter here.
        bar.GetEditor().insertTextAtCaret(juce::String::fromUTF8(c.mTyped.c_str()));
        EXPECT_EQ(bar.GetEditor().getText().toStdString(), c.mKept) << c.mTyped;
    }
}

// The search bar whose announcements are recorded.
class RecordingBar : public SmartSearchBarPresetBrowser
{
public:
    using SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser;
    // Texts the bar would have announced, in order. The override does not call the base, so
    // nothing reaches a screen reader during the tests.
    Names mAnnounced;

protected:
    void Announce(const std::string& inText) override { mAnnounced.push_back(inText); }
};

// The picture test relies on two of these values: the item background, which it reads back as a
// pixel, and the padding of 6, which is the least gap it accepts between two items.
SimpleFilledComponentAttributes ColumnAttributes()
{
    SimpleFilledComponentAttributes attributes;
    attributes.mItemHeight = 20;
    attributes.mTitleTextColour = juce::Colour(0xFFE0E0E0u);
    attributes.mTextActiveColour = juce::Colour(0xFFFFC000u);
    attributes.mItemBackgroundColour = juce::Colour(0xFF303060u);
    attributes.mPadding = 6;
    return attributes;
}

// A database of our own presets (names, types and banks with quotes, "%" and "_"), the real
// controller owned by the preset manager, a dialog with plain zones and containers, a bar and
// the active-filters column in the browser view.
class BrowserSearchTest : public BrowserFixture
{
protected:
    // The names come in pairs that differ only where SQL's LIKE has a wildcard: Key_Bass and
    // KeyXBass, Pad%Wide and PadXWide, 50%_Bank and 50X Bank. An unescaped "_" or "%" would bring
    // in the X twin. Key_Bass, Pad%Wide and O'Brien Lead are written as types, yet the tests
    // expect them proposed as subtypes, while Bass, Keys and Lead stay types.
    void WriteLibrary()
    {
        WriteBankPreset("One", "Ann's Bank", true, "Bass", "Sub Bass");
        WriteBankPreset("Two", "Ann's Bank", true, "Keys");
        WriteBankPreset("Three", "50%_Bank", false, "Key_Bass");
        WriteBankPreset("Four", "50X Bank", false, "KeyXBass");
        WriteBankPreset("Five", "Bass", false, "O'Brien Lead");
        WriteBankPreset("Six", "Bass", false, "Pad%Wide");
        WriteBankPreset("Seven", "Bass", false, "PadXWide");
        WriteBankPreset("Eight", "Bass", false, "Lead");
        WriteBankPreset("Nine", "Bass", false, "Pad");
        WriteBankPreset("Ten", "Bass", false, "Brass & Winds");
    }
    // Needs the preset files on disk first, so tests call WriteLibrary or Generate before it. The
    // order inside matters too: the controller is opened, the view is filled and bound, then
    // dialog and bar are made around the controller and linked to each other.
    void Build()
    {
        Open();
        // The plain pointer is taken before the move, which leaves mController empty. From here on
        // the tests must go through mBrowser: AttachView and ResultPaths of the base fixture
        // dereference mController and cannot be used after Build.
        mBrowser = mController.get();
        mManager.SetPresetBrowserController(std::move(mController));
        mActive = new ActiveFiltersComponent("Active Filters", ColumnAttributes());
        // Exactly one item high (20), so the items have a single row to flow in.
        mActive->setBounds(0, 0, 300, 20);
        mView.AddChild(mActive);
        DeclarativeUI::SShared columnShared;
        mActive->InitAfterAllGUILoaded(columnShared);
        for (const std::string& name : ColumnViewNames())
            mViews[name] = &mView.AddColumnView(name);
        mBrowser->setBrowserComponent(&mView);
        mBrowser->SetToolbar(&mToolbar);
        mBrowser->SetBrowserShown(true);

        mDialog = std::make_unique<SearchResultDialog>("SearchResultDialog", mBrowser);
        // Wide enough that no proposal is dropped for lack of room, so these tests see the row
        // limits of the search alone. The height is eight zones of 45.
        mDialog->setBounds(0, 0, 2000, 360);
        for (size_t zone = 0; zone < 8; ++zone)
        {
            auto* frame = new DeclarativeUI::SmartComponent(SearchResultDialog::ZoneNames()[zone]);
            // Fixed rows: the zones keep their height when the dialog takes its new one.
            frame->SetLayoutMode(DeclarativeUI::kLayoutNone);
            frame->setBounds(0, static_cast<int>(zone) * 45, 2000, 45);
            mDialog->addAndMakeVisible(frame);
            mDialog->AddChild(frame);
            auto* container =
                new DeclarativeUI::SmartComponent(SearchResultDialog::ResultContainerNames()[zone]);
            container->SetLayoutMode(DeclarativeUI::kLayoutNone);
            // The container stays 2000 wide when the dialog is later narrowed to the bar's 300,
            // because the layout mode of both levels is none.
            container->setBounds(0, 0, 2000, 45);
            frame->addAndMakeVisible(container);
            frame->AddChild(container);
        }
        // Called only when all eight zones and their containers are in place: the dialog needs
        // every one of them and looks them up by name.
        mDialog->UpdateAfterChildrenLoading();
        // Item fill, text and active-text colours. The selection test reads the first back from an
        // unselected proposal, and the toggle test reads the last from one whose filter is on.
        mDialog->SetItemColours(juce::Colour(0xFF202020u), juce::Colour(0xFFC0C0C0u),
                                juce::Colour(0xFF00FF00u));
        mBar = std::make_unique<RecordingBar>("searchbar", Editable(), &mHost, mBrowser);
        // The bar ends at y = 10 + 30 = 40 and is 300 wide; the proposals test expects the dialog
        // at exactly (10, 40) with that width.
        mBar->setBounds(10, 10, 300, 30);
        mHost.setBounds(0, 0, 2100, 500);
        mHost.addAndMakeVisible(mBar.get());
        // addChildComponent, unlike addAndMakeVisible, leaves the dialog invisible, so it shows
        // only once a search has proposals.
        mHost.addChildComponent(mDialog.get());
        mDialog->SetSearchBar(mBar.get());
        // What the bar's InitAfterAllGUILoaded finds in the shared components.
        DeclarativeUI::SShared shared;
        // The key must be the dialog's exact title, as this entry stands in for what a full build
        // would have collected.
        shared.mComponents["SearchResultDialog"] = mDialog.get();
        mBar->InitAfterAllGUILoaded(shared);
    }
    void TearDown() override
    {
        // The view is unbound first, while it and the controller are both alive. mBrowser is null
        // when a test never reached Build, and one test has already unbound the view itself, so
        // this also runs as a second call.
        if (mBrowser != nullptr)
            mBrowser->ClearBrowserComponent();
        // Bar and dialog were given the controller's pointer, so they go before the manager drops
        // it. The controller must go here and not with the manager: mManager is declared before
        // mView and mToolbar and so is destroyed after them, which would leave the controller
        // holding pointers to dead objects.
        mBar.reset();
        mDialog.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    void Type(const std::string& inText)
    {
        // Replaces the whole text and runs the search at once by calling the timer's callback, so
        // the proposals can be read as soon as this returns. Use SetText alone to leave the search
        // unrun.
        SetText(inText);
        mBar->timerCallback(SmartSearchBar::kSearchTimer);
    }
    // The editor's text with its change delivered at once.
    void SetText(const std::string& inText)
    {
        // setText bypasses the input filter, which lets the tests search for "%" although it
        // cannot be typed. The false suppresses the editor's own change message, so the bar hears
        // of the change once, from the next line.
        mBar->GetEditor().setText(juce::String::fromUTF8(inText.c_str()), false);
        mBar->textEditorTextChanged(mBar->GetEditor());
    }
    // "<category display name>:<name>" of the dialog's proposals in order.
    Names Proposals() const
    {
        // The dialog's order is kept, so comparing the list also checks that categories follow
        // each other by zone.
        Names names;
        for (const SearchResultComponent* result : mDialog->GetResults())
            names.push_back(SearchFilters::GetDisplayName(result->GetFilter().category) + ":" +
                            result->GetFilter().name);
        return names;
    }

    // Not owned: the manager holds the controller, and the pointer is dead once TearDown has
    // handed the manager a null one.
    PresetBrowserController* mBrowser = nullptr;
    ActiveFiltersComponent* mActive = nullptr;
    // Declared before the dialog and the bar, its children, so it outlives them even without the
    // resets in TearDown.
    DeclarativeUI::SmartComponent mHost{"Root"};
    std::unique_ptr<SearchResultDialog> mDialog;
    std::unique_ptr<RecordingBar> mBar;
};

// As a wildcard, "d%w" would also find PadXWide, "y_b" KeyXBass and "0%_" 50X Bank, and a lone "%"
// would match every name. "SUB" finding Sub Bass shows that letter case is ignored.
TEST_F(BrowserSearchTest, ProposalsByCategoryMatchQuotesPercentAndUnderscoreLiterally)
{
    WriteLibrary();
    Build();
    const struct
    {
        std::string mText;
        Names mProposals;
    } cases[] = {
        {"o'b", {"Subtype:O'Brien Lead"}},
        {"y_b", {"Subtype:Key_Bass"}},
        {"d%w", {"Subtype:Pad%Wide"}},
        {"0%_", {"Bank:50%_Bank"}},
        {"'s b", {"Bank:Ann's Bank"}},
        {"SUB", {"Subtype:Sub Bass"}},
        {"zzz", {}},
        {"%", {"Subtype:Pad%Wide", "Bank:50%_Bank"}},
    };
    // One dialog serves all the cases, so each also checks that the proposals and zones of the
    // case before are gone; "zzz" has to hide a dialog that was just showing.
    for (const auto& c : cases)
    {
        Type(c.mText);
        EXPECT_EQ(Proposals(), c.mProposals) << c.mText;
        EXPECT_EQ(mDialog->IsShowing(), !c.mProposals.empty()) << c.mText;
        // Distinct zones of the proposals. For "%" they are the subtype and the bank zone, so two
        // zones are visible and the height is 45 * 2 = 90, however many proposals share a row.
        std::set<int32_t> zones;
        for (const SearchResultComponent* result : mDialog->GetResults())
            zones.insert(SearchFilters::GetZone(result->GetFilter().category));
        // Layout is checked only while the dialog shows; without proposals it is just hidden and
        // its last size says nothing.
        if (!c.mProposals.empty())
        {
            EXPECT_EQ(mDialog->GetVisibleZoneCount(), static_cast<int32_t>(zones.size())) << c.mText;
            EXPECT_EQ(mDialog->getHeight(), 45 * static_cast<int32_t>(zones.size())) << c.mText;
            for (int32_t zone = 0; zone < 8; ++zone)
                EXPECT_EQ(mDialog->GetZone(static_cast<size_t>(zone))->isVisible(),
                          zones.count(zone) != 0)
                    << c.mText << " zone " << zone;
            // Just below the bar, as wide as the bar.
            EXPECT_EQ(mDialog->getBounds().getPosition(), juce::Point<int>(10, 40)) << c.mText;
            EXPECT_EQ(mDialog->getWidth(), 300) << c.mText;
        }
    }
    // The row limits: 3 types, 2 subtypes, 2 banks.
    Type("a");
    // All four banks (Ann's Bank, 50%_Bank, 50X Bank and Bass) contain an "a", so a count of 2
    // proves the limit and not a lack of matches.
    size_t types = 0, banks = 0;
    for (const SearchResultComponent* result : mDialog->GetResults())
    {
        types += result->GetFilter().category == Category::Type ? 1 : 0;
        banks += result->GetFilter().category == Category::Bank ? 1 : 0;
    }
    EXPECT_EQ(types, 3u);
    EXPECT_EQ(banks, 2u);
    EXPECT_EQ(mDialog->GetResults()[0]->getTitle().toStdString(),
              "Filter by type : " + mDialog->GetResults()[0]->GetFilter().name +
                  ". Press Enter to add this filter");
}

// The expected names are computed from the records read back from the files, independently of the
// database query. Only membership and counts are compared, because the row limits leave open which
// of many matching names are shown.
TEST_F(BrowserSearchTest, TheGeneratedLibrarysProposalsAreItsNamesHoldingTheText)
{
    Generate(80, 11);
    Build();
    // The texts must be lower case: the helper below lowers the name but not the text.
    for (const std::string text : {"e", "'", "a", "in"})
    {
        Type(text);
        std::set<std::string> types, banks;
        // Hidden playlist copies and presets of other instruments must not give proposals, so they
        // are left out of the expected names too.
        for (const Record& record : mRecords)
            if (!record.mHidden && record.mId.mInstrumentId == 68)
            {
                // Takes the name by value because it lowers it in place; the sets then receive the
                // original spelling, which is what a proposal carries.
                const auto holds = [&](std::string inName)
                {
                    std::transform(inName.begin(), inName.end(), inName.begin(), ::tolower);
                    return inName.find(text) != std::string::npos;
                };
                if (holds(record.mId.mType))
                    types.insert(record.mId.mType);
                if (holds(record.mId.mPack))
                    banks.insert(record.mId.mPack);
            }
        size_t typeCount = 0, bankCount = 0;
        for (const SearchResultComponent* result : mDialog->GetResults())
        {
            const ActiveFilter& filter = result->GetFilter();
            if (filter.category == Category::Type)
            {
                ++typeCount;
                EXPECT_EQ(types.count(filter.name), 1u) << text << ": " << filter.name;
            }
            if (filter.category == Category::Bank)
            {
                ++bankCount;
                EXPECT_EQ(banks.count(filter.name), 1u) << text << ": " << filter.name;
            }
        }
        // The sets count a name once however many presets share it, and so must the proposals.
        // With five matching types 3 are expected, with one 1, with none 0.
        EXPECT_EQ(typeCount, std::min<size_t>(3, types.size())) << text;
        EXPECT_EQ(bankCount, std::min<size_t>(2, banks.size())) << text;
    }
}

// Indices run through all the proposals in one sequence: types 0 to 2, subtypes 3 and 4, banks 5
// and 6. Each step starts where the one before ended, so the order of the table is part of the
// test.
TEST_F(BrowserSearchTest, KeyboardSelectionMovesByZoneAndAlongTheRow)
{
    WriteLibrary();
    Build();
    // Three types, two subtypes, two banks: zones 1, 2 and 4.
    Type("a");
    const Names proposals = Proposals();
    ASSERT_EQ(proposals.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(proposals[i].substr(0, proposals[i].find(':')),
                  i < 3 ? "Type" : (i < 5 ? "Subtype" : "Bank"))
            << proposals[i];
    // Down goes to the first proposal of the next zone (2 to 3, 3 to 5) and, in the last zone, to
    // its last proposal (5 to 6), where it stays. Up goes to the first of the zone above (6 to 3,
    // 3 to 0), and from the top zone it ends the selection. Right and Left step by one, cross
    // zones (2 to 3) and stop at 6 and 0.
    const struct
    {
        const char* mStep;
        bool mActive;
        int32_t mIndex;
    } steps[] = {
        {"down", true, 0}, {"right", true, 1}, {"right", true, 2}, {"right", true, 3},
        {"left", true, 2}, {"down", true, 3},  {"down", true, 5},  {"down", true, 6},
        {"down", true, 6}, {"right", true, 6}, {"up", true, 3},    {"up", true, 0},
        {"left", true, 0}, {"up", false, 0},
    };
    for (const auto& step : steps)
    {
        const std::string name = step.mStep;
        if (name == "down")
            mDialog->SelectDown();
        else if (name == "up")
            mDialog->SelectUp();
        else if (name == "right")
            mDialog->SelectNextInRow();
        else
            mDialog->SelectPreviousInRow();
        EXPECT_EQ(mDialog->IsSelectionActive(), step.mActive) << name;
        // With the selection ended the index has no meaning, so the 0 in the last row of the table
        // is not compared.
        if (step.mActive)
        {
            EXPECT_EQ(mDialog->GetSelectedIndex(), step.mIndex) << name;
        }
    }
    // The selected proposal is drawn with the hover fill, the others with the item fill.
    mDialog->SelectDown();
    // Build sets no hover fill, so the selected proposal has transparent white here; the picture
    // test gives one in its description and sees it drawn.
    EXPECT_EQ(mDialog->GetResults()[0]->GetBackground().GetColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(mDialog->GetResults()[1]->GetBackground().GetColour(), juce::Colour(0xFF202020u));
    // Hiding keeps the selection flag.
    mDialog->Hide();
    EXPECT_FALSE(mDialog->IsShowing());
    EXPECT_TRUE(mDialog->IsSelectionActive());
}

// The parts depend on each other: the filter that the first part sets is the one the second
// removes, and the bank filter left by the third is still on in the last.
TEST_F(BrowserSearchTest, ApplyingAProposalTogglesItsFilterAndTheActiveColumnRemovesIt)
{
    WriteLibrary();
    Build();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*mBar, "FilterValidated"));
    ASSERT_TRUE(probe.Watch<void()>(*mBar, "FilterValidatedVoid"));
    ASSERT_TRUE(probe.Watch<void()>(*mBar, "SearchChanged"));
    Type("keys");
    ASSERT_EQ(Proposals(), (Names{"Type:Keys"}));
    // An index outside the proposals, below zero or equal to their count, is refused with false
    // and applies nothing.
    EXPECT_FALSE(mBar->ApplyResultAt(-1));
    EXPECT_FALSE(mBar->ApplyResultAt(1));
    // The search that Type ran has sent SearchChanged already; clearing here leaves only what
    // applying the proposal sends.
    probe.Clear();
    EXPECT_TRUE(mBar->ApplyResultAt(0));
    EXPECT_EQ(probe.Events(),
              (Names{"FilterValidated(1)", "FilterValidated(0)", "FilterValidatedVoid",
                     "SearchChanged"}));
    EXPECT_EQ(mBar->GetText(), "");
    EXPECT_FALSE(mDialog->IsShowing());
    EXPECT_EQ(mBrowser->GetTypesColumn().GetSelectedItems(), (Names{"Keys"}));
    EXPECT_EQ(mActive->GetVisibleNames(), (std::set<std::string>{"Keys"}));

    // Shown again, the proposal is an active filter; choosing it removes it.
    Type("keys");
    EXPECT_EQ(mDialog->GetResults()[0]->GetTextDrawable().GetTextColour(), juce::Colour(0xFF00FF00u));
    mDialog->SelectDown();
    // With a proposal selected, validating takes the same toggle as ApplyResultAt: Keys is already
    // selected in the types column, so this turns it off.
    mBar->ValidateSearch();
    EXPECT_TRUE(mBrowser->GetTypesColumn().GetSelectedItems().empty());
    EXPECT_TRUE(mActive->GetVisibleNames().empty());

    // Two filters of one name in two columns: a click removes the one at its place.
    mBrowser->GetBanksColumn().ToggleItem("Bass", true, true);
    mBrowser->GetTypesColumn().ToggleItem("Bass", true, true);
    // Counted by items because GetVisibleNames gives a set, in which the two filters named Bass
    // would be one.
    ASSERT_EQ(mActive->GetShownCount(), 2u);
    mActive->onSmartComponentClicked(*mActive->GetItemButtons()[1],
                                     EventOn(*mActive));
    EXPECT_TRUE(mBrowser->GetTypesColumn().GetSelectedItems().empty());
    EXPECT_EQ(mBrowser->GetBanksColumn().GetSelectedItems(), (Names{"Bass"}));

    // Validating with no proposal selected loads the first preset of the list.
    const size_t loads = mManager.mLoads.size();
    // Only the text is emptied and no search is run, so nothing is selected when the validation
    // comes.
    SetText("");
    mBar->ValidateSearch();
    EXPECT_EQ(mManager.mLoads.size(), loads + 1);
}

TEST_F(BrowserSearchTest, AccessibilityTextsNameTheActiveFilters)
{
    WriteLibrary();
    Build();
    EXPECT_EQ(mBar->ActiveFiltersText(), "Currently no active filters.");
    mBrowser->GetTypesColumn().ToggleItem("Bass", true, true);
    mBrowser->GetTypesColumn().ToggleItem("Keys", true, true);
    // Every name is followed by a comma and a space, the last one included. The title puts one
    // more space after this text, hence the double space in the strings below.
    EXPECT_EQ(mBar->ActiveFiltersText(), "Currently 2 Active filters : Bass, Keys, ");
    mBar->UpdateAccessibilityTitle();
    EXPECT_EQ(mBar->GetEditor().getTitle().toStdString(),
              "Search editor, Currently 2 Active filters : Bass, Keys,  Type in to search presets "
              "then press Enter to apply filter, use arrow keys to select filters or tab to exit "
              "the editor. ");
    // A text in the editor changes the instructions: the title now quotes it and offers Enter to
    // filter by it, while the filter part stays the same.
    SetText("ba");
    mBar->UpdateAccessibilityTitle();
    EXPECT_EQ(mBar->GetEditor().getTitle().toStdString(),
              "Search editor, Currently 2 Active filters : Bass, Keys,  Press Enter to filter by "
              "current name : ba, type in to change it, use arrow keys to select filters or tab "
              "to exit the editor. ");
    EXPECT_EQ(mActive->GetItemButtons()[0]->getTitle().toStdString(),
              "Bass: Active filter, press Enter to remove it or arrow keys to navigate through "
              "other active filters.");
}

TEST_F(BrowserSearchTest, ThePictureOfTheActiveFilters)
{
    WriteLibrary();
    Build();
    mActive->setBounds(0, 0, 300, 24);
    mBrowser->GetBanksColumn().ToggleItem("Ann's Bank", true, true);
    mBrowser->GetTypesColumn().ToggleItem("Bass", true, true);
    mBrowser->GetTypesColumn().ToggleItem("Keys", true, true);
    ASSERT_EQ(mActive->GetShownCount(), 3u);
    // The snapshot has scale 1, so a component's coordinates in the column are also the picture's
    // pixel coordinates.
    const juce::Image picture = mActive->createComponentSnapshot(mActive->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "active-filters.png"));
    std::vector<int> lefts;
    for (size_t i = 0; i < 3; ++i)
    {
        const EditableButton& item = *mActive->GetItemButtons()[i];
        EXPECT_TRUE(item.isVisible()) << i;
        EXPECT_FALSE(item.GetToggleState()) << "shown, not toggled: " << i;
        // Two pixels in from the left edge at half height, a spot meant to show the background and
        // not a letter.
        EXPECT_EQ(picture.getPixelAt(item.getX() + 2, item.getY() + item.getHeight() / 2),
                  juce::Colour(0xFF303060u))
            << "the item fill of " << item.GetText();
        lefts.push_back(item.getX());
    }
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end())) << "one flowing row in list order";
    // The space from the right edge of the first item to the left edge of the second; the padding
    // set in ColumnAttributes is its lower bound.
    EXPECT_GE(lefts[1] - (lefts[0] + mActive->GetItemButtons()[0]->getWidth()), 6) << "the padding";
}

TEST_F(BrowserSearchTest, KeysOfTheBarWithoutItsEditorsFocus)
{
    WriteLibrary();
    Build();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(*mBar, "DeleteKeyPressed"));
    // Calls the bar's one-argument keyPressed, the path for keys that reach the bar itself and not
    // its editor.
    const auto key = [&](int inCode, int inMods = 0)
    { return mBar->keyPressed(juce::KeyPress(inCode, juce::ModifierKeys(inMods), 0)); };
    // Left would move into the active filters; with none, the bar says so and still consumes the
    // key.
    EXPECT_TRUE(key(juce::KeyPress::leftKey));
    EXPECT_EQ(mBar->mAnnounced, (Names{"No active filter"}));
    EXPECT_TRUE(key(juce::KeyPress::deleteKey));
    EXPECT_TRUE(key(juce::KeyPress::backspaceKey));
    EXPECT_EQ(probe.Events(), (Names{"DeleteKeyPressed", "DeleteKeyPressed"}));
    EXPECT_TRUE(key(juce::KeyPress::downKey)) << "consumed, nothing to select";
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    // Still the single announcement from Left: Down and Up without proposals are consumed
    // silently.
    EXPECT_EQ(mBar->mAnnounced.size(), 1u);
    // With the proposals shown, Down selects the first.
    Type("keys");
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_TRUE(mDialog->IsSelectionActive());
    EXPECT_EQ(mDialog->GetSelectedIndex(), 0);
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_FALSE(mDialog->IsShowing());

    // The active filters hand the keys back past their ends and on Tab, closing the panels.
    mBrowser->GetTypesColumn().ToggleItem("Bass", true, true);
    mBrowser->GetTypesColumn().ToggleItem("Keys", true, true);
    // Checks are relative to this count, as earlier steps may have closed panels too.
    const int32_t closes = mView.mPanelCloses;
    const auto filterKey = [&](ActiveFiltersComponent& ioColumn, int inCode)
    { return ioColumn.keyPressed(juce::KeyPress(inCode, juce::ModifierKeys(), 0)); };
    EXPECT_TRUE(filterKey(*mActive, juce::KeyPress::leftKey)) << "at the first item";
    EXPECT_EQ(mView.mPanelCloses, closes + 1);
    EXPECT_TRUE(filterKey(*mActive, juce::KeyPress::tabKey));
    EXPECT_EQ(mView.mPanelCloses, closes + 2);
    // A column bound to no list only moves between its items.
    ActiveFiltersComponent unbound("Unbound", ColumnAttributes());
    unbound.SetItems({"A", "B"}, false, true);
    EXPECT_TRUE(filterKey(unbound, juce::KeyPress::leftKey));
    EXPECT_EQ(mView.mPanelCloses, closes + 2);
    unbound.onSmartComponentClicked(*unbound.GetItemButtons()[0], EventOn(unbound));
    EXPECT_EQ(unbound.GetShownCount(), 2u) << "nothing to remove from";

    // A bar whose browser view went: logged, not consumed.
    mBrowser->ClearBrowserComponent();
    ::Talvesk::Test::LogCapture log;
    EXPECT_FALSE(key(juce::KeyPress::leftKey));
    EXPECT_FALSE(log.Matching("Missing components in SmartSearchBarPresetBrowser::keyPressed.").empty());
}

// The zones of a description: a column of rows; each row a coloured frame around a flowing
// container of proposals.
std::string Zones(const std::string& inSkip = {})
{
    // Indexed by zone, so a pixel of the picture tells which zone was drawn there: zone 1 is
    // FF204020 and zone 2 is FF202040.
    static const char* const kColours[] = {"FF402020", "FF204020", "FF202040", "FF404020",
                                           "FF402040", "FF204040", "FF303030", "FF403020"};
    std::string text = "<flex-vertical title=\"Zones\" x=\"0\" y=\"0\" w=\"400\" h=\"360\">";
    for (size_t zone = 0; zone < 8; ++zone)
    {
        std::string name = SearchResultDialog::ZoneNames()[zone];
        // The zone to skip is renamed, not left out. The description still has eight frames, and
        // the build can fail only because a required title is not found.
        if (name == inSkip)
            name = "Other Zone";
        // The container starts at x = 60, which leaves a strip of the frame's own colour on the
        // left for the picture test to probe. All rows say y = 0, since the vertical flex places
        // them.
        text += "<smartcomponent title=\"" + name + "\" x=\"0\" y=\"0\" w=\"400\" h=\"45\" "
                "bg-color=\"" + kColours[zone] + "\"><flex-horizontal title=\"" +
                SearchResultDialog::ResultContainerNames()[zone] +
                "\" x=\"60\" y=\"0\" w=\"340\" h=\"45\"/></smartcomponent>";
    }
    return text + "</flex-vertical>";
}

// The defaults give the full, valid description. The first argument spoils one zone's title; the
// second puts another kind of bar under the same title "searchbar".
std::string SearchDescription(const std::string& inSkip = {},
                              const std::string& inBarElement = "smartsearchbarpresetbrowser")
{
    return DeclarativeUI::Description(
        "<components x=\"0\" y=\"0\" w=\"400\" h=\"400\" bg-color=\"FF101018\">"
        "<" + inBarElement + " title=\"searchbar\" x=\"10\" y=\"10\" w=\"380\" h=\"30\" "
        "refresh-delay=\"250\" bg-color=\"FF303030\"/>"
        "<search-result-dialog title=\"SearchResultDialog\" x=\"0\" y=\"0\" w=\"400\" "
        "h=\"360\" bg-color=\"FF1A1A2A\" hover-bg-color=\"FF4060A0\" "
        "item-bg-color=\"FF2A2A60\" item-text-color=\"FFC0C0C0\" "
        "item-text-color-active=\"FF40FF40\">" +
        Zones(inSkip) + "</search-result-dialog></components>");
}

TEST_F(BrowserSearchTest, ThePictureOfTheDialogWithTwoZonesBuiltFromItsDescription)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The builder must know the widgets' element names before any description is built.
    RegisterWidgets();
    WriteLibrary();
    // Opens the controller without Build, because here the bar and the dialog come from the
    // description. mBar and mDialog stay null, so Type and SetText cannot be used in this test.
    Open();
    mBrowser = mController.get();
    mManager.SetPresetBrowserController(std::move(mController));
    {
        // A zone missing, or a browser bar without the controller, fails the build.
        DeclarativeUI::UIBuilderRig rig(0, &mManager);
        rig.mRoot.setBounds(0, 0, 400, 400);
        // The name must be one of ZoneNames; any other would rename nothing and the build would
        // succeed.
        EXPECT_FALSE(rig.BuildText(SearchDescription("Banks Filter Zone")));
        EXPECT_NE(rig.ErrorMessage().find(
                      "SearchResultDialog not all mandatory Zones component have been found."),
                  std::string::npos)
            << rig.ErrorMessage();
    }
    {
        // A "searchbar" of another kind is not taken for the browser's.
        DeclarativeUI::UIBuilderRig rig(0, &mManager);
        rig.mRoot.setBounds(0, 0, 400, 400);
        ASSERT_TRUE(rig.BuildText(SearchDescription({}, "smartsearchbar")))
            << rig.mBuilder->GetLastError();
        auto* plain = dynamic_cast<SmartSearchBar*>(rig.Find("searchbar"));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetRefreshDelay(), 250);
        // The test program's builds skip the cache; it runs here as after an editor's build.
        rig.mBuilder->CacheBrowserComponents();
        // The title alone does not decide: the plain bar was found as "searchbar" above, yet the
        // cache holds none.
        EXPECT_EQ(rig.mBuilder->GetBrowserSearchBar(), nullptr);
    }
    DeclarativeUI::UIBuilderRig rig(0, &mManager);
    rig.mRoot.setBounds(0, 0, 400, 400);
    ASSERT_TRUE(rig.BuildText(SearchDescription())) << rig.mBuilder->GetLastError();
    auto* bar = dynamic_cast<SmartSearchBarPresetBrowser*>(rig.Find("searchbar"));
    auto* dialog = dynamic_cast<SearchResultDialog*>(rig.Find("SearchResultDialog"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(dialog, nullptr);
    rig.mBuilder->CacheBrowserComponents();
    EXPECT_EQ(rig.mBuilder->GetBrowserSearchBar(), bar);
    EXPECT_EQ(bar->GetRefreshDelay(), 250);
    EXPECT_EQ(bar->GetResultDialog(), dialog);
    EXPECT_EQ(dialog->getParentComponent(), &rig.mRoot) << "floats over the root";
    EXPECT_FALSE(dialog->IsShowing());

    // Selected before the search, so that the proposal Lead is already an active filter when it is
    // made.
    mBrowser->GetTypesColumn().ToggleItem("Lead", true, true);
    // The same three steps as Type, on the built bar: set the text, deliver the change, run the
    // search.
    bar->GetEditor().setText("lea", false);
    bar->textEditorTextChanged(bar->GetEditor());
    bar->timerCallback(SmartSearchBar::kSearchTimer);
    ASSERT_TRUE(dialog->IsShowing());
    ASSERT_EQ(dialog->GetResults().size(), 2u);
    EXPECT_EQ(dialog->GetVisibleZoneCount(), 2);
    // The bar's left edge and width, its bottom at 10 + 30 = 40, and two zones of 45.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(10, 40, 380, 90));
    // The first Down selects Lead, the second moves to the subtype zone. That leaves one proposal
    // of each fill for the picture.
    dialog->SelectDown();
    dialog->SelectDown();
    // References into the results of this search; they are read only before the next search
    // replaces the proposals.
    const SearchResultComponent& lead = *dialog->GetResults()[0];
    const SearchResultComponent& subtype = *dialog->GetResults()[1];
    // 16 pixels a byte and 30.
    EXPECT_EQ(lead.getWidth(), 16 * 4 + 30);
    EXPECT_EQ(subtype.getWidth(), 16 * 12 + 30);
    EXPECT_EQ(lead.GetTextDrawable().GetTextColour(), juce::Colour(0xFF40FF40u))
        << "an active filter";

    const juce::Image picture =
        rig.mRoot.createComponentSnapshot(rig.mRoot.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "search-result-dialog.png"));
    // Converts a point inside a component to the root's coordinates, which are the picture's own
    // at scale 1.
    const auto at = [&](const juce::Component& inComponent, int inX, int inY)
    {
        const juce::Point<int> p = rig.mRoot.getLocalPoint(&inComponent, juce::Point<int>(inX, inY));
        return picture.getPixelAt(p.x, p.y);
    };
    EXPECT_EQ(at(lead, 4, 22), juce::Colour(0xFF2A2A60u)) << "the item fill";
    EXPECT_EQ(at(subtype, 4, 22), juce::Colour(0xFF4060A0u)) << "the selected one: the hover fill";
    // x = 20 lies in the strip left of the container, so the frame's colour shows. The second
    // probe at y = 65 is 20 pixels into the second row, which starts at 45.
    EXPECT_EQ(at(*dialog, 20, 20), juce::Colour(0xFF204020u)) << "the type zone first";
    EXPECT_EQ(at(*dialog, 20, 65), juce::Colour(0xFF202040u)) << "then the subtype zone";
    // The dialog ends at 40 + 90 = 130, so at y = 140 the root's background has to show.
    EXPECT_EQ(picture.getPixelAt(20, 140), juce::Colour(0xFF101018u)) << "no third zone";

    // Three types of 94, 238 and 94 pixels in a row of 340: a proposal whose right edge with
    // the margin would pass the row is dropped; the others flow with 10 between them.
    bar->GetEditor().setText("a", false);
    bar->textEditorTextChanged(bar->GetEditor());
    bar->timerCallback(SmartSearchBar::kSearchTimer);
    std::vector<const SearchResultComponent*> types;
    for (const SearchResultComponent* result : dialog->GetResults())
        if (result->GetFilter().category == Category::Type)
            types.push_back(result);
    // From the left edge of the first type, the second would end at 94 + 10 + 238 = 342, past 340,
    // and is dropped. The third takes its place and ends at 94 + 10 + 94 = 198.
    EXPECT_EQ(types.size(), 2u);
    for (const SearchResultComponent* type : types)
        EXPECT_LE(type->getRight(), 340) << type->GetFilter().name;
    // The count check above does not stop the test, so this guard keeps the indexing within the
    // list.
    if (types.size() == 2)
    {
        EXPECT_EQ(types[1]->getX(), types[0]->getRight() + 10);
    }
    // A dropped proposal does not remove its zone: the row of types still has two, so three rows
    // of 45 give 135.
    EXPECT_EQ(dialog->getHeight(), 45 * 3) << "types, subtypes and banks";
}

TEST(ActiveFilterRecord, CategoriesTheirWordsAndTheirErrors)
{
    EXPECT_EQ(SearchFilters::GetDisplayName(Category::StorePreset), "Store (Preset)");
    EXPECT_EQ(SearchFilters::GetZone(Category::StorePreset), 5);
    EXPECT_EQ(SearchFilters::GetZone(Category::Artist), 7);
    EXPECT_EQ(SearchFilters::GetFilterWord(Category::Subtype), "sub-type");
    // A value that is no category. The lookups treat it differently: the zone and the filter word
    // give a fallback, while the display name and the constructor of a filter throw.
    const auto beyond = static_cast<Category>(9);
    // One past the last zone, since zones run from 0 to 7, so it must not be used to index the
    // zone names.
    EXPECT_EQ(SearchFilters::GetZone(beyond), 8);
    EXPECT_EQ(SearchFilters::GetFilterWord(beyond), "unknown category");
    try
    {
        SearchFilters::GetDisplayName(beyond);
        // Reached only when nothing was thrown; an exception of another type would escape the
        // handler and fail the test as well.
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "Invalid filter type conversion.");
    }
    try
    {
        // The constructor itself throws, before any Apply, and does so even though no controller
        // is given.
        ActiveFilter filter(beyond, "x", nullptr, nullptr);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "Filter callback not found");
    }
    // Without a controller the action does nothing.
    ActiveFilter(Category::Type, "Bass", nullptr, nullptr).Apply();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
