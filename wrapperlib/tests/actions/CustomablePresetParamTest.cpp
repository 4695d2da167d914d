/*
 * Drives a CustomablePresetParam through a fake controller and reads its reactions from the log of
 * float writes. A selector picks one of several fixed presets for the parameters A and B, and its
 * last position brings back the values set by hand or by a load. Set clears the log before it
 * writes, so an expected list starts with the test's own write, followed by those of the action in
 * order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/actions/CustomablePresetParam.h"
#include "wrapperlib/tests/actions/ActionTestSupport.h"

namespace Talvesk::WrapperLib
{
namespace
{
using ::Talvesk::Test::ActionXml;
using ::Talvesk::Test::FloatWrites;
using ::Talvesk::Test::Write;

constexpr uint32_t kSelector = 1;
constexpr uint32_t kA = 2;
constexpr uint32_t kB = 3;
constexpr uint32_t kLock = 4;

class CustomablePresetParamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four items stand for three presets and the custom position, so valid XML has one preset
        // fewer than the selector has items.
        mController.AddFloatParam(kSelector, 0.f, {"one", "two", "three", "custom"});
        for (uint32_t id : {kA, kB, kLock})
            mController.AddFloatParam(id, 0.f);
    }

    // Wraps the given presets in an element with two affected parameters, so each preset needs two
    // values. The caller owns the result.
    CustomablePresetParam* Create(const std::string& inPresets)
    {
        ActionXml xml(
            R"(<customablepresetparam><preset_param name="Sel"/><param name="A"/><param name="B"/>
            <lock_param name="Lock"/>)" +
            inPresets + "</customablepresetparam>");
        return CustomablePresetParam::Create(
            xml.Root(),
            ::Talvesk::Test::MapResolver(
                {{"Sel", kSelector}, {"A", kA}, {"B", kB}, {"Lock", kLock}}),
            &mController, nullptr);
    }

    // The action's writes carry the source of the change that caused them, so inSource is also
    // expected on the reactions. Source 4 marks a preset load.
    std::vector<Write> Set(uint32_t inId, float inValue, uint32_t inSource = 3)
    {
        mController.ClearCalls();
        mController.SetParamValue(inSource, inId, ParamValue(inValue));
        return FloatWrites(mController);
    }

    ::Talvesk::Test::FakeActionController mController;
};

// Three ways to write a preset: a list with spaces, value children, and a list with an empty item.
// The last gives 0.5 and 0.6, so the empty item is skipped.
constexpr const char* kThreePresets =
    R"(<preset values="0.1, 0.2"/><preset><value value="0.3"/><value value="0.4"/></preset>
    <preset values="0.5,,0.6"/>)";

TEST_F(CustomablePresetParamTest, PositionsSelectPresetsAndTheLastOneRecalls)
{
    std::unique_ptr<CustomablePresetParam> action(Create(kThreePresets));
    EXPECT_EQ(Set(kSelector, 0.3f),
              (std::vector<Write>{{kSelector, 0.3f, 3}, {kA, 0.3f, 3}, {kB, 0.4f, 3}}));
    EXPECT_EQ(Set(kSelector, 0.6f),
              (std::vector<Write>{{kSelector, 0.6f, 3}, {kA, 0.5f, 3}, {kB, 0.6f, 3}}));
    EXPECT_EQ(Set(kSelector, 0.f),
              (std::vector<Write>{{kSelector, 0.f, 3}, {kA, 0.1f, 3}, {kB, 0.2f, 3}}));
    // A hand edit moves the selector to custom and is remembered.
    EXPECT_EQ(Set(kA, 0.9f), (std::vector<Write>{{kA, 0.9f, 3}, {kSelector, 1.f, 3}}));
    // Overwrites A with 0.3 and B with 0.4, so that the recall has something to undo. It must
    // bring back 0.9, the hand edit, and 0.2, the value B had at that time.
    Set(kSelector, 0.3f);
    EXPECT_EQ(Set(kSelector, 0.9f),
              (std::vector<Write>{{kSelector, 0.9f, 3}, {kA, 0.9f, 3}, {kB, 0.2f, 3}}));
}

TEST_F(CustomablePresetParamTest, LockUndoAndLoads)
{
    std::unique_ptr<CustomablePresetParam> action(Create(kThreePresets));
    Set(kLock, 0.5f);
    EXPECT_EQ(Set(kSelector, 0.3f).size(), 1u) << "locked: only the selector moves";
    // The lock must be open again, or the recall below would move the selector alone.
    Set(kLock, 0.f);
    // A preset load refreshes the recall values from the loaded ones.
    Set(kA, 0.7f, 4);
    Set(kB, 0.8f, 4);
    EXPECT_EQ(Set(kSelector, 1.f),
              (std::vector<Write>{{kSelector, 1.f, 3}, {kA, 0.7f, 3}, {kB, 0.8f, 3}}));
}

TEST_F(CustomablePresetParamTest, CreationErrors)
{
    // The second and third rows also have too few presets, yet they expect errors about values.
    // The content of a preset is thus checked before the number of presets.
    const struct
    {
        const char* mPresets;
        const char* mError;
    } cases[] = {
        {R"(<preset values="0,0"/><preset values="0,0"/>)",
         "[CustomablePresetParam] not enough preset nodes were given"},
        {R"(<preset values="0"/>)",
         "[CustomablePresetParam] not enough or too many values given in preset node according to "
         "the number of affected parameter given"},
        {R"(<preset><value/></preset>)", "Attribute (value) required not defined"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mPresets);
        ::Talvesk::Test::ExpectError([&] { delete Create(testCase.mPresets); }, testCase.mError);
    }
    // The selector element is absent and the resolver knows no names, so the test asks only for a
    // CException and not for a certain text.
    ActionXml noSelector(R"(<customablepresetparam><param name="A"/></customablepresetparam>)");
    EXPECT_THROW(delete CustomablePresetParam::Create(
                     noSelector.Root(), ::Talvesk::Test::MapResolver({}), &mController, nullptr),
                 CException);
}
} // namespace
} // namespace Talvesk::WrapperLib
