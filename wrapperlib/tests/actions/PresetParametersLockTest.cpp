/*
 * Checks that PresetParametersLock puts the user's values back after a preset load while its lock
 * parameter is on, and leaves the loaded values alone while it is off. The lock learns of edits
 * and loads through parameter changes in the fake controller, told apart by change source and the
 * preset manager's loading state. A test edits parameters, runs LoadPreset, then calls Restore,
 * whose result says whether anything had to be put back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;

constexpr uint32_t kPresetParametersLockLock = 0x80000000u | 1;
constexpr uint32_t kPresetParametersLockCutoff = 2;
constexpr uint32_t kDrive = 3;
// The same number as kLoad, but this is a parameter id and that a change source, so the two never
// meet.
constexpr uint32_t kSample = 4;
constexpr uint32_t kLoad = 4; // preset-load change source

class PresetParametersLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mController.AddFloatParam(kPresetParametersLockLock, 0.f);
        mController.AddFloatParam(kPresetParametersLockCutoff, 0.5f);
        mController.AddFloatParam(kDrive, 0.2f);
        mController.AddDataParam(kSample, 6);
        // The for element yields one param for each name, with n standing for Cutoff and then
        // Drive. Together with Sample that makes three lockable parameters.
        ActionXml xml(R"(<preset_parameters_lock lock="Lock">
            <for src="n" in="Cutoff,Drive"><param name="${n}"/></for><param name="Sample"/>
            </preset_parameters_lock>)");
        mShared.SetSyntaxVersion(2);
        mLock.reset(PresetParametersLock::Create(
            xml.Root(), "lock",
            ::Talvesk::Test::MapResolver(
                {{"Lock", kPresetParametersLockLock}, {"Cutoff", kPresetParametersLockCutoff}, {"Drive", kDrive}, {"Sample", kSample}}),
            &mController, &mShared));
    }

    // Plays a load from start to end: the loading flag is up during the writes and down again on
    // return. Nothing is restored here; the test calls Restore itself afterwards.
    void LoadPreset(float inCutoff, float inDrive, const std::string& inSample)
    {
        mController.GetFakePresetManager().SetLoading(true);
        mController.SetParamValue(kLoad, kPresetParametersLockCutoff, ParamValue(inCutoff));
        mController.SetParamValue(kLoad, kDrive, ParamValue(inDrive));
        mController.SetParamValue(kLoad, kSample,
                                  ParamValue::FromData(inSample.data(), inSample.size()));
        mController.GetFakePresetManager().SetLoading(false);
    }

    // Builds the string from pointer and size, because the data may hold zero bytes that would
    // otherwise end it early.
    std::string SampleBytes()
    {
        const ParamValue& value = mController.GetParamInterface(kSample).GetValue();
        return std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize());
    }

    ::Talvesk::Test::FakeActionController mController;
    JuceTalveskLib::BasicShared mShared;
    // Declared last and therefore destroyed first, while the controller and shared state whose
    // addresses it was given still exist.
    std::unique_ptr<PresetParametersLock> mLock;
};

TEST_F(PresetParametersLockTest, LockOffKeepsThePresetValues)
{
    mController.SetParamValue(3, kPresetParametersLockCutoff, ParamValue(0.9f));
    LoadPreset(0.1f, 0.1f, "abc");
    // Drops the writes of the edit and the load, so that whatever is found below can only come
    // from Restore.
    mController.ClearCalls();
    EXPECT_FALSE(mLock->Restore());
    EXPECT_TRUE(::Talvesk::Test::FloatWrites(mController).empty());
}

TEST_F(PresetParametersLockTest, LockOnRestoresUserValuesAndMarksModified)
{
    mController.SetParamValue(3, kPresetParametersLockLock, ParamValue(1.f)); // snapshot: 0.5, 0.2, six zeros
    mController.SetParamValue(3, kPresetParametersLockCutoff, ParamValue(0.9f));
    const std::string userSample("xyz", 3); // shorter than the descriptor's six bytes
    mController.SetParamValue(3, kSample, ParamValue::FromData(userSample.data(), 3));
    // Cutoff and Sample now differ from the user's values, while Drive is loaded with the 0.2 it
    // already had.
    LoadPreset(0.1f, 0.2f, "preset");
    mController.ClearCalls();

    EXPECT_TRUE(mLock->Restore());
    // The restore is written with the load's change source, not the user's 3. Sample is missing
    // from this list because it is data, not a float.
    const std::vector<::Talvesk::Test::Write> expected = {{kPresetParametersLockCutoff, 0.9f, kLoad}};
    EXPECT_EQ(::Talvesk::Test::FloatWrites(mController), expected) << "drive was unchanged";
    EXPECT_EQ(SampleBytes(), userSample) << "the actual length is kept";
    // Both kinds of parameter are reported as edits, in the order the XML lists them, and the
    // unchanged Drive is not.
    const auto& edits = mController.GetFakePresetManager().GetEdits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].mParamId, kPresetParametersLockCutoff);
    EXPECT_EQ(edits[1].mParamId, kSample);

    // Its own restores are not remembered again, nor are loads: nothing to do next time.
    mController.ClearCalls();
    EXPECT_FALSE(mLock->Restore());
}

TEST_F(PresetParametersLockTest, UneditedDataRestoresZeroBytes)
{
    mController.SetParamValue(3, kPresetParametersLockLock, ParamValue(1.f));
    // The floats loaded equal the snapshot taken when the lock went on, so Sample alone makes
    // Restore return true. It was never edited, and its snapshot is the six zero bytes it started
    // with.
    LoadPreset(0.5f, 0.2f, "sample");
    EXPECT_TRUE(mLock->Restore());
    EXPECT_EQ(SampleBytes(), std::string(6, '\0'));
}

// The resolver knows only the name Lock, so X fails both as the lock and as a lockable parameter,
// each with its own message. The last two cases leave out a required attribute.
TEST_F(PresetParametersLockTest, CreationErrors)
{
    const struct
    {
        const char* mXml;
        const char* mError;
    } cases[] = {
        {R"(<l lock="X"/>)", "[PresetParametersLock] Lock parameter not found"},
        {R"(<l lock="Lock"><param name="X"/></l>)",
         "[PresetParametersLock] Lockable parameter not found: X"},
        {R"(<l/>)", "Attribute (lock) required not defined"},
        {R"(<l lock="Lock"><param/></l>)", "Attribute (name) required not defined"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mXml);
        ActionXml xml(testCase.mXml);
        ::Talvesk::Test::ExpectError(
            [&]
            {
                delete PresetParametersLock::Create(xml.Root(), "l",
                                                    ::Talvesk::Test::MapResolver({{"Lock", kPresetParametersLockLock}}),
                                                    &mController, nullptr);
            },
            testCase.mError);
    }
}
} // namespace
} // namespace Talvesk::WrapperLib
