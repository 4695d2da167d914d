// The macros and the mapping manager's state as the shipped description declares them, read by
// the description reader itself.
#include "kelvane/tests/controller/FreshDescriptionRead.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
using WrapperLib::InstrumentParamDesc;
using WrapperLib::InstrumentParamDescArray;
using WrapperLib::ParameterDescriptor;
using WrapperLib::ProcessorDescriptors;

// The same id goes to the reader and to the table lookup in SetUp, so the table under test is the
// one that read has filled.
constexpr uint32_t kKelvaneMacroDescriptionKelvaneId = 68;
// Top bit of a parameter id: the macro knobs must have it clear, the mapping manager's own
// parameters must have it set.
constexpr uint32_t kInternalBit = 0x80000000u;

class KelvaneMacroDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both registries are reached through static calls and outlive a fixture object, so they
        // are dropped before the read as well as after the test. Otherwise descriptors left by
        // another test in the process could be mistaken for this read's result.
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
        FreshDescriptionRead loader(kKelvaneMacroDescriptionKelvaneId, true, {"Generic MIDI Controller"});
        ASSERT_EQ(loader.Read(std::string(BuildPaths::kKelvaneBundle) +
                                  "/Contents/Resources/kelvane_vst3.xml",
                              "host"),
                  1);
        // The pointer leads into the array's own table and is good only until TearDown kills the
        // array. If the read above fails, the assertion leaves SetUp early, the pointer stays null
        // and the test body is not run.
        mTable = &InstrumentParamDescArray::Get().GetInstrumentParamDesc(kKelvaneMacroDescriptionKelvaneId);
    }
    void TearDown() override
    {
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
    }

    // The id of a parameter that must exist (0xffffffff when missing, after a failure).
    uint32_t Id(const std::string& inName) const
    {
        const auto [id, found] = mTable->GetParamIdFromName(inName);
        // An ASSERT can't be used in a function that returns a value, so a missing name is
        // recorded here and the caller goes on with the sentinel id. The sentinel has the internal
        // bit set, so it also fails the host-visible check on a macro.
        EXPECT_TRUE(found) << inName;
        return found ? id : 0xffffffffu;
    }
    const ParameterDescriptor& Descriptor(const std::string& inName) const
    {
        return mTable->GetDescriptor(Id(inName));
    }

    // A member, so it exists before SetUp runs and has the lines logged during the read; a capture
    // opened in a test body would come too late for them.
    TestSupport::LogCapture mLog;
    const InstrumentParamDesc* mTable = nullptr;
};

// The default value as raw bytes. The explicit size keeps zero bytes inside the value, and a null
// data pointer becomes an empty string.
std::string Bytes(const ParameterDescriptor& inDescriptor)
{
    const void* data = nullptr;
    uint32_t size = 0;
    inDescriptor.mDefaultValue.GetData(data, size);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}
} // namespace

TEST_F(KelvaneMacroDescriptionTest, ReadsWithoutErrorsOrUselessFlags)
{
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(mLog.Matching("[XML]").empty()) << mLog.Matching("[XML]").front();
    EXPECT_TRUE(mLog.Matching("Useless parameters").empty())
        << mLog.Matching("Useless parameters").front();
}

TEST_F(KelvaneMacroDescriptionTest, FourAutomatableMacrosWithNamedFamilies)
{
    const char* defaultNames[] = {"Brightness", "Timbre", "Time", "Movement"};
    // The first host parameter that is not automatable: every macro comes before it.
    uint32_t firstFixed = 0;
    // Counts the leading parameters whose flag bit 0 is set: flags 1, 1, 0, 1 give 2, since the
    // loop stops at the first clear bit. If none is clear, the count is the length of the list.
    // The comparison with a macro's id below relies on host ids being positions in this list.
    for (const ParameterDescriptor& descriptor : mTable->GetVstParamDescriptors())
    {
        if ((descriptor.mHostFlags & 1u) == 0)
            break;
        ++firstFixed;
    }
    for (int m = 1; m <= 4; ++m)
    {
        SCOPED_TRACE(m);
        // For m = 2 the knob is "__Macro2" while its slots start with "Macro2_", as in
        // "Macro2_Mapped1".
        const std::string macro = "__Macro" + std::to_string(m);
        const std::string stem = "Macro" + std::to_string(m) + "_";
        const uint32_t macroId = Id(macro);
        EXPECT_EQ(macroId & kInternalBit, 0u) << "host-visible";
        EXPECT_LT(macroId, firstFixed) << "inside the automatable run";
        const ParameterDescriptor& knob = mTable->GetDescriptor(macroId);
        EXPECT_EQ(knob.mHostFlags & 1u, 1u);
        EXPECT_NE(knob.mMappingFlags & WrapperLib::kMappingMappable, 0u);
        EXPECT_EQ(knob.mMappingParam, stem + "Mapped1");
        // The count drives the loop below, so it is asserted first; a wild value would otherwise
        // run through that many missing names.
        ASSERT_GE(knob.mNbMapping, 2u);
        ASSERT_LE(knob.mNbMapping, 36u);

        const ParameterDescriptor& name = Descriptor(macro + "_Name");
        EXPECT_NE(name.mMappingFlags & WrapperLib::kMappingIsMacroNameParam, 0u);
        // Compares the full length, so a terminating zero stored with the default would make this
        // fail.
        EXPECT_EQ(Bytes(name), defaultNames[m - 1]);

        for (uint64_t i = 1; i <= knob.mNbMapping; ++i)
        {
            SCOPED_TRACE(i);
            const std::string n = std::to_string(i);
            const ParameterDescriptor& mapped = Descriptor(stem + "Mapped" + n);
            EXPECT_NE(mapped.mMappingFlags & WrapperLib::kMappingIsMappingParam, 0u);
            // Four 0xff bytes are the 32-bit value 0xffffffff, the same in either byte order.
            EXPECT_EQ(Bytes(mapped), std::string(4, '\xff')) << "no destination";
            EXPECT_TRUE(mapped.HasFlag(WrapperLib::kParamSavedInState) &&
                        mapped.HasFlag(WrapperLib::kParamSavedInPreset));

            // Names are relative to the stem: for macro 1 and slot 3 the last entry is
            // "Macro1_Env3_LastActivePointIndex".
            const struct
            {
                std::string mName;
                uint32_t mRole;
            } companions[] = {
                {"Amount" + n, WrapperLib::kMappingIsAmountParam},
                {"MinValue" + n, WrapperLib::kMappingIsMinValueParam},
                {"MaxValue" + n, WrapperLib::kMappingIsMaxValueParam},
                {"BaseValue" + n, WrapperLib::kMappingIsBaseValueParam},
                {"TotalValue" + n, WrapperLib::kMappingIsTotalValueParam},
                {"Env" + n + "_LastActivePointIndex", WrapperLib::kMappingIsAmountEnvParam},
            };
            for (const auto& companion : companions)
            {
                const ParameterDescriptor& d = Descriptor(stem + companion.mName);
                // Equality, not a bit test as for the mapped slot: the role must be the only
                // mapping flag set. The index counts from zero, so the companions of "Mapped1"
                // carry 0.
                EXPECT_EQ(d.mMappingFlags, companion.mRole) << companion.mName;
                EXPECT_EQ(d.mMappableParam, macro) << companion.mName;
                EXPECT_EQ(d.mMappingIndex, static_cast<int32_t>(i - 1)) << companion.mName;
            }
            // A curve: its point count is the item count of the envelope parameter, whose
            // points follow it, all x first, then all y.
            const std::string env = stem + "Env" + n + "_";
            const uint32_t envId = Id(env + "LastActivePointIndex");
            const size_t points = mTable->GetDescriptor(envId).GetItemList().GetItemCount();
            ASSERT_GE(points, 2u);
            ASSERT_LE(points, 32u);
            for (size_t j = 1; j <= points; ++j)
            {
                // With 4 points and an envelope id of 100, x takes ids 101 to 104 and y takes 105
                // to 108. A parameter declared in between would shift the ids and fail here.
                EXPECT_EQ(Id(env + "PointX" + std::to_string(j)), envId + j);
                EXPECT_EQ(Id(env + "PointY" + std::to_string(j)), envId + points + j);
                EXPECT_EQ(Descriptor(env + "PointY" + std::to_string(j)).mMappingFlags,
                          WrapperLib::kMappingIsAmountEnvParam);
            }
        }
        // One slot past the count must not exist, which makes the declared count exact and not
        // just a lower bound. The table is asked directly because Id() would record the expected
        // miss as a failure.
        EXPECT_FALSE(
            mTable->GetParamIdFromName(stem + "Mapped" + std::to_string(knob.mNbMapping + 1))
                .second);
    }
}

TEST_F(KelvaneMacroDescriptionTest, MappingManagerStateIsDeclaredAndNotSaved)
{
    const ParameterDescriptor& edited = Descriptor("Macro Edited");
    EXPECT_EQ(edited.GetItemList().GetItemCount(), 4u) << "one step per macro";
    EXPECT_EQ(Descriptor("MacroAssignedParamIdChanged").mDefaultValue.GetSize(), 8u);
    // -1 is exactly representable as a float, so plain equality is enough.
    EXPECT_EQ(Descriptor("CurrentMapAssignTargetParamId").mDefaultValue.GetFloat(), -1.f);
    for (const char* name :
         {"Macro Edited", "MapAssignModeOn", "MapControllerTab", "CurrentMapAssignTargetParamId",
          "MacroAssignedParamIdChanged", "MidiEvent"})
    {
        const uint32_t id = Id(name);
        // The sentinel for a missing name would pass this bit test; the failure for it comes from
        // Id().
        EXPECT_NE(id & kInternalBit, 0u) << name;
        const ParameterDescriptor& d = mTable->GetDescriptor(id);
        EXPECT_FALSE(d.HasFlag(WrapperLib::kParamSavedInState)) << name;
        EXPECT_FALSE(d.HasFlag(WrapperLib::kParamSavedInPreset)) << name;
        EXPECT_TRUE(d.HasFlag(WrapperLib::kParamNotSetModified)) << name;
    }
}
} // namespace Talvesk::Kelvane
