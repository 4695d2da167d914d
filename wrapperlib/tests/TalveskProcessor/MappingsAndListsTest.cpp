/*
 * Feeds small XML fragments to a description reader and checks the parameters, mappings and item
 * lists that come out. A test writes parameter XML and, where needed, shared tables or lists as
 * root XML, joins them with MakeDescription and passes the result to Read, which answers 1 for an
 * accepted description and 2 for a refused one. After a success the tests look parameters up by
 * name through Param; after a failure they look at the text from Error. The failure tests are
 * tables of rows run through one helper, so a new faulty input needs only a new row. Several
 * checks compare list pointers, because sharing one list object between parameters is part of the
 * expected behaviour.
 */
#include <gtest/gtest.h>

#include "DescriptionFixture.h"

namespace Talvesk::WrapperLib::Test
{
namespace
{
std::vector<std::string> Names(const ParameterDescriptor& inDescriptor)
{
    return inDescriptor.GetItemList().mNames;
}
std::vector<int32_t> Values(const ParameterDescriptor& inDescriptor)
{
    return inDescriptor.GetItemList().mEngineValues;
}

// One faulty description and the message it must produce. mVst goes in as parameter XML and mRoot
// as root XML; a row leaves either one empty with {}. mError only has to occur somewhere in the
// reported text, so it may stop before a part that is hard to predict.
struct FailRow
{
    const char* mLabel;
    std::string mVst;
    std::string mRoot;
    const char* mError;
};

class MappingsAndListsTest : public DescriptionTest
{
protected:
    // Reads each row on its own and expects status 2 plus the row's message. A failed check is
    // non-fatal, so the remaining rows still run, and the trace names the row that failed.
    void ExpectFailures(const std::vector<FailRow>& inRows)
    {
        for (const FailRow& row : inRows)
        {
            SCOPED_TRACE(row.mLabel);
            // The framework runs SetUp once per test, not once per row, so it is called again here
            // to prepare the fixture anew before each read.
            SetUp();
            EXPECT_EQ(Read(MakeDescription(row.mVst, {}, row.mRoot), true, {},
                           std::string(row.mLabel) + ".xml"),
                      2);
            // On a mismatch the whole error text is printed, which shows what the reader reported
            // instead.
            EXPECT_NE(Error().find(row.mError), std::string::npos) << Error();
        }
    }
};

TEST_F(MappingsAndListsTest, MappingAttributesAndVersionedMappings)
{
    // The table mixes separators and number styles on purpose: comma, comma with space, and a tab,
    // with and without an f suffix. It must read as the four values 0, 0.25, 0.5 and 1.
    const std::string root = "<mapping-table name=\"T\" values=\"0, 0.25f,0.5\t1f\"/>";
    // The parameters go from a plain range, through precision with and without a fine-tune value,
    // to a table reference and a parameter with three versioned mappings. Ver's last two versions
    // are written 1.2.0 and 1.2, so the second is not counted as going backwards.
    const std::string vst =
        "<param name=\"Lin\" mapping-min=\"0\" mapping-max=\"100\"/>"
        "<param name=\"Prec\" mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"2\"/>"
        "<param name=\"Fine\" mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"2\" "
        "mapping-precision-finetune=\"4\"/>"
        "<param name=\"FineOnly\" mapping-min=\"0\" mapping-max=\"1\" "
        "mapping-precision-finetune=\"4\" mapping-flipped=\"true\"/>"
        "<param name=\"Tab\" mapping-table=\"T\"/>"
        "<param name=\"Ver\" defaultvalmapped=\"5\"><mapping version=\"1.0.0\" mapping-min=\"0\" "
        "mapping-max=\"1\"/>"
        "  <mapping version=\"1.2.0\" mapping-min=\"0\" mapping-max=\"20\"/><mapping "
        "version=\"1.2\" mapping-min=\"0\" mapping-max=\"10\"/></param>";
    // This has to be a fatal assertion: the lookups by name below make sense only after a
    // successful read, and the error text explains a failure.
    ASSERT_EQ(Read(MakeDescription(vst, {}, root)), 1) << Error();
    EXPECT_FLOAT_EQ(Param("Lin").mMapping.GetMax(), 100.f);
    // With a range of 0 to 100, the value 50 lies halfway, hence 0.5.
    EXPECT_FLOAT_EQ(Param("Lin").mMapping.ToNormalized(50.f), 0.5f);
    EXPECT_EQ(Param("Prec").mMapping.GetPrecision(), 2);
    // Prec gives no fine-tune precision, so the fine precision follows the ordinary one and is
    // also 2. Fine overrides it with 4.
    EXPECT_EQ(Param("Prec").mMapping.GetFinePrecision(), 2);
    EXPECT_EQ(Param("Fine").mMapping.GetFinePrecision(), 4);
    // A fine-tune precision without mapping-precision has no effect: both stay at -1, although the
    // attribute says 4.
    EXPECT_EQ(Param("FineOnly").mMapping.GetPrecision(), -1);
    EXPECT_EQ(Param("FineOnly").mMapping.GetFinePrecision(), -1);
    EXPECT_TRUE(Param("FineOnly").mMapping.IsInverted());
    EXPECT_TRUE(Param("Tab").mMapping.HasOwnRange());
    EXPECT_FLOAT_EQ(Param("Tab").mMapping.GetMin(), 0.f);
    EXPECT_FLOAT_EQ(Param("Tab").mMapping.GetMax(), 1.f);
    // Four table entries sit at the normalized positions 0, 1/3, 2/3 and 1, so 1/3 lands exactly
    // on the second entry, 0.25.
    EXPECT_FLOAT_EQ(Param("Tab").mMapping.ToValue(1.f / 3.f), 0.25f);
    const ParameterDescriptor& ver = Param("Ver");
    // All three mappings are kept as versioned entries, and the last one is in effect. Its maximum
    // of 10 turns the mapped default 5 into 5 / 10 = 0.5; the 1.2.0 mapping with its maximum of 20
    // would have given 0.25.
    ASSERT_EQ(ver.mVersionedInfos.size(), 3u);
    EXPECT_FLOAT_EQ(ver.mMapping.GetMax(), 10.f);
    EXPECT_FLOAT_EQ(ver.mDefaultValue.GetFloat(), 0.5f);
}

TEST_F(MappingsAndListsTest, FaultyMappingsFail)
{
    // The first rows cover incomplete or conflicting attributes; when both bounds are absent,
    // mapping-min is the one reported. The version rows need each mapping child to carry a version
    // and a range, in ascending order, so 1.1.9 after 1.2.0 fails. The table rows define no
    // parameter of their own: a bad table fails even when the row has nothing that uses it. A line
    // break is no separator, unlike the tab accepted above, and two equal neighbours such as 0.5,
    // 0.5 already break the strict increase.
    ExpectFailures({
        {"only min",
         "<param name=\"A\" mapping-min=\"0\"/>",
         {},
         "A: Attribute (mapping-max) required not defined"},
        {"neither",
         "<param name=\"A\" mapping=\"linear\"/>",
         {},
         "A: Attribute (mapping-min) required not defined"},
        {"table and max", "<param name=\"A\" mapping-max=\"1\" mapping-table=\"T\"/>",
         "<mapping-table name=\"T\" values=\"0,1\"/>",
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"unknown table",
         "<param name=\"A\" mapping-table=\"U\"/>",
         {},
         "mapping-table 'U' not found."},
        {"unknown curve",
         "<param name=\"A\" mapping=\"nocurve\" mapping-min=\"0\" mapping-max=\"1\"/>",
         {},
         "Potard Mapping not found nocurve"},
        {"attributes and child",
         "<param name=\"A\" mapping-min=\"0\" mapping-max=\"1\"><mapping version=\"1.0.0\" "
         "mapping-min=\"0\" mapping-max=\"1\"/></param>",
         {},
         "A: can't have <mapping> child node if the param already has mapping attributes"},
        {"unordered",
         "<param name=\"A\"><mapping version=\"1.2.0\" mapping-min=\"0\" "
         "mapping-max=\"1\"/><mapping version=\"1.1.9\" mapping-min=\"0\" "
         "mapping-max=\"1\"/></param>",
         {},
         "Versionned mappings must be ordered by version number"},
        {"version only",
         "<param name=\"A\"><mapping version=\"1.0.0\"/></param>",
         {},
         "A: missing mapping info in <mapping> child node."},
        {"no version",
         "<param name=\"A\"><mapping mapping-min=\"0\" mapping-max=\"1\"/></param>",
         {},
         "A: Attribute (version) required not defined"},
        {"table letter",
         {},
         "<mapping-table name=\"T\" values=\"0,1,x\"/>",
         "mapping-table 'T': Can't convert value to float: x"},
        {"table line break",
         {},
         "<mapping-table name=\"T\" values=\"0,1&#10;\"/>",
         "mapping-table 'T': Can't convert value to float: "},
        {"table not increasing",
         {},
         "<mapping-table name=\"T\" values=\"0, 0.5, 0.5, 1\"/>",
         "TablePotardMapping: table is not striclty increasing."},
        {"table empty",
         {},
         "<mapping-table name=\"T\" values=\"\"/>",
         "TablePotardMapping: empty table."},
        {"table twice",
         {},
         "<mapping-table name=\"T\" values=\"0,1\"/><mapping-table name=\"T\" values=\"0,1\"/>",
         "Custom mapping 'T' already defined"},
    });
}

TEST_F(MappingsAndListsTest, ItemsListsAndDefaultItems)
{
    // Alias contains nothing but a reference to X, which lets the test check that a reference
    // through it ends at X's own list. V1 and V2 differ in their names and lengths, so the chosen
    // version is easy to tell.
    const std::string root =
        "<item_list name=\"X\"><item text=\"x0\"/><item text=\"x1\"/><item text=\"x2\"/><item "
        "text=\"x3\"/></item_list>"
        "<item_list name=\"Alias\"><item_list name=\"X\"/></item_list>"
        "<item_list name=\"V1\"><item text=\"old\"/></item_list>"
        "<item_list name=\"V2\"><item text=\"new\"/><item text=\"newer\"/></item_list>";
    // Explicit and Later hold the same kind of gap, an item without a processor value, in opposite
    // order. Long sits exactly on the accepted limit of 256 characters; the failure table below
    // uses 257.
    const std::string vst =
        "<param name=\"AB\" transmittedtoprocessor=\"0\"><item text=\"A\"/><item "
        "text=\"B\"/></param>"
        "<param name=\"Explicit\" transmittedtoprocessor=\"0\"><item text=\"A\" "
        "processorvalue=\"10\"/><item text=\"B\"/></param>"
        "<param name=\"Later\"><item text=\"A\"/><item text=\"B\" processorvalue=\"7\"/></param>"
        "<param name=\"Float3\"><item text=\"A\" processorvalue=\"3.0\"/><item text=\"B\" "
        "processorvalue=\"x\"/></param>"
        "<param name=\"Shared\"><item_list name=\"X\"/></param>"
        "<param name=\"ViaAlias\"><item_list name=\"Alias\"/></param>"
        "<param name=\"Copy\"><item_list name=\"X\"/><item text=\"Z\"/></param>"
        "<param name=\"Five\" default_item=\"1.9\"><item text=\"0\"/><item text=\"1\"/><item "
        "text=\"2\"/><item text=\"3\"/><item text=\"4\"/></param>"
        "<param name=\"One\" default_item=\"0\"><item text=\"0\"/></param>"
        "<param name=\"Ifs\"><item text=\"first\"/><if constant=\"0\"><item text=\"no\"/></if><if "
        "constant=\"1.5\"><item text=\"yes\"/></if></param>"
        "<param name=\"Versions\"><item_list name=\"V1\" version=\"1.0.0\"/><item_list name=\"V2\" "
        "version=\"1.0.0\"/></param>"
        "<param name=\"Long\"><item text=\"" +
        std::string(256, 'l') + "\"/></param>";
    ASSERT_EQ(Read(MakeDescription(vst, {}, root)), 1) << Error();
    EXPECT_EQ(Names(Param("AB")), (std::vector<std::string>{"A", "B"}));
    // Items without any processorvalue are numbered by position from 0, and the list is marked as
    // automatic.
    EXPECT_EQ(Values(Param("AB")), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(Param("AB").GetItemList().mAutomaticValues);
    EXPECT_TRUE(Param("AB").mIsDiscrete);
    EXPECT_FLOAT_EQ(Param("AB").mDefaultValue.GetFloat(), 0.f);
    // B takes its position, 1, and does not continue from A's 10. The gap is only logged because
    // this parameter is not transmitted to the processor; the same shape on a transmitted
    // parameter is a failure below.
    EXPECT_EQ(Values(Param("Explicit")), (std::vector<int32_t>{10, 1}));
    EXPECT_TRUE(
        Logged("Node item in Explicit uses item without specifying the value for the processor"));
    // Here the item without a value comes before the first explicit one, so it takes 0 and the
    // read succeeds although the parameter does not switch transmission off.
    EXPECT_EQ(Values(Param("Later")), (std::vector<int32_t>{0, 7}));
    // A whole number written as 3.0 is accepted as 3, while the text x becomes 0 rather than an
    // error.
    EXPECT_EQ(Values(Param("Float3")), (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(Names(Param("Shared")), (std::vector<std::string>{"x0", "x1", "x2", "x3"}));
    // These compare pointers, not contents. A parameter whose only node is a list reference uses
    // the shared list itself, also through an alias; adding an item, as Copy does, needs a
    // separate list so that X keeps its four items.
    EXPECT_EQ(Param("Shared").mItemList, Param("ViaAlias").mItemList);
    EXPECT_NE(Param("Shared").mItemList, Param("Copy").mItemList);
    EXPECT_EQ(Names(Param("Copy")).back(), "Z");
    // X's items hold 0 to 3, so the appended Z continues with 4.
    EXPECT_EQ(Values(Param("Copy")).back(), 4);
    // The index 1.9 is cut to 1, and item 1 of 5 is 1 / (5 - 1) = 0.25. The reset value follows
    // the default.
    EXPECT_FLOAT_EQ(Param("Five").mDefaultValue.GetFloat(), 0.25f);
    EXPECT_FLOAT_EQ(Param("Five").mResetValue, 0.25f);
    // With one item the divisor, count minus one, would be 0, so this case must give plain 0.
    EXPECT_FLOAT_EQ(Param("One").mDefaultValue.GetFloat(), 0.f);
    // The constant 0 drops its item, and 1.5 counts as 1 and keeps it. A constant of 2 is refused
    // in the failure table.
    EXPECT_EQ(Names(Param("Ifs")), (std::vector<std::string>{"first", "yes"}));
    // Two lists with the same version are both recorded, and the later one supplies the names.
    ASSERT_EQ(Param("Versions").mVersionedInfos.size(), 2u);
    EXPECT_EQ(Names(Param("Versions")), (std::vector<std::string>{"new", "newer"}));
}

TEST_F(MappingsAndListsTest, FaultyItemsFail)
{
    // A list with an explicit processor value. Appending to it is refused, whereas Copy above
    // could extend X, whose values are automatic.
    const std::string pv =
        "<item_list name=\"PV\"><item text=\"a\" processorvalue=\"5\"/></item_list>";
    // Processor values must be whole and fit 32 bits, so 2.5 and 1e12 both fail. A default_item
    // has to lie between 0 and the item count minus one, which makes 5 of 5 the first index too
    // far. The value 0/0 shows that attributes are evaluated as expressions; its expected text
    // ends before the printed NaN. A block's name list must have exactly nbblock entries, so three
    // names for four blocks fail.
    ExpectFailures({
        {"missing value when sent",
         "<param name=\"A\"><item text=\"A\" processorvalue=\"10\"/><item text=\"B\"/></param>",
         {},
         "Attribute (processorvalue) required not defined"},
        {"fraction",
         "<param name=\"A\"><item text=\"A\" processorvalue=\"2.5\"/></param>",
         {},
         "A uses a non int discrete value, the items should be mapped to int values for the "
         "processor"},
        {"beyond 32 bits",
         "<param name=\"A\"><item text=\"A\" processorvalue=\"1e12\"/></param>",
         {},
         "A uses a non int discrete value"},
        {"too long",
         "<param name=\"A\"><item text=\"" + std::string(257, 'l') + "\"/></param>",
         {},
         "Item too long lll"},
        {"append explicit values",
         "<param name=\"A\"><item_list name=\"PV\"/><item text=\"b\"/></param>", pv,
         "Can't use item_list with processor_value attributes when it's not the only node."},
        {"versioned and plain",
         "<param name=\"A\"><item_list name=\"L\" version=\"1.0.0\"/><other/></param>",
         "<item_list name=\"L\"><item text=\"a\"/></item_list>",
         "A: can't have versionned item_list and normal items in the same param."},
        {"versions unordered",
         "<param name=\"A\"><item_list name=\"L\" version=\"1.2.0\"/><item_list name=\"L\" "
         "version=\"1.1.9\"/></param>",
         "<item_list name=\"L\"><item text=\"a\"/></item_list>",
         "Versionned item lists must be ordered by version number"},
        {"unknown list",
         "<param name=\"A\"><item_list name=\"Nope\"/></param>",
         {},
         "Item List Nope not existing"},
        {"default_item 5 of 5",
         "<param name=\"A\" default_item=\"5\"><item text=\"0\"/><item text=\"1\"/><item "
         "text=\"2\"/><item text=\"3\"/><item text=\"4\"/></param>",
         {},
         "A: default_item 5 invalid. Parameter has 5 discrete values."},
        {"default_item -1",
         "<param name=\"A\" default_item=\"-1\"><item text=\"0\"/></param>",
         {},
         "A: default_item -1 invalid."},
        {"default_item NaN",
         "<param name=\"A\" default_item=\"0/0\"><item text=\"0\"/></param>",
         {},
         "A: attribute default_item: value"},
        {"item if 2",
         "<param name=\"A\"><if constant=\"2\"><item text=\"0\"/></if><item text=\"1\"/></param>",
         {},
         "<if>: constant must evaluate to 0 or 1."},
        {"name list size",
         "<block name=\"B\" nbblock=\"4\" name_list=\"L\"><param name=\"P\"/></block>",
         "<item_list name=\"L\"><item text=\"a\"/><item text=\"b\"/><item text=\"c\"/></item_list>",
         "item_list L has 3 values but block B expects 4"},
        {"name list missing",
         "<block name=\"B\" nbblock=\"1\" name_list=\"L\"><param name=\"P\"/></block>",
         {},
         "can't find item_list L for block B"},
        {"list declared twice",
         {},
         "<item_list name=\"L\"><item text=\"a\"/></item_list><item_list name=\"L\"><item "
         "text=\"a\"/></item_list>",
         "Duplicated Item List name L"},
    });
}

TEST_F(MappingsAndListsTest, SteppedSeries)
{
    // Covers series given by from with to, and by from with nb and an optional step. Order matters
    // for the last three parameters: Empty generates the empty series, and the two after it repeat
    // the same attributes to meet the cached one.
    const std::string vst =
        "<param name=\"Up\"><item from=\"1\" to=\"4\"/></param>"
        "<param name=\"Down\"><item from=\"4\" to=\"1\"/></param>"
        "<param name=\"Trunc\"><item from=\"1.9\" to=\"3.2\"/></param>"
        "<param name=\"Nb\"><item from=\"0\" nb=\"3\"/></param>"
        "<param name=\"Half\"><item from=\"0\" nb=\"3\" step=\"0.5\"/></param>"
        "<param name=\"Big\"><item from=\"1000000\" nb=\"1\"/></param>"
        "<param name=\"Tenth\"><item from=\"0\" nb=\"11\" step=\"0.1\" text=\"R\"/></param>"
        "<param name=\"Ch\"><item from=\"1\" to=\"2\" text=\"Ch\"/></param>"
        "<param name=\"First\" transmittedtoprocessor=\"0\"><item from=\"1\" to=\"5\" "
        "first-processor-value=\"100\"/></param>"
        "<param name=\"Up16a\"><item from=\"1\" to=\"16\"/></param>"
        "<param name=\"Up16b\"><item from=\"1\" to=\"16\" first-processor-value=\"10\"/></param>"
        "<param name=\"Mixed\" transmittedtoprocessor=\"0\"><item text=\"a\"/><item from=\"5\" "
        "to=\"6\"/><item text=\"b\"/></param>"
        "<param name=\"Empty\" transmittedtoprocessor=\"0\"><item from=\"0\" nb=\"0\" "
        "text=\"E\"/><item text=\"a\"/></param>"
        "<param name=\"EmptyAgain\" transmittedtoprocessor=\"0\"><item text=\"a\"/><item "
        "text=\"b\"/><item from=\"0\" nb=\"0\" text=\"E\"/><item text=\"c\"/></param>"
        "<param name=\"EmptyCached\" transmittedtoprocessor=\"0\"><item from=\"0\" nb=\"0\" "
        "text=\"E\"/><item text=\"a\"/></param>";
    ASSERT_EQ(Read(MakeDescription(vst)), 1) << Error();
    EXPECT_EQ(Names(Param("Up")), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Values(Param("Up")), (std::vector<int32_t>{0, 1, 2, 3}));
    // Both ends are included, and a from above to counts downwards. The processor values still
    // rise from 0, since they follow position and not the number shown.
    EXPECT_EQ(Names(Param("Down")), (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_EQ(Values(Param("Down")), (std::vector<int32_t>{0, 1, 2, 3}));
    // With to, the bounds are cut to whole numbers: 1.9 to 3.2 becomes 1 to 3.
    EXPECT_EQ(Names(Param("Trunc")), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Names(Param("Nb")), (std::vector<std::string>{"0", "1", "2"}));
    // Entry i is from + i * step, here 0, 0.5 and 1, written without trailing zeros.
    EXPECT_EQ(Names(Param("Half")), (std::vector<std::string>{"0", "0.5", "1"}));
    // The name follows general number formatting with six significant digits, so one million
    // appears in exponent form. Changing the formatting would change the item names.
    EXPECT_EQ(Names(Param("Big")), (std::vector<std::string>{"1e+06"}));
    EXPECT_EQ(Names(Param("Tenth")).size(), 11u);
    // The text is a prefix to the number, and entry 3 must read as 0.3 with no rounding residue
    // from the step of 0.1.
    EXPECT_EQ(Names(Param("Tenth"))[3], "R0.3");
    EXPECT_EQ(Names(Param("Ch")), (std::vector<std::string>{"Ch1", "Ch2"}));
    // Starting at 100, five items get 100 to 104.
    EXPECT_EQ(Values(Param("First")), (std::vector<int32_t>{100, 101, 102, 103, 104}));
    // Up16b asks for a first value of 10, but unlike First it does not switch transmission off, so
    // the request has no effect: it shares Up16a's list and starts at 0.
    EXPECT_EQ(Param("Up16a").mItemList, Param("Up16b").mItemList);
    EXPECT_EQ(Values(Param("Up16b")).front(), 0);
    EXPECT_EQ(Names(Param("Mixed")), (std::vector<std::string>{"a", "5", "6", "b"}));
    // One counter runs through single items and series alike: a is 0, the series takes 1 and 2,
    // and b continues with 3.
    EXPECT_EQ(Values(Param("Mixed")), (std::vector<int32_t>{0, 1, 2, 3}));
    // An empty series (generated, then reused from the cache) leaves the value counter as it was.
    EXPECT_EQ(Values(Param("Empty")), (std::vector<int32_t>{0}));
    // The empty series stands between b and c, so c must get 2, directly after b's 1.
    EXPECT_EQ(Values(Param("EmptyAgain")), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Values(Param("EmptyCached")), (std::vector<int32_t>{0}));
}

// A generated series is stored like a named list, so another parameter can refer to it by the key
// built from its attributes.
TEST_F(MappingsAndListsTest, SteppedSeriesAreCachedUnderTheirKeys)
{
    // Declares in a shared list the same series that parameter A generates again below.
    const std::string root =
        "<item_list name=\"Decl\"><item from=\"0\" nb=\"11\" step=\"0.1\" text=\"R\"/></item_list>";
    // Each generating parameter stands before the one that names its key, so the list exists when
    // it is looked up. The key writes from and step with six decimals when the step is fractional
    // (0.100000) and as plain integers otherwise (2 and 2), and a text is appended at the end.
    // Changing this format breaks the lookups.
    const std::string vst =
        "<param name=\"A\"><item from=\"0\" nb=\"11\" step=\"0.1\" text=\"R\"/></param>"
        "<param name=\"ByKey\"><item_list name=\"__From0.000000_Step0.100000_Nb11_R\"/></param>"
        "<param name=\"B\"><item from=\"1\" to=\"4\"/></param>"
        "<param name=\"BKey\"><item_list name=\"__From1_To4\"/></param>"
        "<param name=\"C\"><item from=\"2\" nb=\"3\" step=\"2\"/></param>"
        "<param name=\"CKey\"><item_list name=\"__From2_Step2_Nb3\"/></param>";
    ASSERT_EQ(Read(MakeDescription(vst, {}, root)), 1) << Error();
    // Pointer equality proves that the key finds the generated list itself and not an equal copy.
    EXPECT_EQ(Param("A").mItemList, Param("ByKey").mItemList);
    EXPECT_EQ(Param("B").mItemList, Param("BKey").mItemList);
    EXPECT_EQ(Param("C").mItemList, Param("CKey").mItemList);
    // Three entries from 2 with step 2 are 2, 4 and 6.
    EXPECT_EQ(Names(Param("C")), (std::vector<std::string>{"2", "4", "6"}));
    EXPECT_EQ(Names(Param("A")).front(), "R0");
}

TEST_F(MappingsAndListsTest, FaultySeriesFail)
{
    // Generates the series 1 to 2 once, so that the row using it meets a cached list instead of
    // generating a new one.
    const std::string cachedFirst = "<param name=\"C\"><item from=\"1\" to=\"2\"/></param>";
    // The first row also has a step, yet the clash of to and nb is what gets reported. The huge
    // series would have 4,000,000,001 items and has to be refused by its count. Three values from
    // 2147483646 end at 2147483648, one above the largest signed 32-bit number. In the last row
    // the cached series follows an item with an explicit value and fails with the item_list
    // message, although the XML names no list.
    ExpectFailures({
        {"to and nb",
         "<param name=\"A\"><item from=\"1\" to=\"2\" nb=\"2\" step=\"1\"/></param>",
         {},
         "A: 'to' and 'nb' are mutually exclusive."},
        {"to and step",
         "<param name=\"A\"><item from=\"1\" to=\"2\" step=\"1\"/></param>",
         {},
         "A: 'to' and 'step' can't be used together. Use 'step' and 'nb' instead."},
        {"from alone",
         "<param name=\"A\"><item from=\"1\"/></param>",
         {},
         "A: 'from' requires 'to' or 'nb'."},
        {"negative nb",
         "<param name=\"A\"><item from=\"1\" nb=\"-1\"/></param>",
         {},
         "A: attribute nb: value -1 is not a count"},
        {"infinite nb",
         "<param name=\"A\"><item from=\"1\" nb=\"1/0\"/></param>",
         {},
         "A: attribute nb: value inf"},
        {"huge series",
         "<param name=\"A\"><item from=\"-2000000000\" to=\"2000000000\"/></param>",
         {},
         "is above the limit of"},
        {"values beyond 32 bits",
         "<param name=\"A\" transmittedtoprocessor=\"0\"><item from=\"1\" to=\"3\" "
         "first-processor-value=\"2147483646\"/></param>",
         {},
         "A: processor values of the series exceed the 32-bit range"},
        {"cached after explicit",
         cachedFirst + "<param name=\"A\" transmittedtoprocessor=\"0\"><item text=\"x\" "
                       "processorvalue=\"4\"/><item from=\"1\" to=\"2\"/></param>",
         {},
         "Can't use item_list with processor_value attributes when it's not the only node."},
    });
}
} // namespace
} // namespace Talvesk::WrapperLib::Test
