/*
 * Checks that XMLDataLoader turns the XML file chosen by one parameter into a six-byte bit field
 * in another. The fixture writes small XML files, registers an algorithm parameter with four
 * values and a routing data parameter, and Create builds a loader from a list of child elements. A
 * test then sets the algorithm value on the fake controller and reads the routing bytes, the
 * recorded writes and the log. Since the loader reads files when the value changes, the tests can
 * also alter or remove files after creation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;

constexpr uint32_t kAlgorithm = 1;
constexpr uint32_t kRouting = 2;

class XMLDataLoaderTest : public ::Talvesk::Test::ProcessLogFixture
{
protected:
    void SetUp() override
    {
        Configure("description error\nmidi error\n");
        // The four values split the range 0 to 1 into quarters: 0.249 selects the first child, 0.3
        // the second, 0.6 the third and 1.0 the fourth.
        mController.AddFloatParam(kAlgorithm, 0.f, {"a", "b", "c", "d"});
        // Six bytes hold 48 bits, enough for destinations 0 to 7 with sources 1 to 6.
        mController.AddDataParam(kRouting, 6);
        mResources = std::make_unique<Resources>(mDir.Path().string(), mDir.Path().string());
        // Dropping the singleton first means the folder is added to a new instance and not to one
        // that still knows an earlier test's folder.
        CSingleton<Resources>::Kill();
        CSingleton<Resources>::GetInstance()->AddNewResourcesPath(mDir.Path().string());
        mDir.WriteFile("algo/a.xml", R"(<rootnode><dest id="0"><src id="1"/><src id="6"/></dest>
            <dest id=" 7"><src id="6x"/></dest><other/></rootnode>)");
        mDir.WriteFile("algo/b.xml", R"(<rootnode/>)");
        // The pair 8/1 would be bit 48, beyond the six bytes.
        mDir.WriteFile(
            "algo/c.xml",
            R"(<rootnode><dest id="8"><src id="1"/></dest><dest id="1"><src id="0"/><src id="1"/></dest></rootnode>)");
        // The id is not a number, so reading it fails; this is the file behind the failed load
        // test.
        mDir.WriteFile("algo/d.xml", R"(<rootnode><dest id="x"><src id="1"/></dest></rootnode>)");
        mDir.WriteFile("algo/empty.xml", "");
    }
    void TearDown() override
    {
        CSingleton<Resources>::Kill();
        ProcessLogFixture::TearDown();
    }

    // The caller owns the returned loader. The XML element is gone once this returns, while the
    // tests go on using the loader.
    XMLDataLoader* Create(const std::string& inChildren)
    {
        ActionXml xml("<xml_data_loader src=\"Algo\" dest=\"Routing\">" + inChildren +
                      "</xml_data_loader>");
        return XMLDataLoader::Create(
            xml.Root(), "loader",
            ::Talvesk::Test::MapResolver({{"Algo", kAlgorithm}, {"Routing", kRouting}}),
            &mController, nullptr);
    }

    std::vector<uint8_t> Routing()
    {
        const ParamValue& value = mController.GetParamInterface(kRouting).GetValue();
        return std::vector<uint8_t>(value.GetBytes(), value.GetBytes() + value.GetSize());
    }
    // Counts the recorded writes and not the values, so a write that repeats the same bytes is
    // noticed too.
    size_t RoutingWrites() { return mController.GetWrites(kRouting).size(); }

    ::Talvesk::Test::TempDir mDir;
    std::unique_ptr<Resources> mResources;
    ::Talvesk::Test::FakeActionController mController;
};

// The order matters: the n-th child belongs to the n-th value of the algorithm parameter.
constexpr const char* kFourFiles = R"(<child path="algo/a.xml"/><child path="algo/b.xml"/>
    <child path="algo/c.xml"/><child path="algo/d.xml"/>)";

TEST_F(XMLDataLoaderTest, ItemFileBecomesTheBitField)
{
    std::unique_ptr<XMLDataLoader> loader(Create(kFourFiles));
    // The bit is destination * 6 + source - 1, counted from the lowest bit of the first byte.
    // Destination 7 with source 6 gives 47, the top bit of the sixth byte (0x80), and bits 0 and 5
    // together give 0x21.
    mController.SetParamValue(3, kAlgorithm, ParamValue(0.249f));
    // Bits 0 (d0 s1), 5 (d0 s6) and 47 (d7 s6; " 7" and "6x" read as 7 and 6).
    EXPECT_EQ(Routing(), (std::vector<uint8_t>{0x21, 0, 0, 0, 0, 0x80}));
    // The loader writes with origin 2, which sets its writes apart from the test's own, made with
    // origin 3.
    EXPECT_EQ(mController.GetWrites(kRouting).back().mOrigin, 2u);
    mController.SetParamValue(3, kAlgorithm, ParamValue(0.249f));
    EXPECT_EQ(RoutingWrites(), 1u) << "the same value reads nothing";

    // The field is replaced as a whole: the bits set by the first file must not survive the load
    // of an empty one.
    mController.SetParamValue(3, kAlgorithm, ParamValue(0.3f));
    EXPECT_EQ(Routing(), std::vector<uint8_t>(6, 0)) << "no dest: six zero bytes";

    // Pairs outside the 48 bits (d8 s1) or outside sources 1..6 (d1 s0, which would be the bit
    // of d0 s6) are dropped; d1 s1 is bit 6.
    mController.SetParamValue(3, kAlgorithm, ParamValue(0.6f));
    EXPECT_EQ(Routing(), (std::vector<uint8_t>{0x40, 0, 0, 0, 0, 0}));
    // Matches the two dropped pairs of the third file.
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(XMLDataLoaderTest, FailedLoadsWriteNothingAndAreRetried)
{
    std::unique_ptr<XMLDataLoader> loader(Create(kFourFiles));
    // Selects the fourth child, whose id "x" cannot be converted. The routing parameter must stay
    // untouched, not be zeroed or half filled.
    mController.SetParamValue(3, kAlgorithm, ParamValue(1.f));
    EXPECT_EQ(RoutingWrites(), 0u);
    const auto messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("[XML] Error on parse XML data file "), std::string::npos);
    EXPECT_NE(messages.back().find(" : "), std::string::npos);
    EXPECT_NE(messages.back().find("stoi"), std::string::npos);

    // The file is repaired: the same value now loads it.
    mDir.WriteFile("algo/d.xml", R"(<rootnode><dest id="0"><src id="2"/></dest></rootnode>)");
    // Setting an equal value is normally ignored, as the first test shows. It loads here because a
    // failed load must not be remembered as the current one.
    mController.SetParamValue(3, kAlgorithm, ParamValue(1.f));
    EXPECT_EQ(Routing(), (std::vector<uint8_t>{0x02, 0, 0, 0, 0, 0}));
}

TEST_F(XMLDataLoaderTest, MissingAndEmptyFilesAreLogged)
{
    // The same file may be listed twice, which fills up the four children that the parameter
    // needs.
    std::unique_ptr<XMLDataLoader> loader(
        Create(R"(<child path="algo/empty.xml"/><child path="algo/a.xml"/>
        <child path="algo/b.xml"/><child path="algo/b.xml"/>)"));
    mController.SetParamValue(3, kAlgorithm, ParamValue(0.f));
    EXPECT_EQ(Categories().back(), "midi");
    EXPECT_NE(Messages().back().find(" Error on opening XML file : algorithm = "),
              std::string::npos);
    // Removed only now because a file that is missing at creation is already an error there; 0.5
    // selects the third child.
    std::filesystem::remove(mDir.Path() / "algo/b.xml");
    mController.SetParamValue(3, kAlgorithm, ParamValue(0.5f));
    EXPECT_NE(Messages().back().find("[XML] Error on parse algorithm file "), std::string::npos);
    EXPECT_EQ(RoutingWrites(), 0u);
}

TEST_F(XMLDataLoaderTest, CreationErrors)
{
    mDir.WriteFile("algo/gone.xml", "<rootnode/>");
    std::filesystem::remove(mDir.Path() / "algo/gone.xml");
    // The second row has four children but one names a file that does not exist. It is left out of
    // the count, so the error speaks of 3.
    const struct
    {
        const char* mChildren;
        const char* mError;
    } cases[] = {
        {R"(<child path="algo/a.xml"/><child path="algo/a.xml"/><child path="algo/a.xml"/>)",
         "[XMLDataLoader] Number of child:  3 != Numbers of param values: 4"},
        {R"(<child path="algo/a.xml"/><child path="algo/a.xml"/><child path="algo/a.xml"/><child path="algo/gone.xml"/>)",
         "[XMLDataLoader] Number of child:  3 != Numbers of param values: 4"},
        {R"(<item path="x"/>)", "[XMLDataLoader] Unknown node item"},
        {R"(<child/>)", "Attribute (path) required not defined"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mChildren);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mChildren); }, testCase.mError);
    }
    const auto resolver =
        ::Talvesk::Test::MapResolver({{"Algo", kAlgorithm}, {"Routing", kRouting}});
    // Covers a missing src, a missing dest, and a src that names a data parameter instead of one
    // with a list of values.
    for (const char* xml :
         {R"(<xml_data_loader dest="Routing"/>)", R"(<xml_data_loader src="Algo"/>)",
          R"(<xml_data_loader src="Routing" dest="Routing"/>)"})
    {
        SCOPED_TRACE(xml);
        ActionXml element(xml);
        EXPECT_THROW(
            delete XMLDataLoader::Create(element.Root(), "l", resolver, &mController, nullptr),
            CException);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
