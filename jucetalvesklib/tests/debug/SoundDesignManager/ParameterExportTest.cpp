// The parameter export of the presets selected in the result list, plain and as a diff, and the
// display texts of data values.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/debug/SoundDesignManager/ParameterExport.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Drives ExportParameters through a fake browser view: a test writes presets, calls Open, picks
// rows with Select, then reads back what Export wrote. Select must run before Export, because the
// rows to export come from the view's selection. The table test and the display text tests at the
// end skip that path and call the code directly.
class ParameterExportTest : public ToolsFixture
{
protected:
    // mView belongs to this class and is destroyed before the inherited mBrowser, so the browser
    // has to let go of the view here, while both still exist.
    ~ParameterExportTest() override
    {
        if (mBrowser != nullptr)
            mBrowser->ClearBrowserComponent();
    }
    // The browser view bound and its list filled; inNames selected, in this order.
    void Select(const std::vector<std::string>& inNames)
    {
        // A test may call Select more than once; the columns are added and the view bound only the
        // first time.
        if (!mAttached)
        {
            for (const std::string& name : ::Talvesk::Test::BrowserColumnViewNames())
                mView.AddColumnView(name);
            mBrowser->setBrowserComponent(&mView);
            mBrowser->SetBrowserShown(true);
            mAttached = true;
        }
        // The selection holds row indices, so the list is refreshed before the rows are read;
        // indices from an earlier list could point at other presets.
        mBrowser->RefreshPresetList(true, false);
        mView.mList.mSelection.clear();
        const auto& rows = mBrowser->GetModel().GetResults();
        // Names form the outer loop so that the selection keeps the caller's order rather than the
        // list's. A diff depends on it: the first name fills the first value column.
        for (const std::string& name : inNames)
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].mId.mName == name)
                    mView.mList.mSelection.push_back(static_cast<int32_t>(i));
        // A name without a row, or one found in two rows, makes the sizes differ. The assertion
        // leaves only this helper, so the calling test still runs on.
        ASSERT_EQ(mView.mList.mSelection.size(), inNames.size());
    }
    // Returns the written text, or an empty string when there is no file. Each call uses the same
    // file name, so a test that exports twice may read the earlier result.
    std::string Export(bool inDiff)
    {
        const fs::path file = ExportFolder() / "params.csv";
        RunInBackground([&] { mTools->ExportParameters(file.string(), inDiff); });
        return fs::exists(file) ? ReadText(file) : std::string();
    }

    ::Talvesk::Test::FakeBrowserView mView;
    bool mAttached = false;
};

TEST_F(ParameterExportTest, APlainExportOfOnePresetWritesItsFourSections)
{
    PresetData preset = CleanPreset("Warm Lead", "Night Pack");
    preset.mParamValues["Cutoff"] = 0.5f;
    // The inner quotes test the escaping: each one is doubled and the whole value is quoted,
    // giving "say ""hi""" in the file.
    preset.mTextValues["Label"] = "say \"hi\"";
    Write(preset);
    Open();
    Select({"Warm Lead"});
    const std::string text = Export(false);
    EXPECT_EQ(mTools->GetStatusText(), "Export done");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Preset,\"Warm Lead\"");
    // The leading blank line and the title are part of the searched text, so this also fixes where
    // the section starts and the order of its rows.
    EXPECT_NE(text.find("\n\nInfo\nBank,\"Night Pack\"\nComment,\"A warm and bright lead sound.\"\n"
                        "Factory,\"Yes\"\nFavorite,\"No\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\nMetadata\n"), std::string::npos);
    EXPECT_NE(text.find("\n\nParameters\nCutoff,\"0.500000\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\nData Parameters\nLabel,\"say \"\"hi\"\"\"\n"), std::string::npos)
        << text;
}

// Fills the table directly, without a browser or an output file, so the raw cells can be compared
// before any quoting.
TEST_F(ParameterExportTest, InstrumentsTakeTheirShownNameAndMappingsTheirParameterName)
{
    PresetData preset = CleanPreset("Combo Organ", "Night Pack");
    preset.mId.mInstrumentId = 11; // its catalogue row reads "Orvelle Combo"
    // The mapping is a four-byte integer with its lowest byte first: 2, 0, 0, 0 is 2, which picks
    // "Drive" from the names set below. The explicit length keeps the zero bytes in the string.
    const char id[4] = {2, 0, 0, 0};
    preset.mTextValues["__Mapped1"] = std::string(id, 4);
    mManager.mParamNames = {"Cutoff", "Resonance", "Drive"};
    PresetParameterTable table;
    table.AddPreset(preset.mId, 0, preset, 0, mManager);
    EXPECT_EQ(table.mInfoRows.at("Instrument"), TableRow{"Orvelle"});
    EXPECT_EQ(table.mDataParameterRows.at({"__Mapped1", "__Mapped1"}), TableRow{"Drive"});
}

TEST_F(ParameterExportTest, ADiffOfTwoSplitsModifiedAndAddedParameters)
{
    PresetData first = CleanPreset("Alpha Lead", "Night Pack");
    first.mParamValues["Cutoff"] = 0.5f;
    // Drive is equal in both presets and must vanish from the diff; Cutoff differs, and Width
    // exists only in the second.
    first.mParamValues["Drive"] = 0.25f;
    Write(first);
    PresetData second = CleanPreset("Beta Lead", "Night Pack");
    second.mParamValues["Cutoff"] = 0.75f;
    second.mParamValues["Drive"] = 0.25f;
    second.mParamValues["Width"] = 1.0f;
    Write(second);
    Open();
    Select({"Alpha Lead", "Beta Lead"});
    const std::string text = Export(true);
    EXPECT_EQ(mTools->GetStatusText(), "Export done");
    // An added parameter keeps an empty cell for the first preset, hence the two commas after
    // Width, so the values stay under their own preset.
    EXPECT_NE(text.find("\n\nModified Parameters\nCutoff,\"0.500000\",\"0.750000\"\n\n"
                        "Added Parameters\nWidth,,\"1.000000\"\n\nModified Data Parameters\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Drive"), std::string::npos);
    // Only the differing info rows stay.
    EXPECT_EQ(text.find("Bank,"), std::string::npos);
}

TEST_F(ParameterExportTest, SelectionsAndFilesThatCannotBeUsedGiveFailureStatuses)
{
    Write(CleanPreset("Alpha Lead", "Night Pack"));
    Open();
    // No view has been bound yet, so there is no selection to ask for. This must come before the
    // first Select, which binds one.
    RunInBackground([&] { mTools->ExportParameters((ExportFolder() / "x.csv").string(), false); });
    EXPECT_EQ(mTools->GetStatusText(), "Unable to get presets from the result list selection");
    Select({});
    Export(false);
    EXPECT_EQ(mTools->GetStatusText(), "Need to select at least 1 preset in the result list.");
    // One preset is enough for a plain export but not for a diff.
    Select({"Alpha Lead"});
    Export(true);
    EXPECT_EQ(mTools->GetStatusText(), "Need to select at least 2 presets in the result list.");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    // The single selected preset is still valid for a plain export, so the run gets as far as
    // opening the file, whose folder does not exist.
    RunInBackground(
        [&] { mTools->ExportParameters((mFolder.Path() / "missing" / "x.csv").string(), false); });
    EXPECT_EQ(mTools->GetStatusText(), "Error when trying to open file");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
}

TEST(DataValueTextTest, MappedBinaryAndTextValues)
{
    // Builds the string byte by byte, because a literal would end at its first zero.
    const auto bytes = [](std::initializer_list<int> inBytes)
    {
        std::string text;
        for (int b : inBytes)
            text += static_cast<char>(b);
        return text;
    };
    // Knows only id 7; an empty result stands for an id without a name.
    const auto name = [](int32_t inId)
    { return inId == 7 ? std::string("Cutoff") : std::string(); };
    // Four 0xff bytes read as -1, which is shown as no mapping.
    EXPECT_EQ(GetDataValueText("__Mapped1", bytes({0xff, 0xff, 0xff, 0xff}), name), "None");
    EXPECT_EQ(GetDataValueText("__HW_Mapped", bytes({7, 0, 0, 0}), name), "Cutoff");
    // Id 9 has no name here, so the number itself is shown.
    EXPECT_EQ(GetDataValueText("Macro1_Mapped", bytes({9, 0, 0, 0}), name), "9");
    // Two control bytes are not readable text, so each is shown as two hex digits.
    EXPECT_EQ(GetDataValueText("Blob", bytes({1, 2}), name), "(hexdump) 0102");
    // A run of zero bytes between texts becomes one blank, and a run at the end is dropped.
    EXPECT_EQ(GetDataValueText("Text", std::string("ab\0\0cd\0\0", 8), name), "ab cd");
    // A leading run also becomes one blank, so the result starts with a space.
    EXPECT_EQ(GetDataValueText("Text", std::string("\0\0ab\0c", 6), name), " ab c");
    EXPECT_EQ(GetDataValueText("Text", std::string("\0ab", 3), name), " ab");
    // With nothing but zeros the rule for the end wins, and no blank is left.
    EXPECT_EQ(GetDataValueText("Text", std::string("\0\0", 2), name), "");
    EXPECT_EQ(GetDataValueText("Text", "plain text", name), "plain text");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
