/*
 * Checks per-voice parameter offsets from their text form up to a panel built from a UI
 * description. Each dispersion parameter is a byte blob with one float per voice, and a discrete
 * selection parameter decides which blob the sliders show. Slider edits and resets write the
 * selected blob, export turns the blobs into text lines, and import parses a whole text before it
 * writes anything. The fixture's generator holds the blobs and logs the calls, so tests can check
 * both the stored values and how often they were written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/dispersion/DispersionFile.h"
#include "jucetalvesklib/src/widgets/dispersion/DispersionPanel.h"
#include "jucetalvesklib/src/widgets/meters/Led.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/CommaDecimalLocale.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/ScriptedDialogs.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace UI = DeclarativeUI;
constexpr int32_t kSelection = 50;
constexpr int32_t kCutoff = 51;
constexpr int32_t kDrive = 52;
// The LED ids are consecutive: voice i has kLed0 + i.
constexpr int32_t kLed0 = 60;

// Copies the floats in the machine's own byte order, four bytes each. The check for empty keeps a
// possibly null data pointer away from memcpy.
std::vector<uint8_t> Bytes(const std::vector<float>& inValues)
{
    std::vector<uint8_t> bytes(inValues.size() * sizeof(float));
    if (!bytes.empty())
        std::memcpy(bytes.data(), inValues.data(), bytes.size());
    return bytes;
}

// The reverse of Bytes. Only whole floats are taken: 10 bytes would give two values and leave the
// last 2 bytes out.
std::vector<float> Floats(const std::vector<uint8_t>& inBytes)
{
    std::vector<float> values(inBytes.size() / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), inBytes.data(), values.size() * sizeof(float));
    return values;
}

// Binary mode keeps line endings as they are stored, so the comparison sees exactly what the
// export wrote. A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class DispersionPanelTest : public ::testing::Test
{
protected:
    // Item i of the selection stands for the id at position i + 1 of the panel's list, so item 1
    // is Drive. The blob values are exact in binary and fit in six decimals, which lets the text
    // round trip be compared with plain equality.
    DispersionPanelTest()
    {
        mGenerator.mNames = {{kSelection, "Dispersion_ParameterSelection"},
                             {kCutoff, "Dispersion_Cutoff"},
                             {kDrive, "Dispersion_Drive"},
                             {kLed0, "DispersionLed1"},
                             {kLed0 + 1, "DispersionLed2"},
                             {kLed0 + 2, "DispersionLed3"}};
        mGenerator.mItems[kSelection] = {"Cutoff", "Drive"};
        mGenerator.mData[kCutoff] = Bytes({0.0f, -0.125f, 0.25f});
        mGenerator.mData[kDrive] = Bytes({0.5f, 0.5f, -1.0f});
    }
    // Builds a panel for three voices; the default ids include one LED for each. The panel is
    // given pointers to the fixture's generator and popup, which outlive it because it ends with
    // the test body.
    std::unique_ptr<DispersionPanel>
    Make(std::vector<int32_t> inIds = {kSelection, kCutoff, kDrive, kLed0, kLed0 + 1, kLed0 + 2})
    {
        auto panel = std::make_unique<DispersionPanel>("disp", 3, inIds, &mGenerator);
        panel->UpdateAfterChildrenLoading();
        panel->SetMessagePopup(&mPopup);
        return panel;
    }
    // The parameter must already have been created, since the result of Find is dereferenced
    // directly.
    std::vector<float> Data(int32_t inId) const { return Floats(mGenerator.Find(inId)->mData); }
    // Counts from the start of the test, as the log is not cleared in between; later expectations
    // therefore include earlier writes.
    size_t DataWrites(int32_t inId) const
    {
        size_t count = 0;
        for (const auto& call : mGenerator.mCalls)
            count += call.mWhat == "data" && call.mParamId == inId ? 1 : 0;
        return count;
    }

    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    ::Talvesk::Test::ScriptedFileChooser mChooser;
    ::Talvesk::Test::TempDir mDir{"kv-dispersion"};
};

TEST(DispersionFileTest, LinesAndParsing)
{
    ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // Under a comma locale, locale-dependent formatting would give 0,000000, and its comma could
    // not be told from the one between values.
    EXPECT_EQ(FormatDispersionLine("Cutoff", {0.0f, -0.125f, 0.25f}),
              "Cutoff : 0.000000, -0.125000, 0.250000");
    EXPECT_EQ(FormatDispersionLine("Empty", {}), "Empty : ");

    const std::vector<std::string> names = {"Cutoff", "Drive"};
    struct Case
    {
        std::string mText;
        // Each expected write is an index into names with the values for it, in the order of the
        // lines.
        std::vector<std::pair<size_t, std::vector<float>>> mWrites;
        bool mFails;
    };
    // The first text mixes all three line endings and has a key that is not in names, which is
    // skipped without an error. A line without " : " is a key as a whole: "Cutoff: 1" matches
    // nothing, while a bare "Cutoff" matches entry 0 and gives it an empty list. Where a number is
    // bad, the valid Cutoff line before it is dropped too, so a failed parse yields no writes.
    // Infinity is refused like any other text that is not a number.
    const std::vector<Case> cases = {
        {"Cutoff : 0.5, -0.25\r\nDrive : 1\rOther : 3\n",
         {{0, {0.5f, -0.25f}}, {1, {1.0f}}},
         false},
        // Values past the voice count are ignored; trailing text after a number is too.
        {"Drive : 0.1, 0.2, 0.3, 0.4, 0.5", {{1, {0.1f, 0.2f, 0.3f}}}, false},
        {"Drive :  0.75x", {{1, {0.75f}}}, false},
        // The key is the text before the first " : ", exact and case-sensitive.
        {"cutoff : 1\nCutoff: 1\nCutoff", {{0, {}}}, false},
        {"Cutoff : 0.5\nDrive : 0.1, abc", {}, true},
        {"Cutoff : 0.5\nDrive : 0.1, , 0.2", {}, true},
        {"Drive : inf", {}, true},
        {"", {}, false},
    };
    for (const Case& c : cases)
    {
        const DispersionImport parsed = ParseDispersionText(c.mText, names, 3);
        EXPECT_EQ(!parsed.mError.empty(), c.mFails) << c.mText << " " << parsed.mError;
        // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(parsed.mWrites.size(), c.mWrites.size()) << c.mText;
        for (size_t i = 0; i < c.mWrites.size(); ++i)
        {
            EXPECT_EQ(parsed.mWrites[i].mEntry, c.mWrites[i].first) << c.mText;
            EXPECT_EQ(parsed.mWrites[i].mValues, c.mWrites[i].second) << c.mText;
        }
    }
}

TEST_F(DispersionPanelTest, ListLayoutAndLeds)
{
    auto noLeds = Make({kSelection, kCutoff, kDrive});
    // The selection parameter itself is not counted: three ids give two selectable entries.
    EXPECT_EQ(noLeds->GetSelectableCount(), 2);
    EXPECT_EQ(noLeds->GetSliders().size(), 3u);
    EXPECT_TRUE(noLeds->GetLeds().empty());

    auto leds = Make();
    ASSERT_EQ(leds->GetLeds().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(leds->GetLeds()[i]->getName().toStdString(),
                  "disp_VoiceLed_" + std::to_string(i));
        EXPECT_EQ(leds->GetLeds()[i]->GetParamIdFromIdx(0), kLed0 + static_cast<int32_t>(i));
        // Columns are 90 px apart and shared with the sliders: slider 2 is at 320 + 2 * 90 = 500,
        // and its LED sits 20 px below it.
        EXPECT_EQ(leds->GetLeds()[i]->getBounds(),
                  juce::Rectangle<int>(320 + 90 * static_cast<int>(i), 120, 70, 70));
    }
    EXPECT_EQ(leds->GetSliders()[2]->getName().toStdString(), "Dispersion_Voice_2");
    EXPECT_EQ(leds->GetSliders()[2]->getBounds(), juce::Rectangle<int>(500, 0, 70, 100));
}

TEST_F(DispersionPanelTest, ConstructionErrors)
{
    const std::string selection = "[DispersionPanel] Dispersion panel must define a discrete "
                                  "parameter named Dispersion_ParameterSelection";
    const std::string count =
        "[DispersionPanel] Dispersion panel must define as many parameter as the number of "
        "discrete value of Dispersion_ParameterSelection + 1. It can also defines nb-voices "
        "extra parameters for voice led feedbacks";
    struct Case
    {
        std::vector<int32_t> mIds;
        std::string mError;
    };
    // With two items and three voices, a list may hold 1 + 2 = 3 ids, or 3 + 3 = 6 with LEDs; 2
    // and 4 fit neither. The first case has a valid length but does not start with the selection.
    const std::vector<Case> cases = {
        {{kCutoff, kSelection, kDrive}, selection},
        {{kSelection, kCutoff}, count},
        {{kSelection, kCutoff, kDrive, kLed0}, count},
        {{kSelection, kCutoff, kDrive}, "no error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionTest::ErrorOf([&] { DispersionPanel("disp", 3, c.mIds, &mGenerator); }),
                  c.mError);
    // With no items, a single id would satisfy the count rule (0 + 1), so the error must come from
    // the selection not being discrete.
    mGenerator.mItems[kSelection] = {};
    EXPECT_EQ(ActionTest::ErrorOf([&] { DispersionPanel("disp", 3, {kSelection}, &mGenerator); }),
              selection);
}

TEST_F(DispersionPanelTest, RefreshResetAndDoubleClick)
{
    auto panel = Make();
    // Item 0 is current at this point, so the sliders take the Cutoff values.
    panel->UpdateViewFromModel(kSelection);
    EXPECT_FLOAT_EQ(panel->GetSliders()[1]->GetValue(), -0.125f);
    EXPECT_EQ(panel->GetSliders()[1]->GetTextDrawable().GetText(), "-0.125000");
    // A refresh never writes back.
    EXPECT_EQ(DataWrites(kCutoff), 0u);

    // The second parameter is shown once the selection says so.
    mGenerator.Set(kSelection, 1.0f);
    // No explicit refresh is needed: the generator passes the change on to the panel, and slider 2
    // now shows the third Drive value.
    EXPECT_FLOAT_EQ(panel->GetSliders()[2]->GetValue(), -1.0f);

    ::Talvesk::Test::MouseSynth mouse(*panel->GetSliders()[0]);
    mouse.DoubleClick({5.0f, 5.0f});
    // A double click zeroes the one voice, yet the blob is written whole, so the other two voices
    // must come through unchanged.
    EXPECT_EQ(Data(kDrive), (std::vector<float>{0.0f, 0.5f, -1.0f}));
    EXPECT_EQ(DataWrites(kDrive), 1u);

    panel->onSmartComponentClicked(panel->GetResetButton(),
                                   mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    EXPECT_EQ(Data(kDrive), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // The one write of the double click plus one for each of the three sliders, including voice 0,
    // which was already at 0.
    EXPECT_EQ(DataWrites(kDrive), 4u);
    // A reset reaches the shown parameter only.
    EXPECT_EQ(Data(kCutoff), (std::vector<float>{0.0f, -0.125f, 0.25f}));
}

TEST_F(DispersionPanelTest, ExportThenImportRoundTrip)
{
    auto panel = Make();
    ::Talvesk::Test::MouseSynth mouse(*panel);
    panel->onSmartComponentClicked(panel->GetExportButton(),
                                   mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    // The click merely opens the chooser; the file is written once Choose hands over a path.
    ASSERT_EQ(mChooser.Shown().size(), 1u);
    EXPECT_EQ(mChooser.Shown()[0].mTitle, "Export");
    EXPECT_TRUE((mChooser.Shown()[0].mFlags & juce::FileBrowserComponent::saveMode) != 0);
    const juce::File file(juce::String((mDir.Path() / "dispersion.txt").string()));
    ASSERT_TRUE(mChooser.Choose({file}));
    // The keys are the full parameter names, not the shorter item names of the selection, and
    // every line ends with a line feed.
    EXPECT_EQ(Read(mDir.Path() / "dispersion.txt"),
              "Dispersion_Cutoff : 0.000000, -0.125000, 0.250000\n"
              "Dispersion_Drive : 0.500000, 0.500000, -1.000000\n");

    // Change the values, then import the file back.
    mGenerator.Find(kCutoff)->mData = Bytes({0.9f, 0.9f, 0.9f});
    // Set directly on the fake, so neither the log nor the panel hears of it. The empty blob shows
    // that an import restores all three voices even when nothing is stored.
    mGenerator.Find(kDrive)->mData = Bytes({});
    panel->onSmartComponentClicked(panel->GetImportButton(),
                                   mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    ASSERT_EQ(mChooser.Shown().size(), 2u);
    EXPECT_EQ(mChooser.Shown()[1].mTitle, "Import");
    ASSERT_TRUE(mChooser.Choose({file}));
    EXPECT_EQ(Data(kCutoff), (std::vector<float>{0.0f, -0.125f, 0.25f}));
    EXPECT_EQ(Data(kDrive), (std::vector<float>{0.5f, 0.5f, -1.0f}));
    EXPECT_FALSE(mPopup.mShown);

    // A cancelled chooser does nothing.
    panel->Import();
    // Taken after the chooser has opened, so the comparison covers the cancel alone.
    const size_t before = mGenerator.mCalls.size();
    ASSERT_TRUE(mChooser.Cancel());
    EXPECT_EQ(mGenerator.mCalls.size(), before);
}

TEST_F(DispersionPanelTest, FailedImportsAndExportsChangeNothingAndAreShown)
{
    auto panel = Make();
    const auto calls = [&] { return mGenerator.mCalls.size(); };
    struct Case
    {
        std::string mText;
        // True for text that must be refused, for which ImportFrom returns false.
        bool mShown;
    };
    const std::vector<Case> cases = {
        {"Dispersion_Cutoff : 0.1, 0.2, 0.3\nDispersion_Drive : 0.5, oops\n", true},
        // Keys naming the selection or a LED are no data parameters: skipped.
        {"Dispersion_ParameterSelection : 1\nDispersionLed1 : 1\n", false},
    };
    for (const Case& c : cases)
    {
        mPopup.mShown = false;
        const auto path = mDir.WriteFile("in.txt", c.mText);
        const size_t before = calls();
        std::string error;
        EXPECT_EQ(panel->ImportFrom(juce::File(juce::String(path.string())), error), !c.mShown)
            << c.mText;
        // In the first text the Cutoff line is valid, but the bad Drive value after it must keep
        // that line from being written as well.
        EXPECT_EQ(calls(), before) << c.mText;
        EXPECT_EQ(Data(kCutoff), (std::vector<float>{0.0f, -0.125f, 0.25f}));
    }

    // Through the chooser, a failure reaches the popup.
    const auto bad = mDir.WriteFile("bad.txt", "Dispersion_Drive : x\n");
    panel->Import();
    ASSERT_TRUE(mChooser.Choose({juce::File(juce::String(bad.string()))}));
    EXPECT_TRUE(mPopup.mShown);
    EXPECT_EQ(mPopup.mType, IMessagePopup::kError);
    // The message quotes the text that could not be read, so the user can find it in the file.
    EXPECT_NE(mPopup.mMessage.find("\"x\" is not a number"), std::string::npos) << mPopup.mMessage;

    // An export into a folder that does not exist fails visibly.
    mPopup.mShown = false;
    panel->Export();
    ASSERT_TRUE(mChooser.Choose(
        {juce::File(juce::String((mDir.Path() / "missing" / "out.txt").string()))}));
    // Meaningful only because the flag was cleared before the export; it was still set from the
    // failed import.
    EXPECT_TRUE(mPopup.mShown);
}

TEST(DispersionPanelBuildTest, FromTheDescription)
{
    struct Case
    {
        // Inserted into the panel's tag as it stands; the empty string leaves the attribute out
        // altogether.
        std::string mVoices;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {"", "Attribute (nb-voices) required not defined"},
        {"nb-voices=\"2\"", ""},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case keeps the components and the last error of one build out of the
        // next.
        UI::UIBuilderRig rig;
        RegisterWidgets();
        // A single item, so the two ids below satisfy the 1 + items rule without LEDs. The Cutoff
        // blob holds two floats to match two voices.
        rig.mGenerator.mParams[kSelection] = {"Dispersion_ParameterSelection", {"Cutoff"}, 0, 0.0f};
        rig.mGenerator.mParams[kCutoff] = {"Dispersion_Cutoff", {}, 0, 0.0f, Bytes({0.5f, 0.25f})};
        // The order of the child elements matters: the selection has to come first in the panel's
        // id list.
        const bool built = rig.BuildText(UI::Description(UI::Components(
            "<dispersion_panel title=\"D\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" " + c.mVoices +
            "><multiple_params param=\"Dispersion_ParameterSelection\"/>"
            "<multiple_params param=\"Dispersion_Cutoff\"/></dispersion_panel>")));
        EXPECT_EQ(built, c.mError.empty()) << rig.mBuilder->GetLastError();
        if (c.mError.empty())
            EXPECT_NE(dynamic_cast<DispersionPanel*>(rig.Find("D")), nullptr);
        else
            EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos)
                << rig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
