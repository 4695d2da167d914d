// Painting of the base widget, probed in software snapshots of small trees built from XML:
// override image, SVG recolouring, overlays, effects beyond the bounds, the children's clip
// path and the buffered mode. Each case also writes its snapshot under "pictures/".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

constexpr juce::uint32 kWhite = 0xFFFFFFFFu;
constexpr juce::uint32 kRed = 0xFFFF0000u;
constexpr juce::uint32 kBlue = 0xFF0000FFu;

// A widget that ends its drawing with the disabled overlay, as widgets do.
class OverlaidWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void Draw(juce::Graphics& ioGraphics) override
    {
        SmartComponent::Draw(ioGraphics);
        DrawDisabledOverlay(ioGraphics);
    }
};

// Fills 10 px around its bounds in blue: what it paints outside shows where it may paint.
class SpillingWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void Draw(juce::Graphics& ioGraphics) override
    {
        ioGraphics.setColour(juce::Colour(kBlue));
        ioGraphics.fillRect(getLocalBounds().expanded(10));
    }
};

// Hovered on request, as the pointer over it would make it.
class HoverableWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void SetHovered(bool inOn) { SetPressedOrHovered(inOn); }
};

class SmartComponentPaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
        const std::string blackSquare =
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
            R"(<rect width="10" height="10" fill="#000000"/></svg>)";
        mDir.WriteFile("square.svg", blackSquare);
        mDir.WriteFile("square.SVG", blackSquare);
        mDir.WriteFile(".svg", blackSquare);
        mRoot.setBounds(0, 0, 100, 100);
        mRoot.SetBackgroundColour(juce::Colour(kWhite));
    }
    void TearDown() override { TalveskImageManager::Kill(); }

    // Builds one element into inParent (the root by default); inWidget replaces the plain
    // component the harness makes.
    SmartComponent& Build(const std::string& inXml, SmartComponent* inParent = nullptr,
                          std::unique_ptr<SmartComponent> inWidget = nullptr)
    {
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        SmartComponent& parent = inParent != nullptr ? *inParent : mRoot;
        if (inWidget == nullptr)
            return ::Talvesk::Test::BuildChild(parent, mSnippets.back()->Root(), mShared);
        SmartComponent* widget = inWidget.release();
        parent.addAndMakeVisible(widget);
        SmartComponent::GetSmartComponentAttribute(mSnippets.back()->Root(), *widget, mShared);
        parent.AddChild(widget);
        return *widget;
    }
    juce::Image Snapshot(const std::string& inPicture)
    {
        const juce::Image image = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "smartcomponent-" + inPicture + ".png"));
        return image;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-paint"};
    SShared mShared;
    SmartComponent mRoot{"root"};
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
};

TEST_F(SmartComponentPaintTest, OverrideImageReplacesTheContent)
{
    SmartComponent& child = Build(R"(<w title="c" x="20" y="20" w="40" h="20" bg-color="#ffff0000"/>)");
    juce::Image blue(juce::Image::ARGB, 4, 4, true);
    blue.clear(blue.getBounds(), juce::Colour(kBlue));
    child.SetOverrideImage(blue);
    juce::Image image = Snapshot("override");
    // Stretched over the whole component, nothing of the background left.
    EXPECT_EQ(image.getPixelAt(21, 21).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(58, 38).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(61, 30).getARGB(), kWhite);
    child.SetOverrideImage(juce::Image());
    image = Snapshot("override-cleared");
    EXPECT_EQ(image.getPixelAt(40, 30).getARGB(), kRed);
}

TEST_F(SmartComponentPaintTest, SvgBackgroundTakesTheTextColour)
{
    // A 40 x 20 component: the square is fitted and centred, so x 10 to 30.
    SmartComponent& svg =
        Build(R"(<w title="s" x="0" y="0" w="40" h="20" text-color="#ff00ff00" bg-image="square.svg"/>)");
    // Only the lower-case suffix makes a path an SVG; the upper-case one draws nothing here.
    Build(R"(<w title="u" x="0" y="50" w="40" h="20" text-color="#ff00ff00" bg-image="square.SVG"/>)");
    // The suffix alone is a path long enough.
    Build(R"(<w title="b" x="50" y="0" w="20" h="20" text-color="#ff0000ff" bg-image=".svg"/>)");
    const juce::Image image = Snapshot("svg");
    EXPECT_EQ(image.getPixelAt(20, 10).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(5, 10).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(20, 60).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(60, 10).getARGB(), kBlue);
    // The recolouring is undone once drawn.
    juce::Drawable* drawable =
        TalveskImageManager::GetInstance()->GetDrawable(svg.GetImagePath("bg-image"));
    ASSERT_NE(drawable, nullptr);
    juce::Image plain(juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics graphics(plain);
        drawable->drawWithin(graphics, {0, 0, 10, 10}, juce::RectanglePlacement::centred, 1.0f);
    }
    EXPECT_EQ(plain.getPixelAt(5, 5).getARGB(), 0xFF000000u);
}

TEST_F(SmartComponentPaintTest, DisabledOverlayAndHighlight)
{
    SmartComponent& enabled = Build(R"(<w title="e" x="0" y="0" w="40" h="40" bg-color="#ffffffff"/>)",
                                    nullptr, std::make_unique<OverlaidWidget>("e"));
    SmartComponent& disabled = Build(R"(<w title="d" x="50" y="0" w="40" h="40" bg-color="#ffffffff"/>)",
                                     nullptr, std::make_unique<OverlaidWidget>("d"));
    SmartComponent& none =
        Build(R"(<w title="n" x="0" y="50" w="40" h="40" bg-color="#ffffffff" disable-color="#00ffffff"/>)",
              nullptr, std::make_unique<OverlaidWidget>("n"));
    SmartComponent& highlighted =
        Build(R"(<w title="h" x="50" y="50" w="40" h="40" bg-color="#ffffffff"/>)");
    disabled.setEnabled(false);
    none.setEnabled(false);
    highlighted.mHighlight = true;
    const juce::Image image = Snapshot("overlays");
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), kWhite) << enabled.getName();
    // 0xFF555555 at alpha 212 over white: 0x55 × 212/255 + 255 × 43/255 = 113.7.
    const juce::Colour grey = image.getPixelAt(70, 20);
    EXPECT_NEAR(grey.getRed(), 114, 2);
    EXPECT_EQ(grey.getRed(), grey.getGreen());
    EXPECT_EQ(grey.getGreen(), grey.getBlue());
    // The colour that stands for none draws no overlay.
    EXPECT_EQ(image.getPixelAt(20, 70).getARGB(), kWhite);
    // Red at alpha 51 over white inside, an opaque red outline 3 px wide along the edge.
    const juce::Colour tint = image.getPixelAt(70, 70);
    EXPECT_EQ(tint.getRed(), 255);
    EXPECT_NEAR(tint.getGreen(), 204, 2);
    EXPECT_EQ(image.getPixelAt(51, 70).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(70, 88).getARGB(), kRed);
}

TEST_F(SmartComponentPaintTest, HoverAndDisabledLooksChangeThePixels)
{
    using Part = ADrawable::Part;
    auto* widget = new HoverableWidget("h");
    Build(R"(<w title="h" x="0" y="0" w="40" h="40" bg-color="#ffff0000" hover-bg-color="#ff0000ff"
             disable-border="1" disable-border-thickness="4" disable-border-color="#ff00ff00"/>)",
          nullptr, std::unique_ptr<SmartComponent>(widget));
    // Nothing set: nothing painted and no part made, however it is painted.
    SmartComponent& bare = Build(R"(<w title="b" x="50" y="0" w="40" h="40" border-offset="2"
                                      rounded-corners-size="4" hover-other="1"/>)");

    juce::Image image = Snapshot("looks-normal");
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(1, 20).getARGB(), kRed);
    widget->SetHovered(true);
    image = Snapshot("looks-hovered");
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), kBlue);
    widget->SetHovered(false);
    widget->setEnabled(false);
    bare.setEnabled(false);
    image = Snapshot("looks-disabled");
    // The disabled look's border over the background it leaves to the normal look.
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(1, 20).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(5, 20).getARGB(), kRed);

    for (int y = 0; y < 40; ++y)
        for (int x = 50; x < 90; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getARGB(), kWhite) << x << "," << y;
    for (const Part part : {Part::kBackground, Part::kBorder, Part::kText, Part::kForeground})
    {
        EXPECT_FALSE(bare.HasPart(part));
        EXPECT_FALSE(bare.GetHoverDrawable().HasPart(part));
        // The border is the disabled look's, made on the normal look for it to inherit from.
        EXPECT_EQ(widget->HasPart(part), part == Part::kBackground || part == Part::kBorder);
    }
}

TEST_F(SmartComponentPaintTest, PaintingBeyondTheBounds)
{
    // A drop shadow paints below and around the component, outside its bounds.
    SmartComponent& shadowed = Build(
        R"(<w title="s" x="20" y="20" w="30" h="30" bg-color="#ffff0000" fx1="drop-shadow")"
        R"( fx1-drop-shadow-radius="8" fx1-drop-shadow-offset="0,0"/>)");
    // Extended by 5 on the left and top only: the spill shows there and nowhere else.
    SmartComponent& spilling =
        Build(R"(<w title="x" x="70" y="70" w="20" h="20" extend-painting-bounds-by="5,5,0,0"/>)",
              nullptr, std::make_unique<SpillingWidget>("x"));
    SmartComponent& plain = Build(R"(<w title="p" x="70" y="20" w="20" h="20"/>)", nullptr,
                                  std::make_unique<SpillingWidget>("p"));
    EXPECT_EQ(spilling.GetPaintingBounds(), juce::Rectangle<int>(65, 65, 25, 25));
    EXPECT_EQ(plain.GetPaintingBounds(), plain.getBounds());
    EXPECT_TRUE(shadowed.GetPaintingBounds().contains(juce::Rectangle<int>(14, 14, 42, 42)));
    const juce::Image image = Snapshot("beyond-bounds");
    EXPECT_EQ(image.getPixelAt(35, 35).getARGB(), kRed);
    EXPECT_LT(image.getPixelAt(18, 35).getBrightness(), 0.95f);
    EXPECT_LT(image.getPixelAt(35, 52).getBrightness(), 0.95f);
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(67, 80).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(80, 67).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(63, 80).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(92, 80).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(80, 92).getARGB(), kWhite);
    // Without extended bounds the toolkit's clip to the bounds holds.
    EXPECT_EQ(image.getPixelAt(68, 30).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(80, 30).getARGB(), kBlue);
}

TEST_F(SmartComponentPaintTest, ChildrenClippedToThePath)
{
    // A round clip: the corners of the parent's square stay white, down to the grandchild.
    SmartComponent& round = Build(R"(<w title="r" x="20" y="20" w="60" h="60" clip-children="1")"
                                  R"( rounded-corners="1" rounded-corners-size="30"/>)");
    SmartComponent& child = Build(R"(<w title="c" x="0" y="0" w="60" h="60" bg-color="#ffff0000"/>)", &round);
    Build(R"(<w title="g" x="0" y="0" w="30" h="30" bg-color="#ff0000ff"/>)", &child);
    SmartComponent& square = Build(R"(<w title="q" x="0" y="85" w="15" h="15"/>)");
    Build(R"(<w title="k" x="0" y="0" w="15" h="15" bg-color="#ffff0000"/>)", &square);
    ASSERT_TRUE(round.GetChildrenClipPath().has_value());
    EXPECT_FALSE(square.GetChildrenClipPath().has_value());
    const juce::Image image = Snapshot("clip-path");
    EXPECT_EQ(image.getPixelAt(50, 50).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(78, 78).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(40, 40).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(22, 22).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(1, 86).getARGB(), kRed);
}

TEST_F(SmartComponentPaintTest, BufferedComponentDrawsItsFrozenLook)
{
    SmartComponent& frozen = Build(R"(<w title="f" x="10" y="10" w="60" h="60" bg-color="#ff00ff00"/>)");
    SmartComponent& inner = Build(R"(<w title="i" x="10" y="10" w="20" h="20" bg-color="#ffff0000"/>)", &frozen);
    frozen.SetBuffered(true);
    juce::Image image = Snapshot("buffered-first");
    ASSERT_TRUE(frozen.GetBufferedImage().isValid());
    EXPECT_TRUE(frozen.IsPaintedIntoBuffer());
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), kRed);
    // Changes below it and over it stay out of the picture while it is buffered.
    inner.SetBackgroundColour(juce::Colour(kBlue));
    frozen.mHighlight = true;
    image = Snapshot("buffered-frozen");
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(60, 60).getARGB(), 0xFF00FF00u);
    // A refresh from the top reaches the buffered component below and captures it anew.
    frozen.mHighlight = false;
    frozen.SetBuffered(true);
    mRoot.RefreshBufferedImage();
    ASSERT_TRUE(frozen.GetBufferedImage().isValid());
    EXPECT_EQ(frozen.GetBufferedImage().getPixelAt(20, 20).getARGB(), kBlue);
    frozen.SetBuffered(false);
    image = Snapshot("buffered-released");
    EXPECT_FALSE(frozen.GetBufferedImage().isValid());
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), kBlue);
}

TEST_F(SmartComponentPaintTest, CaptureImageHoldsTheChildren)
{
    SmartComponent& panel = Build(R"(<w title="p" x="10" y="10" w="50" h="40" bg-color="#ff00ff00"/>)");
    Build(R"(<w title="i" x="10" y="10" w="20" h="20" bg-color="#ffff0000"/>)", &panel);
    const juce::Image image = panel.CaptureImage();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 50);
    EXPECT_EQ(image.getHeight(), 40);
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), kRed);
}
TEST_F(SmartComponentPaintTest, EffectStagesAroundTheChildren)
{
    // The same inner shadow under the children (stage 0) and over them (stage 2): only the
    // second darkens the edge of the child that covers its parent.
    const std::string child = R"(<w title="c" x="0" y="0" w="40" h="40" bg-color="#ffff0000"/>)";
    SmartComponent& under = Build(R"(<w title="u" x="5" y="5" w="40" h="40" fx1="inner-shadow")"
                                  R"( fx1-inner-shadow-radius="6"/>)");
    Build(child, &under);
    SmartComponent& over = Build(R"(<w title="o" x="55" y="5" w="40" h="40" fx1="inner-shadow")"
                                 R"( fx1-inner-shadow-radius="6" fx1-inner-shadow-over-children="1"/>)");
    Build(child, &over);
    const juce::Image image = Snapshot("effect-stages");
    EXPECT_EQ(image.getPixelAt(6, 25).getARGB(), kRed);
    EXPECT_LT(image.getPixelAt(56, 25).getRed(), 250);
    EXPECT_EQ(image.getPixelAt(75, 25).getARGB(), kRed);
}

TEST_F(SmartComponentPaintTest, ExcludedRegionStaysUnpainted)
{
    SmartComponent& holed = Build(
        R"(<w title="h" x="10" y="10" w="40" h="40" bg-color="#ffff0000" excluded-region="10,10,20,20"/>)");
    holed.mHighlight = true;
    const juce::Image image = Snapshot("excluded-region");
    // Neither the drawing nor the highlight over it reach the hole.
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(21, 21).getARGB(), kWhite);
    EXPECT_EQ(image.getPixelAt(15, 30).getRed(), 255);
    EXPECT_NE(image.getPixelAt(15, 30).getARGB(), kWhite);
}

TEST_F(SmartComponentPaintTest, DebugFrameOnEveryComponentButTheRootWindow)
{
    SmartComponent& framed = Build(R"(<w title="framed" x="10" y="10" w="30" h="30"/>)");
    SmartComponent& root = Build(R"(<w title="RootWindow" x="50" y="10" w="30" h="30"/>)");
    framed.SetDebugFlags(1);
    root.SetDebugFlags(1);
    const juce::Image image = Snapshot("debug-frame");
    EXPECT_EQ(image.getPixelAt(10, 25).getARGB(), 0xFF000000u);
    EXPECT_EQ(image.getPixelAt(50, 25).getARGB(), kWhite);
}

TEST_F(SmartComponentPaintTest, BackgroundRoleFallsBackWhenTheStateHasNoImage)
{
    SmartComponent& component = Build(R"(<w title="c" x="0" y="0" w="10" h="10"/>)");
    EXPECT_EQ(component.GetCurrentBackgroundImageRole(), "bg-image");
    component.setEnabled(false);
    EXPECT_EQ(component.GetCurrentBackgroundImageRole(), "bg-image");
    ASSERT_TRUE(component.SetImage("disable-bg-image", "NO_IMAGE"));
    EXPECT_EQ(component.GetCurrentBackgroundImageRole(), "disable-bg-image");
    // A disabled parent disables the look of its children.
    SmartComponent& parent = Build(R"(<w title="p" x="20" y="0" w="20" h="20"/>)");
    SmartComponent& child = Build(R"(<w title="k" x="0" y="0" w="10" h="10"/>)", &parent);
    parent.setEnabled(false);
    EXPECT_EQ(&child.GetCurrentDrawable(), &child.GetDisabledDrawable());
}

TEST_F(SmartComponentPaintTest, RenderContextIsHandedDownAndMarkedForOpenGL)
{
    class NeedsOpenGL : public SmartComponent
    {
    public:
        using SmartComponent::SmartComponent;
        bool NeedsOpenGLRendering() const override { return true; }
    };
    RenderContext context;
    mRoot.SetRenderContext(&context);
    SmartComponent& plain = Build(R"(<w title="p" x="0" y="0" w="10" h="10"/>)");
    plain.SetupRenderContext();
    EXPECT_EQ(plain.GetOwnRenderContext(), &context);
    EXPECT_FALSE(context.IsOpenGLNeeded());
    EXPECT_FALSE(mRoot.NeedsOpenGLRenderingInTree());
    SmartComponent& gl = Build(R"(<w title="g" x="0" y="0" w="10" h="10"/>)", nullptr,
                               std::make_unique<NeedsOpenGL>("g"));
    gl.SetupRenderContext();
    EXPECT_TRUE(context.IsOpenGLNeeded());
    EXPECT_TRUE(mRoot.NeedsOpenGLRenderingInTree());
    // A hidden subtree needs none.
    gl.setVisible(false);
    EXPECT_FALSE(mRoot.NeedsOpenGLRenderingInTree());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// The hover and disabled looks exist only where the element declares one or a state shows it,
// and one made late draws what the normal look draws where it sets nothing.
TEST_F(SmartComponentPaintTest, HoverAndDisabledLooksAreMadeWhenUsed)
{
    struct Case
    {
        const char* mAttributes;
        bool mHoverDeclared;
        bool mDisabledDeclared;
        juce::uint32 mHovered;  // the pixel inside, hovered
        juce::uint32 mDisabled; // and disabled
    };
    const Case cases[] = {
        {R"(bg-color="#ffff0000")", false, false, kRed, kRed},
        {R"(bg-color="#ffff0000" hover-bg-color="#ff0000ff")", true, false, kBlue, kRed},
        {R"(bg-color="#ffff0000" disable-bg-color="#ff0000ff")", false, true, kRed, kBlue},
        {R"(bg-color="#ffff0000" hover-color="#ff0000ff")", true, false, kBlue, kRed},
        // Any hover attribute declares the look; the colour that stands for none changes nothing.
        {R"(bg-color="#ffff0000" hover-color="#00ffffff")", true, false, kRed, kRed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        SmartComponent& built =
            Build(std::string(R"(<w title="c" x="10" y="10" w="20" h="20" )") + c.mAttributes + "/>",
                  nullptr, std::make_unique<HoverableWidget>("c"));
        auto& widget = dynamic_cast<HoverableWidget&>(built);
        EXPECT_EQ(widget.HasHoverDrawable(), c.mHoverDeclared);
        EXPECT_EQ(widget.HasDisabledDrawable(), c.mDisabledDeclared);
        EXPECT_EQ(Snapshot("looks-normal").getPixelAt(20, 20).getARGB(), kRed);
        // Painting the normal look makes neither.
        EXPECT_EQ(widget.HasHoverDrawable(), c.mHoverDeclared);
        EXPECT_EQ(widget.HasDisabledDrawable(), c.mDisabledDeclared);
        widget.SetHovered(true);
        EXPECT_EQ(Snapshot("looks-hovered").getPixelAt(20, 20).getARGB(), c.mHovered);
        widget.SetHovered(false);
        widget.setEnabled(false);
        EXPECT_EQ(Snapshot("looks-disabled").getPixelAt(20, 20).getARGB(), c.mDisabled);
        mRoot.removeChildComponent(&widget);
        mRoot.DeleteChild(&widget);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
