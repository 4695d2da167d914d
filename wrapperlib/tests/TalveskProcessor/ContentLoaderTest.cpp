#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DescriptionFixture.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
struct FailureRow
{
    const char* mLabel;
    std::string mDocument;
    const char* mMessage;
};

class ContentLoaderFrameTest : public DescriptionTest
{
};

TEST_F(ContentLoaderFrameTest, FaultyDocumentsFailWithTheirMessage)
{
    const std::string fullVst = std::string("<vst>") + kMandatoryVst + "</vst>";
    const std::vector<FailureRow> rows = {
        {"no rootnode", "<other version=\"1.0.0\"/>", "Node (rootnode) required not defined "},
        {"minor above 127", "<rootnode version=\"1.128.0\">" + fullVst + "<internal/></rootnode>",
         "Version minor should be inferior to 127"},
        {"major above 127", "<rootnode version=\"128.0.0\"/>",
         "Version major should be inferior to 127"},
        {"bugfix above 127", "<rootnode version=\"1.0.300\"/>",
         "Version bugfix should be inferior to 127"},
        {"version without dot", "<rootnode version=\"1\"/>", "Version without . : 1"},
        {"negative version", "<rootnode version=\"1.-1.0\"/>",
         "Version numbers should not be negative"},
        {"no vst",
         std::string("<rootnode version=\"1.0.0\">") + kMainProcessor + "<internal/></rootnode>",
         "Node (vst) required not defined "},
        {"two vst",
         std::string("<rootnode version=\"1.0.0\">") + kMainProcessor + fullVst +
             "<vst/><internal/></rootnode>",
         "Only one vst node is allowed"},
        {"no internal",
         std::string("<rootnode version=\"1.0.0\">") + kMainProcessor + fullVst + "</rootnode>",
         "Node (internal) required not defined "},
        {"two internal",
         std::string("<rootnode version=\"1.0.0\">") + kMainProcessor + fullVst +
             "<internal/><internal/></rootnode>",
         "Only one internal node is allowed"},
        {"element not enabled", MakeDescription("<processor instance=\"P\"/>"),
         "Node not enabled processor under parent vst"},
        {"if without constant", MakeDescription("<if><param name=\"A\"/></if>"),
         "if: Attribute (constant) required not defined"},
        {"if of 2", MakeDescription("<if constant=\"2\"><param name=\"A\"/></if>"),
         "<if>: constant must evaluate to 0 or 1."},
        {"if of NaN", MakeDescription("<if constant=\"0/0\"><param name=\"A\"/></if>"),
         "Attribute constant of <if>: value"},
        {"negative nbblock",
         MakeDescription("<block name=\"Osc\" nbblock=\"-1\"><param name=\"A\"/></block>"),
         "Bad nbblock in block Osc: -1"},
        {"nbblock beyond 32 bits",
         MakeDescription("<block name=\"Osc\" nbblock=\"1000000000000\"/>"),
         "Attribute nbblock: value"},
        {"nbblock times content too many",
         MakeDescription("<block name=\"A\" nbblock=\"1000\"><block name=\"B\" nbblock=\"1000\">"
                         "<param name=\"P\"/></block></block>"),
         "Too many"},
        {"empty blocks visited too often",
         MakeDescription("<block name=\"A\" nbblock=\"2000000000\"/>"), "Too many block instances"},
        {"missing include", MakeDescription("<xmlfile_parameters filename=\"none.xml\"/>"),
         "none.xml' not found."},
        {"absolute include stays in the folder",
         MakeDescription("<xmlfile_parameters filename=\"/etc/hostname\"/>"),
         "//etc/hostname' not found."},
        {"empty include", MakeDescription("<xmlfile_parameters filename=\"empty-include.xml\"/>"),
         "Failed to parse xml file '"},
        {"block without name", MakeDescription("<block nbblock=\"2\"/>"),
         "Attribute (name) required not defined"},
        {"automatable after non automatable",
         MakeDescription("<param name=\"A\" automatable=\"0\"/><param name=\"B\"/>"),
         "Parameter B can't be automatable because the previous parameter  is non automatable."},
        {"duplicate names", MakeDescription("<param name=\"A\"/><param name=\"A\"/>"),
         "A: duplicate parameter name."},
        {"reserved name taken", MakeDescription({}, "<param name=\"GUI Visible\"/>"),
         "GUI Visible: duplicate parameter name."},
        {"constants refused",
         MakeDescription({}, {}, "<constants><int name=\"X\" value=\"1\"/></constants>"),
         "[Param XML] Couldn't parse constants node."},
    };
    Write("empty-include.xml", "");
    for (const FailureRow& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        SetUp();
        EXPECT_EQ(Read(row.mDocument, true, {}, std::string(row.mLabel) + ".xml"), 2);
        EXPECT_NE(Error().find(row.mMessage), std::string::npos) << Error();
    }
}

TEST_F(ContentLoaderFrameTest, VersionAndRootAttributesAreStored)
{
    ASSERT_EQ(Read("<rootnode version=\"1.2.127\" instrument_version_generated=\"7.1\">" +
                   std::string(kMainProcessor) + "<vst>" + kMandatoryVst +
                   "</vst><internal/></rootnode>"),
              1);
    EXPECT_EQ(Table().GetVersion().mMajor, 1);
    EXPECT_EQ(Table().GetVersion().mMinor, 2);
    EXPECT_EQ(Table().GetVersion().mBugfix, 127);
    EXPECT_EQ(Table().GetInstrumentVersionGenerated(), "7.1");
}

TEST_F(ContentLoaderFrameTest, RelativeAndEmptyPathsAreRefused)
{
    ContentLoader relative(kInstrumentId, true, {});
    EXPECT_EQ(relative.LoadOnce("relative/desc.xml", "host"), 2);
    EXPECT_TRUE(Logged("the description path must be absolute"));
    ContentLoader empty(kInstrumentId, true, {});
    EXPECT_EQ(empty.LoadOnce("", "host"), 2);
    EXPECT_TRUE(Logged("[XML] File not initialized, unlock and exit."));
}

TEST_F(ContentLoaderFrameTest, CountsReserveAndIdsFollowTheReservedRows)
{
    ASSERT_EQ(Read(MakeDescription("")), 1);
    // Two document parameters, then 94 reserved rows and 2080 helpers.
    EXPECT_EQ(Table().GetVstParamCount(), 2u + 94u + 2080u);
    EXPECT_EQ(Id("VST_ProgramChange_0"), 2u);
    EXPECT_EQ(Id("MIDI CC helper 0 [1]"), 96u);
    EXPECT_EQ(Id("MIDI CC helper 129 [16]"), 2175u);
    EXPECT_EQ(Table().GetFirstMIDICCHelperVstIndex(), 96u);
    EXPECT_EQ(Table().GetInternalParamCount(), 63u);
    EXPECT_TRUE(Logged("Parsing processor contents file "));
}

TEST_F(ContentLoaderFrameTest, WithoutMainLoadTheHostSideEndsAfterTheMpeRows)
{
    // Processors come from the main load of the process.
    ProcessorDescriptors::GetInstance()->AddDescriptor("x64\\kp.dll", "Main", true);
    ASSERT_EQ(Read(MakeDescription("<param name=\"A\"/>"), false), 1) << Error();
    const auto& host = Table().GetVstParamDescriptors();
    EXPECT_EQ(host.size(), 3u + 94u);
    EXPECT_EQ(host.back().mName, "MPE_GlobalBrightness");
    EXPECT_FALSE(Table().HasFirstMIDICCHelper());
}

TEST_F(ContentLoaderFrameTest, BlocksNameTheirInstances)
{
    const std::string vst =
        "<block name=\"Osc\" nbblock=\"2\" display_name=\"Oscillator\">"
        "  <block name=\"Env\" nbblock=\"3\"><param name=\"A\" display_name=\"Env IDX_Env of "
        "IDX_Osc\"/></block>"
        "  <block name=\"Flt\" display_name=\"Filter\"><param name=\"Cut\"/></block>"
        "</block>"
        "<block name=\"Lfo\" nbblock=\"3\" firstblock=\"0\"><param name=\"R\"/></block>"
        "<block name=\"One\" firstblock=\"5\"><param name=\"R\"/></block>"
        "<block name=\"Z\" nbblock=\"0\"><param name=\"Never\"/></block>"
        "<block name=\"Sub\" nbblock=\"3\" block2_name=\"Second\"><param name=\"X\"/></block>"
        "<block name=\"G\"><block name=\"\" group_name=\"Grp\"><param name=\"P\"/></block>"
        "  <block name=\"\" nbblock=\"2\" group_name=\"Grp\"><param name=\"Q\"/></block></block>";
    ASSERT_EQ(Read(MakeDescription(vst)), 1) << Error();
    for (const char* name : {"Osc1_Env1_A", "Osc1_Env3_A", "Osc2_Env2_A", "Lfo0_R", "Lfo2_R",
                             "One_R", "Sub1_X", "Second_X", "Sub3_X", "G_P", "G_1_Q", "G_2_Q"})
        EXPECT_TRUE(Has(name)) << name;
    EXPECT_FALSE(Has("Z_Never"));
    EXPECT_FALSE(Has("Lfo3_R"));
    EXPECT_EQ(Param("Osc2_Env3_A").mDisplayName, "Oscillator2 Env3 Env 3 of 2");
    const ParameterDescriptor& cut = Param("Osc1_Flt_Cut");
    EXPECT_EQ(cut.mDisplayName, "Oscillator1 Filter Cut");
    EXPECT_EQ(cut.mParentGroupName, "Oscillator1");
    EXPECT_EQ(cut.mGroupName, "Filter");
}

TEST_F(ContentLoaderFrameTest, IfsTruncateTheirConstant)
{
    const std::string vst = "<if constant=\"0.9\"><param name=\"Skipped\"/></if>"
                            "<if constant=\"-0.5\"><param name=\"Skipped2\"/></if>"
                            "<if constant=\"ON\"><param name=\"Read\"/></if>";
    ASSERT_EQ(Read(MakeDescription(vst, {},
                                   "<constants><string name=\"ON\" value=\"1.5\"/></constants>")),
              1)
        << Error();
    EXPECT_FALSE(Has("Skipped"));
    EXPECT_FALSE(Has("Skipped2"));
    EXPECT_TRUE(Has("Read"));
}

TEST_F(ContentLoaderFrameTest, IncludesResolveBesideTheIncludingFile)
{
    Write("sub/a.xml",
          "<any><constants><double name=\"NB\" value=\"2\" ignore-if-exists=\"1\"/></constants>"
          "<xmlfile_parameters filename=\"b.xml\"/><param name=\"FromA\"/></any>");
    Write("sub/b.xml", "<x><block name=\"B\" nbblock=\"NB\"><param name=\"P\"/></block></x>");
    const std::string vst =
        "<xmlfile_parameters filename=\"sub/a.xml\"/>"
        "<block name=\"Twice\" nbblock=\"2\"><xmlfile_parameters filename=\"sub/b.xml\"/></block>";
    ASSERT_EQ(Read(MakeDescription(vst)), 1) << Error();
    for (const char* name : {"FromA", "B1_P", "B2_P", "Twice1_B1_P", "Twice2_B2_P"})
        EXPECT_TRUE(Has(name)) << name;
}

TEST_F(ContentLoaderFrameTest, AFileIncludingItselfIsRefused)
{
    Write("loop1.xml", "<r><xmlfile_parameters filename=\"loop2.xml\"/></r>");
    Write("loop2.xml", "<r><xmlfile_parameters filename=\"./loop1.xml\"/></r>");
    EXPECT_EQ(Read(MakeDescription("<xmlfile_parameters filename=\"loop1.xml\"/>")), 2);
    EXPECT_NE(Error().find("loop1.xml' includes itself"), std::string::npos) << Error();

    SetUp();
    Write("self.xml", "<r><constants><xmlfile filename=\"self.xml\"/></constants></r>");
    EXPECT_EQ(
        Read(MakeDescription({}, {}, "<constants><xmlfile filename=\"self.xml\"/></constants>"),
             true, {}, "second.xml"),
        2);
    EXPECT_NE(Error().find("self.xml' includes itself"), std::string::npos) << Error();
}

TEST_F(ContentLoaderFrameTest, DeepNestingIsRefusedNamingTheFile)
{
    std::string vst;
    for (int i = 0; i < 100; ++i)
        vst += "<if constant=\"1\">";
    vst += "<param name=\"Deep\"/>";
    for (int i = 0; i < 100; ++i)
        vst += "</if>";
    EXPECT_EQ(Read(MakeDescription(vst)), 2);
    EXPECT_NE(Error().find("deeper than"), std::string::npos);
    EXPECT_NE(Error().find("desc.xml"), std::string::npos);
}

TEST_F(ContentLoaderFrameTest, DeclarationsInAFileIncludedTwiceFail)
{
    Write("lists.xml", "<r><item_list name=\"L\"><item text=\"a\"/></item_list></r>");
    EXPECT_EQ(Read(MakeDescription("<xmlfile_parameters filename=\"lists.xml\"/>"
                                   "<xmlfile_parameters filename=\"lists.xml\"/>")),
              2);
    EXPECT_NE(Error().find("Duplicated Item List name L"), std::string::npos) << Error();
}

TEST_F(ContentLoaderFrameTest, PluginEnabledIsKeptWithAWarning)
{
    ASSERT_EQ(Read(MakeDescription("<param name=\"PluginEnabled\"/>")), 1);
    EXPECT_TRUE(Has("PluginEnabled"));
    EXPECT_TRUE(Logged("Deprecated mandatory parameter PluginEnabled found"));
}

TEST_F(ContentLoaderFrameTest, APathIsReadOncePerProcessAlsoFromTwoThreads)
{
    const auto path = mDir.WriteFile("shared.xml", MakeDescription("<param name=\"A\"/>"));
    std::atomic<int> ready{0};
    int32_t results[2] = {};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread(
            [&, i]
            {
                ContentLoader loader(kInstrumentId, true, {});
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                results[i] = loader.LoadOnce(path.string(), "host");
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    EXPECT_EQ(LoggedCount("Parsing processor contents file " + path.string()), 1u);

    const auto broken = mDir.WriteFile("broken.xml", "<rootnode version=\"1.0.0\"/>");
    ContentLoader first(kInstrumentId, true, {});
    EXPECT_EQ(first.LoadOnce(broken.string(), "host"), 2);
    ContentLoader later(kInstrumentId, true, {});
    EXPECT_EQ(later.LoadOnce(broken.string(), "host"), 2);
    EXPECT_EQ(LoggedCount("Parsing processor contents file " + broken.string()), 1u);
}

struct ExpandRow
{
    const char* mText;
    const char* mContext;
    int32_t mOffset;
    const char* mExpected; // null: fails with mError
    const char* mError;
};

TEST(ExpandBlockIndexTest, ReplacesBlockReferencesByInstanceNumbers)
{
    const ExpandRow rows[] = {
        {"Env IDX_Env of IDX_Osc", "Osc2_Env3", 0, "Env 3 of 2", nullptr},
        {"IDX_Osc", "Osc12_Env1", 0, "12", nullptr},
        {"IDX_Osc", "Osc12_Env1", -1, "11", nullptr},
        {"IDX_OscIDX_Env", "Osc4_Env5", 0, "45", nullptr},
        {"no reference", "Osc1", 0, "no reference", nullptr},
        {"IDX_Osc", "Env1", 0, nullptr, "Couldn't find idx in block Osc for parameter Env1"},
        {"IDX_Osc", "OscA_Osc7", 0, "7", nullptr},
        {"IDX__x", "Osc1", 0, nullptr, "Empty block name in 'IDX__x' for parameter Osc1"},
        {"IDX_Osc", "Osc99999999999", 0, nullptr,
         "Bad block index for parameter Osc99999999999: 99999999999"},
    };
    for (const ExpandRow& row : rows)
    {
        SCOPED_TRACE(row.mText);
        if (row.mExpected != nullptr)
        {
            EXPECT_EQ(ContentLoader::ExpandBlockIndex(row.mText, row.mContext, row.mOffset),
                      row.mExpected);
            continue;
        }
        try
        {
            ContentLoader::ExpandBlockIndex(row.mText, row.mContext, row.mOffset);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(row.mError), std::string::npos)
                << inError.what();
        }
    }
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
