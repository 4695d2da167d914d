/*
 * Implements a round or square handle that sits on an owner's component and reports mouse gestures
 * to it. GetDraggablePointAttribute reads the look from XML into the owner's style, which the
 * constructor then applies to the point. Dragging does not move the point here: the handlers pass
 * a proposed centre, clamped to the owner's area, and the owner decides whether to call a
 * SetCentre method. Hovering runs separately: enter and exit set flags, the timer turns them into
 * steps of mDiameter, and Draw sizes the shape from that diameter.
 */
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "basictools/xml/XMLUtils.h"
#include "constants/AdsrEnvelopeVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Diameters in pixels at the reference size; layout, animation and drawing multiply them by
// current height over reference height.
constexpr float kRestDiameter = 10.4f;
constexpr float kHoverDiameter = 15.6f;
constexpr float kRingDiameter = 23.4f;
// Transparent white stands for "not set" and is replaced by mColour at drawing time, so a style
// that asks for exactly this value gets mColour too.
constexpr juce::uint32 kUnsetColour = 0x00ffffff;
} // namespace

// Run this before creating points, because the constructor applies the owner's style once. Points
// that already exist need another SetPointStyle call to pick up a change.
void DraggablePoint::GetDraggablePointAttribute(Owner& ioOwner, const rapidxml::xml_node<char>* inNode,
                                                UI::SShared& ioShared)
{
    PointStyle& style = ioOwner.mPointStyle;
    const auto* styleNode = ioShared.GetStyleNode(inNode);
    const DrawableXml::Reader read(inNode, styleNode, ioShared);

    const std::string shape =
        read.Text(AdsrEnvelopeVocabulary::kPtShapeAttributeName).value_or("circle");
    // Any other text leaves the shape already in the style.
    if (shape == "circle")
        style.mShape = 0;
    else if (shape == "square")
        style.mShape = 1;
    // The main and fill colours fall back to what the style already holds, whereas the attributes
    // below fall back to fixed defaults, so reading a second node resets those.
    style.mColour =
        read.Colour(AdsrEnvelopeVocabulary::kPtColorAttributeName).value_or(style.mColour);
    style.mFillColour =
        read.Colour(AdsrEnvelopeVocabulary::kPtFillColorAttributeName).value_or(style.mFillColour);
    style.mCircleColour = read.Colour(AdsrEnvelopeVocabulary::kCircledPtColorAttributeName)
                              .value_or(juce::Colour(kUnsetColour));
    style.mShadowColour = read.Colour(AdsrEnvelopeVocabulary::kPtShadowColorAttributeName)
                              .value_or(juce::Colour(0xff000000));
    style.mDotColour = read.Colour(AdsrEnvelopeVocabulary::kPtDotColorAttributeName)
                           .value_or(juce::Colour(0x00000000));
    style.mImagePath =
        read.Text(AdsrEnvelopeVocabulary::kPtImgAttributeName).value_or(std::string());
    style.mFilled = read.Bool(AdsrEnvelopeVocabulary::kPtFillAttributeName).value_or(false);
    style.mCircled = read.Bool(AdsrEnvelopeVocabulary::kCircledPtAttributeName).value_or(false);
    style.mDisplayImage =
        read.Bool(AdsrEnvelopeVocabulary::kDiplayPtImgAttributeName).value_or(false);
    style.mDisplayOnHover =
        read.Bool(AdsrEnvelopeVocabulary::kDisplayPtOnHoverAttributeName).value_or(false);
    style.mDisplayShadow =
        read.Bool(AdsrEnvelopeVocabulary::kDisplayPtShadowAttributeName).value_or(false);
    style.mFlatDesign = read.Bool(AdsrEnvelopeVocabulary::kFlatDesignAttributeName).value_or(false);
    // Draw multiplies this by the point's diameter, so 1.5 means a shadow radius of one and a half
    // diameters.
    style.mShadowSize =
        read.Float(AdsrEnvelopeVocabulary::kPtShadowSizeAttributeName).value_or(1.5f);
    style.mShadowX = read.Float(AdsrEnvelopeVocabulary::kPtShadowXAttributeName).value_or(0.0f);
    style.mShadowY = read.Float(AdsrEnvelopeVocabulary::kPtShadowYAttributeName).value_or(0.0f);
    style.mBorderThickness =
        read.Float(AdsrEnvelopeVocabulary::kPtBorderThicknessAttributeName).value_or(2.0f);
    style.mDotSize = read.Float(AdsrEnvelopeVocabulary::kPtDotSizeAttributeName).value_or(0.0f);
}

DraggablePoint::DraggablePoint(const std::string& inName, Owner* inOwner, int inIndex,
                               juce::Point<int> inCentre, IClock& inClock)
    : SmartComponent(inName), mOwner(inOwner), mIndex(inIndex), mTimer([this] { TimerTick(); }, inClock)
{
    // The size must be set first: LayoutChildren derives the diameter from the height, and
    // SetCentre needs the width to find the left and top edges.
    setSize(kReferenceSize, kReferenceSize);
    LayoutChildren();
    SetCentre(static_cast<float>(inCentre.x), static_cast<float>(inCentre.y));
    SetRepaintsOnMouseActivity(true);
    SetTextDisplay(false);
    if (mOwner != nullptr)
        SetPointStyle(mOwner->mPointStyle);
}

DraggablePoint::~DraggablePoint()
{
    // The timer callback captures this, so it must not fire once destruction is under way.
    mTimer.Stop();
}

void DraggablePoint::SetPointStyle(const PointStyle& inStyle)
{
    SetPointShape(inStyle.mShape);
    SetFilled(inStyle.mFilled);
    SetColour(inStyle.mColour);
    SetFillColour(inStyle.mFillColour);
    SetCircled(inStyle.mCircled);
    SetCircleColour(inStyle.mCircleColour);
    SetDisplayImage(inStyle.mDisplayImage);
    SetDisplayOnHover(inStyle.mDisplayOnHover);
    SetDisplayShadow(inStyle.mDisplayShadow);
    SetShadowColour(inStyle.mShadowColour);
    SetShadowSize(inStyle.mShadowSize);
    SetShadowX(inStyle.mShadowX);
    SetShadowY(inStyle.mShadowY);
    SetFlatDesign(inStyle.mFlatDesign);
    SetBorderThickness(inStyle.mBorderThickness);
    SetDotSize(inStyle.mDotSize);
    SetDotColour(inStyle.mDotColour);
    // A missing image only leaves the shape drawn.
    if (!inStyle.mImagePath.empty())
        SetImage("bg-image", inStyle.mImagePath, true);
}

juce::Component* DraggablePoint::OwnerComponent() const
{
    return dynamic_cast<juce::Component*>(mOwner);
}

void DraggablePoint::SetCentre(float inX, float inY)
{
    // Remembers the centre as a fraction of the owner's size: 50 in a 200 pixel wide owner gives
    // 0.25. While the owner has no area the old fractions stay, which also avoids a division by
    // zero.
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0 &&
                                                         owner->getHeight() > 0)
    {
        mRelativeX = inX / static_cast<float>(owner->getWidth());
        mRelativeY = inY / static_cast<float>(owner->getHeight());
    }
    const float half = static_cast<float>(getWidth()) * 0.5f;
    setBounds(static_cast<int>(inX - half), static_cast<int>(inY - half), getWidth(), getHeight());
}

void DraggablePoint::SetCentreX(int inX)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getWidth() > 0)
        mRelativeX = static_cast<float>(inX) / static_cast<float>(owner->getWidth());
    // Uses the same integer half width as GetCentre, so the value reads back unchanged: at width
    // 25, centre 100 puts the left edge at 88, and 88 + 12 is 100 again.
    setBounds(inX - getWidth() / 2, getY(), getWidth(), getHeight());
}

void DraggablePoint::SetCentreY(int inY)
{
    if (const juce::Component* owner = OwnerComponent(); owner != nullptr && owner->getHeight() > 0)
        mRelativeY = static_cast<float>(inY) / static_cast<float>(owner->getHeight());
    // Half the width serves for the vertical axis too, as in GetCentre; both rely on the point
    // being square.
    setBounds(getX(), inY - getWidth() / 2, getWidth(), getHeight());
}

juce::Point<int> DraggablePoint::GetCentre() const
{
    return {getX() + getWidth() / 2, getY() + getWidth() / 2};
}

juce::Point<int> DraggablePoint::Clamp(juce::Point<int> inPosition) const
{
    const juce::Component* owner = OwnerComponent();
    if (owner == nullptr)
        return inPosition;
    // Both ends are included, so a centre may lie exactly on the right or bottom edge. The inner
    // max keeps the bounds in the order std::clamp requires.
    return {std::clamp(inPosition.x, 0, std::max(owner->getWidth(), 0)),
            std::clamp(inPosition.y, 0, std::max(owner->getHeight(), 0))};
}

void DraggablePoint::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    mDragStartCentre = GetCentre();
    if (mOwner != nullptr)
        mOwner->OnPointPressed(*this, mIndex, Clamp(mDragStartCentre), inEvent);
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    // The factor applies to the whole distance since the press, not to the latest movement. At 40
    // pixels, holding command puts the target 10 pixels from the start, so pressing the key in
    // mid-drag makes the point jump. Fractions are cut towards zero.
    const float factor = inEvent.mods.isCommandDown() ? 0.25f : 1.0f;
    const int dx = juce::roundToInt(inEvent.position.x - inEvent.mouseDownPosition.x);
    const int dy = juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y);
    const juce::Point<int> position{mDragStartCentre.x + static_cast<int>(static_cast<float>(dx) * factor),
                                    mDragStartCentre.y + static_cast<int>(static_cast<float>(dy) * factor)};
    if (mOwner != nullptr)
        mOwner->OnPointDragged(*this, mIndex, Clamp(position), inEvent);
}

void DraggablePoint::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    // Reports where the point now stands, which depends on what the owner did with the drags, not
    // the mouse position.
    if (mOwner != nullptr)
        mOwner->OnPointReleased(*this, mIndex, Clamp(GetCentre()), inEvent);
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    if (mOwner != nullptr)
        mOwner->OnPointDoubleClicked(*this, mIndex, inEvent);
}

void DraggablePoint::mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel)
{
    // JUCE's base handler passes the wheel up to an ancestor, so that component sees the event
    // before the owner callback runs.
    juce::Component::mouseWheelMove(inEvent, inWheel);
    if (mOwner != nullptr)
        mOwner->OnPointWheel(*this, mIndex, inEvent, inWheel);
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseEnter(inEvent);
    if (mOwner != nullptr)
        mOwner->OnPointEntered(*this, mIndex, inEvent);
    mGrowing = true;
    StartAnimation();
}

void DraggablePoint::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    if (mOwner != nullptr)
        mOwner->OnPointExited(*this, mIndex, inEvent);
    // mGrowing is left alone: TimerTick handles growth first, so after a brief hover the point
    // still reaches full size and then shrinks.
    mShrinking = true;
    StartAnimation();
}

void DraggablePoint::StartAnimation()
{
    if (!mTimer.IsRunning())
        mTimer.Start(kHoverTickMs);
}

bool DraggablePoint::hitTest(int, int)
{
    // The whole rectangle reacts, not just the drawn shape, which makes the small point easier to
    // grab. A disabled point lets the mouse through to what lies beneath unless it is told to
    // react.
    return isEnabled() || GetReactToMouseWhenDisabled();
}

void DraggablePoint::LayoutChildren()
{
    mDiameter = static_cast<float>(getHeight()) / static_cast<float>(mReferenceSize) * kRestDiameter;
}

void DraggablePoint::TimerTick()
{
    const float s = static_cast<float>(getHeight()) / static_cast<float>(mReferenceSize);
    if (mGrowing)
    {
        // One pixel per tick at any scale, then held at the limit. At reference size 10.4 climbs
        // to 15.4 in five ticks, and the sixth overshoots and is set to 15.6.
        mDiameter += 1.0f;
        if (mDiameter > s * kHoverDiameter)
        {
            mGrowing = false;
            mDiameter = s * kHoverDiameter;
        }
    }
    else if (mShrinking)
    {
        mDiameter -= 1.0f;
        if (mDiameter < s * kRestDiameter)
        {
            mShrinking = false;
            mDiameter = s * kRestDiameter;
        }
    }
    if (!mGrowing && !mShrinking)
        mTimer.Stop();
    repaint();
}

juce::Colour DraggablePoint::GetEffectiveFillColour(bool inHovered) const
{
    // An unfilled point is still tinted: its alpha is replaced by 153 (60 %) under the mouse and
    // 76 (about 30 %) otherwise. A filled point keeps the colour's own alpha and ignores hovering.
    juce::Colour fill = mFillColour.getARGB() == kUnsetColour ? mColour : mFillColour;
    if (!mFilled)
        fill = fill.withAlpha(static_cast<juce::uint8>(inHovered ? 153 : 76));
    return fill;
}

void DraggablePoint::Draw(juce::Graphics& ioGraphics)
{
    // Dragging counts as hovering, so a hover-only point stays visible when the mouse runs ahead
    // of it.
    const bool hovered = isMouseOverOrDragging();
    if (mDisplayOnHover && !hovered)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float d = mDiameter;
    const float s = h / static_cast<float>(mReferenceSize);
    // Used as both left and top offset, which centres the shape as long as the component is
    // square.
    const float o = (w - d) * 0.5f;
    const float t = s * mBorderThickness;

    if (mDisplayShadow && !mColour.isTransparent())
    {
        // The offsets are fractions of the diameter, so the shadow moves and grows with the hover
        // animation. The gradient fades to nothing at d * mShadowSize, but the component's bounds
        // cut off whatever reaches past them.
        const juce::Point<float> c{w * 0.5f + d * mShadowX, h * 0.5f + d * mShadowY};
        ioGraphics.setGradientFill(juce::ColourGradient(mShadowColour, c, mShadowColour.withAlpha(0.0f),
                                                        {c.x + d * mShadowSize, c.y}, true));
        ioGraphics.fillRect(0.0f, 0.0f, w, h);
    }

    const juce::Colour fill = GetEffectiveFillColour(hovered);
    ioGraphics.setColour(mColour);
    const juce::Image image = GetImage("bg-image");
    if (mShape == 1)
    {
        if (image.isValid())
        {
            ioGraphics.drawImage(image, static_cast<int>(o), static_cast<int>(o), static_cast<int>(d),
                                 static_cast<int>(d), 0, 0, image.getWidth(), image.getHeight());
        }
        else
        {
            ioGraphics.drawRect(o, o, d, d, t);
            ioGraphics.setColour(fill);
            ioGraphics.fillRect(o + t / 2.0f, o + t / 2.0f, d - t, d - t);
        }
    }
    else if (mShape == 0)
    {
        if (image.isValid() && mDisplayImage)
        {
            // Limits the round clip to this block; otherwise the larger ring drawn afterwards
            // would be cut off by it.
            juce::Graphics::ScopedSaveState state(ioGraphics);
            const float big = d + 2.0f * t;
            const float p = (w - big) * 0.5f;
            juce::Path clip;
            clip.addEllipse(p, p, big, big);
            ioGraphics.reduceClipRegion(clip);
            ioGraphics.drawImage(image, static_cast<int>(std::floor(p)), static_cast<int>(std::floor(p)),
                                 static_cast<int>(std::ceil(big)), static_cast<int>(std::ceil(big)), 0, 0,
                                 image.getWidth(), image.getHeight());
        }
        else
        {
            // JUCE centres an ellipse outline on its edge, so insetting by t / 2 ends the fill at
            // the outline's inner side and a translucent border does not mix with it. The flat
            // design fills the full diameter, beneath half of the outline.
            ioGraphics.setColour(fill);
            if (mFlatDesign)
                ioGraphics.fillEllipse(o, o, d, d);
            else
                ioGraphics.fillEllipse(o + t / 2.0f, o + t / 2.0f, d - t, d - t);
            if (mDotSize > 0.0f && !mDotColour.isTransparent())
            {
                const float k = d * mDotSize;
                ioGraphics.setColour(mDotColour);
                ioGraphics.fillEllipse((w - k) / 2.0f, (w - k) / 2.0f, k, k);
            }
            ioGraphics.setColour(mColour);
            ioGraphics.drawEllipse(o, o, d, d, t);
        }
        if (mCircled)
        {
            juce::Colour ring = mCircleColour.getARGB() == kUnsetColour ? mColour : mCircleColour;
            // Keeps 60 % of the ring colour's own alpha, so 255 becomes 153. The ring's size comes
            // from s and not from mDiameter, so it holds still while the point grows.
            ring = ring.withAlpha(static_cast<juce::uint8>(
                std::min(juce::roundToInt(static_cast<float>(ring.getAlpha()) * 0.6f), 255)));
            const float r = s * kRingDiameter;
            ioGraphics.setColour(ring);
            ioGraphics.drawEllipse((w - r) / 2.0f, (w - r) / 2.0f, r, r, t * 2.0f / 3.0f);
        }
    }

    if (GetTextDisplay())
    {
        // The text height follows the animated diameter, but the text box is the whole component,
        // so a label may extend past the shape.
        ioGraphics.setFont(ioGraphics.getCurrentFont().withHeight(d * 0.8f));
        ioGraphics.setColour(mColour);
        ioGraphics.drawFittedText(GetText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1,
                                  0.0f);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
