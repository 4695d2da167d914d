#include <gtest/gtest.h>

#include "DescriptionFixture.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
struct ConstantRow
{
    const char* mLabel;
    const char* mConstants;
    const char* mError; // null: the read succeeds
};

class ConstantsTest : public DescriptionTest
{
};

TEST_F(ConstantsTest, DefinitionsFailOrSucceedByTheirRules)
{
    const ConstantRow rows[] = {
        {"use after definition",
         "<double name=\"NB\" value=\"4\"/><double name=\"NB2\" value=\"NB*2\"/>", nullptr},
        {"use before definition",
         "<double name=\"NB2\" value=\"NB*2\"/><double name=\"NB\" value=\"4\"/>",
         "Unknown constant: NB"},
        {"redefined", "<double name=\"NB\" value=\"4\"/><double name=\"NB\" value=\"5\"/>",
         "Arithmetic constant \"NB\" already exists !"},
        {"ignored only as 1",
         "<double name=\"NB\" value=\"4\"/><double name=\"NB\" value=\"5\" "
         "ignore-if-exists=\"true\"/>",
         "Arithmetic constant \"NB\" already exists !"},
        {"ignored",
         "<double name=\"NB\" value=\"4\"/><double name=\"NB\" value=\"5\" "
         "ignore-if-exists=\"1\"/>",
         nullptr},
        {"minus first", "<double name=\"-A\" value=\"1\"/>",
         "Constants can't begin with a '-' or a number: -A"},
        {"digit first", "<double name=\"1A\" value=\"1\"/>",
         "Constants can't begin with a '-' or a number: 1A"},
        {"empty name", "<double name=\"\" value=\"1\"/>",
         "Constants can't begin with a '-' or a number: "},
        {"minus inside", "<double name=\"A-B\" value=\"1\"/>",
         "Invalid arithmetic constant name \"A-B\": contains reserved characters ( "
         "()*/\\%+-<>=!&|)"},
        {"blank inside", "<double name=\"A B\" value=\"1\"/>",
         "Invalid arithmetic constant name \"A B\""},
        {"underscore", "<double name=\"A_B\" value=\"1\"/>", nullptr},
        {"substring later", "<string name=\"OSC\" value=\"a\"/><string name=\"OSC2\" value=\"b\"/>",
         "Conflict in constant names (one is a substring of the other): OSC2 vs OSC "},
        {"substring earlier",
         "<string name=\"OSC2\" value=\"a\"/><string name=\"OSC\" value=\"b\"/>",
         "Conflict in constant names (one is a substring of the other): OSC vs OSC2 "},
        {"separate tables", "<double name=\"X\" value=\"1\"/><string name=\"X\" value=\"a\"/>",
         nullptr},
        {"no value", "<double name=\"X\"/>", "Attribute (value) required not defined"},
        {"no name", "<string value=\"a\"/>", "Attribute (name) required not defined"},
    };
    for (const ConstantRow& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        SetUp();
        const int32_t result = Read(
            MakeDescription({}, {}, std::string("<constants>") + row.mConstants + "</constants>"),
            true, {}, std::string(row.mLabel) + ".xml");
        if (row.mError == nullptr)
            EXPECT_EQ(result, 1) << Error();
        else
        {
            EXPECT_EQ(result, 2);
            EXPECT_NE(Error().find(row.mError), std::string::npos) << Error();
        }
    }
}

TEST_F(ConstantsTest, ValuesReachTheParameters)
{
    Write("more.xml", "<r><constants><double name=\"FROMFILE\" value=\"3\"/><int name=\"Bad\"/>"
                      "<double name=\"NEVER\" value=\"1\"/></constants></r>");
    const std::string constants =
        "<constants><double name=\"NB\" value=\"4\"/><double name=\"NB2\" value=\"NB*2\"/>"
        "<string name=\"BASE\" value=\"2.1.0\"/><string name=\"ALIAS\" value=\"BASE\"/>"
        "<xmlfile filename=\"more.xml\"/><double name=\"AFTER\" value=\"FROMFILE+1\"/></constants>"
        "<constants><double name=\"IGNORED\" value=\"1\"/></constants>";
    const std::string vst = "<param name=\"P\" mapping-min=\"0\" mapping-max=\"NB2+AFTER\"/>"
                            "<param name=\"V\"><mapping version=\"ALIAS\" mapping-min=\"0\" "
                            "mapping-max=\"1\"/></param>";
    ASSERT_EQ(Read(MakeDescription(vst, {}, constants)), 1) << Error();
    EXPECT_FLOAT_EQ(Param("P").mMapping.GetMax(), 12.f);
    ASSERT_EQ(Param("V").mVersionedInfos.size(), 1u);
    EXPECT_EQ(Param("V").mVersionedInfos[0].mMajor, 2);
    EXPECT_EQ(Param("V").mVersionedInfos[0].mMinor, 1);
    EXPECT_TRUE(Logged("[XML] Constants Node not supported in param xml: int title = Bad"));
    EXPECT_TRUE(Logged("[Talvesk::WrapperLib::ContentLoader::ParseConstants] "));
}

TEST_F(ConstantsTest, TheSecondConstantsSectionIsNotRead)
{
    ContentLoader::ParsingContext context(nullptr, nullptr);
    std::string text = "<r><constants><double name=\"A\" value=\"1\"/></constants>"
                       "<constants><double name=\"B\" value=\"2\"/></constants></r>";
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    EXPECT_TRUE(ContentLoader::ParseConstants(document.first_node(), context));
    EXPECT_EQ(context.mNumericConstants.count("A"), 1u);
    EXPECT_EQ(context.mNumericConstants.count("B"), 0u);
}

class ProcessorElementsTest : public DescriptionTest
{
};

std::string WithProcessors(const std::string& inProcessors)
{
    return "<rootnode version=\"1.0.0\">" + inProcessors + "<vst>" + kMandatoryVst +
           "</vst><internal/></rootnode>";
}

TEST_F(ProcessorElementsTest, ASingleProcessorIsTheMainOne)
{
    ASSERT_EQ(Read(WithProcessors(
                  "<processor instance=\"A\" libname=\"a\" libpath=\"p\" libpath64=\"x\"/>")),
              1);
    const ProcessorDescriptor& a = ProcessorDescriptors::GetInstance()->GetDescriptorByName("A");
    EXPECT_TRUE(a.mMain);
    EXPECT_EQ(a.mType, "x\\a.dll");
    EXPECT_EQ(a.mProcessorId, 0);
    EXPECT_EQ(Param("VST3_CtrlAllNotesOff").mProcessorId, 0);
}

TEST_F(ProcessorElementsTest, TwoProcessorsWithoutMainLeaveNoMainProcessor)
{
    EXPECT_EQ(Read(WithProcessors(
                  "<processor instance=\"A\" libname=\"a\" libpath=\"p\" libpath64=\"x\"/>"
                  "<processor instance=\"B\" libname=\"b\" libpath=\"p\" libpath64=\"y\"/>")),
              2);
    EXPECT_TRUE(Logged("ProcessorDescriptors: main processor not found."));
    // Parameters then have no processor to name.
    EXPECT_NE(Error().find("Attribute (processor_instance) required not defined"),
              std::string::npos)
        << Error();
}

TEST_F(ProcessorElementsTest, FaultyElementsFailOrAreSkipped)
{
    EXPECT_EQ(Read(WithProcessors(
                       "<processor instance=\"A\" libname=\"a\" libpath=\"p\" libpath64=\"x\" "
                       "is_main=\"1\"/>"
                       "<processor instance=\"A\" libname=\"b\" libpath=\"p\" libpath64=\"y\"/>"),
                   true, {}, "dup.xml"),
              2);
    EXPECT_NE(Error().find("Duplicate processor name A"), std::string::npos);
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetDescriptors().size(), 1u);

    SetUp();
    EXPECT_EQ(Read(WithProcessors("<processor instance=\"A\" libname=\"a\" libpath64=\"x\"/>"),
                   true, {}, "nolib.xml"),
              2);
    EXPECT_NE(Error().find("Attribute (libpath) required not defined"), std::string::npos);

    SetUp();
    EXPECT_EQ(Read(WithProcessors(
                       "<processor instance=\"A\" libname=\"a\" libpath=\"p\" libpath64=\"x\" "
                       "is_main=\"1\"/>"
                       "<processor instance=\"\" libname=\"b\" libpath=\"p\" libpath64=\"y\"/>"),
                   true, {}, "empty.xml"),
              1)
        << Error();
    EXPECT_TRUE(Logged("empty id or type of descriptor"));
    EXPECT_TRUE(Logged("processor descriptor could not be added\n[LOG] ## instance_name = "));
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetDescriptors().size(), 1u);
}

TEST_F(ProcessorElementsTest, LookupsAnswerTheDefaultDescriptorAndToStringListsTheTable)
{
    ProcessorDescriptors& table = *ProcessorDescriptors::GetInstance();
    ASSERT_TRUE(table.AddDescriptor("x\\a.dll", "A", true));
    ASSERT_TRUE(table.AddDescriptor("y\\b.dll", "B", false));
    EXPECT_EQ(table.GetDescriptorByIndex(-1).mProcessorId, -1);
    EXPECT_EQ(table.GetDescriptorByIndex(2).mProcessorId, -1);
    EXPECT_EQ(table.GetDescriptorByIndex(1).mProcessorInstanceName, "B");
    EXPECT_EQ(table.GetDescriptorByName("C").mProcessorId, -1);
    EXPECT_TRUE(Logged("ProcessorDescriptors: processor not found: C"));
    EXPECT_EQ(table.ToString(), "ProcessorDescriptor idx0 Type:x\\a.dll Name:A Id:0\n"
                                "ProcessorDescriptor idx1 Type:y\\b.dll Name:B Id:1\n");
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
