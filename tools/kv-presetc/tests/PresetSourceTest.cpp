// The preset source reader and the library compiler: every authoring mistake stops with the file
// and line, and the written library is what the product's reader and the default lookup expect.
#include "tools/kv-presetc/src/PresetLibrary.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Talvesk::PresetCompiler
{
namespace
{
namespace fs = std::filesystem;
using ::testing::HasSubstr;

ParameterTable SmallTable()
{
    ParameterTable table;
    table.mDefaults = {{"KelvaneVCO_SawOn1", 0.f}, {"KelvaneVCF_Freq", 0.25f}, {"PlayMode", 0.f}};
    table.mInstrumentVersion = "1.2.3.4";
    return table;
}

const char* const kHeader = "name: A\nbank: Leads\ntype: Lead\nsubtype: Solo Lead\n"
                            "characteristics: Analog, Warm, House\n";

TEST(PresetSource, ReadsMetadataAndValuesSkippingCommentsAndBlankLines)
{
    const PresetSource source = ParsePresetSource(
        std::string(kHeader) + "author: Kelvane V\n  # a comment\n\ncomment: one: two\n"
                               "KelvaneVCO_SawOn1=1.0\n KelvaneVCF_Freq = 0.5 \nPlayMode=0\n",
        "Leads/A.txt", SmallTable());
    EXPECT_EQ(source.mName, "A");
    EXPECT_EQ(source.mBank, "Leads");
    EXPECT_EQ(source.mType, "Lead");
    EXPECT_EQ(source.mSubtype, "Solo Lead");
    EXPECT_EQ(source.mCharacteristics, (std::vector<std::string>{"Analog", "Warm", "House"}));
    EXPECT_EQ(source.mAuthor, "Kelvane V");
    EXPECT_EQ(source.mComment, "one: two");
    ASSERT_EQ(source.mValues.size(), 3u);
    EXPECT_EQ(source.mValues[1], (std::pair<std::string, float>{"KelvaneVCF_Freq", 0.5f}));
    EXPECT_EQ(source.mValues[2].second, 0.f);
}

TEST(PresetSource, EveryMistakeNamesFileAndLine)
{
    struct Case
    {
        std::string mBody;
        std::string mExpected;
    };
    const std::vector<Case> cases = {
        {"Nope=0.5\n", "f.txt:6: unknown parameter \"Nope\""},
        {"KelvaneVCF_Freq=1.5\n", "f.txt:6: value \"1.5\""},
        {"KelvaneVCF_Freq=1.0001\n", "f.txt:6: value"},
        {"KelvaneVCF_Freq=-0.1\n", "f.txt:6: value"},
        {"KelvaneVCF_Freq=nan\n", "f.txt:6: value"},
        {"KelvaneVCF_Freq=1e-1\n", "f.txt:6: value"},
        {"KelvaneVCF_Freq=\n", "f.txt:6: value"},
        {"KelvaneVCF_Freq=0.5\nKelvaneVCF_Freq=0.5\n",
         "f.txt:7: parameter KelvaneVCF_Freq set twice"},
        {"just text\n", "f.txt:6: neither"},
        {"colour: red\n", "f.txt:6: unknown key \"colour\""},
        {"name: B\n", "f.txt:6: key \"name\" given twice"},
    };
    for (const Case& c : cases)
    {
        try
        {
            ParsePresetSource(kHeader + c.mBody, "f.txt", SmallTable());
            ADD_FAILURE() << "accepted: " << c.mBody;
        }
        catch (const SourceError& e)
        {
            EXPECT_THAT(e.what(), HasSubstr(c.mExpected)) << c.mBody;
        }
    }
}

TEST(PresetSource, VocabularyIsChecked)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"name: A\nbank: B\ntype: Noise Toy\n", "f.txt:3: type \"Noise Toy\""},
        {"name: A\nbank: B\n", "type \"\" is not in the vocabulary"},
        {"name: A\nbank: B\ntype: Bass\nsubtype: Solo Lead\n", "f.txt:4: subtype \"Solo Lead\""},
        {"name: A\nbank: B\ntype: Bass\ncharacteristics: Warm, Squelchy\n",
         "f.txt:4: characteristic \"Squelchy\""},
        {"bank: B\ntype: Bass\n", "a preset needs a name and a bank"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_THROW(
            {
                try
                {
                    ParsePresetSource(text, "f.txt", SmallTable());
                }
                catch (const SourceError& e)
                {
                    EXPECT_THAT(e.what(), HasSubstr(expected)) << text;
                    throw;
                }
            },
            SourceError);
}

TEST(PresetSource, DescriptionTableLeavesOutWhatPresetsDoNotCarry)
{
    ::Talvesk::Test::TempDir dir;
    const fs::path xml = dir.WriteFile(
        "d.xml", "<rootnode instrument_version_generated=\"9.8.7.6\"><vst>"
                 "<param name=\"A\" defaultvalnorm=\"0.25\"/>"
                 "<param name=\"B\" defaultvalnorm=\"1\" savedinpreset=\"false\"/>"
                 "<param name=\"C\" datasize=\"256\"/></vst>"
                 "<internal><param name=\"D\" defaultvalnorm=\"0.5\"/>"
                 "<param name=\"Name\" datainittype=\"string\" datainitval=\"Brightness\"/>"
                 "<param name=\"Target\" is_mapping_param=\"1\" mappable_param=\"M\"/>"
                 "<param name=\"Off\" is_mapping_param=\"0\" mappable_param=\"M\"/>"
                 "</internal></rootnode>");
    const ParameterTable table = ReadParameterTable(xml.string());
    // Texts and mapping targets are data, never preset floats.
    EXPECT_EQ(table.mDefaults,
              (std::map<std::string, float>{{"A", 0.25f}, {"D", 0.5f}, {"Off", 0.f}}));
    EXPECT_EQ(table.mInstrumentVersion, "9.8.7.6");
    EXPECT_THROW(ReadParameterTable((dir.Path() / "none.xml").string()), std::exception);
}

class PresetLibraryTest : public ::testing::Test
{
protected:
    void Source(const std::string& inRelative, const std::string& inText)
    {
        mDir.WriteFile("src/" + inRelative, inText);
    }
    std::vector<std::string> Compile()
    {
        return CompileLibrary((mDir.Path() / "src").string(), mXml.string(),
                              (mDir.Path() / "out").string());
    }
    fs::path Out(const std::string& inRelative) const { return mDir.Path() / "out" / inRelative; }

    ::Talvesk::Test::TempDir mDir;
    fs::path mXml = mDir.WriteFile(
        "d.xml",
        "<rootnode instrument_version_generated=\"1.3.5.6366\"><vst>"
        "<param name=\"A\" defaultvalnorm=\"0.25\"/><param name=\"B\" defaultvalnorm=\"0\"/>"
        "<param name=\"C\" defaultvalnorm=\"0.75\"/></vst></rootnode>");
};

TEST_F(PresetLibraryTest, PresetsAreInitPlusTheirOwnLinesInTheRootLayout)
{
    Source("Stereo/Init.txt", "name: Init\nbank: Stereo\ntype: Template\nA=1.0\nB=0.5\n");
    Source("Leads/Sharp.txt", "name: Sharp\nbank: Leads\ntype: Lead\nsubtype: Solo Lead\n"
                              "characteristics: Analog, Bright, 80s\nB=0.125\n");
    Source("Mono/Mono Init.txt", "name: Mono Init\nbank: Mono\ntype: Template\n");
    const auto written = Compile();
    ASSERT_EQ(written.size(), 3u);

    JuceTalveskLib::PresetData lead;
    ASSERT_TRUE(JuceTalveskLib::PresetData::ReadPresetFile(
        Out("Kelvane V/Factory/Leads/Sharp").string(), lead, 0));
    EXPECT_EQ(lead.mParamValues,
              (std::map<std::string, float>{{"A", 1.f}, {"B", 0.125f}, {"C", 0.75f}}));
    EXPECT_EQ(lead.mId.mName, "Sharp");
    EXPECT_EQ(lead.mId.mPack, "Leads");
    EXPECT_EQ(lead.mId.mInstrumentId, 68u);
    EXPECT_EQ(lead.mId.mSoundDesigner, "Kelvane V");
    EXPECT_TRUE(lead.mId.mIsFactory);
    EXPECT_EQ(lead.mId.mType, "Lead");
    EXPECT_EQ(lead.mId.mSubtype, "Solo Lead");
    EXPECT_EQ(lead.mId.mInstrumentVersion, "1.3.5.6366");
    EXPECT_EQ(lead.mId.mCharacteristics,
              (std::map<std::string, std::vector<std::string>>{
                  {"Characteristics", {"Analog"}}, {"Styles", {"Bright"}}, {"Genres", {"80s"}}}));

    std::ifstream featured(Out("Kelvane V/presets.featured.xml"));
    const std::string text((std::istreambuf_iterator<char>(featured)),
                           std::istreambuf_iterator<char>());
    // Init first: the start-up lookup with no default name takes the first item.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                    "\t<item path=\"Kelvane V/Factory/Stereo/Init\"/>\n"
                    "\t<item path=\"Kelvane V/Factory/Mono/Mono Init\"/>\n"
                    "\t<item path=\"Kelvane V/Factory/Leads/Sharp\"/>\n"
                    "</rootnode>\n");

    // A source that goes away takes its preset with it on the next build.
    fs::remove(mDir.Path() / "src/Leads/Sharp.txt");
    EXPECT_EQ(Compile().size(), 2u);
    EXPECT_FALSE(fs::exists(Out("Kelvane V/Factory/Leads/Sharp")));
}

TEST_F(PresetLibraryTest, LibraryLevelMistakesStopTheBuild)
{
    EXPECT_THROW(Compile(), std::exception); // no sources at all
    Source("Leads/A.txt", "name: A\nbank: Leads\ntype: Lead\n");
    EXPECT_THROW(Compile(), std::runtime_error); // no init preset
    Source("Stereo/Init.txt", "name: Init\nbank: Stereo\ntype: Template\n");
    EXPECT_NO_THROW(Compile());
    Source("Leads/B.txt", "name: A\nbank: Leads\ntype: Lead\n");
    EXPECT_THROW(Compile(), SourceError); // name differs from the file
    fs::remove(mDir.Path() / "src/Leads/B.txt");
    Source("Pads/C.txt", "name: C\nbank: Leads\ntype: Pad\n");
    EXPECT_THROW(Compile(), SourceError); // bank differs from the folder
}

TEST(FactoryPresetSources, TheShippedLibraryCompiles)
{
    ::Talvesk::Test::TempDir dir;
    const auto written =
        CompileLibrary(BuildPaths::kPresetSources, BuildPaths::kDescription, dir.Path().string());
    EXPECT_GE(written.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "Kelvane V/Factory/Stereo/Init"));
}
} // namespace
} // namespace Talvesk::PresetCompiler
