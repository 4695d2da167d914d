#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Keeps JUCE initialised for the whole of each test; the components and menus are locals of the
// test bodies and are gone before it ends.
class ModalUiTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// One line per toolkit item: kind, id, text and flags.
std::vector<std::string> Describe(const juce::PopupMenu& inMenu, const std::string& inIndent = "")
{
    std::vector<std::string> lines;
    // The iterator starts before the first item, so next() has to run before getItem(). By default
    // it does not enter sub-menus; the recursion below does that.
    for (juce::PopupMenu::MenuItemIterator it(inMenu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        std::string line = inIndent;
        // Separators and headers are recognised first, because otherwise they would be listed as
        // ordinary items with an id.
        if (item.isSeparator)
            line += "---";
        else if (item.isSectionHeader)
            line += "# " + item.text.toStdString();
        else
        {
            line += std::to_string(item.itemID) + " " + item.text.toStdString();
            if (item.isTicked)
                line += " ticked";
            if (!item.isEnabled)
                line += " disabled";
            if (item.customComponent != nullptr)
                line += " custom";
        }
        // The parent's line is stored before its sub-menu is walked, so "0 More ticked" comes
        // directly before "  11 Deep ticked", which is indented by two more blanks.
        lines.push_back(line);
        if (item.subMenu != nullptr)
            for (const std::string& sub : Describe(*item.subMenu, inIndent + "  "))
                lines.push_back(sub);
    }
    return lines;
}

// The smallest possible custom item: it has a size and paints nothing, and serves only to give the
// menu item a component.
class Swatch : public juce::PopupMenu::CustomComponent
{
public:
    void getIdealSize(int& outWidth, int& outHeight) override
    {
        outWidth = 40;
        outHeight = 12;
    }
    void paint(juce::Graphics&) override {}
};

TEST_F(ModalUiTest, ModelBecomesTheToolkitMenuWithEveryKindOfItem)
{
    MenuModel sub;
    sub.AddItem(11, "Deep", true).AddItem(12, "Off", false, false);
    MenuModel menu;
    menu.AddHeader("Routing")
        .AddItem(1, "None", true)
        .AddItem(2, "LFO 1", false, false)
        .AddSeparator()
        .AddSubMenu("More", sub, true)
        .AddCustom(7, [] { return std::make_unique<Swatch>(); }, "swatch");
    EXPECT_EQ(Describe(menu.ToPopupMenu()),
              (std::vector<std::string>{"# Routing", "1 None ticked", "2 LFO 1 disabled", "---",
                                        "0 More ticked", "  11 Deep ticked", "  12 Off disabled",
                                        "7 swatch custom"}));
    // Item 12 exists only in the sub-menu, so finding it shows that the search goes down into
    // sub-menus.
    ASSERT_NE(menu.FindItem(12), nullptr);
    EXPECT_EQ(menu.FindItem(12)->mText, "Off");
    EXPECT_EQ(menu.FindItem(7)->mKind, MenuItem::Kind::kCustom);
    // Headers, separators and sub-menus carry id 0 and are never a choice.
    EXPECT_EQ(menu.FindItem(0), nullptr);
    EXPECT_EQ(menu.FindItem(99), nullptr);
}

TEST_F(ModalUiTest, ChoiceReachesALiveOwnerOnlyAndLeavesTheMenuUnchanged)
{
    ::Talvesk::Test::ScriptedMenu script;
    // Held by pointer so that the owner can be deleted while a menu is still open.
    auto owner = std::make_unique<juce::Component>();
    MenuModel menu;
    menu.mItemHeight = 18;
    menu.mTarget = owner.get();
    menu.AddItem(3, "Three");
    std::vector<int32_t> choices;
    ModalUi::ShowMenu(menu, *owner, [&](int32_t inChoice) { choices.push_back(inChoice); });
    // The same model is shown a second time, which leaves one menu for a choice with a living
    // owner and one for an answer after its deletion.
    ModalUi::ShowMenu(menu, *owner, [&](int32_t inChoice) { choices.push_back(inChoice); });
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Last().mItemHeight, 18);
    EXPECT_EQ(script.Last().mTarget, owner.get());
    // Nothing runs before the user answers.
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(script.Choose(3));
    EXPECT_EQ(choices, (std::vector<int32_t>{3}));

    // The control is deleted while the second menu is open: its answer runs nothing.
    owner.reset();
    // True means that a menu was still open and has been closed; the unchanged list below shows
    // that its callback did not run.
    EXPECT_TRUE(script.Dismiss());
    EXPECT_EQ(choices, (std::vector<int32_t>{3}));
    // Both menus have been answered by now, so there is nothing left to choose from.
    EXPECT_FALSE(script.Choose(3));
}

TEST_F(ModalUiTest, ToolkitMenuOpensWithoutAModalLoopAndReportsADismissal)
{
    juce::Component owner;
    MenuModel menu;
    menu.AddItem(1, "One").AddItem(2, "Two");
    std::vector<int32_t> choices;
    ModalUi::ShowMenu(menu, owner, [&](int32_t inChoice) { choices.push_back(inChoice); });
    // Showing returns at once: the answer comes from the message loop.
    EXPECT_TRUE(choices.empty());
    ::Talvesk::Test::PumpMessages(50);
    juce::PopupMenu::dismissAllActiveMenus();
    // The dismissal is reported through the message loop, so the loop is pumped until the answer
    // arrives, in at most 100 steps of 20 ms. The reported choice is 0, the value for no item.
    for (int i = 0; i < 100 && choices.empty(); ++i)
        ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(choices, (std::vector<int32_t>{0}));
}

TEST_F(ModalUiTest, ChosenFilesAndDialogResultsReachALiveOwnerOnly)
{
    ::Talvesk::Test::ScriptedFileChooser chooser;
    ::Talvesk::Test::ScriptedDialogs dialogs;
    FileChooserRequest request;
    request.mTitle = "Load a sample";
    request.mPatterns = "*.wav;*.aif";
    std::vector<juce::File> chosen;
    std::vector<int> results;
    {
        // The inner scope ends the owner's life while the second file chooser and the second modal
        // session are still unanswered.
        juce::Component owner;
        juce::Component window;
        ModalUi::ShowFileChooser(request, owner, [&](const juce::Array<juce::File>& inFiles)
                                 { chosen.assign(inFiles.begin(), inFiles.end()); });
        ModalUi::EnterModal(window, owner, [&](int inResult) { results.push_back(inResult); });
        ASSERT_EQ(chooser.Shown().size(), 1u);
        EXPECT_EQ(chooser.Shown()[0].mPatterns, "*.wav;*.aif");
        EXPECT_TRUE(chooser.Choose({juce::File("/tmp/a.wav")}));
        // Ends the modal state with result 2, which must reach the callback unchanged.
        ModalUi::ExitModal(window, 2);
        EXPECT_EQ(chosen, std::vector<juce::File>{juce::File("/tmp/a.wav")});
        EXPECT_EQ(results, std::vector<int>{2});

        ModalUi::ShowFileChooser(request, owner, [&](const juce::Array<juce::File>& inFiles)
                                 { chosen.assign(inFiles.begin(), inFiles.end()); });
        ModalUi::EnterModal(window, owner, [&](int inResult) { results.push_back(inResult); });
    }
    // The owner went while both were open: the late answers are dropped.
    EXPECT_TRUE(chooser.Choose({juce::File("/tmp/b.wav")}));
    // True shows that a dialog was still open in the script, so the unchanged results come from
    // the missing owner and not from a missing dialog.
    EXPECT_TRUE(dialogs.Dismiss());
    EXPECT_EQ(chosen, std::vector<juce::File>{juce::File("/tmp/a.wav")});
    EXPECT_EQ(results, std::vector<int>{2});
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
