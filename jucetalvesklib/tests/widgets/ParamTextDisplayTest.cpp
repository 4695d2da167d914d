#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/ParamTextDisplay.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(ParamTextDisplayTest, ShowsTheValueTextAndFollowsTheParameter)
{
    juce::ScopedJuceInitialiser_GUI juceGui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[5] = {"Mode", {"Poly", "Mono", "Legato"}, 1, 0.5f};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        DeclarativeUI::Box("ModeText", "param=\"Mode\"", "paramtext")))))
        << rig.mBuilder->GetLastError();
    auto* display = dynamic_cast<ParamTextDisplay*>(rig.Find("ModeText"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetTextDrawable().GetText(), "Mono");
    rig.mGenerator.mParams[5].mCurrentItem = 2;
    display->UpdateViewFromModel(5);
    EXPECT_EQ(display->GetTextDrawable().GetText(), "Legato");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
