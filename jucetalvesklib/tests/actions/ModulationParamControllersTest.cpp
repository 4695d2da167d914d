#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/actions/ModulationMatrixParamController.h"
#include "jucetalvesklib/src/actions/ModulationSlotsParamController.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using ActionTest::ErrorOf;

UI::ParamRoleDescription Declared(std::vector<std::string> inTitles, std::vector<int32_t> inIds)
{
    UI::ParamRoleDescription description;
    description.mTitles = std::move(inTitles);
    description.mIds = std::move(inIds);
    return description;
}

// Slot 0 of three destinations without on/off parameters: amount and source choice each.
UI::ParamRoleDescription ThreeDestinations()
{
    return Declared({"dest0-amount-first", "dest0-src-first", "dest1-amount-first", "dest1-src-first",
                     "dest2-amount-first", "dest2-src-first"},
                    {100, 200, 110, 210, 120, 220});
}

// The same with the four sources' on/off parameters and the slots' on/off parameters.
UI::ParamRoleDescription ThirteenIds()
{
    return Declared({"src0-activated", "src1-activated", "src2-activated", "src3-activated",
                     "dest0-amount-first", "dest0-src-first", "dest0-activated-first",
                     "dest1-amount-first", "dest1-src-first", "dest1-activated-first",
                     "dest2-amount-first", "dest2-src-first", "dest2-activated-first"},
                    {10, 11, 12, 13, 100, 200, 300, 110, 210, 310, 120, 220, 320});
}

class ModulationSlots : public ModulationSlotsParamController
{
public:
    using ModulationSlotsParamController::ModulationSlotsParamController;
    void UpdateViewFromModel(int32_t) override {}
    const std::vector<int32_t>& Table() const { return ParamList::mIds; }
};

class Matrix : public ModulationMatrixParamController
{
public:
    using ModulationMatrixParamController::ModulationMatrixParamController;
    void OnPresetLoadingChanged(bool inLoading) override { mLoading.push_back(inLoading); }
    std::vector<bool> mLoading;
};
} // namespace

TEST(ModulationSlotsLayout, RoleNamesJoinLiteralPiecesAndPlainNumbers)
{
    EXPECT_EQ(ModulationSlotsParamController::SourceActivationRole(2), "src2-activated");
    EXPECT_EQ(ModulationSlotsParamController::SlotRole(0, 0, 0), "dest0-amount-first");
    EXPECT_EQ(ModulationSlotsParamController::SlotRole(4, 0, 1), "dest4-src-first");
    EXPECT_EQ(ModulationSlotsParamController::SlotRole(11, 0, 2), "dest11-activated-first");
    EXPECT_EQ(ModulationSlotsParamController::SlotRole(1, 3, 1), "dest1-INTERNAL-src-3");
    EXPECT_EQ(ModulationSlotsParamController::SlotRole(2, 10, 0), "dest2-INTERNAL-amount-10");
    EXPECT_EQ(ModulationSlotsParamController::SlotRole(0, 1, 2), "dest0-INTERNAL-bypass-1");
}

TEST(ModulationSlotsLayout, SixIdsGiveTwoSlotsOfThreeDestinationsWithDerivedIds)
{
    ActionTest::Generator generator;
    ModulationSlots slots(&generator, nullptr, ThreeDestinations(), 3, 4, 2);
    EXPECT_FALSE(slots.HasActivation());
    const std::vector<int32_t> expected = {100, 200, 110, 210, 120, 220,
                                           101, 201, 111, 211, 121, 221};
    EXPECT_EQ(slots.Table(), expected);
    EXPECT_EQ(slots.AmountId(1, 2), 121);
    EXPECT_EQ(slots.SourceChoiceId(1, 0), 201);
    EXPECT_EQ(slots.ActivationId(0, 0), -1);
    EXPECT_EQ(slots.SourceActivationId(0), -1);
    // Outside the layout.
    EXPECT_EQ(slots.AmountId(2, 0), -1);
    EXPECT_EQ(slots.AmountId(0, 3), -1);
}

TEST(ModulationSlotsLayout, ThirteenIdsDeclareTheOnOffParameters)
{
    ActionTest::Generator generator;
    ModulationSlots slots(&generator, nullptr, ThirteenIds(), 3, 4, 2);
    ASSERT_TRUE(slots.HasActivation());
    ASSERT_EQ(slots.Table().size(), 22u);
    for (uint32_t source = 0; source < 4; ++source)
        EXPECT_EQ(slots.SourceActivationId(source), 10 + static_cast<int32_t>(source));
    // Slot s of destination j starts at 4 + 3 x (3 s + j).
    const struct
    {
        uint32_t mSlot, mDest;
        size_t mPosition;
        int32_t mAmount, mSource, mOnOff;
    } cases[] = {{0, 0, 4, 100, 200, 300},  {0, 2, 10, 120, 220, 320}, {1, 0, 13, 101, 201, 301},
                 {1, 1, 16, 111, 211, 311}, {1, 2, 19, 121, 221, 321}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mPosition);
        EXPECT_EQ(slots.SlotPosition(c.mSlot, c.mDest, 0), c.mPosition);
        EXPECT_EQ(slots.Table()[c.mPosition], c.mAmount);
        EXPECT_EQ(slots.AmountId(c.mSlot, c.mDest), c.mAmount);
        EXPECT_EQ(slots.SourceChoiceId(c.mSlot, c.mDest), c.mSource);
        EXPECT_EQ(slots.ActivationId(c.mSlot, c.mDest), c.mOnOff);
    }
}

TEST(ModulationSlotsLayout, OneSlotDerivesNothing)
{
    ActionTest::Generator generator;
    ModulationSlots slots(&generator, nullptr, ThreeDestinations(), 3, 4, 1);
    EXPECT_EQ(slots.Table().size(), 6u);
}

TEST(ModulationSlotsLayout, WrongCountsAndMissingRolesAreRefused)
{
    ActionTest::Generator generator;
    UI::ParamRoleDescription seven = ThreeDestinations();
    seven.mTitles.push_back("src0-activated");
    seven.mIds.push_back(9);
    EXPECT_EQ(
        ErrorOf([&] { ModulationSlots slots(&generator, nullptr, std::move(seven), 3, 4, 2); }),
        "[ModulationSlotsParamController] Must declare 6 or  13 param ids");

    // Six ids, but one title names no role of the layout.
    UI::ParamRoleDescription unknown = ThreeDestinations();
    unknown.mTitles[5] = "dest3-src-first";
    EXPECT_NE(
        ErrorOf([&] { ModulationSlots slots(&generator, nullptr, std::move(unknown), 3, 4, 2); })
            .find("unsupported parameter dest3-src-first"),
        std::string::npos);

    // Six ids with one slot-0 role given twice leaves another undeclared.
    UI::ParamRoleDescription twice = ThreeDestinations();
    twice.mTitles[5] = "dest2-amount-first";
    EXPECT_NE(
        ErrorOf([&] { ModulationSlots slots(&generator, nullptr, std::move(twice), 3, 4, 2); })
            .find("Missing required parameter"),
        std::string::npos);
}

TEST(ModulationMatrixLayout, CellIdsAndTheirRangeChecks)
{
    ::Talvesk::Test::LogCapture log("param error\n");
    ActionTest::Generator generator;
    Matrix matrix(&generator, nullptr, Declared({"first-amount"}, {100}));
    matrix.SetCounts(4, 8);
    EXPECT_EQ(matrix.GetCellParamId(100, 3, 2), 119);
    EXPECT_EQ(matrix.GetCellParamId(100, 7, 3), 131);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(matrix.GetCellParamId(-1, 3, 2), -1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(matrix.GetCellParamId(100, 8, 0), -1);
    EXPECT_EQ(log.Matching("ModulationMatrixParamController: out of range src index.").size(), 1u);
    EXPECT_EQ(matrix.GetCellParamId(100, 0, 4), -1);
    EXPECT_EQ(log.Matching("ModulationMatrixParamController: out of range dest index.").size(), 1u);
}

TEST(ModulationMatrixLayout, OnlyThePresetLoadingRoleReachesItsHook)
{
    ActionTest::Generator generator;
    generator.mValues[7] = 0.75f;
    Matrix matrix(&generator, nullptr,
                  Declared({"first-amount", "preset-loading"}, {100, 7}));
    EXPECT_EQ(matrix.RoleId(ModulationMatrixParamController::kPresetLoading), 7);
    matrix.UpdateViewFromModel(100);
    EXPECT_TRUE(matrix.mLoading.empty());
    matrix.UpdateViewFromModel(7);
    generator.Latest(7).mValue = 0.5f;
    matrix.UpdateViewFromModel(7);
    EXPECT_EQ(matrix.mLoading, (std::vector<bool>{true, false}));

    Matrix without(&generator, nullptr, Declared({"first-amount"}, {100}));
    without.UpdateViewFromModel(-1);
    EXPECT_TRUE(without.mLoading.empty());
}
} // namespace Talvesk::JuceTalveskLib
