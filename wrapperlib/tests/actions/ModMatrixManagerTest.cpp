/*
 * Checks how a modulation matrix turns source selectors, destination selectors and grid cells into
 * engine amounts, one per source and destination pair. The behaviour tests put a matrix of two
 * rows and one column on a fake controller, change selectors and cells as parameters, and read the
 * amounts back from that controller. The source number sent with a change matters: with 3 the
 * amounts follow at once, with 4 they wait for a preset event. In the values expected here, an
 * amount is 0.5 plus half the sum of the cells selecting its pair, held at 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ModMatrixManager.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

constexpr uint32_t kFirstAmount = 100; // engine amount of (s, d) = 100 + 2 d + s
constexpr uint32_t kRowSource = 200;
constexpr uint32_t kColumnDestination = 300;
constexpr uint32_t kCell = 400;
constexpr float kSource0 = 0.5f;      // k = int(3 x) = 1: source 0
constexpr float kDestination1 = 0.8f; // k = 2: destination 1
constexpr float kNone = 0.1f;         // k = 0: no selection

// Two source selectors (200 and 201), one destination selector (300) and two cells (400 and 401),
// one per row. The engine side is two sources by two destinations, hence the four amounts 100 to
// 103.
constexpr const char* kMatrix =
    R"(<modmatrixmanager nb-rows="2" nb-cols="1" engine-src="2" engine-dest="2">
    <first_amount param="Amount"/><first_gui_src param="Src"/><first_gui_dest param="Dest"/>
    <gui_amounts param="Cell" nb_amounts="2"/></modmatrixmanager>)";

class ModMatrixManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (uint32_t id = kFirstAmount; id < kFirstAmount + 4; ++id)
        {
            ParameterDescriptor amount;
            amount.mName = "Amount" + std::to_string(id);
            // Creation refuses engine amounts that are saved in presets. The last creation error
            // case trips that check by naming Cell, which was added through AddFloatParam, as the
            // first amount.
            amount.mFlags = 0;
            amount.mDefaultValue = ParamValue(0.f);
            mController.AddParam(id, amount);
        }
        for (uint32_t id : {kRowSource, kRowSource + 1, kColumnDestination, kCell, kCell + 1})
            mController.AddFloatParam(id, 0.f);
    }

    // The caller owns the result. The XML document is a local that ends with this call, so a
    // manager works on without it.
    ModMatrixManager* Create(const std::string& inXml)
    {
        ActionXml xml(inXml);
        return ModMatrixManager::Create(xml.Root(),
                                        ::Talvesk::Test::MapResolver({{"Amount", kFirstAmount},
                                                                      {"Src", kRowSource},
                                                                      {"Dest", kColumnDestination},
                                                                      {"Cell", kCell}}),
                                        &mController, nullptr);
    }

    // Source 3 plays the user edit, which the matrix answers immediately; the preset test passes 4
    // instead.
    void Set(uint32_t inId, float inValue, uint32_t inSource = 3)
    {
        mController.SetParamValue(inSource, inId, ParamValue(inValue));
    }
    float Amount(uint32_t inSource, uint32_t inDestination)
    {
        return mController.GetParamFloatValue(kFirstAmount + 2 * inDestination + inSource);
    }

    ::Talvesk::Test::FakeActionController mController;
};

TEST_F(ModMatrixManagerTest, EngineAmountIsTheSumOfTheCells)
{
    // As a local of the test body, the manager is destroyed before the fixture's controller, whose
    // address it was given.
    std::unique_ptr<ModMatrixManager> matrix(Create(kMatrix));
    EXPECT_EQ(matrix->GetEngineAmountParamId(1, 1), kFirstAmount + 3);
    Set(kRowSource, kSource0);
    Set(kRowSource + 1, kSource0);
    Set(kColumnDestination, kDestination1);
    Set(kCell, 0.4f);
    Set(kCell + 1, 0.3f);
    // Both rows select source 0 and the column selects destination 1, so the amount is 0.5 + (0.4
    // + 0.3) / 2 = 0.85.
    EXPECT_FLOAT_EQ(Amount(0, 1), 0.85f);
    Set(kCell, 0.8f);
    Set(kCell + 1, 0.9f);
    // Unclamped, this would be 0.5 + (0.8 + 0.9) / 2 = 1.35.
    EXPECT_FLOAT_EQ(Amount(0, 1), 1.f) << "clamped";
    for (const auto& write : FloatWrites(mController))
    {
        // The log also holds the test's own selector and cell writes, which carry source 3, so the
        // check is limited to the four engine amounts.
        if (write.mId >= kFirstAmount && write.mId < kFirstAmount + 4)
        {
            EXPECT_EQ(write.mSource, 2u);
        }
    }

    // One row leaves: the other still selects source 0, so the pair is recomputed from it.
    Set(kRowSource, kNone);
    // Row 1 alone gives 0.5 + 0.9 / 2. Taking the leaving row's 0.4 off the clamped 1 would give
    // 0.6 instead, which is why a fresh sum is needed.
    EXPECT_FLOAT_EQ(Amount(0, 1), 0.95f);
    // The last row leaves: the old pair returns to its neutral 0.5.
    Set(kRowSource + 1, kNone);
    EXPECT_FLOAT_EQ(Amount(0, 1), 0.5f);
    // Value 1.0 selects the last source.
    Set(kRowSource, 1.f);
    // int(3 x 1.0) is 3, one past the last selection, and has to be held at 2. Row 0 still has
    // cell value 0.8, so the result is 0.5 + 0.4.
    EXPECT_FLOAT_EQ(Amount(1, 1), 0.9f);
}

TEST_F(ModMatrixManagerTest, NonUserChangesWaitForTheCurrentPresetEvent)
{
    std::unique_ptr<ModMatrixManager> matrix(Create(kMatrix));
    Set(kRowSource, kSource0, 4);
    Set(kColumnDestination, kDestination1, 4);
    Set(kCell, 0.4f, 4);
    // Plants a stale amount on pair (0, 0), which no row selects, so that the reset below has
    // something to undo.
    Set(kFirstAmount, 0.2f, 4);
    EXPECT_FLOAT_EQ(Amount(0, 1), 0.f) << "preset loads are ignored";
    mController.GetFakePresetManager().SendEvent(1);
    EXPECT_FLOAT_EQ(Amount(0, 0), 0.5f) << "reset";
    // Row 1 has no source selected, so row 0's cell counts alone: 0.5 + 0.4 / 2.
    EXPECT_FLOAT_EQ(Amount(0, 1), 0.7f) << "recomputed";
}

TEST_F(ModMatrixManagerTest, CreationErrors)
{
    const struct
    {
        std::string mXml;
        const char* mError;
    } cases[] = {
        {R"(<m nb-rows="1" nb-cols="1" engine-src="1"/>)",
         "Attribute (engine-dest) required not defined"},
        {R"(<m nb-rows="1" nb-cols="1" engine-src="1" engine-dest="1"><first_gui_src param="Src"/></m>)",
         "[ModMatrixManager] node first_amount missing"},
        {R"(<m nb-rows="1" nb-cols="1" engine-src="1" engine-dest="1"><first_amount param="Amount"/><first_gui_src param="Src"/><first_gui_dest param="Dest"/></m>)",
         "[ModMatrixManager] must declare at least one gui_amounts node"},
        // Two runs of one cell each: the second starts two rows further, outside the grid.
        {R"(<m nb-rows="2" nb-cols="1" engine-src="2" engine-dest="2"><first_amount param="Amount"/><first_gui_src param="Src"/><first_gui_dest param="Dest"/>
            <gui_amounts param="Cell" nb_amounts="1"/><gui_amounts param="Cell" nb_amounts="1"/></m>)",
         "[ModMatrixManager] gui_amounts run leaves the grid at row 2, column 0"},
        {R"(<m nb-rows="2" nb-cols="1" engine-src="2" engine-dest="2"><first_amount param="Cell"/><first_gui_src param="Src"/><first_gui_dest param="Dest"/>
            <gui_amounts param="Cell" nb_amounts="2"/></m>)",
         "[ModMatrixManager] engine amounts parameter must not be saved in preset. Use "
         "notsedmodified=1"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mXml);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mXml); }, testCase.mError);
    }
    EXPECT_FALSE(mController.GetFakePresetManager().HasListener(nullptr));
}
} // namespace
} // namespace Talvesk::WrapperLib
