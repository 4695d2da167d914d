// The sample export parameters of one instrument from "SamplesParameters.xml".
#include <gtest/gtest.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Samples/SampleHelper.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Instrument 66 has samples, 68 has none.
std::string File(const std::string& inManagers)
{
    // The root element has to be there: a text with another root makes ReadSampleHelper throw
    // instead of returning false.
    return "<?xml version=\"1.0\"?>\n<rootnode>" + inManagers + "</rootnode>";
}
// The node carries the catalogue name, not the number, so a node matches an instrument only
// through GetCatalogueName.
std::string Manager(uint32_t inId, const std::string& inAttributes, const std::string& inSamples)
{
    return "<samplesmanager value=\"" + GetCatalogueName(static_cast<int32_t>(inId)) + "\" " +
           inAttributes + ">" + inSamples + "</samplesmanager>";
}

TEST(SampleHelperTest, TheFirstMatchingNodeWithSamplesGivesTheEntries)
{
    // Both nodes match 66. The first holds only a note, so the search goes on to the second, where
    // the junk element is skipped and two samples remain.
    const std::string text =
        File("<other value=\"x\"/>" + Manager(66, "export-all=\"0\"", "<note/>") +
             Manager(66, "export-all=\"2\"",
                     "<sample param=\"Osc1_Sample\" preview=\"1\" export-subfolder=\"Waves\"/>"
                     "<junk param=\"No\"/><sample param=\"Osc2_Sample\"/>"));
    SampleHelper helper;
    helper.mSlug = "left over";
    ASSERT_TRUE(ReadSampleHelper(text, 66, helper));
    // Asserted, not expected, because the lines below index entries 0 and 1.
    ASSERT_EQ(helper.mSamples.size(), 2u);
    EXPECT_EQ(helper.mSamples[0].mParamName, "Osc1_Sample");
    EXPECT_EQ(helper.mSamples[0].mPreview, 1);
    EXPECT_EQ(helper.mSamples[1].mParamName, "Osc2_Sample");
    EXPECT_EQ(helper.mSamples[1].mPreview, 0);
    // One subfolder per sample, at the same index: a sample without the attribute adds an empty
    // string, so the two lists stay aligned.
    EXPECT_EQ(helper.mExportSubfolders, (std::vector<std::string>{"Waves", ""}));
    // The value 2 of the second node counts as true; the 0 of the node passed over has no effect.
    EXPECT_TRUE(helper.mExportAll);
    EXPECT_FALSE(helper.mSlug.empty());
}

TEST(SampleHelperTest, MatchingNodesWithoutSamplesAndUnknownInstrumentsGiveFalse)
{
    SampleHelper helper;
    EXPECT_FALSE(ReadSampleHelper(File(Manager(66, "", "")), 66, helper));
    EXPECT_TRUE(helper.mSamples.empty());
    ::Talvesk::Test::LogCapture log("sample error\n");
    // Instrument 68 has no samples, so finding no node for it is normal and logs nothing; 200
    // gives the same quiet false.
    EXPECT_FALSE(ReadSampleHelper(File(Manager(66, "", "<sample param=\"A\"/>")), 68, helper));
    EXPECT_FALSE(ReadSampleHelper(File(""), 200, helper));
    EXPECT_TRUE(log.Matching("has samples but no samplesmanager").empty());
}

TEST(SampleHelperTest, AnInstrumentWithSamplesTheFileDoesNotDescribeIsRefusedAndLogged)
{
    ::Talvesk::Test::LogCapture log("sample error\n");
    SampleHelper helper;
    // The reverse case: the only node belongs to 68, while 66 does have samples.
    EXPECT_FALSE(ReadSampleHelper(File(Manager(68, "", "<sample param=\"A\"/>")), 66, helper));
    EXPECT_EQ(log.Matching("The instrument " + GetCatalogueName(66) +
                           " has samples but no samplesmanager node defined in "
                           "SamplesParameters.xml")
                  .size(),
              1u);
}

TEST(SampleHelperTest, AFileThatDoesNotParseOrLacksTheRootThrows)
{
    SampleHelper helper;
    for (const std::string text : {"", "<rootnode><samplesmanager", "<other/>"})
        EXPECT_THROW(ReadSampleHelper(text, 66, helper), CException) << text;
    // The loop already requires the throw for this text; the second call is there to read the
    // message.
    try
    {
        ReadSampleHelper("<other/>", 66, helper);
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Node (rootnode) required not defined "),
                  std::string::npos);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
