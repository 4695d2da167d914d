// The tools' toolbar on a small pack: the chooser's items, choosing a pack, and the validation it
// starts on the Validation tab only.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/ToolbarSoundDesigner.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Drives the toolbar's pack chooser and validate button, then reads the outcome from the
// controller's pack label and status and from the observer's list of ended tasks. SetUp writes
// both presets before Open, because Open populates the database from the files already on disk.
// The toolbar is built on a reference to the controller, so it comes after Open and TearDown drops
// it while the controller still exists.
class ToolbarSoundDesignerTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        Write(CleanPreset("Warm Lead", "Night Pack"));
        Write(CleanPreset("Dark Bass", "Day Pack"));
        Open();
        mToolbar = std::make_unique<ToolbarSoundDesigner>(*mTools);
        mToolbar->setSize(400, 18);
    }
    void TearDown() override { mToolbar.reset(); }
    std::unique_ptr<ToolbarSoundDesigner> mToolbar;
};

TEST_F(ToolbarSoundDesignerTest, TheChooserListsThePacksThenTheBrowserChoices)
{
    ComboBoxSoundDesigner& chooser = mToolbar->GetPackChooser();
    EXPECT_EQ(chooser.getTextWhenNothingSelected(), "Select Bank");
    chooser.Refill();
    // Two packs plus two fixed choices make four. Day Pack comes first although it was written
    // last, and the fixed choices take the ids after the packs, 3 and 4.
    ASSERT_EQ(chooser.getNumItems(), 4);
    EXPECT_EQ(chooser.getItemText(0), "Day Pack");
    EXPECT_EQ(chooser.getItemId(0), 1);
    EXPECT_EQ(chooser.getItemText(1), "Night Pack");
    EXPECT_EQ(chooser.getItemText(2), "Full Result List");
    EXPECT_EQ(chooser.getItemId(2), 3);
    EXPECT_EQ(chooser.getItemText(3), "From Selection");
    EXPECT_EQ(chooser.getItemId(3), 4);
    EXPECT_EQ(chooser.getBounds(), juce::Rectangle<int>(0, 0, 200, 18));
    EXPECT_EQ(mToolbar->GetValidateButton().getBounds(), juce::Rectangle<int>(200, 0, 200, 18));
}

TEST_F(ToolbarSoundDesignerTest, ChoosingAPackValidatesItOnTheValidationTabOnly)
{
    ComboBoxSoundDesigner& chooser = mToolbar->GetPackChooser();
    chooser.Refill();
    mTools->SetCurrentTab(kTabUtilities);
    // Id 2 is Night Pack. The synchronous notification lets the next line read the new label
    // without pumping.
    chooser.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(mTools->GetPackLabel(), "Night Pack");
    EXPECT_EQ(mTools->GetStatusText(), "Selected Pack Night Pack");
    // The click is only posted, so the loop has to run before the absence of a task means
    // anything.
    mToolbar->GetValidateButton().triggerClick();
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_FALSE(mTools->IsTaskActive());
    EXPECT_EQ(mTools->GetStatusText(), "Selected Pack Night Pack");

    mTools->SetCurrentTab(kTabValidation);
    // On this tab the choice alone starts the validation, with no click.
    chooser.setSelectedId(1, juce::sendNotificationSync);
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mTools->ReportFinishedTask(); }));
    EXPECT_EQ(mTools->GetStatusText(), "Day Pack is valid !");
    mToolbar->GetValidateButton().triggerClick();
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return mTools->ReportFinishedTask(); }));
    // One end comes from the choice and one from the click just above; the click on the Utilities
    // tab added none.
    EXPECT_EQ(mObserver.mTaskEnds.size(), 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
