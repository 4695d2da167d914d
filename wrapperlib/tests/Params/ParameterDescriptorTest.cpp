/*
 * Pins the state of a newly made parameter descriptor, the way copies share one list of value
 * names, and the extra changes that setting a flag makes. Flags are compared as literal bit
 * patterns, so a change in the default bits shows up here in several tests. The last test covers
 * the conversion of a normalized value into the index of a discrete item.
 */
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Copies the default value's content whatever its kind, so a default made of data can be compared
// byte by byte.
std::vector<uint8_t> DefaultBytes(const ParameterDescriptor& inDescriptor)
{
    const uint8_t* bytes = inDescriptor.mDefaultValue.GetBytes();
    return {bytes, bytes + inDescriptor.mDefaultValue.GetSize()};
}

TEST(ParameterDescriptorTest, FreshDescriptorHoldsEveryDefault)
{
    const ParameterDescriptor d;
    EXPECT_TRUE(d.mDefaultValue.IsFloat());
    EXPECT_EQ(d.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_EQ(d.mResetValue, 0.5f);
    EXPECT_FALSE(d.mResetable);
    EXPECT_EQ(d.mHostFlags, 1u);
    EXPECT_EQ(d.mFlags, 0x10003u);
    EXPECT_EQ(d.mMappingFlags, 0u);
    EXPECT_EQ(d.mNbMapping, 1u);
    EXPECT_EQ(d.mRpnScaleFactor, 1.f);
    for (const int32_t id : {d.mMappedSlot, d.mMappingIndex, d.mReverseLinkParamId, d.mSingleId,
                             d.mStreamIndex, d.mProcessorId, d.mEngineParamId})
        EXPECT_EQ(id, -1);
    EXPECT_FALSE(d.mSecondEngineParamId.has_value());
    EXPECT_EQ(d.mTarget, 0);
    EXPECT_FALSE(d.mIsDiscrete || d.mIsMidiChannelParam || d.mEngineListener ||
                 d.mCanLoseMessageFromProcessor || d.mIsStream || d.mSendToPreproDuringTransition ||
                 d.mTriggerTransition || d.mUpdatePresetChangeFromEngine);
    EXPECT_TRUE(d.mName.empty() && d.mDisplayName.empty() && d.mUnit.empty() &&
                d.mProcessorParamName.empty() && d.mMappingParam.empty());
    EXPECT_TRUE(d.mVersionedInfos.empty());
    // No list is attached, yet GetItemList still returns a reference. The address checks prove
    // that it is one shared empty list and not a new one for each descriptor.
    EXPECT_EQ(d.mItemList, nullptr);
    EXPECT_EQ(d.GetItemList().GetItemCount(), 0u);
    EXPECT_EQ(&d.GetItemList(), &ParamItemList::GetEmpty());
    // Without value names a descriptor reports zero names through the shared empty lists.
    EXPECT_EQ(&d.GetItemList().mNames, &kNoValueNames);
    EXPECT_EQ(&d.GetItemList().mEngineValues, &kNoDiscreteValues);
    EXPECT_TRUE(kNoValueNames.empty());
    EXPECT_TRUE(kNoDiscreteValues.empty());
    // Linear 0..1, automatic precisions, not inverted.
    EXPECT_EQ(d.mMapping.GetMin(), 0.f);
    EXPECT_EQ(d.mMapping.GetMax(), 1.f);
    EXPECT_EQ(d.mMapping.GetPrecision(), -1);
    EXPECT_EQ(d.mMapping.GetFinePrecision(), -1);
    EXPECT_FALSE(d.mMapping.IsInverted());
    EXPECT_FLOAT_EQ(d.mMapping.ToValue(0.25f), 0.25f);
}

TEST(ParameterDescriptorTest, CopiesShareTheTablesItemList)
{
    InstrumentParamDesc table;
    auto original = std::make_unique<ParameterDescriptor>();
    // The list is created through the table and the descriptor only refers to it, so this
    // reference and the copies stay valid once the original is gone.
    ParamItemList& list = original->AttachNewItemList(table);
    list.mNames = {"Saw", "Square", "Noise"};
    EXPECT_TRUE(list.mAutomaticValues);
    {
        const ParameterDescriptor copy(*original);
        EXPECT_EQ(&copy.GetItemList(), &list);
    }
    const ParameterDescriptor second(*original);
    // Destroying the original, like the copy in the block above, must not take the list along;
    // second still reads it.
    original.reset();
    ASSERT_EQ(second.GetItemList().GetItemCount(), 3u);
    EXPECT_EQ(second.GetItemList().mNames[2], "Noise");
    // Steps are counted between items, so three names give two.
    EXPECT_EQ(second.GetItemList().GetStepCount(), 2);
}

TEST(ParameterDescriptorTest, FlagsCarryTheirSideEffects)
{
    struct Case
    {
        uint32_t flag;
        uint32_t expectedFlags;
    };
    // The first two rows lose the default bits 0x3 and keep 0x10000, so setting one flag can also
    // clear others; the remaining rows only add to 0x10003.
    const Case cases[] = {
        // "savedinpreffile": out of state and presets, does not mark the preset modified.
        {kParamSavedInPrefFile, 0x10000u | 0x4u | 0x8u},
        {kParamNotSetModified, 0x10000u | 0x8u},
        // "is_audio_sample_object" is also variable size.
        {kParamAudioSampleObject, 0x10003u | 0x40u | 0x200u},
        {kParamResetOnLoad, 0x10003u | 0x100u},
        {kParamIgnoreOnLoad, 0x10003u | 0x10u},
    };
    for (const Case& c : cases)
    {
        // A new descriptor for each row, so that the side effects of one flag do not mix with
        // those of the next.
        ParameterDescriptor d;
        d.SetFlag(c.flag);
        EXPECT_EQ(d.mFlags, c.expectedFlags) << std::hex << c.flag;
        EXPECT_TRUE(d.mDefaultValue.IsFloat());
    }

    ParameterDescriptor samplePath;
    samplePath.SetFlag(kParamAudioSamplePath);
    // The flag also replaces the float default by 260 zero bytes.
    EXPECT_EQ(DefaultBytes(samplePath), std::vector<uint8_t>(260, 0));

    ParameterDescriptor mappingParam;
    // Cleared first, because the default flags already contain 0x3 and would hide that the mapping
    // flag sets these bits itself.
    mappingParam.mFlags = 0;
    mappingParam.SetMappingFlag(kMappingIsMappingParam);
    EXPECT_EQ(mappingParam.mMappingFlags, 0x4u);
    EXPECT_EQ(mappingParam.mFlags, 0x3u);
    EXPECT_EQ(DefaultBytes(mappingParam), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    ParameterDescriptor amount;
    amount.SetMappingFlag(kMappingIsAmountParam);
    EXPECT_EQ(amount.mMappingFlags, 0x8u);
    EXPECT_TRUE(amount.mDefaultValue.IsFloat());

    ParameterDescriptor meter;
    meter.SetMeterValue();
    // Bit 0x1 of the default is gone, so the host flags are replaced and not added to.
    EXPECT_EQ(meter.mHostFlags, 0x802u);
    EXPECT_EQ(meter.mFlags, 0x10000u | 0x8u);
}

TEST(ParameterDescriptorTest, DiscreteIndexClampsBeforeConverting)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        size_t count;
        size_t expected;
    };
    const Case cases[] = {
        {0.f, 4, 0},   {0.24f, 4, 0}, {0.25f, 4, 1},  {0.5f, 4, 2}, {0.99f, 4, 3},
        {1.f, 4, 3},   {7.f, 4, 3},   {-0.5f, 4, 0},  {kNaN, 4, 0}, {kInf, 4, 3},
        {-kInf, 4, 0}, {1e30f, 4, 3}, {-1e30f, 4, 0}, {0.5f, 1, 0}, {0.5f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiscreteIndex(c.value, c.count), c.expected) << c.value << " of " << c.count;
}
} // namespace
} // namespace Talvesk::WrapperLib
