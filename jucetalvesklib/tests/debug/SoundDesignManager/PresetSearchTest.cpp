// Search by designer and parameter value, setting one value in many presets, and the effect and
// variation copies, on a small pack in a real database.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "jucetalvesklib/src/debug/SoundDesignManager/FilterReport.h"
#include "jucetalvesklib/tests/debug/SoundDesignManager/ToolsFixture.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
{
namespace
{
// Runs searches and value edits on two packs in a real database. Filters are checked through the
// browser's result list, edits by reading the preset files back. The designer filter looks at
// every pack, while the value filter and the edits work on the pack chosen with LoadPack. The last
// two tests need no database and check the helper rules alone.
class PresetSearchTest : public ToolsFixture
{
protected:
    fs::path Bank() const { return Root() / "Kelvane V" / "Factory" / "Night Pack"; }
    void WritePack()
    {
        PresetData ann = CleanPreset("Warm Lead", "Night Pack");
        ann.mId.mSoundDesigner = "Ann";
        // The two values lie on and above the limit of 0.5 used in the filter test, so strict and
        // inclusive comparisons give different results.
        ann.mParamValues["Cutoff"] = 0.5f;
        ann.mTextValues["Label"] = "old";
        Write(ann);
        PresetData all = CleanPreset("Cold Pad", "Night Pack");
        // This designer name differs from the filter word "ALL" only in case. If "ALL" were
        // matched as a name regardless of case, only this preset would be found.
        all.mId.mSoundDesigner = "All";
        all.mParamValues["Cutoff"] = 0.75f;
        Write(all);
        Write(CleanPreset("Dark Bass", "Day Pack"));
    }
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (const PresetRow& row : mBrowser->GetModel().GetResults())
            names.push_back(row.mId.mName);
        // The tests check which presets are listed, not in which order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PresetSearchTest, TheSameInstrumentCheckSetsItsFlags)
{
    WritePack();
    Open();
    mTools->CheckSameInstrument();
    // No source: an empty list counts as one instrument.
    EXPECT_TRUE(mTools->AreAllSameInstrument());
    EXPECT_FALSE(mTools->AreAllHostPresets());
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    mTools->CheckSameInstrument();
    // Both presets of the pack are of the same instrument, and that instrument is not a host.
    EXPECT_TRUE(mTools->AreAllSameInstrument());
    EXPECT_FALSE(mTools->AreAllHostPresets());
}

TEST_F(PresetSearchTest, DesignerFilterFillsTheResultListWithExactMatchesOrAll)
{
    WritePack();
    Open();
    RunInBackground([&] { mTools->FilterBySoundDesigner("Ann"); });
    EXPECT_EQ(mTools->GetStatusText(), "1 presets match. See the result list");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusDone);
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Warm Lead"}));
    RunInBackground([&] { mTools->FilterBySoundDesigner("ALL"); });
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Cold Pad", "Dark Bass", "Warm Lead"}));
    RunInBackground([&] { mTools->FilterBySoundDesigner("Nobody"); });
    EXPECT_EQ(mTools->GetStatusText(), "No preset match");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusNotice);
    // A search without a match leaves the list alone: the three rows are those of the "ALL" search
    // before.
    EXPECT_EQ(ResultNames().size(), 3u);
}

TEST_F(PresetSearchTest, ValueFilterKeepsTheBoundaryAndWritesItsReport)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    // Comparison 1 includes the limit: 0.5 passes and 0.75 does not.
    RunInBackground([&] { mTools->FilterByParameterValue("Cutoff", 1, 0.5f); });
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Warm Lead"}));
    const std::string report = ReadText(ExportFolder() / "Cutoff.csv");
    EXPECT_EQ(report.substr(0, report.find('\n')), "Preset,Value");
    // The value ends the line in its short form, 0.5 rather than 0.500000.
    EXPECT_EQ(report.substr(report.size() - 5), ",0.5\n") << report;
    // Comparison 3 is strictly less, so 0.5 itself fails and nothing is left.
    RunInBackground([&] { mTools->FilterByParameterValue("Cutoff", 3, 0.5f); });
    EXPECT_EQ(mTools->GetStatusText(), "No preset match");
    // Comparison 5 is strictly greater, so only the 0.75 of Cold Pad passes.
    RunInBackground([&] { mTools->FilterByParameterValue("Cutoff", 5, 0.5f); });
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Cold Pad"}));
}

TEST_F(PresetSearchTest, SettingAValueTakesNumbersInRangeAndTextsForDataValues)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    // 1 is still accepted, while the 1.5 tried further down is not stored.
    RunInBackground([&] { mTools->SetParameterValue("Cutoff", "1", false); });
    EXPECT_EQ(mTools->GetStatusText(), "Cutoff  changed to 1 for 2 presets");
    EXPECT_FLOAT_EQ(ReadBack(Bank() / "Warm Lead").mParamValues.at("Cutoff"), 1.0f);
    EXPECT_FLOAT_EQ(ReadBack(Bank() / "Cold Pad").mParamValues.at("Cutoff"), 1.0f);

    // The status reads alike for an accepted and a refused number, so the file text is what shows
    // that 1.5 was not stored.
    const std::string before = ReadText(Bank() / "Warm Lead");
    RunInBackground([&] { mTools->SetParameterValue("Cutoff", "1.5", false); });
    EXPECT_EQ(mTools->GetStatusText(), "Cutoff  changed to 1.5 for 2 presets");
    EXPECT_EQ(ReadText(Bank() / "Warm Lead"), before);

    // "0.5x" is not a number as a whole, yet a data value takes it as text. Only a preset that
    // already has a Label is changed.
    RunInBackground([&] { mTools->SetParameterValue("Label", "0.5x", false); });
    EXPECT_EQ(ReadBack(Bank() / "Warm Lead").mTextValues.at("Label"), "0.5x");
    EXPECT_EQ(ReadBack(Bank() / "Cold Pad").mTextValues.count("Label"), 0u);

    // The last argument decides about presets that lack the parameter: false leaves them without
    // it, true adds it.
    RunInBackground([&] { mTools->SetParameterValue("Width", "0.25", false); });
    EXPECT_EQ(ReadBack(Bank() / "Cold Pad").mParamValues.count("Width"), 0u);
    RunInBackground([&] { mTools->SetParameterValue("Width", "0.25", true); });
    EXPECT_FLOAT_EQ(ReadBack(Bank() / "Cold Pad").mParamValues.at("Width"), 0.25f);
}

TEST_F(PresetSearchTest, EffectCopiesNeedHostPresetsAndVariationsAnEffectProduct)
{
    WritePack();
    Open();
    ASSERT_TRUE(mTools->LoadPack("Night Pack"));
    const std::string cold = ReadText(Bank() / "Cold Pad");
    // The base preset is looked up by name, and an unknown name ends the run with a failure.
    RunInBackground([&] { mTools->DuplicateFx("Nobody"); });
    EXPECT_EQ(mTools->GetStatusText(), "Base Preset Nobody not initialized");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
    RunInBackground([&] { mTools->DuplicateFx("Warm Lead"); });
    EXPECT_EQ(mTools->GetStatusText(), "Duplicate FX from Warm Lead: OK");
    // The run reports OK, yet the target stays as it was, because these are not host presets.
    EXPECT_EQ(ReadText(Bank() / "Cold Pad"), cold);
    // A target that no longer reads stops the run, named as the list names it.
    std::ofstream(Bank() / "Cold Pad", std::ios::trunc) << "22 serialization::archive 10 garbage";
    RunInBackground([&] { mTools->DuplicateFx("Warm Lead"); });
    EXPECT_EQ(mTools->GetStatusText(), "Error when loading preset Cold Pad");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);

    // The empty name is refused before the instrument is looked at; any other name gets as far as
    // the instrument check.
    RunInBackground([&] { mTools->ConvertToVariation(""); });
    EXPECT_EQ(mTools->GetStatusText(), "Variation is empty.");
    RunInBackground([&] { mTools->ConvertToVariation("Any"); });
    EXPECT_EQ(mTools->GetStatusText(), "This instrument is not an FX.");
    EXPECT_EQ(mTools->GetStatusKind(), kStatusFailure);
}

TEST(PresetSearchRulesTest, ComparisonsAndCounts)
{
    struct Case
    {
        int32_t mKind;
        float mValue;
        bool mMatch;
    };
    // Every value is compared with 0.5, which a float holds exactly, so the rows with 0.5 test
    // true equality. Kinds 0 to 2 accept it and kinds 3 to 6 do not.
    const std::vector<Case> cases = {
        {0, 0.5f, true},  {0, 0.4f, false}, {1, 0.5f, true},  {1, 0.6f, false}, {2, 0.5f, true},
        {2, 0.4f, false}, {3, 0.5f, false}, {3, 0.4f, true},  {4, 0.5f, false}, {4, 0.6f, true},
        {5, 0.5f, false}, {5, 0.6f, true},  {6, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesComparison(c.mValue, c.mKind, 0.5f), c.mMatch)
            << c.mKind << " " << c.mValue;
    // The last number is what remains of the total: 5 - 2 - 0 leaves 3, and 4 - 0 - 4 leaves 0.
    EXPECT_EQ(FormatVariationCounts(2, 0, 5), "(Presets :2 created, 0 replaced, 3 left)");
    EXPECT_EQ(FormatVariationCounts(0, 4, 4), "(Presets :0 created, 4 replaced, 0 left)");
}

TEST(FilterReportTest, NamesStayInTheFolderAndValuesUseTheDefaultFloatFormat)
{
    // Both slashes and the zero byte become underscores, so "../up" turns into the plain file name
    // ".._up.csv". Names made only of dots, "." and "..", are replaced as a whole.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Cutoff", "Cutoff.csv"},     {"_Slot1_Cutoff", "_Slot1_Cutoff.csv"},
        {"../up", ".._up.csv"},       {"a\\b/c", "a_b_c.csv"},
        {".", "_.csv"},               {"..", "_.csv"},
        {std::string("a\0b", 3), "a_b.csv"}};
    for (const auto& [key, name] : names)
        EXPECT_EQ(FilterReportName(key), name) << key;

    ::Talvesk::Test::TempDir folder("kv-filter-report");
    // The default stream format keeps six significant digits and drops trailing zeros: 0.1234567
    // becomes 0.123457 and 1.0 becomes 1.
    const std::string written =
        WriteFilterReport(folder.Path().string(), "Cutoff",
                          {{"/p/One", 0.5f}, {"/p/Two", 1.0f}, {"/p/Three", 0.1234567f}});
    EXPECT_EQ(written, (folder.Path() / "Cutoff.csv").string());
    EXPECT_EQ(ReadText(written), "Preset,Value\n/p/One,0.5\n/p/Two,1\n/p/Three,0.123457\n");
    // An empty path is the sign that the file could not be opened.
    EXPECT_EQ(WriteFilterReport((folder.Path() / "missing").string(), "Cutoff", {}), "");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager::ToolsTest
