/*
 * Draws a slider's handle as an image or a shape, with optional text and arrows, and lets a press
 * beside it jump there. InitFromXML fills the members from one row table, checks the images,
 * derives a missing size and registers slots that change colours and images later. Painting, hit
 * testing and popup placement each compute their bounds anew from the current parameter's position
 * and mSize. A jump spans two mouse events: the press opens a gesture on the parameter's
 * controller and keeps the controller, and the release ends it. WithAutoFoldFader builds on this
 * class and animates the padding members.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using SliderFeatureDetail::ParseHexColour;
namespace V = SliderViewVocabulary;

const std::string kImage(V::kFaderImageAttributeName);
const std::string kImageHover(V::kFaderImageHoverAttributeName);
const std::string kImageDisabled(V::kFaderImageDisabledAttributeName);
// Fully transparent black doubles as "no colour given" in the comparisons below.
const juce::Colour kNone(0x00000000u);

// -1 stands for no automatic reset and selects Value; every other time selects Middle.
DragReleasePosition AutomaticReleasePosition(const ISlider& inSlider)
{
    return inSlider.mAutomaticResetMs == -1 ? DragReleasePosition::Value
                                            : DragReleasePosition::Middle;
}

// The image paths live in the slider, not in this feature, so the entry casts to ISlider. The role
// is captured by copy because both functions outlive this call. Writing the path already in use
// loads nothing, and an image that fails to load is logged here, whereas during InitFromXML it
// throws.
void AddImageEntry(UI::AttributesTable& ioTable, const std::string& inRole)
{
    const std::string& role = inRole;
    ioTable.AddAttribute(
        role, UI::AttributeType::String, std::string(),
        [role](const UI::AttributesHolder& inHolder)
        {
            const auto& slider = dynamic_cast<const ISlider&>(inHolder);
            return UI::AttributeValue(slider.GetImagePath(role));
        },
        [role](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& slider = dynamic_cast<ISlider&>(ioHolder);
            const std::string path = inValue.AsString();
            if (slider.GetImagePath(role) != path && !slider.SetImage(role, path))
                TLOG("gui", eLogError, slider.getName() << ": image " << path << " not found");
        });
}

// "fader-glow" when given; else a "fader-glow-size" other than -1 turns the glow on.
std::optional<bool> ReadGlow(const WithFader&, const UI::RowSource& inSource,
                             const std::string& inName)
{
    // An explicit value wins, so a glow given as false stays off even with a size of 12 beside it.
    if (const std::optional<bool> glow = inSource.Bool(inName))
        return glow;
    const std::optional<float> size = inSource.Float(V::kFaderGlowSizeAttributeName);
    if (size && *size != -1.0f)
        return true;
    return std::nullopt;
}

// A size of -1 is no size: the default stays.
std::optional<float> ReadGlowSize(const WithFader&, const UI::RowSource& inSource,
                                  const std::string& inName)
{
    const std::optional<float> size = inSource.Float(inName);
    if (size && *size != -1.0f)
        return size;
    return std::nullopt;
}

// Looks at the members rather than at the XML, so the two display rows have to be applied before
// the rows that depend on this; keep them ahead in the table.
bool ArrowsShown(const WithFader& inFader, const UI::RowSource&)
{
    return inFader.mDisplayArrows || inFader.mDisplayArrowsOnHoverOnly;
}

// The force flag counts only beside a given release position; without one, InitFromXML picks the
// automatic position itself.
bool ReleasePositionGiven(const WithFader&, const UI::RowSource& inSource)
{
    return inSource.Has(V::kDragReleasePosAttributeName);
}

FaderShape UnknownShape(const std::string& inWord, const std::string& inComponent)
{
    THROW_EXCEPTION(inComponent << ": Fader shape " << inWord << " doesn't exist.");
}

// Built on the first call and shared by the constructor, AddAttributes and InitFromXML, so
// defaults, table entries and XML reading come from one list.
const UI::AttributeRows<WithFader>& FaderRows()
{
    using F = WithFader;
    namespace D = SliderFeatureDetail;
    constexpr auto kBuildOnly = UI::RowUse::BuildOnly;
    static const UI::AttributeRows<F> rows = {
        D::Row<F>(V::kFaderSizeAttributeName, &F::mSize, 0.0f),
        D::Row<F>(V::kFaderMoustacheBoxExternalSizeAttributeName, &F::mMoustacheExternalSize, 0.0f),
        D::Row<F>(V::kFaderColorAttributeName, &F::mColour, kNone),
        // Left out, the fill colour.
        D::Row<F>(V::kFaderHoverColorAttributeName, &F::mHoverColour, kNone, kBuildOnly)
            .From(&F::mColour),
        D::Row<F>(V::kJumpToMouseAttributeName, &F::mJumpToMouse, true),
        D::Row<F>(V::kFaderGlowSizeAttributeName, &F::mGlowSize, 17.0f).ReadBy(ReadGlowSize),
        D::Row<F>(V::kFaderGlowAttributeName, &F::mGlow, false).ReadBy(ReadGlow),
        D::Row<F>(V::kFaderHoverSizeRatioAttributeName, &F::mHoverSizeRatio, 1.0f),
        D::Row<F>(V::kFaderCornersSizeAttributeName, &F::mCornersSize, 0.0f),
        D::Row<F>(V::kFaderWithTextAttributeName, &F::mWithText, false),
        D::Row<F>(V::kFaderWithStaticTextAttributeName, &F::mWithStaticText, false, kBuildOnly),
        D::Row<F>(V::kEnableHitTestAttributeName, &F::mHitTestEnabled, false),
        D::Row<F>(V::kFaderHitBoxExpandAttributeName, &F::mHitBoxExpand, 0.0f),
        D::Row<F>(V::kFaderBorderThicknessAttributeName, &F::mBorderThickness, 0.0f),
        D::Row<F>(V::kFaderBorderColorAttributeName, &F::mBorderColour, kNone),
        D::Row<F>(V::kFaderHoverBorderThicknessAttributeName, &F::mHoverBorderThickness, 0.0f),
        D::Row<F>(V::kFaderHoverBorderColorAttributeName, &F::mHoverBorderColour, kNone),
        D::Row<F>(V::kFaderShadowColorAttributeName, &F::mShadowColour, juce::Colour(0xff000000u),
                  kBuildOnly),
        D::Row<F>(V::kFaderShadowSizeAttributeName, &F::mShadowSize, 0.0f, kBuildOnly),
        D::Row<F>(V::kFaderShadowXAttributeName, &F::mShadowX, 0.0f, kBuildOnly),
        D::Row<F>(V::kFaderShadowYAttributeName, &F::mShadowY, 0.0f, kBuildOnly),
        D::Row<F>(V::kFaderPaddingWidthAttributeName, &F::mPaddingWidth, 0),
        D::Row<F>(V::kFaderPaddingHeightAttributeName, &F::mPaddingHeight, 0),
        D::Row<F>(V::kFaderForceDragReleasePosAttributeName, &F::mForceDragReleasePosition, false,
                  kBuildOnly)
            .When(ReleasePositionGiven),
        D::Row<F>(V::kFaderDisplayArrowsAttributeName, &F::mDisplayArrows, false),
        D::Row<F>(V::kFaderDisplayArrowsHoverOnlyAttributeName, &F::mDisplayArrowsOnHoverOnly,
                  false),
        // The arrows' look is read only when they are shown.
        D::Row<F>(V::kFaderArrowsFontAttributeName, &F::mArrowsFont,
                  std::string("fontawesome-webfont.ttf"), kBuildOnly)
            .When(ArrowsShown),
        D::Row<F>(V::kFaderArrowsSizeAttributeName, &F::mArrowsSize, 15.0f)
            .TableDefault(-1.0f)
            .When(ArrowsShown),
        D::Row<F>(V::kFaderArrowsColorAttributeName, &F::mArrowsColour, juce::Colour(0xffffffffu))
            .When(ArrowsShown),
        D::Row<F>(V::kFaderArrowNextIconAttributeName, &F::mNextArrowIcon,
                  std::string("\xef\x81\xb7"))
            .When(ArrowsShown),
        D::Row<F>(V::kFaderArrowPrevIconAttributeName, &F::mPreviousArrowIcon,
                  std::string("\xef\x81\xb8"))
            .When(ArrowsShown),
        D::Row<F>(V::kFaderArrowsSpacingAttributeName, &F::mArrowsSpacing, 0.0f).When(ArrowsShown),
        D::Row<F>(V::kFaderTooltipTrackingAttributeName, &F::mTooltipTracking, false, kBuildOnly),
        // Read last: an unknown shape is the element's last error before the images'.
        D::Row<F>(V::kFaderShapeAttributeName, &F::mShape, FaderShape::Rectangle)
            .ByWords({{"rectangle", FaderShape::Rectangle},
                      {"circle", FaderShape::Circle},
                      {"moustache-box", FaderShape::MoustacheBox}},
                     UnknownShape)
            .StoreOnly(),
    };
    return rows;
}
} // namespace

WithFader::WithFader()
{
    UI::ResetRows(FaderRows(), *this);
}
WithFader::~WithFader() = default;

void WithFader::AddAttributes(UI::AttributesTable& ioTable)
{
    AddImageEntry(ioTable, kImage);
    AddImageEntry(ioTable, kImageHover);
    AddImageEntry(ioTable, kImageDisabled);
    UI::AddRows(FaderRows(), ioTable);
}

// Loads the main image, or accepts an empty path when a size is known. It reads mSize, so the rows
// have to be applied before. It serves the SetFaderImage slot too, where mSize has normally been
// derived already and an empty path therefore changes nothing.
void WithFader::CheckImage(const std::string& inPath, const std::string& inComponent)
{
    if (!inPath.empty())
    {
        if (!GetSlider().SetImage(kImage, inPath))
            THROW_EXCEPTION("Fader image " << inPath << " doesn't exist.");
    }
    else if (mSize == 0.0f)
        THROW_EXCEPTION("Fader " << inComponent << " needs a " << kImage << " or a "
                                 << V::kFaderSizeAttributeName);
}

// A hover or disabled image is an addition to the main one, so it is refused when inMainPath is
// empty. An empty inPath asks for nothing and leaves the present variant in place.
void WithFader::CheckVariantImage(const std::string& inRole, const std::string& inPath,
                                  const std::string& inMainPath, const std::string& inComponent)
{
    if (inPath.empty())
        return;
    if (inMainPath.empty())
        THROW_EXCEPTION("Fader " << inComponent << " needs a " << kImage << " to have a "
                                 << inRole);
    if (!GetSlider().SetImage(inRole, inPath))
    {
        if (inRole == kImageHover)
            THROW_EXCEPTION("Fader hover image " << inPath << " doesn't exists.");
        THROW_EXCEPTION("Fader disabled image " << inPath << " doesn't exist.");
    }
}

// A variant must match the main image's width and height exactly, because one mSize, taken from
// the main image, serves them all. A variant that was not given passes.
void WithFader::CheckImageSizes(const std::string& inRole, int32_t inWidth, int32_t inHeight)
{
    ISlider& slider = GetSlider();
    if (!slider.HasImage(inRole))
        return;
    int32_t width = 0;
    int32_t height = 0;
    if (!slider.GetImageSize(inRole, width, height))
        THROW_EXCEPTION("Can't get size of image: " << slider.GetImagePath(inRole));
    if (width != inWidth || height != inHeight)
        THROW_EXCEPTION("The sizes of images " << kImage << " and " << inRole << " do not match");
}

// Order matters here: the rows set mSize, which the image check needs; the images must be loaded
// before their size can be measured; and a subclass that reads the paddings after this call gets
// them limited to 0 or more. An error is thrown and ends the load.
void WithFader::InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                            const UI::ParametersAttributes&)
{
    ISlider& slider = GetSlider();
    const UI::RowSource xml(inNode, ioShared, inName);
    const std::string image = xml.Text(kImage).value_or(std::string());
    const std::string hover = xml.Text(kImageHover).value_or(std::string());
    const std::string disabled = xml.Text(kImageDisabled).value_or(std::string());
    UI::ApplyRows(FaderRows(), xml, *this);

    CheckImage(image, inName);
    CheckVariantImage(kImageHover, hover, image, inName);
    CheckVariantImage(kImageDisabled, disabled, image, inName);
    // CheckImage has let a size of 0 through only with a loaded main image, so there is one to
    // measure.
    if (mSize == 0.0f)
    {
        int32_t width = 0;
        int32_t height = 0;
        if (!slider.GetImageSize(kImage, width, height))
            THROW_EXCEPTION("Can't get size of image: " << image);
        CheckImageSizes(kImageHover, width, height);
        CheckImageSizes(kImageDisabled, width, height);
        // The size runs along the slider's travel: a 24 by 40 image gives 24 on a horizontal
        // slider and 40 on a vertical one.
        mSize = static_cast<float>(slider.IsHorizontalSlider() ? width : height);
    }
    if (mWithText && mWithStaticText)
        THROW_EXCEPTION(inName << ": cannot have both fader-display-text and "
                                  "fader-display-static-text.");
    mPaddingWidth = std::max(mPaddingWidth, 0);
    mPaddingHeight = std::max(mPaddingHeight, 0);
    if (!xml.Has(V::kDragReleasePosAttributeName))
        slider.mDragReleasePosition = AutomaticReleasePosition(slider);

    RegisterSlots(inName, image);
}

// Each slot reports a bad argument to the log instead of throwing, so a running GUI carries on; a
// text that is no colour leaves the former colour in place. Names and roles are copied into the
// closures because these outlive the call.
void WithFader::RegisterSlots(const std::string& inComponent, const std::string& inMainPath)
{
    using Slot = UI::SlotFunction<void(const std::string&)>;
    ISlider& slider = GetSlider();
    const auto colourSlot = [this, &slider](const char* inName, juce::Colour WithFader::*inMember)
    {
        slider.RegisterSlot<void(const std::string&)>(
            inName, Slot(
                        [this, inMember, name = std::string(inName)](const std::string& inText)
                        {
                            const std::optional<juce::Colour> colour = ParseHexColour(inText);
                            if (!colour)
                            {
                                TLOG("gui", eLogError, GetSlider().getName() << ": " << name
                                                                              << ": not a colour: "
                                                                              << inText);
                                return;
                            }
                            this->*inMember = *colour;
                            GetSlider().repaint();
                        }));
    };
    colourSlot("SetFaderColor", &WithFader::mColour);
    colourSlot("SetFaderHoverColor", &WithFader::mHoverColour);
    colourSlot("SetFaderBorderColor", &WithFader::mBorderColour);
    colourSlot("SetFaderHoverBorderColor", &WithFader::mHoverBorderColour);
    const auto imageSlot = [this, &slider, inComponent, inMainPath](const char* inName,
                                                                    const std::string& inRole)
    {
        slider.RegisterSlot<void(const std::string&)>(
            inName, Slot(
                        [this, inComponent, inMainPath, role = std::string(inRole)](
                            const std::string& inPath)
                        {
                            try
                            {
                                if (role == kImage)
                                    CheckImage(inPath, inComponent);
                                else
                                    CheckVariantImage(role, inPath, inMainPath,
                                                      inComponent);
                            }
                            catch (const CException& inError)
                            {
                                TLOG("gui", eLogError, inError.what());
                            }
                            GetSlider().repaint();
                        }));
    };
    imageSlot("SetFaderImage", kImage);
    imageSlot("SetFaderImageHover", kImageHover);
    imageSlot("SetFaderImageDisabled", kImageDisabled);
}

// The slider's height relative to its reference height: 150 against 100 gives 1.5. Without a
// positive reference the factor is 1, which also avoids a division by zero.
float WithFader::Scale() const
{
    const ISlider& slider = GetSlider();
    const int32_t reference = slider.GetReferenceHeight();
    return reference > 0 ? static_cast<float>(slider.getHeight()) / static_cast<float>(reference)
                         : 1.0f;
}

// The qualified name calls SmartComponent's own IsHovered, past any override a view has, so it
// tells whether the slider as a component is hovered. ViewReportsHover makes the unqualified call
// and can differ.
bool WithFader::SliderHovered() const
{
    const ISlider& slider = GetSlider();
    return slider.UI::SmartComponent::IsHovered();
}

bool WithFader::ViewReportsHover() const
{
    return GetSlider().IsHovered();
}

bool WithFader::IsHoveredOrDragged() const
{
    return SliderHovered() || GetSlider().IsDragging();
}

// The painted handle grows by the hover ratio and follows the zoom: size 20, ratio 1.2 and zoom 2
// give 48.
juce::Rectangle<float> WithFader::GetDrawBounds() const
{
    const ISlider& slider = GetSlider();
    const float size = mSize * (IsHoveredOrDragged() ? mHoverSizeRatio : 1.0f);
    return slider.GetHandleBounds(slider.GetPosition(slider.GetCurrentParamId()),
                                  size * slider.GetZoom());
}

// Unlike the painted bounds this ignores the hover ratio, so the area that reacts does not change
// as the mouse arrives. A size of 20 with an expansion of 4 at scale 1.5 gives 36.
juce::Rectangle<float> WithFader::GetHitBounds() const
{
    const ISlider& slider = GetSlider();
    return slider.GetHandleBounds(slider.GetPosition(slider.GetCurrentParamId()),
                                  (mHitBoxExpand + mSize) * Scale());
}

juce::Rectangle<float> WithFader::GetPopupBounds() const
{
    const ISlider& slider = GetSlider();
    const float size = mSize * (IsHoveredOrDragged() ? mHoverSizeRatio : 1.0f);
    return slider.GetHandleBounds(slider.GetPosition(slider.GetCurrentParamId()),
                                  std::round(size * Scale()));
}

// Picks one look for the handle: the disabled image first, then the hover or main image, then the
// shape. With neither an image nor a fill colour no handle appears, and its text goes with it, as
// DrawShapeHandle paints that. Arrows are decided separately and drawn last, on top.
void WithFader::Draw(juce::Graphics& ioGraphics)
{
    ISlider& slider = GetSlider();
    const juce::Rectangle<float> bounds = GetDrawBounds();
    const bool hovered = SliderHovered();
    const std::string& role = hovered && slider.HasImage(kImageHover) ? kImageHover : kImage;
    const juce::Colour fill =
        hovered && !ViewReportsHover() && mHoverColour != kNone ? mHoverColour : mColour;
    const bool disabled = !slider.isEnabled() ||
                          (slider.getParentComponent() != nullptr &&
                           !slider.getParentComponent()->isEnabled());
    // The disabled image already shows the state, so false keeps the disabled tint off it.
    if (disabled && slider.HasImage(kImageDisabled))
        DrawImageHandle(ioGraphics, bounds, slider.GetImage(kImageDisabled), false);
    else if (slider.HasImage(role))
        DrawImageHandle(ioGraphics, bounds, slider.GetImage(role), true);
    else if (fill != kNone)
        DrawShapeHandle(ioGraphics, bounds, fill);
    if (mDisplayArrows || (mDisplayArrowsOnHoverOnly && hovered))
        DrawArrows(ioGraphics, bounds);
}

void WithFader::DrawImageHandle(juce::Graphics& ioGraphics, const juce::Rectangle<float>& inBounds,
                                const juce::Image& inImage, bool inMain)
{
    ISlider& slider = GetSlider();
    const juce::Rectangle<int> area = inBounds.getSmallestIntegerContainer();
    ioGraphics.setOpacity(1.0f);
    if (inImage.isValid())
    {
        ioGraphics.drawImage(inImage, area.toFloat());
        // The second draw uses the image's alpha as a mask for the current brush, which keeps the
        // learn overlay inside the image's outline.
        if (slider.PaintMidiLearnOverlay(ioGraphics, slider.GetCurrentParamId()))
            ioGraphics.drawImage(inImage, area.toFloat(), juce::RectanglePlacement::stretchToFit,
                                 true);
    }
    const juce::Colour disabledColour(slider.GetDisabledColour());
    if (inMain && !slider.isEnabled() && disabledColour != juce::Colour(0x00ffffffu))
    {
        ioGraphics.setColour(disabledColour);
        ioGraphics.fillRect(area);
    }
}

// Builds the outline as one path, then paints in layers: shadow, glow, fill, border, disabled tint
// and text. Paddings shrink the inner rectangle and so affect the rectangle shape, the tint and
// the text; the circle and the moustache box do not follow them.
void WithFader::DrawShapeHandle(juce::Graphics& ioGraphics, const juce::Rectangle<float>& inBounds,
                                juce::Colour inFill)
{
    ISlider& slider = GetSlider();
    const float k = Scale();
    const float z = slider.GetZoom();
    juce::Rectangle<float> inner = inBounds.reduced(static_cast<float>(mPaddingWidth) * z,
                                                    static_cast<float>(mPaddingHeight) * z);
    inner.setSize(std::max(inner.getWidth(), 0.0f), std::max(inner.getHeight(), 0.0f));

    const bool hoverLook = SliderHovered() && !ViewReportsHover();
    juce::Colour border = mBorderColour;
    float thickness = mBorderThickness;
    if (hoverLook)
    {
        // Hover settings left at their defaults fall back to the normal border, so either of them
        // can be given alone.
        border = mHoverBorderColour != kNone ? mHoverBorderColour : mBorderColour;
        thickness = mHoverBorderThickness != 0.0f ? mHoverBorderThickness : mBorderThickness;
    }

    const float corners = mCornersSize > 0.0f ? mCornersSize * k : 0.0f;
    juce::Path path;
    switch (mShape)
    {
    case FaderShape::Rectangle:
        if (corners > 0.0f)
            path.addRoundedRectangle(inner, corners);
        else
            path.addRectangle(inner);
        break;
    case FaderShape::Circle:
    {
        const float diameter = mSize * k;
        path.addEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(inBounds.getCentre()));
        break;
    }
    case FaderShape::MoustacheBox:
    {
        // The outer rectangle shares the handle's centre, and the box takes the middle half of the
        // handle's width: bounds from 100 to 140 give a box from 110 to 130. One path holds both,
        // so shadow and glow follow the joint outline.
        const juce::Rectangle<float> outer =
            slider.GetHandleBounds(slider.GetPosition(slider.GetCurrentParamId()),
                                   mMoustacheExternalSize * k)
                .withCentre(inBounds.getCentre());
        const juce::Rectangle<float> box(inBounds.getX() + inBounds.getWidth() * 0.25f,
                                         inBounds.getY(), inBounds.getWidth() * 0.5f,
                                         inBounds.getHeight());
        if (corners > 0.0f)
        {
            path.addRoundedRectangle(outer, corners);
            path.addRoundedRectangle(box, corners);
        }
        else
        {
            path.addRectangle(outer);
            path.addRectangle(box);
        }
        break;
    }
    }

    // DropShadow needs a radius of at least 1, so a size that truncates to 0, such as 0.5 at zoom
    // 1, is raised. It is painted before the fill to lie beneath it.
    if (mShadowSize > 0.0f && mShadowColour.getAlpha() != 0)
        juce::DropShadow(mShadowColour, std::max(static_cast<int>(mShadowSize * z), 1),
                         {static_cast<int>(mShadowX * z), static_cast<int>(mShadowY * z)})
            .drawForPath(ioGraphics, path);
    if (mGlow)
        juce::DropShadow(inFill, std::max(static_cast<int>(mGlowSize * k), 1), {})
            .drawForPath(ioGraphics, path);
    if (!ioGraphics.isClipEmpty() && !path.isEmpty())
    {
        const juce::Colour learn = slider.GetMidiLearnOverlay(slider.GetCurrentParamId());
        ioGraphics.setColour(learn.getAlpha() != 0 ? inFill.overlaidWith(learn) : inFill);
        ioGraphics.fillPath(path);
    }
    if (thickness > 0.0f)
    {
        const float t = std::max(thickness * z, 0.1f);
        ioGraphics.setColour(border);
        if (mShape == FaderShape::Rectangle)
        {
            const juce::Rectangle<float> edge = inner.reduced(t / 2.0f);
            if (corners > 0.0f)
                ioGraphics.drawRoundedRectangle(edge, corners, t);
            else
                ioGraphics.drawRect(edge, t);
        }
        else if (mShape == FaderShape::Circle)
        {
            // The stroke runs half inside and half outside its line, so a 20 wide circle with a
            // border of 2 is stroked at 18 to end at 20.
            const float diameter = mSize * k - t;
            ioGraphics.drawEllipse(
                juce::Rectangle<float>(diameter, diameter).withCentre(inBounds.getCentre()), t);
        }
    }
    const juce::Colour disabledColour(slider.GetDisabledColour());
    if (!slider.isEnabled() && disabledColour != juce::Colour(0x00ffffffu))
    {
        ioGraphics.setColour(disabledColour);
        // With a glow the tinted area widens by the glow's size, so that the halo is covered too.
        ioGraphics.fillRect(mGlow ? inner.expanded(mGlowSize * k) : inner);
    }
    if (mWithText || mWithStaticText)
    {
        // A load with both texts is refused, but the table can switch mWithText on later; the
        // value text then wins over the static one.
        const std::string text = mWithText ? slider.GetValueText(-1) : slider.GetText();
        const TextDrawable& look = std::as_const(slider).GetTextDrawable();
        ioGraphics.setColour(look.GetTextColour());
        ioGraphics.setFont(look.GetFont());
        ioGraphics.drawText(juce::String::fromUTF8(text.c_str()), inner, juce::Justification::centred,
                            true);
    }
}

// A font that cannot be had must not break painting, so the default font at the same point height
// steps in. The flag stays set after the first failure, which keeps repeated paints from filling
// the log.
juce::Font WithFader::ArrowsFont(float inPointHeight)
{
    try
    {
        return AFont::GetInstance()->GetFont(mArrowsFont).withPointHeight(inPointHeight);
    }
    catch (const CException& inError)
    {
        // Asked while painting: one line is enough.
        if (!std::exchange(mArrowsFontReported, true))
            TLOG("gui", eLogError, inError.what());
        return juce::Font().withPointHeight(inPointHeight);
    }
}

// Icons sit beside the padded shape, separated by the spacing, so they follow the paddings as
// these fold. On a horizontal slider with bounds from 100 to 140, padding 5, spacing 2 and a 10
// wide icon at zoom 1, the previous arrow runs from 93 to 103, 2 before the shape at 105; the next
// one starts at 137, 2 after its end.
void WithFader::DrawArrows(juce::Graphics& ioGraphics, const juce::Rectangle<float>& inBounds)
{
    ISlider& slider = GetSlider();
    const float z = slider.GetZoom();
    const juce::Font font = ArrowsFont(mArrowsSize * z);
    const float fh = font.getHeight();
    const juce::String next = juce::String::fromUTF8(mNextArrowIcon.c_str());
    const juce::String previous = juce::String::fromUTF8(mPreviousArrowIcon.c_str());
    const float nextWidth = font.getStringWidthFloat(next);
    const float previousWidth = font.getStringWidthFloat(previous);
    const float pw = static_cast<float>(mPaddingWidth) * z;
    const float ph = static_cast<float>(mPaddingHeight) * z;
    const float sp = mArrowsSpacing * z;
    const juce::Rectangle<float>& r = inBounds;
    ioGraphics.setColour(mArrowsColour);
    ioGraphics.setFont(font);
    const auto icon = [&](const juce::String& inText, float inX, float inY, float inWidth)
    {
        ioGraphics.drawText(inText,
                            juce::Rectangle<float>(std::round(inX), std::round(inY),
                                                   std::round(inWidth), std::round(fh)),
                            juce::Justification::centredLeft, false);
    };
    if (slider.IsHorizontalSlider())
    {
        const float y = r.getY() + r.getHeight() / 2.0f - fh / 2.0f;
        icon(previous, r.getX() - previousWidth + pw - sp, y, previousWidth);
        icon(next, r.getX() + r.getWidth() - pw + sp, y, nextWidth);
    }
    else
    {
        // Vertical positions rise upwards, so the next arrow goes above the handle and the
        // previous one below.
        const float x = r.getX() + r.getWidth() / 2.0f - nextWidth / 2.0f;
        icon(previous, x, r.getY() + r.getHeight() - ph + sp, nextWidth);
        icon(next, x, r.getY() - fh + ph - sp, nextWidth);
    }
}

// With the test switched off the slider's whole area takes the mouse. With it on, the handle's box
// decides, and a handle with neither image nor colour takes nothing.
bool WithFader::HitTest(int inX, int inY)
{
    if (!mHitTestEnabled)
        return true;
    if (!GetSlider().HasImage(kImage) && mColour == kNone)
        return false;
    const juce::Rectangle<float> hit = GetHitBounds();
    const auto x = static_cast<float>(inX);
    const auto y = static_cast<float>(inY);
    return x >= hit.getX() && y >= hit.getY() && x < hit.getRight() && y < hit.getBottom();
}

// Returning true reports the event as handled, which happens here only for a press that jumps; the
// release, hover changes and presses on the handle do their part and return false.
bool WithFader::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                 int32_t& ioParamId)
{
    ISlider& slider = GetSlider();
    if (inKind == kSliderMouseUp)
    {
        // The jump's gesture is this feature's to end; the base ends only its own.
        if (mJumpController != nullptr)
            std::exchange(mJumpController, nullptr)->EndGesture();
        if (mForceDragReleasePosition && !ViewReportsHover())
            slider.mDragReleasePosition = mSavedDragReleasePosition;
        return false;
    }
    if (inKind == kSliderMouseEnterExit)
    {
        if (mColour != mHoverColour || mBorderColour != mHoverBorderColour)
            slider.repaint();
        return false;
    }
    if (inKind != kSliderMouseDown)
        return false;
    // For the length of this press the release position is replaced by the automatic one; the
    // release branch above puts the saved one back.
    if (mForceDragReleasePosition && !ViewReportsHover())
    {
        mSavedDragReleasePosition = slider.mDragReleasePosition;
        slider.mDragReleasePosition = AutomaticReleasePosition(slider);
    }
    if (!mJumpToMouse)
        return false;
    const int32_t current = slider.GetCurrentParamId();
    const int32_t addressed = ioParamId == -1 ? slider.GetMainParamId() : ioParamId;
    // While learning, the press is the slider base's: it picks the fader for the assignment.
    if (addressed != current || slider.IsParamAssigning(addressed))
        return false;
    // A press on the handle, including its expansion, is left to the ordinary drag and must not
    // move the value.
    const juce::Rectangle<float> hit = GetHitBounds();
    const juce::Point<float> at = inEvent.position;
    if (at.x >= hit.getX() && at.y >= hit.getY() && at.x < hit.getRight() && at.y < hit.getBottom())
        return false;
    UI::IParameterController* controller = slider.FindParamController(addressed);
    if (controller == nullptr)
        return false;
    // A jump still open from an earlier press is closed first, so that its BeginGesture gets an
    // EndGesture.
    if (mJumpController != nullptr)
        mJumpController->EndGesture();
    // The gesture must be open before ComputeAndApply changes the value.
    controller->BeginGesture();
    mJumpController = controller;
    const float width = static_cast<float>(std::max(slider.getWidth(), 1));
    const float height = static_cast<float>(std::max(slider.getHeight(), 1));
    // On a vertical slider y grows downwards while the position grows upwards: 50 in a height of
    // 200 gives 0.75.
    const float position = slider.IsHorizontalSlider()
                               ? at.x / width
                               : std::clamp(1.0f - at.y / height, 0.0f, 1.0f);
    slider.ComputeAndApply(position, addressed);
    return true;
}

// Vertical sliders over a discrete parameter with at least two items get a value tied to their
// height, 0.0025 for a height of 200. Ctrl, the right button, mouse following and horizontal
// sliders take the fixed value, as do all other parameters.
float WithFader::GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId)
{
    ISlider& slider = GetSlider();
    if (inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown() || slider.mFollowMouse ||
        slider.IsHorizontalSlider())
        return 1000.0f;
    const UI::IParameterController* controller = slider.FindParamController(inParamId);
    if (controller == nullptr || !controller->IsDiscrete() || controller->GetItemCount() - 1 < 1)
        return 1000.0f;
    return 0.5f / static_cast<float>(std::max(slider.getHeight(), 1));
}

// INT_MAX in both coordinates stands for no position of its own. With tracking, the point is the
// middle of the padded right edge: bounds from 100 to 140 with padding 5 at zoom 1 give an x of
// 135.
juce::Point<int> WithFader::GetFeaturePopupPosition() const
{
    if (!mTooltipTracking)
        return {INT_MAX, INT_MAX};
    const juce::Rectangle<float> r = GetPopupBounds();
    return {juce::roundToInt(r.getX() + r.getWidth() -
                             static_cast<float>(mPaddingWidth) * GetSlider().GetZoom()),
            juce::roundToInt(r.getY() + r.getHeight() / 2.0f)};
}
} // namespace Talvesk::JuceTalveskLib
