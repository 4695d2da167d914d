// The preset source reader and the library compiler: every authoring mistake stops with the file
// and line, and the written library is what the product's reader and the default lookup expect.
#include "tools/kv-presetc/src/PresetLibrary.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Talvesk::PresetCompiler
{
namespace
{
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Holds no macros and no host ids, so with this table a macro key is simply an unknown key. Macro
// lines are tested against MacroDescription instead.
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
    // The indented "#" shows that lines are trimmed before the comment check, and "one: two" that
    // only the first colon separates. Blanks around a name and its '=' are dropped as well.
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
    // An assertion and not an expectation, because the lines below index into the vector.
    ASSERT_EQ(source.mValues.size(), 3u);
    EXPECT_EQ(source.mValues[1], (std::pair<std::string, float>{"KelvaneVCF_Freq", 0.5f}));
    // "0" without a decimal point is a valid value.
    EXPECT_EQ(source.mValues[2].second, 0.f);
}

TEST(PresetSource, EveryMistakeNamesFileAndLine)
{
    struct Case
    {
        std::string mBody;
        std::string mExpected;
    };
    // The values cover both ends of the range and the spellings the digit filter refuses: sign,
    // word, exponent and nothing at all. The repeated parameter has the same value twice and is
    // still an error, reported at its second line, 7. "name: B" collides with the header's own
    // name.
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
            // Reached only when the parser accepts the text, so a mistake that slips through fails
            // the test and shows its body.
            ADD_FAILURE() << "accepted: " << c.mBody;
        }
        catch (const SourceError& e)
        {
            // Matches a part of the message starting at the file name, which pins the line number
            // and leaves the rest of the wording free.
            EXPECT_THAT(e.what(), HasSubstr(c.mExpected)) << c.mBody;
        }
    }
}

TEST(PresetSource, VocabularyIsChecked)
{
    // These texts bring their own metadata, as the order and absence of keys is what matters. The
    // case without a type gives no line number, since no line is at fault there, and Solo Lead is
    // a real subtype that is wrong only under Bass.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"name: A\nbank: B\ntype: Noise Toy\n", "f.txt:3: type \"Noise Toy\""},
        // The line of the type, not the file's last one.
        {"name: A\ntype: Noise Toy\nbank: B\n\n", "f.txt:2: type \"Noise Toy\""},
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
                    // The message is checked here and the exception thrown again, so that
                    // EXPECT_THROW still sees it and fails if nothing was thrown.
                    EXPECT_THAT(e.what(), HasSubstr(expected)) << text;
                    throw;
                }
            },
            SourceError);
}

TEST(PresetSource, DescriptionTableLeavesOutWhatPresetsDoNotCarry)
{
    ::Talvesk::Test::TempDir dir;
    // One parameter for each reason to be kept or left out: B is not saved, C has a data size,
    // Name is a text and Target is a mapping target. Off carries the mapping attribute with "0",
    // so it counts as an ordinary value, and with no default given it gets 0.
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
    // Any std::exception passes, so this fixes only that a missing file is an error, not which
    // type reports it.
    EXPECT_THROW(ReadParameterTable((dir.Path() / "none.xml").string()), std::exception);
}

// A description with two host macros of two destinations each, named as the product names them.
std::string MacroDescription()
{
    std::string xml = "<rootnode instrument_version_generated=\"1.0\"><vst>"
                      "<param name=\"A\" defaultvalnorm=\"0.25\"/>"
                      "<param name=\"B\" defaultvalnorm=\"0\"/>"
                      "<param name=\"C\" defaultvalnorm=\"0.75\"/>"
                      "<param name=\"__Macro1\" mappable=\"1\" nb_mapping=\"2\"/>"
                      "<param name=\"__Macro2\" mappable=\"1\" nb_mapping=\"2\"/>"
                      "</vst><internal><param name=\"I\" defaultvalnorm=\"0.5\"/>";
    // Each macro gets a name text and, for each of its two destinations, one mapping target and
    // five plain values. The targets are data to ReadParameterTable, while the five values enter
    // mDefaults at 0.
    for (const char* macro : {"1", "2"})
    {
        const std::string m = macro;
        xml += "<param name=\"__Macro" + m + "_Name\" datainittype=\"string\" datainitval=\"" +
               (m == "1" ? "Brightness" : "Time") + "\" is_macro_name_param=\"1\"/>";
        for (const char* index : {"1", "2"})
        {
            const std::string i = index;
            xml += "<param name=\"Macro" + m + "_Mapped" + i + "\" is_mapping_param=\"1\"/>";
            for (const char* field :
                 {"_Amount", "_MinValue", "_MaxValue", "_BaseValue", "_TotalValue"})
                xml += "<param name=\"Macro" + m + field + i + "\" defaultvalnorm=\"0\"/>";
        }
    }
    return xml + "</internal></rootnode>";
}

TEST(PresetSource, DescriptionNumbersHostParametersAndNamesItsMacros)
{
    ::Talvesk::Test::TempDir dir;
    const ParameterTable table =
        ReadParameterTable(dir.WriteFile("d.xml", MacroDescription()).string());
    EXPECT_EQ(table.mHostIds, (std::map<std::string, int32_t>{
                                  {"A", 0}, {"B", 1}, {"C", 2}, {"__Macro1", 3}, {"__Macro2", 4}}));
    ASSERT_EQ(table.mMacros.size(), 2u);
    // The name comes from "__Macro1_Name" in the internal section, which is read after the macro
    // itself, so this also covers the late renaming.
    EXPECT_EQ(table.mMacros[0].mName, "Brightness");
    EXPECT_EQ(table.mMacros[1].mName, "Time");
    EXPECT_EQ(table.mMacros[1].mDestinations, 2u);
    EXPECT_EQ(MacroKey(table.mMacros[0]), "brightness");

    // Blocks, includes and conditions would number the host parameters otherwise.
    for (const char* inner :
         {"<block nbblock=\"2\"/>", "<xmlfile_parameters file=\"x.xml\"/>", "<if constant=\"1\"/>"})
    {
        // Each element stands after a valid parameter, so the refusal is due to the element and
        // not to an empty section.
        const std::string xml =
            std::string("<rootnode><vst><param name=\"A\"/>") + inner + "</vst></rootnode>";
        try
        {
            ReadParameterTable(dir.WriteFile("e.xml", xml).string());
            ADD_FAILURE() << "accepted " << inner;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_THAT(e.what(), HasSubstr("cannot be numbered")) << inner;
        }
    }
}

TEST(PresetSource, MacroLinesNameHostParametersWithSignedDepths)
{
    ::Talvesk::Test::TempDir dir;
    const ParameterTable table =
        ReadParameterTable(dir.WriteFile("d.xml", MacroDescription()).string());
    const std::string header = "name: A\nbank: Leads\ntype: Lead\n";
    // "B 1.0" has no sign and counts as positive, and 1 is the largest depth allowed.
    const PresetSource source =
        ParsePresetSource(header + "brightness: A +0.25, C -0.5\ntime: B 1.0\n", "f.txt", table);
    ASSERT_EQ(source.mMacros.size(), 2u);
    const MacroLine& bright = source.mMacros.at(0);
    EXPECT_EQ(bright.mLine, 4u);
    ASSERT_EQ(bright.mDestinations.size(), 2u);
    EXPECT_EQ(bright.mDestinations[0].mParam, "A");
    // Exact comparison works because 0.25 and 0.5 have exact float forms.
    EXPECT_EQ(bright.mDestinations[0].mDepth, 0.25f);
    EXPECT_EQ(bright.mDestinations[1].mDepth, -0.5f);
    EXPECT_EQ(source.mMacros.at(1).mDestinations[0].mDepth, 1.f);

    // A missing depth, a zero, one above 1 and one that is no number all share a message. C +0.1
    // is valid by itself and fails only as the third destination of a macro that has two. The last
    // case is caught as a repeated key before its macro line is parsed.
    const std::vector<std::pair<std::string, std::string>> mistakes = {
        {"brightness: Nope +0.1\n", "f.txt:4: brightness: \"Nope\" is not a host parameter"},
        // An internal parameter is no host destination.
        {"brightness: I +0.1\n", "\"I\" is not a host parameter"},
        {"brightness: A\n", "the depth of A"},
        {"brightness: A +0\n", "the depth of A"},
        {"brightness: A +1.5\n", "the depth of A"},
        {"brightness: A -x\n", "the depth of A"},
        {"brightness: A +0.1, A -0.1\n", "A given twice"},
        {"brightness: A +0.1, B +0.1, C +0.1\n", "more than 2 destinations"},
        {"brightness:\n", "a macro line needs a destination"},
        {"timbre: A +0.1\n", "unknown key \"timbre\""},
        {"brightness: A +0.1\nbrightness: B +0.1\n", "key \"brightness\" given twice"},
    };
    for (const auto& [body, expected] : mistakes)
        EXPECT_THROW(
            {
                try
                {
                    ParsePresetSource(header + body, "f.txt", table);
                }
                catch (const SourceError& e)
                {
                    EXPECT_THAT(e.what(), HasSubstr(expected)) << body;
                    throw;
                }
            },
            SourceError)
            << body;
}

// Each test gets its own temporary directory, with sources under "src" and the library under
// "out". mDir must stay declared before mXml, whose initialiser writes into it.
class PresetLibraryTest : public ::testing::Test
{
protected:
    void Source(const std::string& inRelative, const std::string& inText)
    {
        mDir.WriteFile("src/" + inRelative, inText);
    }
    // Can be called repeatedly within a test: the output directory stays, so a later run meets the
    // files of the earlier one.
    std::vector<std::string> Compile()
    {
        return CompileLibrary((mDir.Path() / "src").string(), mXml.string(),
                              (mDir.Path() / "out").string());
    }
    fs::path Out(const std::string& inRelative) const { return mDir.Path() / "out" / inRelative; }

    ::Talvesk::Test::TempDir mDir;
    // Three host parameters with different defaults, so a value in the output shows which layer it
    // came from. There are no macros; MacroLibraryTest swaps in another description.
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
    // Has no value lines at all: a preset may consist of metadata alone.
    Source("Mono/Mono Init.txt", "name: Mono Init\nbank: Mono\ntype: Template\n");
    const auto written = Compile();
    // Counts the three presets; the featured file is written too but is not in the returned list.
    ASSERT_EQ(written.size(), 3u);

    JuceTalveskLib::PresetData lead;
    ASSERT_TRUE(JuceTalveskLib::PresetData::ReadPresetFile(
        Out("Kelvane V/Factory/Leads/Sharp").string(), lead, 0));
    // One value from each layer: A is 1 from the init preset, B is 0.125 from the preset's own
    // line over the init preset's 0.5, and C is 0.75 from the description.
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
    // The source gives three words on one line; the record files each under the kind that the
    // vocabulary lists it in.
    EXPECT_EQ(lead.mId.mCharacteristics,
              (std::map<std::string, std::vector<std::string>>{
                  {"Characteristics", {"Analog"}}, {"Styles", {"Bright"}}, {"Genres", {"80s"}}}));

    std::ifstream featured(Out("Kelvane V/presets.featured.xml"));
    // The whole text is compared, so the order of the items, the tabs and the final newline all
    // count.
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
    // The second run writes into the same output, so the old Sharp file is there to be removed.
    EXPECT_EQ(Compile().size(), 2u);
    EXPECT_FALSE(fs::exists(Out("Kelvane V/Factory/Leads/Sharp")));
}

TEST_F(PresetLibraryTest, LibraryLevelMistakesStopTheBuild)
{
    // The steps build on each other: every call sees the sources left by those before it, so their
    // order matters.
    EXPECT_THROW(Compile(), std::exception); // no sources at all
    Source("Leads/A.txt", "name: A\nbank: Leads\ntype: Lead\n");
    EXPECT_THROW(Compile(), std::runtime_error); // no init preset
    Source("Stereo/Init.txt", "name: Init\nbank: Stereo\ntype: Template\n");
    // Shows that the tree is valid at this point, so the failures below come from the file added
    // after it.
    EXPECT_NO_THROW(Compile());
    Source("Leads/B.txt", "name: A\nbank: Leads\ntype: Lead\n");
    EXPECT_THROW(Compile(), SourceError); // name differs from the file
    // Without this removal the next call would fail on B.txt again and say nothing about the
    // folder check.
    fs::remove(mDir.Path() / "src/Leads/B.txt");
    Source("Pads/C.txt", "name: C\nbank: Leads\ntype: Pad\n");
    EXPECT_THROW(Compile(), SourceError); // bank differs from the folder
}

// Mapping targets are stored as the four bytes of a host id in the machine's byte order, inside a
// text value. A missing key makes at() throw, which fails the test.
int32_t StoredTarget(const JuceTalveskLib::PresetData& inRecord, const std::string& inKey)
{
    const std::string& bytes = inRecord.mTextValues.at(inKey);
    int32_t id = -2;
    // An expectation, since an assertion cannot be used in a function that returns a value. The
    // test therefore goes on, and the min below keeps memcpy within a shorter text.
    EXPECT_EQ(bytes.size(), 4u) << inKey;
    std::memcpy(&id, bytes.data(), std::min<size_t>(bytes.size(), 4));
    return id;
}

class MacroLibraryTest : public PresetLibraryTest
{
protected:
    // Runs after the base class has set mXml, so it replaces the plain description with the one
    // that has macros, under the same file name.
    MacroLibraryTest() { mXml = mDir.WriteFile("d.xml", MacroDescription()); }

    JuceTalveskLib::PresetData Read(const std::string& inRelative)
    {
        JuceTalveskLib::PresetData record;
        // If reading fails, the test is marked as failed and a default record is returned; the
        // at() lookups made on it then throw.
        EXPECT_TRUE(JuceTalveskLib::PresetData::ReadPresetFile(
            Out("Kelvane V/Factory/" + inRelative).string(), record, 0));
        return record;
    }
};

// The init preset's lines are the template: a preset maps each macro as the init preset does
// unless it gives its own line, and every destination moves from the preset's own value.
TEST_F(MacroLibraryTest, InitLinesAreTheTemplateAndCompanionsStartAtThePresetsValues)
{
    // C is not set and keeps its default of 0.75, and B starts at 0. The macro lines therefore
    // move A from 0.5 to 0.75, C from 0.75 to 0.25 and B from 0 to 0.5.
    Source("Stereo/Init.txt", "name: Init\nbank: Stereo\ntype: Template\nA=0.5\n"
                              "brightness: A +0.25, C -0.5\ntime: B +0.5\n");
    Source("Leads/Own.txt", "name: Own\nbank: Leads\ntype: Lead\nA=0.9\nB=0.25\n"
                            "time: B -0.125\n");
    Compile();

    const JuceTalveskLib::PresetData init = Read("Stereo/Init");
    EXPECT_EQ(init.mTextValues.at("__Macro1_Name"), "Brightness");
    EXPECT_EQ(init.mTextValues.at("__Macro2_Name"), "Time");
    EXPECT_EQ(StoredTarget(init, "Macro1_Mapped1"), 0); // A
    EXPECT_EQ(StoredTarget(init, "Macro1_Mapped2"), 2); // C
    EXPECT_EQ(StoredTarget(init, "Macro2_Mapped1"), 1); // B
    // Time has a single destination, so its second place has no stored target at all, while its
    // plain values such as Macro2_Amount2 stay at their default of 0.
    EXPECT_EQ(init.mTextValues.count("Macro2_Mapped2"), 0u);
    // Amount (1 + depth) / 2; base, minimum and total at the value; maximum at value + depth.
    const std::map<std::string, float> expected = {
        {"Macro1_Amount1", 0.625f},   {"Macro1_BaseValue1", 0.5f},  {"Macro1_MinValue1", 0.5f},
        {"Macro1_MaxValue1", 0.75f},  {"Macro1_TotalValue1", 0.5f}, {"Macro1_Amount2", 0.25f},
        {"Macro1_BaseValue2", 0.75f}, {"Macro1_MaxValue2", 0.25f},  {"Macro2_Amount1", 0.75f},
        {"Macro2_MaxValue1", 0.5f},   {"Macro2_Amount2", 0.f},
    };
    for (const auto& [name, value] : expected)
        EXPECT_FLOAT_EQ(init.mParamValues.at(name), value) << name;

    const JuceTalveskLib::PresetData own = Read("Leads/Own");
    // Brightness from the template: A has 0.1 of room left, so it moves by 0.1.
    EXPECT_EQ(StoredTarget(own, "Macro1_Mapped1"), 0);
    EXPECT_FLOAT_EQ(own.mParamValues.at("Macro1_BaseValue1"), 0.9f);
    // 0.9 + 0.25 would pass 1, so the maximum stops there. The amount follows the shortened move:
    // (1 + 0.1) / 2 = 0.55, not the 0.625 of the init preset.
    EXPECT_FLOAT_EQ(own.mParamValues.at("Macro1_MaxValue1"), 1.f);
    EXPECT_FLOAT_EQ(own.mParamValues.at("Macro1_Amount1"), 0.55f);
    // Time from its own line.
    EXPECT_EQ(StoredTarget(own, "Macro2_Mapped1"), 1);
    EXPECT_FLOAT_EQ(own.mParamValues.at("Macro2_BaseValue1"), 0.25f);
    // A negative depth puts the maximum below the base: 0.25 - 0.125 = 0.125, with an amount of (1
    // - 0.125) / 2 = 0.4375.
    EXPECT_FLOAT_EQ(own.mParamValues.at("Macro2_MaxValue1"), 0.125f);
    EXPECT_FLOAT_EQ(own.mParamValues.at("Macro2_Amount1"), 0.4375f);
}

TEST_F(MacroLibraryTest, DestinationsAtTheirEndAreLeftOutAndSharedOnesRefused)
{
    // Brightness has two destinations here, so dropping one still leaves it something to move.
    Source("Stereo/Init.txt", "name: Init\nbank: Stereo\ntype: Template\n"
                              "brightness: A +0.25, C +0.5\ntime: B +0.5\n");
    // C is at 1: brightness keeps A only, which then takes the first index.
    Source("Leads/Top.txt", "name: Top\nbank: Leads\ntype: Lead\nC=1.0\n");
    Compile();
    JuceTalveskLib::PresetData top = Read("Leads/Top");
    // Leaving a destination out is no error as long as another remains; the places are filled from
    // the first one without a gap.
    EXPECT_EQ(StoredTarget(top, "Macro1_Mapped1"), 0);
    EXPECT_EQ(top.mTextValues.count("Macro1_Mapped2"), 0u);

    // A table of sources the compiler refuses, with the message each gets.
    const std::vector<std::pair<std::string, std::string>> refused = {
        // B sits at 0 and time lowers it: the macro would move nothing.
        {"B=0.0\ntime: B -0.25\n", "Top.txt:5: time moves nothing"},
        // One parameter under two macros.
        {"time: A +0.25\n", "A is driven by brightness already"},
    };
    for (const auto& [body, expected] : refused)
    {
        Source("Leads/Top.txt", "name: Top\nbank: Leads\ntype: Lead\n" + body);
        try
        {
            Compile();
            ADD_FAILURE() << "accepted: " << body;
        }
        catch (const SourceError& e)
        {
            EXPECT_THAT(e.what(), HasSubstr(expected)) << body;
        }
    }
}

// Runs the real sources against the real description, so a mistake in either fails here through
// the thrown error. The output goes to a temporary directory.
TEST(FactoryPresetSources, TheShippedLibraryCompiles)
{
    ::Talvesk::Test::TempDir dir;
    const auto written =
        CompileLibrary(BuildPaths::kPresetSources, BuildPaths::kDescription, dir.Path().string());
    // Only a lower bound, so presets can be added or removed without touching this test; the init
    // preset is the one file asked for by name.
    EXPECT_GE(written.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "Kelvane V/Factory/Stereo/Init"));
}
} // namespace
} // namespace Talvesk::PresetCompiler
