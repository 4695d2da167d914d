#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::CountingHandler;
using Test::XmlNode;

void ExpectNear(juce::Rectangle<float> inActual, juce::Rectangle<float> inExpected)
{
    EXPECT_NEAR(inActual.getX(), inExpected.getX(), 1e-4f);
    EXPECT_NEAR(inActual.getY(), inExpected.getY(), 1e-4f);
    EXPECT_NEAR(inActual.getWidth(), inExpected.getWidth(), 1e-4f);
    EXPECT_NEAR(inActual.getHeight(), inExpected.getHeight(), 1e-4f);
}

TEST(IDrawable, SizesAreStoredUnzoomedAndReadWithTheZoom)
{
    RenderContext context;
    context.mZoom = 1.5f;
    TextDrawable text;
    text.SetRenderContext(&context);
    EXPECT_FLOAT_EQ(text.GetFontSize(), 21.0f);
    text.SetFontSize(30.0f);
    EXPECT_FLOAT_EQ(text.GetFontSize(), 30.0f);
    context.mZoom = 1.0f;
    EXPECT_FLOAT_EQ(text.GetFontSize(), 20.0f);

    // A child reads the parent's size at the parent's zoom.
    TextDrawable child;
    child.SetParentDrawable(&text);
    context.mZoom = 2.0f;
    EXPECT_FLOAT_EQ(child.GetFontSize(), 40.0f);
}

// With nothing set anywhere up the chain the getters return the shared defaults: a fully
// transparent colour (nothing is drawn), the linear gradient from (0, 0) to (0, 1) without stops,
// an empty text and the empty shape.
TEST(IDrawable, UnsetPropertiesReadTheDefaults)
{
    EXPECT_EQ(kDefaultColour.getARGB(), 0u);
    EXPECT_EQ(kDefaultGradient.mX0, 0.0f);
    EXPECT_EQ(kDefaultGradient.mY0, 0.0f);
    EXPECT_EQ(kDefaultGradient.mX1, 0.0f);
    EXPECT_EQ(kDefaultGradient.mY1, 1.0f);
    EXPECT_TRUE(kDefaultGradient.mStops.empty());
    EXPECT_EQ(kDefaultGradient.mType, Gradient::kLinear);
    EXPECT_TRUE(kEmptyText.empty());
    EXPECT_EQ(DefaultShapeValue().mKind, ShapeDescription::kRectangle);
    EXPECT_TRUE(DefaultShapeValue().mPath.isEmpty());
    EXPECT_TRUE(DefaultShapeValue().mRectangle.isEmpty());
    EXPECT_TRUE(DefaultShapeValue().IsEmpty());

    FilledDrawable parent;
    FilledDrawable fill;
    fill.SetParentDrawable(&parent);
    EXPECT_EQ(fill.GetColour(), kDefaultColour);
    EXPECT_EQ(&fill.GetGradient(), &kDefaultGradient);
    EXPECT_EQ(fill.GetShape(), DefaultShapeValue());
    StrokeDrawable stroke;
    EXPECT_EQ(stroke.GetColour(), kDefaultColour);
    EXPECT_EQ(&stroke.GetGradient(), &kDefaultGradient);
    TextDrawable text;
    EXPECT_EQ(&text.GetText(), &kEmptyText);
    EXPECT_EQ(text.GetTextColour(), kDefaultColour);
    // Once set up the chain, the child reads the parent's.
    parent.SetColour(juce::Colours::red);
    EXPECT_EQ(fill.GetColour(), juce::Colours::red);
}

TEST(IDrawable, BoundsFollowTheReference)
{
    TextDrawable drawable;
    // No reference: covers nothing.
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>());
    drawable.SetReferenceBounds({0, 0, 200, 100});
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(0, 0, 200, 100));
    drawable.SetBounds({10, 10, 50, 50});
    drawable.SetReferenceBounds({0, 0, 400, 200});
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(20, 20, 100, 100));

    // Given before any reference: absolute, then relative once the reference is known.
    TextDrawable early;
    early.SetBounds({10, 20, 30, 40});
    EXPECT_EQ(early.GetBounds(), juce::Rectangle<float>(10, 20, 30, 40));
    early.SetReferenceBounds({0, 0, 100, 100});
    ExpectNear(early.GetBounds(), {10, 20, 30, 40});
    early.SetReferenceBounds({0, 0, 200, 200});
    ExpectNear(early.GetBounds(), {20, 40, 60, 80});
}

TEST(IDrawable, BoundsFromXmlDefaultToTheRestOfTheReference)
{
    BasicShared shared;
    XmlNode node(R"(<n w="50"/>)");
    TextDrawable drawable;
    drawable.SetReferenceBounds({0, 0, 200, 100});
    drawable.InitBoundsFromXML(node.Get(), nullptr, shared, "");
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(0, 0, 50, 100));

    XmlNode offset(R"(<n x="20" y="10"/>)");
    drawable.InitBoundsFromXML(offset.Get(), nullptr, shared, "");
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(20, 10, 180, 90));

    // Nothing present: nothing changes.
    XmlNode none(R"(<n other="1"/>)");
    drawable.InitBoundsFromXML(none.Get(), nullptr, shared, "");
    EXPECT_EQ(drawable.GetBounds(), juce::Rectangle<float>(20, 10, 180, 90));
}

TEST(IDrawable, OnlyAChangedValueAsksForARepaint)
{
    CountingHandler handler;
    TextDrawable parent;
    parent.SetRepaintHandler(&handler);
    TextDrawable child;
    child.SetParentDrawable(&parent);

    parent.SetGlow(true);
    ASSERT_EQ(handler.mChanged.size(), 1u);
    EXPECT_EQ(handler.mChanged[0], &parent);
    parent.SetGlow(true);
    EXPECT_EQ(handler.mChanged.size(), 1u);

    // The child inherits true, but setting it there stores it: a change of the child.
    EXPECT_TRUE(child.GetGlow());
    child.SetGlow(true);
    ASSERT_EQ(handler.mChanged.size(), 2u);
    EXPECT_EQ(handler.mChanged[1], &child);
    child.SetGlow(true);
    EXPECT_EQ(handler.mChanged.size(), 2u);

    // No handler anywhere: nothing to call.
    TextDrawable alone;
    alone.SetGlow(true);
    EXPECT_TRUE(alone.GetGlow());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
