// A program over the UI library's core alone: it builds and links without the widget layers.
#include <gtest/gtest.h>

#include "constants/EasingNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"
#include "jucetalvesklib/src/Utils/Easing.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(CoreAlone, ColoursEasingAndAttributeValuesWithoutTheWidgetLayers)
{
    EXPECT_EQ(AColour::ParseColourString("#80ff8000")->getARGB(), 0x80FF8000u);
    EXPECT_FALSE(AColour::ParseColourString("#fff"));
    EXPECT_NEAR(ComputeEasing(0.5f, EasingNames::GetEasingFromName("InQuad")), 0.25f, 1e-6f);
    EXPECT_NEAR(ComputeEasing(0.5f, EasingNames::GetEasingFromName("OutQuad")), 0.75f, 1e-6f);
    EXPECT_EQ(DeclarativeUI::AttributeValue(int32_t{42}).AsDouble(), 42.0);
    EXPECT_EQ(DeclarativeUI::FormatFixed6(0.5), "0.500000");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
