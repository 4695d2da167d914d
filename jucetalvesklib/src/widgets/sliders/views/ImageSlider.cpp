/*
 * Picks a numbered picture from the parameter's position and draws it stretched over the
 * component, then tinted by state. One static list of attribute rows drives the defaults, the
 * reading of the XML element and the published attribute table, so an attribute is declared once,
 * in MakeRows. A model update or a change of current parameter recomputes mCurrentFrame, which
 * Draw and hitTest then read to ask the image manager for the frame. Value markers have their own
 * strip and rectangle but share the tinting.
 */
#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ComponentAttributeNames.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/sliders/views/FilmStrip.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{

std::string RequiredText(const std::string& inComponent, std::string_view inName)
{
    const std::string name(inName);
    if (inComponent.empty())
        return "Attribute (" + name + ") required not defined";
    return inComponent + ": Attribute (" + name + ") required not defined";
}

// A frame count; absent (or -1), the count in the strip's file name.
int32_t ReadFrameCount(const UI::RowSource& inSource, std::string_view inName,
                       const std::string& inPath, const std::string& inComponent)
{
    const int32_t given = inSource.Int(inName).value_or(-1);
    if (given != -1)
        return given;
    const std::optional<int32_t> fromName = FilmStrip::FrameCountFromFileName(inPath);
    if (!fromName)
        THROW_EXCEPTION(RequiredText(inComponent, inName));
    return *fromName;
}

// A strip role with its frame count: the path (required for the main strip, else optional and
// the rest of the strip's rows read only beside it), then the count, then the picture.
UI::AttributeRow<ImageSlider> StripRow(std::string_view inRole, std::string_view inCountName,
                                       int32_t ImageSlider::*inCount, int32_t inDefault,
                                       bool inRequired, const char* inWhat)
{
    UI::AttributeRow<ImageSlider> row;
    row.mName = std::string(inCountName);
    row.mReset = [inCount, inDefault](ImageSlider& ioSlider) { ioSlider.*inCount = inDefault; };
    // The names are copied into the lambda because the rows are static and outlive this call.
    // inWhat stays a bare pointer, so it must point to text that lives as long, such as a literal.
    row.mRead = [role = std::string(inRole), count = std::string(inCountName), inCount, inRequired,
                 inWhat](ImageSlider& ioSlider, const UI::RowSource& inSource)
    {
        const std::string name = ioSlider.getName().toStdString();
        const std::string path =
            inRequired ? inSource.GetShared().GetRequiredAttribute(role, inSource.GetNode(),
                                                                   inSource.GetStyle(), name)
                       : inSource.Text(role).value_or("");
        // Without a marker strip the count keeps its default of 0, and DrawValueMarker then draws
        // nothing.
        if (path.empty() && !inRequired)
            return;
        // The count is stored before SizeToImage runs, since that method uses mFrameCount to
        // choose between a single picture and a strip.
        ioSlider.*inCount = ReadFrameCount(inSource, count, path, name);
        if (!ioSlider.SetAndLoadImage(role, path))
            THROW_EXCEPTION("Can't find " << inWhat << path << " for slider " << name);
        if (inRequired)
            ioSlider.SizeToImage(role);
    };
    row.mAdd = [count = std::string(inCountName), inCount, inDefault](UI::AttributesTable& ioTable)
    { ioTable.AddMemberAttribute<ImageSlider>(count, inCount, inDefault); };
    return row;
}

bool HasMarkerStrip(const ImageSlider&, const UI::RowSource& inSource)
{
    using namespace SliderViewVocabulary;
    return !inSource.Text(kMarkerImageAttributeName).value_or("").empty();
}

// Left out, a marker side is the marker strip's first frame's.
std::optional<int32_t> MarkerSide(const UI::RowSource& inSource, const std::string& inName,
                                  bool inWidth)
{
    using namespace SliderViewVocabulary;
    if (std::optional<int32_t> given = inSource.Int(inName))
        return given;
    const std::string marker = inSource.Text(kMarkerImageAttributeName).value_or("");
    int32_t width = 0;
    int32_t height = 0;
    // The attribute names the whole strip, so the first frame's name is formed by putting 1 before
    // the extension. The sides stay 0 unless GetImageSize fills them.
    const std::string first = RemoveExtension(marker) + "1" + GetExtension(marker);
    TalveskImageManager::GetInstance()->GetImageSize(first, width, height, false);
    return inWidth ? width : height;
}
} // namespace

ImageSlider::ImageSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                         UI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inParamIds)
    : ISlider(inName, inAttributes, inGenerator, inParamIds)
{
    // mFrameCount, the marker fields and mHasHoverStrip have no initialiser in the class; their
    // defaults come from the rows.
    UI::ResetRows(Rows(), *this);
}

ImageSlider::~ImageSlider() = default;

const UI::AttributeRows<ImageSlider>& ImageSlider::Rows()
{
    // Built on first use and shared by the image sliders, so a row must not hold anything of one
    // slider; the slider is passed to its functions instead.
    static const UI::AttributeRows<ImageSlider> rows = MakeRows();
    return rows;
}

UI::AttributeRows<ImageSlider> ImageSlider::MakeRows()
{
    using namespace SliderViewVocabulary;
    using S = ImageSlider;
    using UI::Row;
    // The optional hover strip.
    UI::AttributeRow<S> hover;
    hover.mName = std::string(kHoverImageAttributeName);
    hover.mReset = [](S& ioSlider) { ioSlider.mHasHoverStrip = false; };
    hover.mRead = [name = hover.mName](S& ioSlider, const UI::RowSource& inSource)
    {
        const std::string path = inSource.Text(name).value_or("");
        // The hover strip has no count of its own: Draw asks it for mCurrentFrame, so its frames
        // must be numbered like the main strip's.
        ioSlider.mHasHoverStrip = !path.empty();
        if (ioSlider.mHasHoverStrip && !ioSlider.SetAndLoadImage(name, path))
            THROW_EXCEPTION("Can't find (hover) image strip " << path << " for slider "
                                                              << ioSlider.getName().toStdString());
    };
    // The optional curve from positions to frames, increasing values in 0..1.
    UI::AttributeRow<S> curve;
    curve.mName = std::string(kImageMappingTableAttributeName);
    curve.mRead = [name = curve.mName](S& ioSlider, const UI::RowSource& inSource)
    {
        const std::string table = inSource.Text(name).value_or("");
        if (table.empty())
            return;
        const ExpressionVariables variables(inSource.GetShared().mDoubleConstants);
        std::vector<float> values;
        for (const std::string& piece : SplitString(table, ",", false))
            values.push_back(static_cast<float>(ArithmeticExpression::Evaluate(piece, variables)));
        // The old curve is dropped first and mImageTable is filled last, so a table that throws on
        // the way leaves none for ComputeFrame to use.
        ioSlider.mImageMapping.reset();
        ioSlider.mImageTable.clear();
        ioSlider.mImageMapping = std::make_unique<MappingTools::TablePotardMapping>(values);
        // Comparing the two ends bounds the values between them only if the table increases.
        if (values.front() < 0.0f || values.back() > 1.0f)
        {
            ioSlider.mImageMapping.reset();
            THROW_EXCEPTION("Can't read attribute " << name
                                                    << " (must be bounded between 0 and 1) for "
                                                       "slider "
                                                    << ioSlider.getName().toStdString());
        }
        ioSlider.mImageTable = std::move(values);
    };
    // In the order the element is read.
    return {
        StripRow(kImageAttributeName, kImageNbAttributeName, &S::mFrameCount, 1, true,
                 "image strip "),
        std::move(hover),
        StripRow(kMarkerImageAttributeName, kMarkerImageNbAttributeName, &S::mMarkerFrameCount, 0,
                 false, "marker image strip "),
        Row(kMarkerXAttributeName, &S::mMarkerX, 0).When(HasMarkerStrip),
        Row(kMarkerYAttributeName, &S::mMarkerY, 0).When(HasMarkerStrip),
        Row(kMarkerWAttributeName, &S::mMarkerW, 0)
            .When(HasMarkerStrip)
            .ReadBy([](const S&, const UI::RowSource& inSource, const std::string& inName)
                    { return MarkerSide(inSource, inName, true); }),
        Row(kMarkerHAttributeName, &S::mMarkerH, 0)
            .When(HasMarkerStrip)
            .ReadBy([](const S&, const UI::RowSource& inSource, const std::string& inName)
                    { return MarkerSide(inSource, inName, false); }),
        std::move(curve),
    };
}

const UI::AttributesTable& ImageSlider::GetAttributes() const
{
    // The table is built once, by the first slider that asks, and serves the later ones. The base
    // call is qualified because an unqualified one would come back to this override.
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("imageslider", ISlider::GetAttributes());
        UI::AddRows(Rows(), t);
        return t;
    }();
    return table;
}

void ImageSlider::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    UI::ApplyRows(Rows(), UI::RowSource(inNode, ioShared), *this);
}

int32_t ImageSlider::ComputeFrame() const
{
    return FilmStrip::ComputeFrame(GetPosition(GetCurrentParamId()), mFrameCount,
                                   mImageTable.empty() ? nullptr : &mImageTable);
}

void ImageSlider::UpdateViewFromModel(int32_t inParamId)
{
    ISlider::UpdateViewFromModel(inParamId);
    // Here -1 stands for the main parameter. An update of a parameter other than the current one
    // stops here, as the picture shows the current one alone.
    if ((inParamId == -1 ? GetMainParamId() : inParamId) != GetCurrentParamId())
        return;
    // ComputeFrame would also give 1 here, but the comparison below would then skip the repaint
    // after the first update.
    if (mFrameCount == 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    // This repaint waits for a change of frame: with 64 frames and no table, positions 0.5 and
    // 0.51 both give frame 33. mCurrentFrame starts at 0, which ComputeFrame does not return, so
    // the first update repaints.
    const int32_t frame = ComputeFrame();
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::SetCurrentParamIndex(size_t inIndex)
{
    // The base call comes first so that ComputeFrame reads the newly chosen parameter.
    ISlider::SetCurrentParamIndex(inIndex);
    const int32_t frame = ComputeFrame();
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

juce::Image ImageSlider::GetStripFrame(const std::string& inRole, int32_t inFrame) const
{
    const std::string path = GetImagePath(inRole);
    // NO_IMAGE is a path value for having no picture. Callers get a null image and must test
    // isValid before drawing it.
    if (path.empty() || path == "NO_IMAGE")
        return {};
    return TalveskImageManager::GetInstance()->GetImageFromStrip(path, inFrame);
}

bool ImageSlider::IsEnabledWithParent() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

juce::Colour ImageSlider::GetOverlayColour() const
{
    if (!TakesMouseInput())
        return juce::Colour(0x00FFFFFFu);
    return GetMidiLearnOverlay(GetCurrentParamId());
}

void ImageSlider::DrawImageWithTints(juce::Graphics& ioGraphics, const juce::Image& inImage,
                                     juce::Rectangle<float> inTarget, juce::Colour inOverlay)
{
    // This pass takes its opacity from the colour the caller has set and ignores the hue: Draw
    // sets white for full opacity, while a translucent inColour in DrawValueMarker fades the
    // marker.
    ioGraphics.drawImage(inImage, inTarget, juce::RectanglePlacement::stretchToFit, false);
    const bool enabled = IsEnabledWithParent();
    const bool over = mMouseOver;
    const std::vector<juce::Colour> tints = FilmStrip::TintPasses(
        inOverlay, enabled, over, std::as_const(GetHoverDrawable()).GetBackground().GetColour(),
        std::as_const(*this).GetForeground().GetColour(), juce::Colour(GetDisabledColour()));
    // Passing true fills the picture's shape with the tint, so transparent pixels stay clear.
    // Later tints cover earlier ones, so the order matters.
    for (const juce::Colour tint : tints)
    {
        ioGraphics.setColour(tint);
        ioGraphics.drawImage(inImage, inTarget, juce::RectanglePlacement::stretchToFit, true);
    }
}

void ImageSlider::Draw(juce::Graphics& ioGraphics)
{
    if (mFrameCount <= 0)
        return;
    ioGraphics.setColour(juce::Colours::white);
    const std::string role(mHasHoverStrip && mMouseOver
                               ? SliderViewVocabulary::kHoverImageAttributeName
                               : SliderViewVocabulary::kImageAttributeName);
    const juce::Image frame = GetStripFrame(role, mCurrentFrame);
    if (!frame.isValid())
        return;
    DrawImageWithTints(ioGraphics, frame, getLocalBounds().toFloat(), GetOverlayColour());
}

bool ImageSlider::hitTest(int inX, int inY)
{
    if (!juce::Component::hitTest(inX, inY))
        return false;
    // The descriptor is looked up once, in SmartComponent's table. When it is missing the pixels
    // are tested, just as when the attribute is true.
    static const UI::AttributeDescriptor* alphaHitTest =
        UI::SmartComponent::GetAttributes().FindAttribute(
            ComponentAttributeNames::kAlphaHitTestAttributeName);
    if (alphaHitTest != nullptr && !alphaHitTest->getter(*this).AsBool())
        return true;
    // The main strip is tested even while the hover strip is on screen, so the sensitive area does
    // not change as the pointer enters. Without a picture the whole component takes the hit.
    const juce::Image frame =
        GetStripFrame(std::string(SliderViewVocabulary::kImageAttributeName), mCurrentFrame);
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Draw stretches the frame over the component, so the point is scaled back: with a frame 64
    // wide in a component 128 wide, x = 100 reads pixel 50.
    const double px = std::trunc(static_cast<double>(frame.getWidth()) / getWidth() * inX);
    const double py = std::trunc(static_cast<double>(frame.getHeight()) / getHeight() * inY);
    if (px < 0.0 || py < 0.0 || px >= frame.getWidth() || py >= frame.getHeight())
        return false;
    return frame.getPixelAt(static_cast<int>(px), static_cast<int>(py)).getAlpha() >= 64;
}

void ImageSlider::mouseEnter(const juce::MouseEvent& inEvent)
{
    mMouseOver = true;
    ISlider::mouseEnter(inEvent);
}

void ImageSlider::mouseExit(const juce::MouseEvent& inEvent)
{
    mMouseOver = false;
    ISlider::mouseExit(inEvent);
}

void ImageSlider::SizeToImage(const std::string& inRole)
{
    int32_t width = 0;
    int32_t height = 0;
    bool found = false;
    // Below two frames the role's own picture is measured; otherwise frame 1 of the main strip is,
    // whatever inRole says.
    if (mFrameCount < 2)
        found = GetImageSize(inRole, width, height);
    else
    {
        const std::string path =
            GetImagePath(std::string(SliderViewVocabulary::kImageAttributeName));
        found = !path.empty() && path != "NO_IMAGE" &&
                TalveskImageManager::GetInstance()->GetStripFrameSize(path, 1, width, height);
    }
    if (!found)
        return;
    // A side that already has a size is kept: a component 0 by 40 with a frame of 64 by 64 becomes
    // 64 by 40.
    SetSize(getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

juce::Rectangle<int> ImageSlider::GetMarkerRectangle() const
{
    // Both axes use the height ratio, so the marker keeps its proportions. With reference height
    // 50 and height 100, k is 2 and an 8 by 8 marker at 10, 5 becomes 16 by 16 at 20, 10. Without
    // a reference height the numbers are pixels.
    const int32_t reference = GetReferenceHeight();
    const double k = reference > 0 ? static_cast<double>(getHeight()) / reference : 1.0;
    return {static_cast<int>(mMarkerX * k), static_cast<int>(mMarkerY * k),
            static_cast<int>(mMarkerW * k), static_cast<int>(mMarkerH * k)};
}

void ImageSlider::DrawValueMarker(juce::Graphics& ioGraphics, float inPosition,
                                  juce::Colour inColour, juce::Colour inOverlay, int32_t)
{
    const int32_t n = mMarkerFrameCount;
    if (n < 1)
        return;
    ioGraphics.setColour(inColour);
    // Marker frames follow the position directly, without mImageTable. Of 10 frames, position 0.5
    // shows frame 6 and position 1 is clamped to frame 10. Clamping comes before the cast so that
    // the value fits int32_t; a position that is not finite shows frame 1.
    const double scaled = std::trunc(static_cast<double>(n) * static_cast<double>(inPosition));
    const int32_t d = std::isfinite(scaled)
                          ? static_cast<int32_t>(std::clamp(scaled, 0.0, static_cast<double>(n - 1)))
                          : 0;
    const juce::Image frame =
        GetStripFrame(std::string(SliderViewVocabulary::kMarkerImageAttributeName), d + 1);
    if (!frame.isValid())
        return;
    DrawImageWithTints(ioGraphics, frame, GetMarkerRectangle().toFloat(), inOverlay);
}

void ImageSlider::RepaintValueChange(float, float)
{
    // The marker changes its picture but not its place, so the old and new positions do not matter
    // here.
    repaint(GetMarkerRectangle());
}
} // namespace Talvesk::JuceTalveskLib
