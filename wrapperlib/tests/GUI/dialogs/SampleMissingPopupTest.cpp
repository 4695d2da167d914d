// The missing-sample popup over a recording sample source: rows per status, one located file
// for every sample that missed it, the copy destinations of "Reimport", the row geometry, and
// the element's checks.
#include "wrapperlib/src/GUI/dialogs/SampleMissingPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/ScriptedDialogs.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
namespace fs = std::filesystem;

// A "components" section wide enough for the popup.
std::string WideComponents(const std::string& inChildren)
{
    return "<components x=\"0\" y=\"0\" w=\"1200\" h=\"900\">" + inChildren + "</components>";
}

// JUCE returns an empty string for a file it cannot read, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadText(const fs::path& inPath)
{
    return juce::File(inPath.string()).loadFileAsString().toStdString();
}

// Takes the place of the sample manager. It notes every path it is given and answers with a fixed
// status, but never calls OnSampleChanged, so the popup has only the returned status to act on.
class RecordingSource : public IMissingSampleSource
{
public:
    std::vector<uint32_t> GetSampleIds() const override { return mIds; }
    std::string GetFilePatterns() const override { return "*.wav;*.aif"; }
    std::vector<std::string> GetSampleRoots() const override { return mRoots; }
    int32_t SetSampleFromPath(const std::string& inPath, uint32_t inSampleId) override
    {
        // Id and path share one string, such as "3 /found/kick.wav", so a single vector comparison
        // checks the calls, their arguments and their order.
        mSet.push_back(std::to_string(inSampleId) + " " + inPath);
        return mAnswer;
    }

    // The samples this source answers for; the tests report only ids from this list.
    std::vector<uint32_t> mIds{1, 2, 3};
    std::vector<std::string> mRoots;
    std::vector<std::string> mSet;
    // 0 stands for a sample that loaded. A test sets another status, such as 6, to make a located
    // file fail.
    int32_t mAnswer = 0;
};

// A popup 480 wide with a 60-pixel top, a 40-pixel bottom and its OK button.
class SampleMissingPopupTest : public ::testing::Test
{
protected:
    // The element names must have creators before a description is built: the first call covers
    // the ordinary widgets, the second adds the popup's own element.
    void SetUp() override
    {
        JuceTalveskLib::RegisterWidgets();
        UI::RegisterWidgetCreator("sample-missing-popup", &SampleMissingPopup::Create);
    }
    // Builds the popup with the extra attributes placed in its opening tag and connects it to
    // mSource. The popup lives in mRig, so a second call replaces the rig and ends the life of the
    // popup returned before. On failure the result is null, which the callers check.
    SampleMissingPopup* Build(const std::string& inAttributes = {})
    {
        mRig = std::make_unique<UI::UIBuilderRig>();
        const bool built = mRig->BuildText(UI::Description(WideComponents(
            "<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\" " +
            inAttributes +
            ">"
            "<smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"480\" h=\"60\"/>"
            "<smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"60\" w=\"480\" h=\"40\">"
            "<button title=\"SampleMissingPopup Ok Button\" x=\"10\" y=\"5\" w=\"60\" h=\"30\"/>"
            "</smartcomponent>"
            "</sample-missing-popup>")));
        EXPECT_TRUE(built) << mRig->mBuilder->GetLastError();
        auto* popup = dynamic_cast<SampleMissingPopup*>(mRig->Find("SampleMissingPopup"));
        if (popup != nullptr)
            popup->AddSource(mSource);
        return popup;
    }
    // Gives the ids in row order, so the comparisons also fix the order of the rows.
    std::vector<uint32_t> RowIds(const SampleMissingPopup& inPopup) const
    {
        std::vector<uint32_t> ids;
        for (const auto& row : inPopup.GetRows())
            ids.push_back(row.mSampleId);
        return ids;
    }

    // First member, so JUCE starts before and stops after everything that uses it.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::ScriptedFileChooser mChooser;
    RecordingSource mSource;
    // Last member, so the popup is destroyed while the source it was given still exists.
    std::unique_ptr<UI::UIBuilderRig> mRig;
};

TEST_F(SampleMissingPopupTest, RowsFollowEachSamplesStatus)
{
    SampleMissingPopup* popup = Build();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(mRig->mBuilder->GetMissingSamplePopup(), popup);
    EXPECT_FALSE(popup->isVisible());
    // Every status but 0, 7 and 9 lists the sample.
    const struct
    {
        uint32_t mId;
        int32_t mStatus;
        std::vector<uint32_t> mRows;
        bool mVisible;
    } steps[] = {{1, 6, {1}, true},        {2, 4, {1, 2}, true}, {3, 7, {1, 2}, true},
                 {3, 10, {1, 2, 3}, true}, {1, 0, {2, 3}, true}, {2, 9, {3}, true},
                 {3, 7, {}, false}};
    // The steps build on one another. Status 7 for sample 3 changes nothing while it is not
    // listed; status 10 then lists it; the final 7 removes it as the last row, and the popup hides
    // with its last row. The path is derived from the id, so sample 3 is "/s/3.wav".
    for (const auto& step : steps)
    {
        popup->OnSampleChanged(step.mId, step.mStatus, "/s/" + std::to_string(step.mId) + ".wav");
        EXPECT_EQ(RowIds(*popup), step.mRows) << step.mId << " " << step.mStatus;
        EXPECT_EQ(popup->isVisible(), step.mVisible) << step.mId << " " << step.mStatus;
    }
    // A second report of a listed sample updates its path.
    popup->OnSampleChanged(1, 6, "/s/old.wav");
    // The status changes too, from 6 to 3, and both are statuses that list a sample; the row is
    // updated in place instead of being added twice.
    popup->OnSampleChanged(1, 3, "/s/new.wav");
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].mPath, "/s/new.wav");
    // The caption without copy mode; with copy-no-relocate set it is "Reimport".
    EXPECT_EQ(popup->GetRowButton(0)->GetText(), "Locate");
    // The source going away takes its rows.
    popup->RemoveSource(mSource);
    EXPECT_TRUE(popup->GetRows().empty());
}

TEST_F(SampleMissingPopupTest, RowsAreLaidOutAtTheLoadedWidthAndScaleWithIt)
{
    SampleMissingPopup* popup = Build();
    ASSERT_NE(popup, nullptr);
    popup->OnSampleChanged(1, 6, "/s/a.wav");
    popup->OnSampleChanged(2, 6, "/s/b.wav");
    // 60 + 2 rows of 100 + 40.
    EXPECT_EQ(popup->getHeight(), 300);
    const juce::Rectangle<int> box = popup->GetRowBox(1)->getBounds();
    const juce::Rectangle<int> button = popup->GetRowButton(1)->getBounds();
    // The second row starts at 60 + 100 = 160. A margin of 10 above and below leaves a height of
    // 80 from y 170. The box is 384 wide, 80 percent of 480, and ends at 398; after a gap of 14
    // the button runs from 412 to 466, which leaves 14 on the right.
    EXPECT_EQ(box, juce::Rectangle<int>(14, 60 + 100 + 10, 384, 80));
    EXPECT_EQ(button.getX(), 412);
    EXPECT_EQ(button.getRight(), 466);
    EXPECT_EQ(button.getHeight(), 80);

    // At twice the width the rows are twice as far apart.
    popup->setSize(960, popup->getHeight());
    // Only the width was changed; the layout derives the height from it. The scale is 960 / 480 =
    // 2, so the top takes 120, the two rows 400 and the bottom 80.
    popup->LayoutChildren();
    EXPECT_EQ(popup->getHeight(), 120 + 400 + 80);
    EXPECT_EQ(popup->GetRowBox(1)->getY(), 120 + 200 + 20);
    EXPECT_EQ(popup->GetRowBox(1)->getHeight(), 160);
}

TEST_F(SampleMissingPopupTest, RowsTakeTheElementsStyleAndTheirFontsFollowTheWidth)
{
    SampleMissingPopup* popup = Build(
        "sample-bg-color=\"0xFF203040\" sample-text-color=\"0xFFE0D0C0\" "
        "sample-button-hover=\"0xFF506070\" "
        "sample-font=\"DejaVu Sans\" sample-textbox-fontsize=\"12\" sample-button-fontsize=\"18\"");
    ASSERT_NE(popup, nullptr);
    popup->OnSampleChanged(1, 6, "/s/a.wav");
    JuceTalveskLib::TextBox& box = *popup->GetRowBox(0);
    JuceTalveskLib::Button& button = *popup->GetRowButton(0);
    // One attribute feeds several places: the background colour goes to box and button, the text
    // colour to both and to the text editor inside the box. The editor is a JUCE component with
    // colours of its own, so it is checked separately.
    const struct
    {
        const char* mWhat;
        juce::uint32 mGot;
        juce::uint32 mWanted;
    } colours[] = {
        {"box background", box.GetBackground().GetColour().getARGB(), 0xFF203040u},
        {"box text", box.GetTextDrawable().GetTextColour().getARGB(), 0xFFE0D0C0u},
        {"box editor text", box.GetEditor().findColour(juce::TextEditor::textColourId).getARGB(),
         0xFFE0D0C0u},
        {"button background", button.GetBackground().GetColour().getARGB(), 0xFF203040u},
        {"button text", button.GetTextDrawable().GetTextColour().getARGB(), 0xFFE0D0C0u},
        {"button hover", button.GetHoverDrawable().GetBackground().GetColour().getARGB(),
         0xFF506070u},
    };
    for (const auto& c : colours)
        EXPECT_EQ(c.mGot, c.mWanted) << c.mWhat;
    EXPECT_EQ(box.GetTextDrawable().GetFont().getTypefaceName(), "DejaVu Sans");
    // At the loaded width of 480 the sizes are used exactly as written in the attributes.
    EXPECT_FLOAT_EQ(box.GetTextDrawable().GetFontSize(), 12.0f);
    EXPECT_FLOAT_EQ(button.GetTextDrawable().GetFontSize(), 18.0f);
    // At twice the loaded width both fonts are twice as large, rows made before and after.
    popup->setSize(960, popup->getHeight());
    popup->LayoutChildren();
    // This row is created when the popup is already 960 wide. Its fonts match those of the first
    // row only if the scale is taken from the loaded width and not from the width at creation.
    popup->OnSampleChanged(2, 6, "/s/b.wav");
    for (size_t row = 0; row < 2; ++row)
    {
        EXPECT_FLOAT_EQ(popup->GetRowBox(row)->GetTextDrawable().GetFontSize(), 24.0f) << row;
        EXPECT_FLOAT_EQ(popup->GetRowButton(row)->GetTextDrawable().GetFontSize(), 36.0f) << row;
    }
    // The editor keeps its own font, which has to be scaled along with the drawn text: 2 x 12 =
    // 24.
    EXPECT_FLOAT_EQ(popup->GetRowBox(0)->GetEditor().getFont().getHeight(), 24.0f);

    // The unset colour gives the buttons no hover colour; a font without both sizes is an error.
    popup = Build("sample-button-hover=\"0x00FFFFFF\"");
    ASSERT_NE(popup, nullptr);
    popup->OnSampleChanged(1, 6, "/s/a.wav");
    // With no hover colour to show, the button has no reason to repaint when the mouse enters or
    // leaves, and this flag makes that visible.
    EXPECT_FALSE(popup->GetRowButton(0)->GetRepaintsOnMouseActivity());
    // A rig is used directly because Build expects the description to succeed.
    mRig = std::make_unique<UI::UIBuilderRig>();
    EXPECT_FALSE(mRig->BuildText(UI::Description(WideComponents(
        "<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\" "
        "sample-font=\"DejaVu Sans\" sample-textbox-fontsize=\"12\"/>"))));
    // The box font size was given and the button font size left out, so the message must name the
    // missing one.
    EXPECT_NE(mRig->mBuilder->GetLastError().find(
                  "Attribute (sample-button-fontsize) required not defined"),
              std::string::npos)
        << mRig->mBuilder->GetLastError();
}

TEST_F(SampleMissingPopupTest, OkHidesAndARowButtonOpensTheChooser)
{
    SampleMissingPopup* popup = Build();
    ASSERT_NE(popup, nullptr);
    popup->OnSampleChanged(2, 6, "C:\\Samples\\Drums\\kick.wav");
    ASSERT_TRUE(popup->isVisible());
    // Called directly with the row's id and path. The title shows only the file name, so
    // backslashes have to count as separators on every platform; otherwise the whole path would
    // appear.
    popup->LocateSample(2, "C:\\Samples\\Drums\\kick.wav");
    ASSERT_EQ(mChooser.Shown().size(), 1u);
    EXPECT_EQ(mChooser.Shown()[0].mTitle, "Locate Sample kick.wav");
    // The chooser gets the patterns exactly as the source that owns sample 2 returns them.
    EXPECT_EQ(mChooser.Shown()[0].mPatterns, "*.wav;*.aif");
    // Cancelled: nothing changes.
    ASSERT_TRUE(mChooser.Cancel());
    EXPECT_TRUE(mSource.mSet.empty());
    EXPECT_EQ(popup->GetRows().size(), 1u);

    auto& ok = *mRig->Find("SampleMissingPopup Ok Button");
    const juce::Time now;
    // A hand-made single click with the OK button as both the event component and the original
    // component; it goes straight to the popup's handler.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.f, 0.f, 0.f, 0.f,
                                 0.f, &ok, &ok, now, {}, now, 1, false);
    popup->onSmartComponentClicked(ok, event);
    EXPECT_FALSE(popup->isVisible());
    // OK only hides the popup. The sample is still missing, so its row has to stay.
    EXPECT_EQ(popup->GetRows().size(), 1u);
}

TEST_F(SampleMissingPopupTest, OneLocatedFileServesEverySampleThatMissedIt)
{
    SampleMissingPopup* popup = Build();
    ASSERT_NE(popup, nullptr);
    popup->OnSampleChanged(1, 6, "/gone/kick.wav");
    popup->OnSampleChanged(2, 6, "/gone/snare.wav");
    popup->OnSampleChanged(3, 6, "/gone/kick.wav");
    // Samples 1 and 3 miss the same path, so both get the file chosen for sample 1, in row order.
    // Sample 2 misses another path and is not touched.
    popup->ApplyLocatedFile(1, "/gone/kick.wav", "/found/kick.wav");
    EXPECT_EQ(mSource.mSet, (std::vector<std::string>{"1 /found/kick.wav", "3 /found/kick.wav"}));
    // The manager answered 0 without notifying: the rows go.
    EXPECT_EQ(RowIds(*popup), (std::vector<uint32_t>{2}));
    // A path the manager still cannot load keeps the row with the new path.
    mSource.mAnswer = 6;
    // 6 is one of the statuses that list a sample, so the row must survive. The source does not
    // notify here either; the new path in the row comes from the popup itself.
    popup->ApplyLocatedFile(2, "/gone/snare.wav", "/found/bad.wav");
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].mPath, "/found/bad.wav");
}

TEST_F(SampleMissingPopupTest, ReimportCopiesNextToTheMissingFileAndKeepsOtherFiles)
{
    ::Talvesk::Test::TempDir dir;
    const fs::path root = dir.Path() / "Samples";
    // present.wav lies in both folders with different content, same.wav in both with equal
    // content, and kick.wav only in Other. Together they cover a name that is taken, a file that
    // can be reused and a plain copy.
    dir.WriteFile("Samples/Drums/present.wav", "present");
    dir.WriteFile("Other/kick.wav", "chosen kick");
    dir.WriteFile("Other/present.wav", "another file");
    dir.WriteFile("Samples/Drums/same.wav", "same");
    dir.WriteFile("Other/same.wav", "same");
    // The roots limit where folders may be created for a copy; they are set before Build hands the
    // source to the popup.
    mSource.mRoots = {root.string()};
    SampleMissingPopup* popup = Build("copy-no-relocate=\"1\"");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsCopyMode());
    const std::string other = (dir.Path() / "Other").string();
    const std::string drums = (root / "Drums").string();
    // The path the sample was expected at, the file the user picks, and the path the source must
    // finally be given.
    const struct
    {
        std::string mMissing;
        std::string mChosen;
        std::string mUsed;
    } cases[] = {
        // Copied under the chosen file's name, next to where the sample was expected.
        {drums + "/kick.wav", other + "/kick.wav", drums + "/kick.wav"},
        {drums + "\\snare.wav", other + "/kick.wav", drums + "/kick.wav"},
        // The missing path itself: nothing copied.
        {drums + "/kick.wav", drums + "/kick.wav", drums + "/kick.wav"},
        // A different file of that name stays; the chosen one is used where it is.
        {drums + "/gone.wav", other + "/present.wav", other + "/present.wav"},
        // The same content there already: that one is used.
        {drums + "/gone.wav", other + "/same.wav", drums + "/same.wav"},
        // A new folder below the roots is made; one outside them is not.
        {(root / "New").string() + "/x.wav", other + "/kick.wav", (root / "New").string() + "/kick.wav"},
        {(dir.Path() / "Outside").string() + "/x.wav", other + "/kick.wav", other + "/kick.wav"},
    };
    uint32_t id = 1;
    // The order of the cases matters. The first one copies kick.wav into Drums; the second then
    // finds equal content there and uses it, and the third picks that copy as its chosen file,
    // which would not exist without the first.
    for (const auto& c : cases)
    {
        mSource.mIds = {id};
        // Removing the source drops the row of the previous case. Adding it again with the new id
        // leaves exactly one row, so row 0 below is the sample of this case.
        popup->RemoveSource(mSource);
        popup->AddSource(mSource);
        mSource.mSet.clear();
        popup->OnSampleChanged(id, 6, c.mMissing);
        EXPECT_EQ(popup->GetRowButton(0)->GetText(), "Reimport");
        popup->ApplyLocatedFile(id, c.mMissing, c.mChosen);
        // One call with one path is expected, whether the file was copied, found in place or used
        // where it was.
        EXPECT_EQ(mSource.mSet, (std::vector<std::string>{std::to_string(id) + " " + c.mUsed})) << c.mMissing;
        ++id;
    }
    EXPECT_EQ(ReadText(root / "Drums" / "kick.wav"), "chosen kick");
    // The file already in Drums must not be overwritten by the different file of the same name.
    EXPECT_EQ(ReadText(root / "Drums" / "present.wav"), "present");
    // The folder must not even be created, since it lies beside the root "Samples" and not below
    // it.
    EXPECT_FALSE(fs::exists(dir.Path() / "Outside"));
    EXPECT_TRUE(fs::exists(root / "New" / "kick.wav"));
    // No file with the added ".part" ending may remain next to the finished copy.
    EXPECT_FALSE(fs::exists(root / "Drums" / "kick.wav.part"));
}

TEST_F(SampleMissingPopupTest, TheElementNeedsItsTitleAndItsParts)
{
    // Each case passes the check at which the one before it failed. The first element also lacks
    // its parts and the second its OK button, yet only the earlier fault is expected, so the title
    // is checked before the parts and the parts before the button.
    const struct
    {
        std::string mElement;
        std::string mError;
    } cases[] = {
        {"<sample-missing-popup title=\"Other\" x=\"0\" y=\"0\" w=\"480\" h=\"100\"/>",
         "sample-missing-popup must have title=\"SampleMissingPopup\"."},
        {"<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\"/>",
         "Missing mandatory Top and/or Bottom part in SampleMissingPopup"},
        {"<sample-missing-popup title=\"SampleMissingPopup\" x=\"0\" y=\"0\" w=\"480\" h=\"100\">"
         "<smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"480\" h=\"60\"/>"
         "<smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"60\" w=\"480\" h=\"40\"/>"
         "</sample-missing-popup>",
         "Missing mandatory Ok Button in SampleMissingPopup"},
    };
    for (const auto& c : cases)
    {
        // A new rig for each case, so the error text that is read belongs to this element and not
        // to an earlier one.
        UI::UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(UI::Description(WideComponents(c.mElement))));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos) << rig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
