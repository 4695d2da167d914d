#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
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
std::string RequiredText(const std::string& inComponent, const std::string& inName)
{
    if (inComponent.empty())
        return "Attribute (" + inName + ") required not defined";
    return inComponent + ": Attribute (" + inName + ") required not defined";
}

// A frame count attribute; absent (or -1), the count in the strip's file name.
int32_t ReadFrameCount(const std::string& inName, const std::string& inPath,
                       const rapidxml::xml_node<char>* inNode, const rapidxml::xml_node<char>* inStyle,
                       UI::SShared& ioShared, const std::string& inComponent)
{
    const int32_t given = DrawableXml::Int(inName, inNode, inStyle, ioShared).value_or(-1);
    if (given != -1)
        return given;
    const std::optional<int32_t> fromName = FilmStrip::FrameCountFromFileName(inPath);
    if (!fromName)
        THROW_EXCEPTION(RequiredText(inComponent, inName));
    return *fromName;
}
} // namespace

ImageSlider::ImageSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                         UI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inParamIds)
    : ISlider(inName, inAttributes, inGenerator, inParamIds)
{
}

ImageSlider::~ImageSlider() = default;

const UI::AttributesTable& ImageSlider::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("imageslider", ISlider::GetAttributes());
        t.AddMemberAttribute<ImageSlider>("image-nb", &ImageSlider::mFrameCount, 1);
        t.AddMemberAttribute<ImageSlider>("marker-image-nb", &ImageSlider::mMarkerFrameCount, 0);
        t.AddMemberAttribute<ImageSlider>("marker-x", &ImageSlider::mMarkerX, 0);
        t.AddMemberAttribute<ImageSlider>("marker-y", &ImageSlider::mMarkerY, 0);
        t.AddMemberAttribute<ImageSlider>("marker-w", &ImageSlider::mMarkerW, 0);
        t.AddMemberAttribute<ImageSlider>("marker-h", &ImageSlider::mMarkerH, 0);
        return t;
    }();
    return table;
}

void ImageSlider::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const std::string name = getName().toStdString();
    const std::string image = ioShared.GetRequiredAttribute("image", inNode, style, name);
    mFrameCount = ReadFrameCount("image-nb", image, inNode, style, ioShared, name);
    if (!SetAndLoadImage("image", image))
        THROW_EXCEPTION("Can't find image strip " << image << " for slider " << name);
    SizeToImage("image");

    const std::string hover =
        DrawableXml::ExpandedText("hover-image", inNode, style, ioShared).value_or("");
    mHasHoverStrip = !hover.empty();
    if (mHasHoverStrip && !SetAndLoadImage("hover-image", hover))
        THROW_EXCEPTION("Can't find (hover) image strip " << hover << " for slider " << name);

    const std::string marker =
        DrawableXml::ExpandedText("marker-image", inNode, style, ioShared).value_or("");
    if (!marker.empty())
    {
        mMarkerFrameCount = ReadFrameCount("marker-image-nb", marker, inNode, style, ioShared, name);
        if (!SetAndLoadImage("marker-image", marker))
            THROW_EXCEPTION("Can't find marker image strip " << marker << " for slider " << name);
        mMarkerX = DrawableXml::Int("marker-x", inNode, style, ioShared).value_or(0);
        mMarkerY = DrawableXml::Int("marker-y", inNode, style, ioShared).value_or(0);
        int32_t width = 0;
        int32_t height = 0;
        const std::string first = RemoveExtension(marker) + "1" + GetExtension(marker);
        TalveskImageManager::GetInstance()->GetImageSize(first, width, height, false);
        mMarkerW = DrawableXml::Int("marker-w", inNode, style, ioShared).value_or(width);
        mMarkerH = DrawableXml::Int("marker-h", inNode, style, ioShared).value_or(height);
    }

    const std::string table =
        DrawableXml::ExpandedText("image-mapping-table", inNode, style, ioShared).value_or("");
    if (!table.empty())
    {
        std::vector<float> values;
        for (const std::string& piece : SplitString(table, ",", false))
            values.push_back(static_cast<float>(
                ArithmeticExpression::Evaluate(piece, ExpressionVariables(ioShared.mDoubleConstants))));
        mImageMapping.reset();
        mImageTable.clear();
        mImageMapping = std::make_unique<MappingTools::TablePotardMapping>(values);
        if (values.front() < 0.0f || values.back() > 1.0f)
        {
            mImageMapping.reset();
            THROW_EXCEPTION("Can't read attribute image-mapping-table (must be bounded between 0 "
                            "and 1) for slider "
                            << name);
        }
        mImageTable = std::move(values);
    }
}

int32_t ImageSlider::ComputeFrame() const
{
    return FilmStrip::ComputeFrame(GetPosition(GetCurrentParamId()), mFrameCount,
                                   mImageTable.empty() ? nullptr : &mImageTable);
}

void ImageSlider::UpdateViewFromModel(int32_t inParamId)
{
    ISlider::UpdateViewFromModel(inParamId);
    if ((inParamId == -1 ? GetMainParamId() : inParamId) != GetCurrentParamId())
        return;
    if (mFrameCount == 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    const int32_t frame = ComputeFrame();
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::SetCurrentParamIndex(size_t inIndex)
{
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
    ioGraphics.drawImage(inImage, inTarget, juce::RectanglePlacement::stretchToFit, false);
    const bool enabled = IsEnabledWithParent();
    const bool over = mMouseOver;
    const std::vector<juce::Colour> tints = FilmStrip::TintPasses(
        inOverlay, enabled, over, GetHoverDrawable().GetBackground().GetColour(),
        GetForeground().GetColour(), juce::Colour(GetDisabledColour()));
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
    const std::string role = mHasHoverStrip && mMouseOver ? "hover-image" : "image";
    const juce::Image frame = GetStripFrame(role, mCurrentFrame);
    if (!frame.isValid())
        return;
    DrawImageWithTints(ioGraphics, frame, getLocalBounds().toFloat(), GetOverlayColour());
}

bool ImageSlider::hitTest(int inX, int inY)
{
    if (!juce::Component::hitTest(inX, inY))
        return false;
    static const UI::AttributeDescriptor* alphaHitTest =
        UI::SmartComponent::GetAttributes().FindAttribute("alpha-hit-test");
    if (alphaHitTest != nullptr && !alphaHitTest->getter(*this).AsBool())
        return true;
    const juce::Image frame = GetStripFrame("image", mCurrentFrame);
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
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
    if (mFrameCount < 2)
        found = GetImageSize(inRole, width, height);
    else
    {
        const std::string path = GetImagePath("image");
        found = !path.empty() && path != "NO_IMAGE" &&
                TalveskImageManager::GetInstance()->GetStripFrameSize(path, 1, width, height);
    }
    if (!found)
        return;
    SetSize(getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

juce::Rectangle<int> ImageSlider::GetMarkerRectangle() const
{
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
    const double scaled = std::trunc(static_cast<double>(n) * static_cast<double>(inPosition));
    const int32_t d = std::isfinite(scaled)
                          ? static_cast<int32_t>(std::clamp(scaled, 0.0, static_cast<double>(n - 1)))
                          : 0;
    const juce::Image frame = GetStripFrame("marker-image", d + 1);
    if (!frame.isValid())
        return;
    DrawImageWithTints(ioGraphics, frame, GetMarkerRectangle().toFloat(), inOverlay);
}

void ImageSlider::RepaintValueChange(float, float)
{
    repaint(GetMarkerRectangle());
}
} // namespace Talvesk::JuceTalveskLib
