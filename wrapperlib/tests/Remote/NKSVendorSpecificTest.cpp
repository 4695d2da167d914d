// The NKS host notifier's notifications and its answers to the host's property calls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "wrapperlib/src/Remote/NKSHostNotifier.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Records each notification and gives an answer the test can choose, so both directions of the
// exchange can be checked.
struct VendorHost : NKSHostNotifier::IHost
{
    void SetKeyColour(uint8_t, int32_t) override {}
    void NoteEvent(uint8_t, bool) override {}
    bool VendorNotify(int32_t inIndex, int64_t inSize, void* inData) override
    {
        // The payload is copied during the call, so the later comparison does not depend on how
        // long the notifier keeps it.
        const auto* bytes = static_cast<const uint8_t*>(inData);
        mCalls.push_back({inIndex, std::vector<uint8_t>(bytes, bytes + inSize)});
        return mAnswer;
    }
    struct Call
    {
        int32_t mIndex;
        std::vector<uint8_t> mBytes;
        // Needed to compare the recorded calls with the expected list as whole vectors.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> mCalls;
    bool mAnswer = true;
};

TEST(NKSVendorSpecific, NotificationsCarryCodeAndPayload)
{
    NKSHostNotifier notifier;
    EXPECT_FALSE(notifier.NotifyKeyColor(60, 6)) << "no host: dropped";
    VendorHost host;
    notifier.SetHost(&host);
    EXPECT_TRUE(notifier.NotifyKeyColor(60, 6));
    EXPECT_TRUE(notifier.NotifyPair(1, 2));
    EXPECT_TRUE(notifier.NotifyByte(9));
    host.mAnswer = false;
    // False means either that there is no host or that the host refused. The recorded calls tell
    // them apart: this one was delivered.
    EXPECT_FALSE(notifier.NotifyKeyColor(61, 1)) << "the host's verdict";
    // Four calls are expected: the refused one is in the list, the one made before SetHost is not.
    // Each value of the payload takes one byte.
    const std::vector<VendorHost::Call> expected{{0x4B490014, {60, 6}},
                                                 {0x4B490013, {1, 2}},
                                                 {0x4B490016, {9}},
                                                 {0x4B490014, {61, 1}}};
    EXPECT_EQ(host.mCalls, expected);
}

TEST(NKSVendorSpecific, PropertyValuesAndDescriptions)
{
    // Returns the bytes written for a property, or an empty vector when it is not handled. The
    // 0xEE filling makes bytes that were left unwritten visible: a four-byte value written as one
    // byte would read 3, EE, EE, EE.
    const auto get = [](int32_t inProperty, size_t inSize) -> std::vector<uint8_t>
    {
        std::vector<uint8_t> buffer(16, 0xEE);
        const int32_t handled =
            NKSHostNotifier::HandleVendorSpecific(0x4E490000 + inProperty, 0, buffer.data());
        if (handled == 0)
            return {};
        buffer.resize(inSize);
        return buffer;
    };
    EXPECT_EQ(get(12, 4), (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(get(13, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(get(28, 1), (std::vector<uint8_t>{1}));
    EXPECT_EQ(get(32, 8), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(get(22, 1).empty()) << "described, but its value is not answered";
    EXPECT_TRUE(get(99, 1).empty());
    // This is property 12 again, which is answered when there is a buffer. Reading a value needs
    // one, whereas the description calls below return 1 even for null.
    EXPECT_EQ(NKSHostNotifier::HandleVendorSpecific(0x4E49000C, 0, nullptr), 0);

    struct Description
    {
        int32_t mProperty;
        int64_t mSize;
        uint8_t mSettable;
    };
    for (const Description d : {Description{12, 4, 0}, Description{13, 4, 1}, Description{22, 1, 0},
                                Description{28, 1, 0}, Description{32, 8, 1}})
    {
        // A description is nine bytes: the size of the value in the first eight, then a flag for
        // whether the host may set it.
        uint8_t record[9] = {};
        ASSERT_EQ(NKSHostNotifier::HandleVendorSpecific(0x4E690000 + d.mProperty, 0, record), 1);
        int64_t size = 0;
        // Copied out because a byte array need not be aligned for a 64-bit read.
        std::memcpy(&size, record, sizeof(size));
        EXPECT_EQ(size, d.mSize) << d.mProperty;
        EXPECT_EQ(record[8], d.mSettable) << d.mProperty;
        EXPECT_EQ(NKSHostNotifier::HandleVendorSpecific(0x4E690000 + d.mProperty, 0, nullptr), 1);
    }
    EXPECT_EQ(NKSHostNotifier::HandleVendorSpecific(0x4E690000 + 14, 0, nullptr), 0);
    // Property 12 is known, but the upper half of the code selects the kind of request, and this
    // one matches none.
    EXPECT_EQ(NKSHostNotifier::HandleVendorSpecific(0x12340000 + 12, 0, nullptr), 0);
}

TEST(NKSVendorSpecific, SettingsPrintWhatTheHostSet)
{
    struct SetCase
    {
        int32_t mProperty;
        intptr_t mValue;
        int64_t mData;
        bool mWithPointer;
        int32_t mHandled;
        std::string mPrinted;
    };
    // The value argument carries the data size and must equal the described one: property 13 takes
    // 4 and refuses 8, property 32 the reverse. Property 12 has the right size but is not
    // settable. A refused call prints nothing. The host version 123456789012 does not fit in 32
    // bits, so a truncated read would show.
    const SetCase cases[] = {
        {13, 4, 2, true, 1, "Set the plugin to compact view\n"},
        {13, 4, 1, true, 1, "Set the plugin to big view\n"},
        {13, 4, 7, true, 1, "Set the plugin to not embedded view\n"},
        {13, 8, 2, true, 0, ""},
        {13, 4, 2, false, 0, ""},
        {32, 8, 123456789012, true, 1, "Current host version is: 123456789012\n"},
        {32, 4, 1, true, 0, ""},
        {12, 4, 1, true, 0, ""},
    };
    for (const SetCase& c : cases)
    {
        // For a four-byte property only the first half of this variable is meant, which holds the
        // small value on a little-endian machine.
        int64_t data = c.mData;
        // Only one capture can be active at a time, so each round has to collect its output before
        // the next begins.
        testing::internal::CaptureStdout();
        const int32_t handled = NKSHostNotifier::HandleVendorSpecific(
            0x6E690000 + c.mProperty, c.mValue, c.mWithPointer ? &data : nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.mPrinted) << c.mProperty;
        EXPECT_EQ(handled, c.mHandled) << c.mProperty;
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
