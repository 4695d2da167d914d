/*
 * Feeds mapping preference XML to the manager and checks the families, destinations, conditions,
 * instrument data and default macros that come out, or the refusal and its log message. The XML is
 * either a fixture file or a fragment written in the test. Larger texts are loaded through Start
 * or Init, while the small fragments go to LoadConfig directly. A repeated Init does nothing, so
 * each new text needs a new rig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "MappingTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

namespace
{
// Returns the whole text of a fixture, or an empty text if the file cannot be opened; that failure
// is not reported here and shows only in the checks that use the text.
std::string Fixture(const std::string& inName)
{
    std::ifstream file(SourceDir() / "wrapperlib/tests/Macros/fixtures" / inName);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives the first family of that name, or nullptr. The pointer leads into the manager's own list,
// so it must not be used once the rig is gone.
const MappingFamilyDefinition* Find(const ParamMappingMgr& inMgr, const std::string& inName)
{
    for (const MappingFamilyDefinition& family : inMgr.GetFamilyDefinitions())
        if (family.mName == inName)
            return &family;
    return nullptr;
}
} // namespace

// Holds no rig, since a rig takes its XML text at construction and that text differs from test to
// test.
class MappingPreferencesTest : public MappingLogFixture
{
protected:
    void SetUp() override { Configure("parameters info\n"); }
};

TEST_F(MappingPreferencesTest, ReadsBlocksFamiliesConditionsAndSideData)
{
    MappingTestRig rig(Fixture("blocks.pref.xml"));
    ASSERT_TRUE(rig.Start());
    const ParamMappingMgr& mgr = *rig.mMgr;

    std::vector<std::string> names;
    for (const MappingFamilyDefinition& family : mgr.GetFamilyDefinitions())
        names.push_back(family.mName);
    // The comparison fixes the order too: the repeated Layer families stand together, and the
    // macro families, one per macro, close the list.
    EXPECT_EQ(names, (std::vector<std::string>{"__HW_Mapped__", "Layer1_Dest", "Layer2_Dest",
                                               "Layer3_Dest", "Solo_Only", "PerSlot",
                                               "PerInstrument", "__Mapped__", "Macro1_Mapped",
                                               "Macro2_Mapped", "Macro3_Mapped", "Macro4_Mapped"}));
    // Block repetitions give the index of the dest family; "current" targets -1 for dest families.
    EXPECT_EQ(Find(mgr, "Layer3_Dest")->mIndex, 2);
    EXPECT_EQ(Find(mgr, "__HW_Mapped__")->mIndex, 0);
    EXPECT_EQ(Find(mgr, "Solo_Only")->mTargetSlot, -1);
    const MappingFamilyDefinition& perSlot = *Find(mgr, "PerSlot");
    EXPECT_EQ(perSlot.mType, kMappingTypeSlot);
    EXPECT_EQ(perSlot.mTargetSlot, -5);
    // A page's index is its slot number, so a slot without destinations keeps an empty page
    // instead of shifting the later ones.
    ASSERT_EQ(perSlot.mPages.size(), 4u);
    EXPECT_TRUE(perSlot.mPages[1].empty());
    EXPECT_EQ(perSlot.mPages[3].at(0).mName, "Drive");
    const MappingFamilyDefinition& perInstrument = *Find(mgr, "PerInstrument");
    EXPECT_EQ(perInstrument.mType, kMappingTypeInstrument);
    EXPECT_EQ(perInstrument.mTargetSlot, -2);
    // Instrument pages work the same way: the instrument's number picks the page, here 91 and 102
    // out of 105.
    ASSERT_EQ(perInstrument.mPages.size(), 105u);
    EXPECT_EQ(perInstrument.mPages[91].at(0).mName, "Attack");
    EXPECT_EQ(perInstrument.mPages[102].at(0).mName, "Release");
    const MappingFamilyDefinition& generated = *Find(mgr, "Macro3_Mapped");
    // The name counts macros from 1 and mIndex from 0, so Macro3_Mapped has index 2.
    EXPECT_EQ(generated.mIndex, 2);
    EXPECT_EQ(generated.mTargetSlot, -2);
    EXPECT_FALSE(generated.mDefaultMapping);

    const MappingFamilyDefinition& mapped = *Find(mgr, "__Mapped__");
    EXPECT_FALSE(mapped.mDefaultMapping);
    EXPECT_EQ(mapped.mSlotPrefixes[1], "P1 ");
    ASSERT_EQ(mapped.mPages[0].size(), 2u);
    EXPECT_EQ(mapped.mPages[0][0].mEnvelope.mSteps, (std::vector<std::string>{"0", "1"}));
    const MappingDest& cutoff = mapped.mPages[0][1];
    ASSERT_EQ(cutoff.mConditions.size(), 5u);
    EXPECT_EQ(cutoff.mConditions[0].mDiscreteValue, 2.f);
    EXPECT_EQ(cutoff.mConditions[1].mAndIf, "Toggle");
    EXPECT_EQ(cutoff.mConditions[1].mAnd2NotValue, 0.25f);
    EXPECT_EQ(cutoff.mConditions[2].mElseParam, "Resonance");
    EXPECT_EQ(cutoff.mConditions[2].mElseDisplayName, "Res");
    // "for" with idx2 = IDX*10: IDX2 replaced first.
    EXPECT_EQ(cutoff.mConditions[3].mIf, "Ctl_1");
    // With IDX at 1, idx2 is 1 * 10 = 10, which gives Dest_10_1; the next pass has 2 * 10 = 20 and
    // gives Dest_20_2.
    EXPECT_EQ(cutoff.mConditions[3].mParam, "Dest_10_1");
    EXPECT_EQ(cutoff.mConditions[4].mParam, "Dest_20_2");

    // The last element read into the shared instrument data decides its lists.
    const ParamMappingInstrumentData& data = mgr.GetInstrumentData()[0];
    ASSERT_EQ(data.mLinks.size(), 1u);
    EXPECT_EQ(data.mLinks[0].mLinkedIfValue, 0.5f);
    EXPECT_EQ(data.mLinks[0].mLinkedParam2, "Drive");
    EXPECT_EQ(data.mLinks[0].mLinkedValue2, 0.1f);
    EXPECT_EQ(data.mBipolar, (std::vector<std::string>{"Resonance", "Pan_0", "Pan_1"}));
    // Explicit display names first (a root one without condition index stores 0), then the
    // loop's, then the derived ones (-1).
    ASSERT_GE(data.mDisplayNames.size(), 4u);
    EXPECT_EQ(data.mDisplayNames[1].mParam, "Drive");
    EXPECT_EQ(data.mDisplayNames[1].mCondDiscreteValue, 0);
    EXPECT_EQ(data.mDisplayNames[3].mParam, "Knob_1");
    EXPECT_EQ(data.mDisplayNames[3].mCondParam, "Sel_1");
    EXPECT_EQ(data.mDisplayNames.back().mParam, "Cutoff");
    EXPECT_EQ(data.mDisplayNames.back().mCondDiscreteValue, -1);

    // The file's default macros belong to the product; those inside an instrument element do
    // not reach the instrument data.
    const DefaultMacroList& macros = mgr.GetDefaultMacros()[kRigInstrument];
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros[0].mName, "Brightness");
    // The limit stays an expression in text; loading does not reduce it to a number.
    EXPECT_EQ(macros[0].mDests.at(1).mEnvelope.mMax, "_CUR_+0.1");
}

TEST_F(MappingPreferencesTest, MissingFileSucceedsOnlyWithoutMappingParameters)
{
    // The rig instrument declares mapping parameters: the missing file is named.
    MappingTestRig rig("");
    EXPECT_FALSE(rig.mMgr->Init(&rig.mContext, kRigInstrument));
    EXPECT_TRUE(Logged("Missing mapping preferences file"));
    EXPECT_TRUE(Logged("mapping.pref.xml"));
    // The failed load leaves no family behind. The repeated Init below still returns true, so true
    // from a second call does not mean that a file was loaded.
    EXPECT_TRUE(rig.mMgr->GetFamilyDefinitions().empty());
    // A second Init does nothing.
    EXPECT_TRUE(rig.mMgr->Init(&rig.mContext, kRigInstrument));
}

TEST_F(MappingPreferencesTest, StepLimitIsThirtyOne)
{
    MappingTestRig accepted(Fixture("steps31.pref.xml"));
    // The rig's own families are missing here, which only logs.
    accepted.mMgr->Init(&accepted.mContext, kRigInstrument);
    ASSERT_NE(Find(*accepted.mMgr, "Stepped"), nullptr);
    // The limit is inclusive: 31 steps, which make 32 points, are all kept.
    EXPECT_EQ(Find(*accepted.mMgr, "Stepped")->mPages[0][0].mEnvelope.mSteps.size(), 31u);

    // Needs a rig of its own, since a second Init on the first would return true without reading
    // the 32 steps.
    MappingTestRig refused(Fixture("steps32.pref.xml"));
    EXPECT_FALSE(refused.mMgr->Init(&refused.mContext, kRigInstrument));
    EXPECT_TRUE(Logged("Does not support more than 31 steps (e.g 32 points) on envelopes"));
}

TEST_F(MappingPreferencesTest, ReaderErrors)
{
    struct Row
    {
        const char* mBody;
        // Part of the message is enough, as in "is not below the limit of 16".
        const char* mLogged;
    };
    // Some rows exceed a reader limit: 100000 blocks against 256, a loop to 99999999 against 4096
    // iterations, slot 99 against 16. Others show how text is read: dest_slot is taken as a number
    // unless it is a known word such as "current" or "any", so "up" fails in stoi, and "IDX 3"
    // fails because no operator joins its two operands. In the row on discrete parameters, X has
    // no steps and is continuous, while the step on Y makes it discrete and so too late.
    const Row rows[] = {
        {R"(<param name="A" dest_slot="current"><dest name="X"/><slot id="0"><dest name="X"/></slot></param>)",
         "'param' node must have either 'instrument' or 'slot' or 'default_param_name' as "
         "children"},
        {R"(<param name="A" dest_slot="current"/>)",
         "'param' node must have either 'instrument' or 'slot'"},
        {R"(<defaultmappingmacro/>)", "Attribute (name) required not defined"},
        {R"(<param name="A"><dest name="X"/></param>)",
         "Attribute (dest_slot) required not defined"},
        {R"(<block name="B"/>)", "Attribute (nbblock) required not defined"},
        {R"(<block name="B" nbblock="x"/>)", "invalid stoul argument"},
        {R"(<block name="B" nbblock="100000"/>)", "more than the limit of 256"},
        {R"(<param name="A" dest_slot="up"><dest name="X"/></param>)", "invalid stoi argument"},
        {R"(<param name="A" dest_slot="any"><dest/></param>)",
         "Attribute (name) required not defined"},
        {R"(<param name="A" dest_slot="any"><dest name="X"><layout name="Q"/></dest></param>)",
         "Attribute (param) required not defined"},
        {R"(<param name="A" dest_slot="any"><dest name="X"><for from="1"/></dest></param>)",
         "[XML] Mapping : For Node bad formed (from and to are mandatory)"},
        {R"(<param name="A" dest_slot="any"><dest name="X"><for from="0" to="99999999"/></dest></param>)",
         "exceeds the limit of 4096 iterations"},
        {R"(<param name="A" dest_slot="any"><dest name="X"><for from="0" to="1" idx2="IDX 3"><condition if="1" param="P"/></for></dest></param>)",
         "Unknown character or missing operator"},
        {R"(<param name="A" dest_slot="any"><dest name="X"><condition if="P" value="abc" param="Q"/></dest></param>)",
         "invalid stof argument"},
        {R"(<param name="A" dest_slot="any"><dest name="X"/><dest name="Y" env_step1="0"/></param>)",
         "[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping"},
        {R"(<param name="A" dest_slot="any"><instrument name="Nowhere"><dest name="X"/></instrument></param>)",
         "[XML] Mapping : bad instrument name found : Nowhere"},
        {R"(<param name="A" dest_slot="any"><instrument name="Quarrystone"/></param>)",
         "[XML] Mapping : instrument Quarrystone not found."},
        {R"(<param name="A" dest_slot="any"><slot id="99"><dest name="X"/></slot></param>)",
         "is not below the limit of 16"},
        {R"(<param name="A" dest_slot="any"><dest name="X"><layout name="Unknown pad" param="Y"/></dest></param>)",
         "Midi Controller name Unknown pad used in mapping.pref.xml not existing in "
         "controllers.pref.xml"},
        {R"(<param name="A" dest_slot="any"><dest name="X" selectable="maybe"/></param>)",
         "[XML] Error on parse mapping file"},
    };
    for (const Row& row : rows)
    {
        // Each row gets a new manager, so that families read for an earlier row cannot affect the
        // result.
        MappingTestRig rig(std::string("<rootnode>") + row.mBody + "</rootnode>");
        EXPECT_FALSE(rig.mMgr->LoadConfig()) << row.mBody;
        EXPECT_TRUE(Logged(row.mLogged)) << row.mBody;
    }
    // Malformed XML and a file without a root node.
    for (const char* text : {"<rootnode><param", "<other/>"})
    {
        // These texts go in whole, because the wrapper used for the rows above would supply the
        // root node that one of them leaves out.
        MappingTestRig rig(text);
        EXPECT_FALSE(rig.mMgr->LoadConfig()) << text;
        EXPECT_TRUE(Logged("[XML] Error on parse mapping file")) << text;
    }
}

TEST_F(MappingPreferencesTest, ReadersKeepTheirEdgeRules)
{
    struct Row
    {
        const char* mBody;
        // Conditions kept on the first destination. The last row expects 0: its condition names a
        // parameter to test but gives no value, so it is dropped, whereas an "if" of "1" needs no
        // value.
        size_t mConditions;
        size_t mDestinations;
    };
    // Steps 1 and 3 without 2 give one step; an "if" of "1" on the dest is a first condition;
    // "and2" without "and_if" keeps no second test; a "for" from 5 to 2 yields nothing;
    // discrete destinations before continuous ones load.
    const Row rows[] = {
        {R"(<dest name="X" env_step1="0" env_step3="1"/>)", 0, 1},
        {R"(<dest name="X" if="1" param="Y"/>)", 1, 1},
        {R"(<dest name="X"><condition if="P" value="0.5" param="Q" and2_if="R" and2_value="1"/></dest>)",
         1, 1},
        {R"(<dest name="X"><for from="5" to="2"><condition if="1" param="Y"/></for></dest>)", 0, 1},
        {R"(<dest name="X" env_step1="0"/><dest name="Y"/>)", 0, 2},
        {R"(<dest name="X"><condition if="P" param="Q"/></dest>)", 0, 1},
    };
    for (const Row& row : rows)
    {
        // Destinations placed directly under the param node land on page 0, which is why the
        // checks read mPages[0].
        MappingTestRig rig(std::string("<rootnode><param name=\"A\" dest_slot=\"any\">") +
                           row.mBody + "</param></rootnode>");
        ASSERT_TRUE(rig.mMgr->LoadConfig()) << row.mBody;
        const MappingFamilyDefinition* family = Find(*rig.mMgr, "A");
        ASSERT_NE(family, nullptr);
        ASSERT_EQ(family->mPages[0].size(), row.mDestinations) << row.mBody;
        EXPECT_EQ(family->mPages[0][0].mConditions.size(), row.mConditions) << row.mBody;
        // Two rows come here. The one with and2_if="R" is the telling case, since its second test
        // must be dropped for want of an and_if.
        if (row.mConditions == 1)
        {
            EXPECT_TRUE(family->mPages[0][0].mConditions[0].mAnd2If.empty()) << row.mBody;
        }
    }
    // IDX2 has to be replaced before IDX. The other order would turn a_IDX2_IDX into a_32_3,
    // because IDX also matches the start of IDX2.
    EXPECT_EQ(ParamMappingInstrumentData::SubstituteIndexes("a_IDX2_IDX", 3, 7), "a_7_3");
}
} // namespace Talvesk::Test
