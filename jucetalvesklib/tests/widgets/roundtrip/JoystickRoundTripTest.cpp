// The joystick family through the real builder, bound to two parameters: the run-time table
// holds the frame count and the rotation; each written on the element reads back through the
// table's getter, and a left-out one has the joystick's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::Row;

// "%DIR%" stands for the rig's folder, where the strips are written.
std::vector<Row> JoystickRows()
{
    return {
        {"rotate", R"(rotate="1")", AttributeValue(true), AttributeValue(false)},
        {"rotate", R"(rotate="0")", AttributeValue(false), AttributeValue(false)},
        // A file name without a frame count takes "image-nb".
        {"image-nb", R"(image="%DIR%/pad.png" image-nb="9")", AttributeValue(int32_t{9}),
         AttributeValue(int32_t{0})},
        // The file name's count wins over "image-nb".
        {"image-nb", R"(image="%DIR%/pad_16.png" image-nb="9")", AttributeValue(int32_t{16}),
         AttributeValue(int32_t{0})},
        {"image-nb", R"(image="%DIR%/pad_4.png")", AttributeValue(int32_t{4}),
         AttributeValue(int32_t{0})},
        // Without an image there are no frames, whatever "image-nb" says.
        {"image-nb", R"(image-nb="9")", AttributeValue(int32_t{0}), AttributeValue(int32_t{0})},
    };
}

class JoystickRoundTripTest : public ::testing::Test
{
protected:
    JoystickRoundTripTest() { Widgets::RegisterParameterControlCreators(); }

    // Builds a written joystick "W" and a plain one "L" on the parameters "PadX" and "PadY".
    static bool BuildJoysticks(DeclarativeUI::UIBuilderRig& ioRig, std::string inWritten,
                               float inX = 0.5f)
    {
        const juce::Image frame(juce::Image::ARGB, 8, 8, true);
        for (const char* name : {"pad.png", "pad_16.png", "pad_4.png"})
            ::Talvesk::Test::WritePng(frame, ioRig.File(name));
        const std::string dir = ioRig.File("");
        for (size_t at = inWritten.find("%DIR%/"); at != std::string::npos;
             at = inWritten.find("%DIR%/"))
            inWritten.replace(at, 6, dir);
        ioRig.mGenerator.mParams[1] = {"PadX", {}, 0, inX};
        ioRig.mGenerator.mParams[2] = {"PadY", {}, 0, 0.5f};
        const auto joystick = [](const char* inTitle, int inY, const std::string& inMore)
        {
            return std::string(R"(<joystick title=")") + inTitle + R"(" x="0" y=")" +
                   std::to_string(inY) + R"(" w="50" h="50" )" + inMore +
                   R"(><multiple_params param="PadX" title="x"/>)"
                   R"(<multiple_params param="PadY" title="y"/></joystick>)";
        };
        return ioRig.BuildText(DeclarativeUI::Description(
            DeclarativeUI::Components(joystick("W", 0, inWritten) + joystick("L", 60, ""))));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(JoystickRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead<Widgets::Joystick>(
        JoystickRows(),
        [](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildJoysticks(ioRig, inWritten); },
        "joystick");
}

// The frame shown from the start is that of the turned plane: at X 0.9, Y 0.5 on a 3 x 3 grid
// the plain pad shows cell (2, 1), frame 6, the turned one cell (2, 0), frame 3.
TEST_F(JoystickRoundTripTest, AWrittenRotationTurnsTheFirstFrame)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildJoysticks(rig, R"(image="%DIR%/pad.png" image-nb="9" rotate="1")", 0.9f))
        << rig.mBuilder->GetLastError();
    const auto* turned = dynamic_cast<const Widgets::Joystick*>(rig.Find("W"));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetFrameIndex(), 3);

    DeclarativeUI::UIBuilderRig plainRig;
    ASSERT_TRUE(BuildJoysticks(plainRig, R"(image="%DIR%/pad.png" image-nb="9")", 0.9f))
        << plainRig.mBuilder->GetLastError();
    const auto* plain = dynamic_cast<const Widgets::Joystick*>(plainRig.Find("W"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFrameIndex(), 6);
}

TEST_F(JoystickRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildJoysticks(rig, "")) << rig.mBuilder->GetLastError();
    auto* joystick = dynamic_cast<Widgets::Joystick*>(rig.Find("W"));
    ASSERT_NE(joystick, nullptr);
    const std::pair<const char*, AttributeValue> sets[] = {
        {"image-nb", AttributeValue(int32_t{25})}, {"rotate", AttributeValue(true)}};
    for (const auto& [name, value] : sets)
    {
        const DeclarativeUI::AttributeDescriptor* descriptor =
            joystick->GetAttributes().FindAttribute(name);
        ASSERT_NE(descriptor, nullptr) << name;
        descriptor->setter(*joystick, value);
        EXPECT_EQ(RoundTrip::Text(descriptor->getter(*joystick)), RoundTrip::Text(value)) << name;
    }
}

TEST_F(JoystickRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(image="%DIR%/pad.png")", "Attribute (image-nb) required not defined"},
        {R"(image="missing_9.png")", "Can't find image missing_9.png for joystick W"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildJoysticks(rig, c.mWritten));
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
