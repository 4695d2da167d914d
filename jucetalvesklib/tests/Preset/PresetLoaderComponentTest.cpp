// The preset loader widget: its attributes, the press that opens the Pack menu and the choice
// that shows the chosen name and tells the listener, the hover texts, the modified mark and the
// tint of the disabled widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/tests/Preset/PresetMenuFixture.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;

// Builds loaders from XML text and records the signals they emit as prefixed strings in mEvents,
// so a test can compare the texts and their order. The connected slots hold a pointer to this
// fixture, so a loader must not outlive the test that made it.
class PresetLoaderComponentTest : public PresetMenuFixture
{
public:
    // rapidxml parses in place and its nodes point into the buffer, which is why the text is kept
    // in mText and not in a local. A further call rewrites mText and clears the document, so nodes
    // of an earlier call are no longer usable. The recorders are connected after Create, so
    // mEvents holds nothing emitted during creation.
    std::unique_ptr<PresetLoaderComponent> Make(const std::string& inAttributes)
    {
        mText = "<presetloader title=\"Loader\" " + inAttributes + "/>";
        mText.push_back('\0');
        mDocument.clear();
        mDocument.parse<0>(mText.data());
        auto loader = PresetLoaderComponent::Create(*mDocument.first_node(), "Loader", mManager);
        Record(*loader, PresetLoaderComponent::kOpenPopupSignal, "open:");
        Record(*loader, PresetLoaderComponent::kHoveredSignal, "hover:");
        Record(*loader, "ComponentChanged", "changed:");
        return loader;
    }
    // Finds the signal by name and unpacks it from a boost::any. The cast needs the exact signal
    // type and throws boost::bad_any_cast for another signature. A failed ASSERT_TRUE leaves just
    // this function, so the calling test goes on without that recorder.
    void Record(UI::SmartComponent& ioComponent, const std::string& inSignal, const std::string& inPrefix)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(ioComponent.GetSignal(inSignal, entry)) << inSignal;
        auto* signal = boost::any_cast<UI::Signal<void(const std::string&)>*>(entry.mValue);
        // The prefix is captured by copy because the slot runs after this call has returned.
        signal->connect([this, inPrefix](const std::string& inText) { mEvents.push_back(inPrefix + inText); });
    }
    static juce::MouseEvent Event(juce::Component& inComponent)
    {
        // A default-constructed juce::Time is time zero, not the clock, so the events do not
        // depend on when the test runs.
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &inComponent, &inComponent, now, {}, now, 1, false);
    }

    ::Talvesk::Test::ScriptedMenu mPresenter;
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    std::vector<std::string> mEvents;
};

TEST_F(PresetLoaderComponentTest, Attributes)
{
    // The mode is matched with its case: "Single" falls back to kListAll, as a missing attribute
    // does. Both flags are on when absent; the rows turn one off with "0" and the other with
    // "false".
    const struct
    {
        std::string mAttributes;
        int32_t mMode;
        bool mChildren;
        bool mDisplayName;
    } cases[] = {
        {"", PresetPopupMenu::kListAll, true, true},
        {"mode=\"single\"", PresetPopupMenu::kListSingle, true, true},
        {"mode=\"multi\"", PresetPopupMenu::kListMulti, true, true},
        {"mode=\"Single\"", PresetPopupMenu::kListAll, true, true},
        {"mode=\"single\" display-multi-child=\"0\"", PresetPopupMenu::kListSingle, false, true},
        {"display-preset-name=\"false\"", PresetPopupMenu::kListAll, true, false},
    };
    for (const auto& c : cases)
    {
        auto loader = Make(c.mAttributes);
        EXPECT_EQ(loader->GetMenu().GetListMode(), c.mMode) << c.mAttributes;
        EXPECT_EQ(loader->GetMenu().GetShowMultiChildren(), c.mChildren) << c.mAttributes;
        EXPECT_EQ(loader->GetDisplayPresetName(), c.mDisplayName) << c.mAttributes;
        EXPECT_TRUE(loader->GetClickOnPress());
    }
}

TEST_F(PresetLoaderComponentTest, AChoiceShowsTheNameAndTellsTheListener)
{
    auto loader = Make("");
    // The press emits the open signal whether or not a choice follows; the changed signal comes
    // only with the choice, which gives the order checked below.
    loader->mouseDown(Event(*loader));
    ASSERT_EQ(mPresenter.OpenCount(), 1u);
    // The Pack menu: "All Packs", then the packs.
    EXPECT_EQ(mPresenter.Last().mItems.front().mText, "All Packs");
    // "All Packs" / "All Presets": Warm 1, (blank 2), Deep 3.
    ASSERT_TRUE(mPresenter.Choose(3));
    EXPECT_EQ(loader->GetShownPreset().mName, "Deep");
    EXPECT_EQ(loader->GetText(), "Deep");
    EXPECT_EQ(mEvents, (std::vector<std::string>{"open:Loader", "changed:Loader"}));

    // Dismissed: the press is told, nothing else changes.
    mEvents.clear();
    loader->mouseDown(Event(*loader));
    ASSERT_TRUE(mPresenter.Dismiss());
    EXPECT_EQ(mEvents, (std::vector<std::string>{"open:Loader"}));
    EXPECT_EQ(loader->GetText(), "Deep");

    // A disabled loader ignores the press.
    mEvents.clear();
    loader->setEnabled(false);
    loader->mouseDown(Event(*loader));
    // OpenCount() is the number of menus open now, not a running total: two were opened and closed
    // above, and the count is back to 0.
    EXPECT_EQ(mPresenter.OpenCount(), 0u);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(PresetLoaderComponentTest, WithoutTheNameTheTextStaysAndNoMarkIsAdded)
{
    // With the name display off, a choice still updates the shown preset and emits the changed
    // signal; just the text is left alone.
    auto loader = Make("display-preset-name=\"0\"");
    loader->SetText("Fixed");
    loader->mouseDown(Event(*loader));
    ASSERT_TRUE(mPresenter.Choose(1));
    EXPECT_EQ(loader->GetShownPreset().mName, "Warm");
    EXPECT_EQ(mEvents, (std::vector<std::string>{"open:Loader", "changed:Loader"}));
    // Set so that the missing star cannot be put down to an unmodified preset.
    mManager.SetModified(true);
    loader->MarkPresetModified();
    EXPECT_EQ(loader->GetText(), "Fixed");
}

TEST_F(PresetLoaderComponentTest, TheModifiedMarkIsAppendedOnce)
{
    auto loader = Make("");
    mManager.SetModified(true);
    // An empty text becomes the shown name with the mark.
    loader->SelectPreset(Preset("Warm", "Pad", "Core", true), false);
    loader->SetText("");
    loader->MarkPresetModified();
    EXPECT_EQ(loader->GetText(), "Warm*");
    // The second call finds the star already there and leaves "Warm*" instead of making "Warm**".
    loader->MarkPresetModified();
    EXPECT_EQ(loader->GetText(), "Warm*");
    // Selecting without notifying emits nothing.
    EXPECT_TRUE(mEvents.empty());
    // MarkPresetModified does not take the star back: with the manager unmodified again, the text
    // stays as it is.
    mManager.SetModified(false);
    loader->MarkPresetModified();
    EXPECT_EQ(loader->GetText(), "Warm*");
}

TEST_F(PresetLoaderComponentTest, HoverTextsNameTheShownPart)
{
    auto loader = Make("mode=\"single\"");
    auto duo = Preset("Duo", "Pad", "Core", true, kModeMulti);
    duo.mInstrumentId = 7;
    // In this table the part counts from 0: for the two-part preset 0 gives "Upper" and 1 gives
    // "Lower". The single preset gets no suffix although its part is 1.
    const struct
    {
        PresetDataId mId;
        int32_t mPart;
        std::string mHover;
    } cases[] = {{Preset("Warm", "Pad", "Core", true), 1, "Warm"}, {duo, 0, "Duo Upper"}, {duo, 1, "Duo Lower"}};
    for (const auto& c : cases)
    {
        mEvents.clear();
        // The selection is set on the menu itself, which emits no changed signal, so just the two
        // hover texts are recorded. Leaving the widget sends an empty one.
        loader->GetMenu().SetSelected({c.mId, c.mPart});
        loader->mouseEnter(Event(*loader));
        loader->mouseExit(Event(*loader));
        EXPECT_EQ(mEvents, (std::vector<std::string>{"hover:" + c.mHover, "hover:"}));
    }
}

TEST_F(PresetLoaderComponentTest, TheTintFollowsTheEnablement)
{
    auto loader = Make("");
    EXPECT_FALSE(loader->GetTint().has_value());
    loader->setEnabled(false);
    EXPECT_EQ(loader->GetTint(), loader->GetDisabledColour());
    loader->setEnabled(true);
    // Enabling again does not bring back the empty optional but a colour with alpha 0, which tints
    // nothing.
    EXPECT_EQ(loader->GetTint(), 0x00FFFFFFu);
    // One application for disabling and one for enabling. The callback is called directly
    // afterwards because JUCE's setEnabled(true) does not trigger it on a component that is
    // already enabled.
    EXPECT_EQ(loader->GetTintApplications(), 2);
    // A change that gives the same tint applies nothing.
    loader->enablementChanged();
    EXPECT_EQ(loader->GetTintApplications(), 2);
}

TEST_F(PresetLoaderComponentTest, TheDisabledTintIsPaintedOverTheWidget)
{
    // The disabled colour is 0xFF555555 at alpha 212: over white each channel is
    // 255 - (255 - 0x55) * 212 / 255 = 114.
    auto loader = Make("display-preset-name=\"0\"");
    loader->SetBackgroundColour(juce::Colours::white);
    juce::Component parent;
    parent.setSize(40, 20);
    loader->setBounds(0, 0, 40, 20);
    parent.addAndMakeVisible(*loader);
    // Renders the widget into an image and reads its middle pixel, so the check covers what is
    // painted and not just the stored tint.
    const auto centre = [&]
    { return loader->createComponentSnapshot(loader->getLocalBounds()).getPixelAt(20, 10); };
    const struct
    {
        const char* mWhat;
        bool mSelf;
        bool mParent;
        int mChannel;
    } cases[] = {{"enabled", true, true, 255},
                 {"disabled", false, true, 114},
                 {"enabled again", true, true, 255},
                 {"inside a disabled parent", true, false, 114}};
    // The rows build on each other, since the widget and its parent keep their state. In the last
    // row the widget's own flag is already true, so the tint has to come from the parent's change,
    // which JUCE passes on to the children.
    for (const auto& c : cases)
    {
        loader->setEnabled(c.mSelf);
        parent.setEnabled(c.mParent);
        const juce::Colour pixel = centre();
        // The tolerance of 2 absorbs rounding in the blend, whose exact result for the disabled
        // rows is about 113.7.
        EXPECT_NEAR(pixel.getRed(), c.mChannel, 2) << c.mWhat;
        EXPECT_NEAR(pixel.getGreen(), c.mChannel, 2) << c.mWhat;
        EXPECT_NEAR(pixel.getBlue(), c.mChannel, 2) << c.mWhat;
    }
    // addAndMakeVisible passes no ownership. The unique_ptr still owns the loader, which is
    // detached before the parent goes out of scope.
    parent.removeChildComponent(loader.get());
}

TEST(PresetLoaderComponentBrowserTest, APressWithoutABrowserControllerIsLogged)
{
    // There is no fixture here, so the test starts JUCE itself. Declared first, the initialiser is
    // destroyed after the loader and the menu.
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::LogCapture log("gui error\n");
    ::Talvesk::Test::ScriptedMenu presenter;
    // A plain manager has no browser controller: the press then opens no menu and logs one
    // message.
    IPresetManager manager;
    PresetLoaderComponent loader("Loader", manager, PresetPopupMenu::kListAll, true);
    const juce::Time now;
    loader.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &loader, &loader, now, {}, now, 1, false));
    EXPECT_EQ(presenter.OpenCount(), 0u);
    EXPECT_EQ(log.Matching("The preset Browser Controller hasn't been created yet").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
