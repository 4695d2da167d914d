// Reading the actions of controller definitions: every refusal with its text, and the edge
// cases of numbers, versions, hexadecimal values and includes.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/tests/Midi/OutputMidiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Talvesk::WrapperLib
{
namespace
{
using ActionType = OutputMidiActionType;

constexpr int32_t kCutoffParam = 10;
constexpr int32_t kModeParam = 11; // four items

// Each test gets its own directory, host and manager. Load writes a definition file and has the
// manager read it; Box and ParamAction then look into what was read.
class OutputMidiReaderTest : public ::testing::Test
{
protected:
    OutputMidiReaderTest()
    {
        // Registered before any load, because the resolver handed to the loader finds parameters
        // by name: a name the host does not know is refused as "bad parameter name". Cutoff has no
        // item names and Mode has four, which several refusals depend on.
        mRig.mHost->AddParam(kCutoffParam, "Cutoff");
        mRig.mHost->AddParam(kModeParam, "Mode", 4, true);
    }
    // Loads one controller "Box" with these attributes and children.
    bool Load(const std::string& inChildren, const std::string& inAttributes = "")
    {
        // The attributes land inside the opening controller tag and the children between the tags,
        // both unescaped, so callers must pass well-formed XML fragments.
        mPath = mDir.WriteFile("controllers.prefmidi.xml",
                               "<rootnode><defaultcontroller name=\"Box\"/><controller "
                               "name=\"Box\" midiname=\"P\" " +
                                   inAttributes + ">" + inChildren + "</controller></rootnode>")
                    .string();
        // A refused definition does not come back as false: the loader throws CException, which
        // passes through here to the test.
        return mRig.mManager->LoadMIDIControllersFile(mPath, mRig.mHost->Resolver());
    }
    const OutputMidiController& Box() { return mRig.mManager->GetControllerByName("Box"); }
    // An id without an action makes at() throw, so a missing action fails the test instead of
    // being read as a default one.
    const OutputMidiAction& ParamAction(int32_t inId) { return Box().mParamActions.at(inId); }

    // Declared before the rig and so destroyed after it: the directory object outlives the manager
    // that read from it.
    Talvesk::Test::TempDir mDir{"kv-outmidi-read"};
    MidiTest::ManagerRig mRig;
    std::string mPath;
};

// The table runs on a single manager, so each row after the first also shows that a refused load
// does not stop the next one from being read and judged on its own.
TEST_F(OutputMidiReaderTest, EveryRefusalEmptiesTheDefinitionsAndSaysWhy)
{
    struct Row
    {
        const char* mChildren;
        const char* mAttributes;
        // Looked for anywhere inside the exception text, so a row may give just the telling part
        // of a longer message.
        const char* mMessage;
    };
    // Limits are probed just outside the range: version 4 where 3 is the highest, version -1,
    // onvalue -1 where 0 to 127 is allowed. For the item count, Mode has four names and the row
    // lists a single item, hence "(1) MUST BE EQUAL to param nb items (4)". The duplicate rows
    // assign the same parameter or the same control number twice within one controller.
    const Row rows[] = {
        {R"(<action param="Cutoff" type="blink" version="1" itemid="1"/>)", "",
         "Box: Unknown midi message type 'blink'"},
        {R"(<action param="Cutoff" type="set_value" version="4" itemid="1"/>)", "",
         "Box: Bad version for action node: '4'. Max version is 3"},
        {R"(<action param="Cutoff" type="set_value" version="-1" itemid="1"/>)", "",
         "Box: Bad version for action node: '-1'"},
        {R"(<action param="Cutoff" type="lcd" version="1"/>)", "",
         "Box: Action 'lcd' not supported by protocol version 1"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="-1"/>)", "",
         "Box: Bad itemid: -1"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" onvalue="-1"/>)", "",
         "Box: onvalue must be between 0 and 127."},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" onvalue="x"/>)", "",
         "Box: Bad onvalue: x"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" onvalue="1" senddiscreteval="1"/>)",
         "", "Box: can't have both 'onvalue' and 'senddiscreteval'."},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" senddiscreteval="1"/>)",
         "", "Box: 'senddiscreteval' needs a param with item names: Cutoff"},
        {R"(<action param="Cutoff" type="soft_connect" version="3" onvalue="1"/>)", "",
         "Box: soft_connect: can't have 'onvalue' attribute."},
        {R"(<action param="Nothing" type="set_value" version="1" itemid="1"/>)", "",
         "Box: bad parameter name: Nothing"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1"/><action param="Cutoff" type="set_led" version="1" itemid="2"/>)",
         "", "Box: param Cutoff has been assigned twice."},
        {R"(<action init="1" type="lcd" version="2"/>)", "",
         "Box: lcd or soft_connect action can't be done at init."},
        {R"(<action type="set_value" version="1" itemid="1"/>)", "",
         "single action node requires \"init\" \"on_close\" or \"param\" attribute."},
        {R"(<actions param="Cutoff" type="set_value" version="1"/>)", "",
         "actions node can't have \"init\" \"on_close\" or \"param\" attribute"},
        {R"(<action param="Cutoff" type="set_value" version="1"/>)", "",
         "Box: action on init : must have either an itemid attribute or a list of items'"},
        {R"(<actions type="set_value" version="1"><param param="Cutoff"/></actions>)", "",
         "Box: action on param Cutoff: must have either an itemid attribute or a list of items'"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1"><item itemid="2"/></action>)",
         "", "can't have an itemid attribute and a list of items'"},
        {R"(<action param="Cutoff" type="set_value" version="1"><item itemid="0"/></action>)", "",
         "Box: cannot have itemid=0. You must use all_items_off='1'"},
        {R"(<action param="Cutoff" type="set_value" version="1"><item/></action>)", "",
         "Box: must have EITHER an itemid=Item HW or all_items_off='1'"},
        {R"(<action param="Cutoff" type="set_value" version="1"><item all_items_off="2"/></action>)",
         "", "Box: noitem=1 is the only syntax enabled with attribute all_items_off"},
        {R"(<action param="Mode" type="set_value" version="1"><item itemid="1"/></action>)", "",
         "Box: nb items (1) MUST BE EQUAL to param nb items (4)"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" index="1"/>)", "",
         "Box: action set_value does not support 'index' attribute"},
        {R"(<actions type="set_property" version="3" index="-2"><param param="Cutoff" itemid="1"/></actions>)",
         "", "Box: Bad index: -2"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1"><value string="a"/></action>)",
         "", "Box: action set_value don't support group values."},
        {R"(<action param="Mode" type="set_led_color_string" version="2" itemid="1"><value string="a"/></action>)",
         "", "MUST BE EQUAL to param (id=11, itemid=1) nb items (4)"},
        {R"(<actions type="set_value" version="1"><control control="7" itemid="1"/><control control="7" itemid="2"/></actions>)",
         "", "Box: cc 7 has been assigned twice."},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" onlyfromcc="1" transmitfromcc="1"/>)",
         "", "Box: onlyfromcc can't be used with transmitfromcc, transmitfromrpn or"},
        {R"(<action param="Cutoff" type="set_value" version="1" itemid="1" subcommandid="ZZ"/>)",
         "", "Box: Bad subcommandid: ZZ"},
        // Numbers of the controller itself reset the load the same way.
        {"", R"(patchid_setvalues="ten")", "Box: Bad patchid_setvalues: ten"},
        {"", R"(outputname="x")",
         "Box : outputname is not supported on the main <controller> node."},
    };
    for (const Row& row : rows)
    {
        // One side has to be a std::string, because two character pointers cannot be added.
        SCOPED_TRACE(row.mChildren + std::string(row.mAttributes));
        // Created anew for each row, so that the count of one error line at the end belongs to
        // this row alone.
        Talvesk::Test::LogCapture log;
        try
        {
            Load(row.mChildren, row.mAttributes);
            // Reached when Load returns at all, whether with true or false. The failure is not
            // fatal, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(row.mMessage), std::string::npos)
                << inError.what();
        }
        EXPECT_TRUE(mRig.mManager->GetControllers().empty());
        // A refusal is reported twice over: once in the log, and once by the exception that
        // reaches the caller.
        EXPECT_EQ(log.Matching("Error when parsing xml file: ").size(), 1u);
    }
}

TEST_F(OutputMidiReaderTest, NumbersVersionsAndHexadecimalValues)
{
    // Has to exist before the load, since the warning about item 200 is written while the file is
    // read.
    Talvesk::Test::LogCapture log;
    // Values at the edge of what is accepted: an index above one byte, an item above 127, and
    // version 9 on an rpn action although set_value is refused from version 4 on. The last action
    // has senddiscreteval="0" and no parameter, which passes.
    ASSERT_TRUE(Load(R"(
        <actions type="set_property" version="3" subcommandid="0x10" index="300">
          <param param="Cutoff" itemid="200"/>
        </actions>
        <action param="Mode" type="set_led_color_string" version="2" itemid="5">
          <value string="0xFF80"/><value string="0xABC"/><value string="plain"/><value string="0x"/>
        </action>
        <action init="1" type="rpn" version="9" itemid="1"/>
        <action init="1" type="set_led" version="1" itemid="2" onvalue="0x7F"/>
        <action on_close="1" type="set_value" version="2" itemid="3" senddiscreteval="0"/>)"));
    // Type, version, index and subcommandid stand on the enclosing actions node and reach the
    // action of its param child; the item is the child's own.
    const OutputMidiAction& property = ParamAction(kCutoffParam);
    EXPECT_EQ(property.mType, ActionType::kSetProperty);
    EXPECT_EQ(property.mIndex, 44); // 300 keeps its low byte
    // The 0x prefix switches to base 16: 0x10 is 1 * 16 + 0.
    EXPECT_EQ(property.mSubCommandId, 16);
    EXPECT_EQ(property.mItemId, 200);
    // An item that no data byte can hold is read, with a warning.
    EXPECT_EQ(log.Matching("Box: itemid 200 does not fit a 7-bit data byte").size(), 1u);

    const OutputMidiAction& colours = ParamAction(kModeParam);
    // After 0x, pairs of digits become bytes, so 0xFF80 gives the two bytes FF and 80. An odd
    // number of digits (0xABC) or none at all (0x) gives an empty string rather than a refusal,
    // and text without the prefix is kept as it is. There are four values because Mode has four
    // items and another count is refused.
    EXPECT_EQ(colours.mValues, (std::vector<std::string>{"\xFF\x80", "", "plain", ""}));

    // Both init actions are kept in file order. The assertion is fatal, so the indexing below
    // cannot run past the end.
    ASSERT_EQ(Box().mInitActions.size(), 2u);
    EXPECT_EQ(Box().mInitActions[0].mType, ActionType::kRpn);
    // 0x7F is 7 * 16 + 15 = 127, the highest onvalue allowed.
    EXPECT_EQ(Box().mInitActions[1].mOnValue, 127);
    ASSERT_EQ(Box().mCloseActions.size(), 1u);
    EXPECT_EQ(Box().mCloseActions[0].mVersion, 2);
}

TEST_F(OutputMidiReaderTest, AMissingIncludeIsPassedOver)
{
    // Lies beside the file that includes it, which names it without a directory. absent.xml is not
    // written.
    mDir.WriteFile("other.xml", R"(<rootnode><controller name="Other" midiname="O"/></rootnode>)");
    // A first load fills the manager with a Box. The second file defines Box again, and the count
    // of two below shows that the earlier one was replaced, not added to.
    ASSERT_TRUE(Load(R"(<action param="Cutoff" type="set_value" version="1" itemid="1"/>)"));
    const std::string path =
        mDir.WriteFile("withincludes.xml", R"(<rootnode><defaultcontroller name="Box"/>
  <controller name="Box" midiname="P"/>
  <include controllers="absent.xml"/>
  <include controllers="other.xml"/></rootnode>)")
            .string();
    // The include that cannot be found neither throws nor turns the result to false, and the
    // include after it is still read.
    ASSERT_TRUE(mRig.mManager->LoadMIDIControllersFile(path, mRig.mHost->Resolver()));
    ASSERT_EQ(mRig.mManager->GetControllers().size(), 2u);
    // The included controller follows the one defined in the including file.
    EXPECT_EQ(mRig.mManager->GetControllers()[1].mName, "Other");
}
} // namespace
} // namespace Talvesk::WrapperLib
