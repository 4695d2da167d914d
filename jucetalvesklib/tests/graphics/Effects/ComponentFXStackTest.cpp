/*
 * Builds effect stacks from XML attributes and checks their settings, bounds, painting order,
 * caching and copying. Read parses a node, keeps it in the fixture and has
 * ComponentFXStack::CreateFromXML bind the effects to the fixture's component, so bounds and
 * caches follow that component afterwards. Tests reach concrete settings by casting the effects,
 * which stand in the order of their fx numbers. The last test uses the same component as the owner
 * of a StateColours, whose answer depends on the owner's state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/src/graphics/Effects/ComponentFXStack.h"
#include "jucetalvesklib/src/graphics/Effects/StateColours.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::ErrorOf;
using Test::XmlNode;

// A component painted by its own composite drawable, as XML-built widgets are.
class FxComponent : public juce::Component, public ADrawable
{
public:
    FxComponent() : ADrawable("fx") {}
    // JUCE calls this when the size changes, so each setBounds or setSize in a test also updates
    // the area the drawable paints. Local bounds start at 0,0, matching the origin that Draw
    // expects.
    void resized() override { SetReferenceBounds(getLocalBounds().toFloat()); }
};

class ComponentFXStackTest : public ::testing::Test
{
protected:
    // Each call replaces the node kept from the previous one. The result is null when the XML
    // yields no effect, so it must be checked before use wherever that can happen.
    std::unique_ptr<ComponentFXStack> Read(const std::string& inXml)
    {
        mNode = std::make_unique<XmlNode>(inXml);
        return ComponentFXStack::CreateFromXML(mComponent, mNode->Get(), nullptr, mShared);
    }

    // The order of these members matters: JUCE must be running before the component is built and
    // until after it is destroyed. Stacks are locals of the tests and so end before the component
    // they target.
    juce::ScopedJuceInitialiser_GUI mJuce;
    BasicShared mShared;
    FxComponent mComponent;
    RenderContext mContext;
    std::unique_ptr<XmlNode> mNode;
};

TEST_F(ComponentFXStackTest, DropShadowBoundsGrowWithTheZoom)
{
    // The component is given a pointer to the context, so the later change of mZoom reaches the
    // effect without another call.
    mComponent.SetRenderContext(&mContext);
    mComponent.setBounds(10, 10, 100, 40);
    const auto stack = Read(R"(<n fx1="drop-shadow" fx1-drop-shadow-radius="4"
                                  fx1-drop-shadow-offset="0,2"/>)");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->GetEffects().size(), 1u);
    const IComponentFX& effect = *stack->GetEffects()[0];
    // Layer 0 lies under the component, 1 over its own painting but under the children, and 2 over
    // the children.
    EXPECT_EQ(effect.GetLayer(), 0);
    // The radius widens each side by 4 and the offset moves the result: x is 10 - 4 = 6, y is 10 -
    // 4 + 2 = 8, and the size is 100 + 8 by 40 + 8.
    EXPECT_EQ(effect.GetEffectBounds(), juce::Rectangle<int>(6, 8, 108, 48));
    mContext.mZoom = 2.0f;
    // Zoom 2 doubles radius and offset to 8 and 4, while the component's own bounds stay: x is 10
    // - 8 = 2, y is 10 - 8 + 4 = 6, and the size is 116 by 56.
    EXPECT_EQ(effect.GetEffectBounds(), juce::Rectangle<int>(2, 6, 116, 56));
    // Inner shadows paint inside the component.
    const auto inner = Read(R"(<n fx1="inner-shadow" fx1-inner-shadow-radius="4"/>)");
    EXPECT_EQ(inner->GetEffects()[0]->GetEffectBounds(), juce::Rectangle<int>(10, 10, 100, 40));
}

TEST_F(ComponentFXStackTest, Offsets)
{
    // Returns the offset by value, since the stack holding it ends with the call. The cast to a
    // reference throws if the effect has another type, so a wrong type cannot pass unnoticed.
    const auto offsetOf = [&](const std::string& inText) {
        const auto stack = Read("<n fx1=\"drop-shadow\" fx1-drop-shadow-offset=\"" + inText + "\"/>");
        return dynamic_cast<const ComponentDropShadow&>(*stack->GetEffects()[0]).mShadow.mOffset;
    };
    // Empty items between commas are skipped, leaving two values.
    EXPECT_EQ(offsetOf("1,,2"), juce::Point<int>(1, 2));
    // Each item may be an arithmetic expression.
    EXPECT_EQ(offsetOf("1+1,3*2"), juce::Point<int>(2, 6));
    // Fractions are cut towards zero, not rounded down: -2.7 becomes -2.
    EXPECT_EQ(offsetOf("1.9,-2.7"), juce::Point<int>(1, -2));
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // "starts with". The error goes on after this text.
    EXPECT_EQ(ErrorOf([&] { offsetOf("2"); })
                  .rfind("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using "
                         "\"2\".",
                         0),
              0u);
    EXPECT_EQ(ErrorOf([&] { offsetOf("1,2,3"); }).rfind("[ShadowEffect] wrong offset", 0), 0u);
}

TEST_F(ComponentFXStackTest, NumberingTypesAndSwitches)
{
    // Numbering has to start at 1 and run without a gap: fx2 alone gives no stack, and below an
    // fx3 without an fx2 is not reached, which leaves one effect.
    EXPECT_EQ(Read(R"(<n fx2="drop-shadow"/>)"), nullptr);
    EXPECT_EQ(Read(R"(<n fx1=""/>)"), nullptr);
    EXPECT_EQ(Read(R"(<n fx1="inner-shadow" fx3="drop-shadow"/>)")->GetEffects().size(), 1u);
    EXPECT_EQ(ErrorOf([&] { Read(R"(<n fx1="glow"/>)"); })
                  .rfind("[ComponentFXStack] Unknown fx type : glow", 0),
              0u);

    // Settings of the shadow carry the number and the type in their names, while on and use-cache
    // carry the number alone. A switch can be written as 0 or as false.
    const auto stack = Read(R"(<n fx1="inner-shadow" fx1-inner-shadow-over-children="1"
                                  fx2="dual-inner-shadow" fx2-dual-inner-shadow-color="#ff0000"
                                  fx2-dual-inner-shadow-radius="3" fx2-on="0" fx2-use-cache="0"
                                  fx3="drop-shadow" fx3-drop-shadow-allow-approximation="false"/>)");
    ASSERT_EQ(stack->GetEffects().size(), 3u);
    const auto& inner = dynamic_cast<const ComponentInnerShadow&>(*stack->GetEffects()[0]);
    // The over-children switch moves an inner shadow from layer 1 to layer 2.
    EXPECT_EQ(inner.GetLayer(), 2);
    EXPECT_TRUE(inner.mShadow.mInner);
    EXPECT_TRUE(inner.mShadow.mEnabled);
    const auto& dual = dynamic_cast<const ComponentDualInnerShadow&>(*stack->GetEffects()[1]);
    EXPECT_EQ(dual.GetLayer(), 1);
    EXPECT_FALSE(dual.IsEnabled());
    EXPECT_FALSE(dual.GetUseCache());
    // The dual effect holds two shadows, one inside and one outside, fed from one set of
    // attributes: the radius is seen in the border shadow here and in the inner one in the copy
    // test.
    EXPECT_TRUE(dual.mInnerShadow.mInner);
    EXPECT_FALSE(dual.mBorderShadow.mInner);
    EXPECT_EQ(dual.mBorderShadow.mColour, juce::Colours::red);
    EXPECT_FLOAT_EQ(dual.mBorderShadow.mRadius, 3.0f);
    const auto& drop = dynamic_cast<const ComponentDropShadow&>(*stack->GetEffects()[2]);
    EXPECT_FALSE(drop.mAllowApproximation);
    EXPECT_TRUE(drop.mShadow.mEnabled);
}

// An effect type written with an underscore is no type; an inner shadow without its flags
// paints under the children and may approximate.
TEST_F(ComponentFXStackTest, UnderscoredTypesAndUnsetFlags)
{
    // Type names are compared exactly, letter case included, and the message repeats the name as
    // it was written.
    for (const char* type : {"drop_shadow", "inner_shadow", "dual_inner_shadow", "Drop-Shadow"})
        EXPECT_EQ(ErrorOf([&] { Read(std::string("<n fx1=\"") + type + "\"/>"); })
                      .rfind(std::string("[ComponentFXStack] Unknown fx type : ") + type, 0),
                  0u)
            << type;
    const auto stack = Read(R"(<n fx1="inner-shadow" fx2="dual-inner-shadow" fx3="drop-shadow"/>)");
    ASSERT_EQ(stack->GetEffects().size(), 3u);
    const auto& inner = dynamic_cast<const ComponentInnerShadow&>(*stack->GetEffects()[0]);
    // Each value checked from here on comes from a default, as the XML gives nothing but the
    // types.
    EXPECT_EQ(inner.GetLayer(), 1);
    EXPECT_TRUE(inner.mAllowApproximation);
    EXPECT_TRUE(inner.IsEnabled());
    EXPECT_TRUE(inner.GetUseCache());
    const auto& dual = dynamic_cast<const ComponentDualInnerShadow&>(*stack->GetEffects()[1]);
    EXPECT_EQ(dual.GetLayer(), 1);
    EXPECT_TRUE(dual.mAllowApproximation);
    EXPECT_TRUE(dynamic_cast<const ComponentDropShadow&>(*stack->GetEffects()[2]).mAllowApproximation);
    // The effects report their type names.
    EXPECT_EQ(stack->GetEffects()[0]->GetTypeName(), "inner-shadow");
    EXPECT_EQ(stack->GetEffects()[1]->GetTypeName(), "dual-inner-shadow");
    EXPECT_EQ(stack->GetEffects()[2]->GetTypeName(), "drop-shadow");
}

TEST_F(ComponentFXStackTest, LayersPaintAroundTheComponent)
{
    mComponent.setBounds(0, 0, 40, 40);
    mComponent.GetBackground().SetColour(juce::Colours::white);
    const auto stack = Read(R"(<n fx1="inner-shadow" fx1-inner-shadow-radius="6"
                                  fx2="drop-shadow" fx2-drop-shadow-radius="6"/>)");
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics graphics(image);
        // Puts the component at 10 to 50 in the image, leaving a margin of 10 on each side for a
        // shadow of radius 6.
        graphics.setOrigin(10, 10);
        // In the component's coordinates, so -10 is the image's edge and the area covers the whole
        // image.
        const juce::Rectangle<int> area(-10, -10, 60, 60);
        // The order decides the picture: layer 0 must come before the component for its fill to
        // cover the shadow, and layer 1 after it, or the fill would hide the inner shadow.
        stack->PaintLayer(graphics, 0, area);
        mComponent.Draw(graphics);
        stack->PaintLayer(graphics, 1, area);
    }
    // The drop shadow under the component is covered by the white fill, visible outside it;
    // the inner shadow, painted after the fill, darkens its edge but not its middle.
    EXPECT_GT(image.getPixelAt(30, 52).getAlpha(), 0);
    // The centre lies 20 pixels from the edges, beyond the reach of the radius of 6.
    EXPECT_EQ(image.getPixelAt(30, 30), juce::Colours::white);
    EXPECT_LT(image.getPixelAt(30, 11).getBrightness(), 0.9f);
    // Darkening an opaque fill must not make it transparent.
    EXPECT_EQ(image.getPixelAt(30, 11).getAlpha(), 255);
}

TEST_F(ComponentFXStackTest, TheCacheIsDroppedOnResize)
{
    mComponent.setBounds(0, 0, 40, 40);
    const auto stack = Read(R"(<n fx1="drop-shadow" fx1-drop-shadow-radius="3"/>)");
    IComponentFX& effect = *stack->GetEffects()[0];
    juce::Image image(juce::Image::ARGB, 50, 50, true);
    juce::Graphics graphics(image);
    // The first painting of an enabled effect fills its cache.
    effect.Paint(graphics, {0, 0, 50, 50});
    EXPECT_TRUE(effect.HasCache());
    mComponent.setSize(30, 30);
    // Resizing the target drops the cache at once, without waiting for the next painting, so no
    // shadow of the old size can be drawn.
    EXPECT_FALSE(effect.HasCache());
    // A disabled effect returns from Paint without building a cache.
    effect.SetEnabled(false);
    effect.Paint(graphics, {0, 0, 50, 50});
    EXPECT_FALSE(effect.HasCache());
}

TEST_F(ComponentFXStackTest, CopiesKeepTypesAndSettings)
{
    const auto stack = Read(R"(<n fx1="drop-shadow" fx1-drop-shadow-radius="5" fx1-on="0"
                                  fx2="dual-inner-shadow" fx2-dual-inner-shadow-radius="2"
                                  fx2-dual-inner-shadow-over-children="1"/>)");
    // Declared before the copied stack, so that the effects end before the component they target.
    FxComponent other;
    std::unique_ptr<ComponentFXStack> copy;
    // Fills the empty pointer with a new stack whose effects belong to the other component, not to
    // the source's.
    ComponentFXStack::CopyTo(*stack, copy, other);
    ASSERT_EQ(copy->GetEffects().size(), 2u);
    const auto& drop = dynamic_cast<const ComponentDropShadow&>(*copy->GetEffects()[0]);
    EXPECT_FLOAT_EQ(drop.mShadow.mRadius, 5.0f);
    EXPECT_FALSE(drop.IsEnabled());
    EXPECT_EQ(&drop.GetTarget(), &other);
    const auto& dual = dynamic_cast<const ComponentDualInnerShadow&>(*copy->GetEffects()[1]);
    EXPECT_EQ(dual.GetLayer(), 2);
    EXPECT_FLOAT_EQ(dual.mInnerShadow.mRadius, 2.0f);

    // Into an effect of another type nothing is copied, and it is logged.
    ::Talvesk::Test::LogCapture log;
    ComponentInnerShadow inner(other);
    // The mismatch is reported through the log, so the capture has to be in place before this
    // call.
    stack->GetEffects()[0]->CopyToImpl(inner);
    EXPECT_EQ(log.Matching("Trying to copy an ComponentDropShadow into a component FX that is "
                           "not a ComponentDropShadow.")
                  .size(),
              1u);
}

TEST_F(ComponentFXStackTest, StateColoursPickTheOwnersState)
{
    // There is deliberately no plain knob-color here; the states are read from the same name with
    // a prefix.
    XmlNode node(R"(<n hover-knob-color="#00ff00" disable-knob-color="#0000ff"/>)");
    StateColours colours;
    colours.mNormal = juce::Colours::red;
    ReadStateColours(colours, "knob-color", node.Get(), nullptr, mShared, &mComponent);
    // No plain attribute: the caller's normal colour stays.
    EXPECT_EQ(colours.mNormal, juce::Colours::red);
    EXPECT_TRUE(colours.mHasHover);
    EXPECT_EQ(colours.mHover, juce::Colour(0xff00ff00));
    // A hover colour exists, but the mouse is not over the component, so the normal one is chosen.
    EXPECT_EQ(colours.Get(), juce::Colours::red);
    mComponent.setEnabled(false);
    // The owner's state is looked up on each Get, so disabling the component changes the answer
    // without reading the XML again.
    EXPECT_EQ(colours.Get(), juce::Colour(0xff0000ff));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
