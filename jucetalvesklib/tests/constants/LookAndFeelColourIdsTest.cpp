// The look-and-feel vocabulary holds the toolkit's colour ids as plain numbers (the constants
// library has no toolkit); these checks tie each number to the toolkit member it stands for.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <span>

#include "constants/LookAndFeelVocabulary.h"

namespace
{
using namespace Talvesk::LookAndFeelVocabulary;

// These fail the build when a toolkit id differs from the number written here. They do not look at
// the vocabulary itself; the tests below compare its contents with the toolkit members at run
// time.
static_assert(juce::PopupMenu::backgroundColourId == 0x1000700);
static_assert(juce::PopupMenu::textColourId == 0x1000600);
static_assert(juce::PopupMenu::headerTextColourId == 0x1000601);
static_assert(juce::PopupMenu::highlightedBackgroundColourId == 0x1000900);
static_assert(juce::PopupMenu::highlightedTextColourId == 0x1000800);
static_assert(juce::ScrollBar::backgroundColourId == 0x1000300);
static_assert(juce::ScrollBar::thumbColourId == 0x1000400);
static_assert(juce::TextButton::buttonColourId == 0x1000100);
static_assert(juce::TextButton::textColourOffId == 0x1000102);
static_assert(juce::TextButton::textColourOnId == 0x1000103);
static_assert(juce::ComboBox::outlineColourId == 0x1000c00);
static_assert(juce::ComboBox::backgroundColourId == 0x1000b00);
static_assert(juce::ComboBox::textColourId == 0x1000a00);
static_assert(juce::ComboBox::buttonColourId == 0x1000d00);
static_assert(juce::ComboBox::arrowColourId == 0x1000e00);
static_assert(juce::Label::textColourId == 0x1000281);
static_assert(juce::TextEditor::backgroundColourId == 0x1000200);
static_assert(juce::TextEditor::outlineColourId == 0x1000205);
static_assert(juce::TextEditor::focusedOutlineColourId == 0x1000206);
static_assert(juce::TextEditor::shadowColourId == 0x1000207);
static_assert(juce::TextEditor::highlightColourId == 0x1000202);
static_assert(juce::TextEditor::highlightedTextColourId == 0x1000203);
static_assert(juce::TextEditor::textColourId == 0x1000201);
static_assert(juce::CaretComponent::caretColourId == 0x1000204);
static_assert(juce::TooltipWindow::backgroundColourId == 0x1001b00);
static_assert(juce::TooltipWindow::textColourId == 0x1001c00);
static_assert(juce::TooltipWindow::outlineColourId == 0x1001c10);
static_assert(juce::Slider::textBoxOutlineColourId == 0x1001700);

// Compares position by position, so two correct ids in swapped places also fail. The order is
// neither numeric nor that of the checks above: the header text id, 0x1000601, comes before the
// text id, 0x1000600.
TEST(LookAndFeelColourIdsTest, CopiedIdsAreTheToolkitMembersInOrder)
{
    // The size is spelled out, so an extra entry does not compile. A missing one would leave a 0
    // at the end, which then fails the comparison.
    const std::array<int, 28> expected{
        juce::PopupMenu::backgroundColourId,
        juce::PopupMenu::headerTextColourId,
        juce::PopupMenu::textColourId,
        juce::PopupMenu::highlightedBackgroundColourId,
        juce::PopupMenu::highlightedTextColourId,
        juce::ScrollBar::backgroundColourId,
        juce::ScrollBar::thumbColourId,
        juce::TextButton::buttonColourId,
        juce::TextButton::textColourOffId,
        juce::TextButton::textColourOnId,
        juce::ComboBox::outlineColourId,
        juce::ComboBox::backgroundColourId,
        juce::ComboBox::textColourId,
        juce::ComboBox::buttonColourId,
        juce::ComboBox::arrowColourId,
        juce::Label::textColourId,
        juce::TextEditor::backgroundColourId,
        juce::TextEditor::outlineColourId,
        juce::TextEditor::focusedOutlineColourId,
        juce::TextEditor::shadowColourId,
        juce::TextEditor::highlightColourId,
        juce::TextEditor::highlightedTextColourId,
        juce::TextEditor::textColourId,
        juce::CaretComponent::caretColourId,
        juce::TooltipWindow::backgroundColourId,
        juce::TooltipWindow::textColourId,
        juce::TooltipWindow::outlineColourId,
        juce::Slider::textBoxOutlineColourId,
    };
    // This has to stop the test, because the loop indexes the vocabulary's array up to the
    // expected size and would read past the end of a shorter one.
    ASSERT_EQ(kCopiedLookAndFeelColourIds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(kCopiedLookAndFeelColourIds[i], expected[i]) << "position " << i;
}

// One name can set several ids: "combobox-text" colours the text, the button and the arrow
// together, while the other names here reach one id each.
TEST(LookAndFeelColourIdsTest, NamedColoursReachTheToolkitMembers)
{
    struct Case
    {
        const char* mName;
        // Compared in order and in full, so a missing, extra or reordered id fails.
        std::vector<int> mIds;
    };
    // The separator's id is given as a number and has no matching check among the assertions at
    // the top, so this row is where the file pins it.
    const Case cases[] = {
        {"popupmenu-bg", {juce::PopupMenu::backgroundColourId}},
        {"popupmenu-text", {juce::PopupMenu::textColourId}},
        {"popupmenu-active-bg", {juce::PopupMenu::highlightedBackgroundColourId}},
        {"popupmenu-active-text", {juce::PopupMenu::highlightedTextColourId}},
        {"popupmenu-header-color", {juce::PopupMenu::headerTextColourId}},
        {"popupmenu-separator-color", {0x2000500}},
        {"scrollbar-bg", {juce::ScrollBar::backgroundColourId}},
        {"scrollbar-thumb", {juce::ScrollBar::thumbColourId}},
        {"combobox-bg", {juce::ComboBox::backgroundColourId}},
        {"combobox-text",
         {juce::ComboBox::textColourId, juce::ComboBox::buttonColourId,
          juce::ComboBox::arrowColourId}},
    };
    for (const Case& c : cases)
    {
        // The span is copied into a vector because spans have no equality operator; the vector
        // also lets a failure print the ids.
        const std::span<const int32_t> ids = FindLookAndFeelColourIds(c.mName);
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), c.mIds) << c.mName;
    }
}

TEST(LookAndFeelColourIdsTest, UnsetColourIsTheToolkitsTransparentWhite)
{
    // Transparent white has alpha 0 but full red, green and blue, 0x00FFFFFF. A plain 0 would be
    // transparent black and would not match.
    EXPECT_EQ(kUnsetColour, juce::Colours::transparentWhite.getARGB());
}
} // namespace
