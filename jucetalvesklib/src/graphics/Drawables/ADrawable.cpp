#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace Names = DrawableAttributeNames;

constexpr const char* kSidesSource = "Talvesk::JuceTalveskLib::ADrawable::GetSidesFromAttribute";
constexpr float kThinnestBorder = 0.1f;
constexpr float kCurveControl = 0.45f;

struct Corners
{
    bool mTopLeft;
    bool mTopRight;
    bool mBottomLeft;
    bool mBottomRight;
};

Corners CornersOf(int32_t inMask)
{
    return {(inMask & (kSideTop | kSideLeft)) != 0, (inMask & (kSideTop | kSideRight)) != 0,
            (inMask & (kSideBottom | kSideLeft)) != 0, (inMask & (kSideBottom | kSideRight)) != 0};
}

juce::Rectangle<float> Inset(juce::Rectangle<float> inRect, float inBy)
{
    return {inRect.getX() + inBy, inRect.getY() + inBy,
            std::max(inRect.getWidth() - 2.0f * inBy, 0.0f),
            std::max(inRect.getHeight() - 2.0f * inBy, 0.0f)};
}

ShapeDescription PathShape(const juce::Path& inPath, juce::Rectangle<float> inBounds)
{
    return ShapeDescription::FromPath(inPath, inBounds.isEmpty() ? inPath.getBounds() : inBounds);
}
} // namespace

const DeclarativeUI::AttributesTable& ADrawable::GetAttributes() const
{
    using DeclarativeUI::AttributesHolder;
    using DeclarativeUI::AttributesTable;
    using DeclarativeUI::AttributeType;
    using DeclarativeUI::AttributeValue;
    static const AttributesTable sTable = [] {
        const auto self = [](const AttributesHolder& inHolder) -> const ADrawable& {
            return dynamic_cast<const ADrawable&>(inHolder);
        };
        const auto selfChange = [](AttributesHolder& inHolder) -> ADrawable& {
            return dynamic_cast<ADrawable&>(inHolder);
        };
        const FilledDrawable fill;
        const StrokeDrawable stroke;
        const TextDrawable text;
        AttributesTable table("drawable");
        table.AddPrefixedAttributes(std::string(Names::kBackgroundPrefix), &ADrawable::mBackground,
                                    fill.GetAttributes());
        table.AddPrefixedAttributes(std::string(Names::kForegroundPrefix), &ADrawable::mForeground,
                                    fill.GetAttributes());
        table.AddPrefixedAttributes("", &ADrawable::mText, text.GetAttributes());
        table.AddPrefixedAttributes(std::string(Names::kBorderPrefix), &ADrawable::mBorder,
                                    stroke.GetAttributes());

        DeclarativeUI::AttributeDescriptor title;
        title.type = AttributeType::String;
        title.defaultValue = std::string();
        title.getter = [self](const AttributesHolder& inHolder) {
            return AttributeValue::Reference(self(inHolder).GetName());
        };
        title.setter = [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue) {
            selfChange(inHolder).SetName(inValue.AsString());
        };
        title.flags = DeclarativeUI::kAttributeNotCopied;
        table.AddAttribute(std::string(Names::kTitleAttributeName), std::move(title));
        table.AddAccessorAttribute(std::string(Names::kBorderAttributeName),
                                   &ADrawable::GetBorderOn, &ADrawable::SetBorderOn, false);
        table.AddAccessorAttribute(std::string(Names::kBorderStyleAttributeName),
                                   &ADrawable::GetBorderStyle, &ADrawable::SetBorderStyle,
                                   int32_t{15});
        table.AddAttribute(
            std::string(Names::kRoundedCornersAttributeName), AttributeType::Int, int32_t{0},
            [self](const AttributesHolder& inHolder)
            { return AttributeValue(self(inHolder).GetRoundedCorners()); },
            [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue)
            { selfChange(inHolder).SetRoundedCorners(inValue.AsInt()); },
            [](const std::string& inText, const std::string& inName)
            { return AttributeValue(GetSidesFromAttribute(inText, inName, 2)); });
        table.AddAccessorAttribute(std::string(Names::kRoundedCornersSizeAttributeName),
                                   &ADrawable::GetCornerSize, &ADrawable::SetCornerSize, 0.0f);
        table.AddAccessorAttribute(std::string(Names::kBorderOffsetAttributeName),
                                   &ADrawable::GetBorderOffset, &ADrawable::SetBorderOffset, 0.0f);
        table.AddTextAttribute("text", &ADrawable::GetTextRef, &ADrawable::SetTextFromTable);
        table.AddAttribute(
            std::string(Names::kEllipsizeAttributeName), AttributeType::Bool, false,
            [self](const AttributesHolder& inHolder)
            { return AttributeValue(self(inHolder).mText.GetEllipsize()); },
            [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue)
            { selfChange(inHolder).mText.SetEllipsize(inValue.AsBool()); });
        // The text's rectangle, one coordinate at a time.
        const auto textBoundsRow = [&](std::string_view inName, int inIndex)
        {
            table.AddAttribute(
                std::string(inName), AttributeType::Double, 0.0,
                [self, inIndex](const AttributesHolder& inHolder)
                {
                    const juce::Rectangle<float> b = self(inHolder).mText.GetBounds();
                    const float values[] = {b.getX(), b.getY(), b.getWidth(), b.getHeight()};
                    return AttributeValue(static_cast<double>(values[inIndex]));
                },
                [selfChange, inIndex](AttributesHolder& inHolder, const AttributeValue& inValue)
                {
                    TextDrawable& textPart = selfChange(inHolder).mText;
                    juce::Rectangle<float> b = textPart.GetBounds();
                    const float value = inValue.AsFloat();
                    if (inIndex == 0)
                        b.setX(value);
                    else if (inIndex == 1)
                        b.setY(value);
                    else if (inIndex == 2)
                        b.setWidth(std::max(value, 0.0f));
                    else
                        b.setHeight(std::max(value, 0.0f));
                    textPart.SetBounds(b);
                });
        };
        textBoundsRow(Names::kTextXAttributeName, 0);
        textBoundsRow(Names::kTextYAttributeName, 1);
        textBoundsRow(Names::kTextWAttributeName, 2);
        textBoundsRow(Names::kTextHAttributeName, 3);
        table.AddAttribute(
            "text-color", AttributeType::Colour, juce::Colour(0xFF000000u),
            [self](const AttributesHolder& inHolder) {
                return AttributeValue(self(inHolder).mText.GetTextColour());
            },
            [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue) {
                selfChange(inHolder).SetTextColour(inValue.AsColour().getARGB());
            });
        table.AddAttribute(
            "text-justify", AttributeType::Int, int32_t{36},
            [self](const AttributesHolder& inHolder) {
                return AttributeValue(self(inHolder).mText.GetJustification());
            },
            [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue) {
                selfChange(inHolder).mText.SetJustification(inValue.AsInt());
            },
            [](const std::string& inText, const std::string& inName) {
                return AttributeValue(TextDrawable::GetJustificationFromAttribute(inText, inName));
            });
        table.AddAccessorAttribute(std::string(Names::kTextDisplayAttributeName),
                                   &ADrawable::GetTextDisplay, &ADrawable::SetTextDisplay, true);
        const auto textRow = [&](std::string_view inName, auto inGet, auto inSet, auto inDefault)
        {
            using V = decltype(inDefault);
            table.AddAttribute(
                std::string(inName),
                std::is_same_v<V, bool>      ? AttributeType::Bool
                : std::is_same_v<V, int32_t> ? AttributeType::Int
                                             : AttributeType::Double,
                AttributeValue(inDefault),
                [self, inGet](const AttributesHolder& inHolder)
                { return AttributeValue((self(inHolder).mText.*inGet)()); },
                [selfChange, inSet](AttributesHolder& inHolder, const AttributeValue& inValue)
                {
                    if constexpr (std::is_same_v<V, bool>)
                        (selfChange(inHolder).mText.*inSet)(inValue.AsBool());
                    else if constexpr (std::is_same_v<V, int32_t>)
                        (selfChange(inHolder).mText.*inSet)(inValue.AsInt());
                    else
                        (selfChange(inHolder).mText.*inSet)(inValue.AsFloat());
                });
        };
        textRow(Names::kFittedMaxLinesAttributeName, &TextDrawable::GetFittedMaxLines,
                &TextDrawable::SetFittedMaxLines, int32_t{1000});
        textRow(Names::kFittedHorizontalSqueezeAttributeName, &TextDrawable::GetFittedMaxAmount,
                &TextDrawable::SetFittedMaxAmount, 0.0f);
        textRow(Names::kFontsizeAttributeName, &TextDrawable::GetFontSize,
                &TextDrawable::SetFontSize, 14.0f);
        table.AddAttribute(
            std::string(Names::kFontAttributeName), AttributeType::String,
            juce::Font::getDefaultSansSerifFontName().toStdString(),
            [self](const AttributesHolder& inHolder) {
                return AttributeValue(
                    AFont::GetInstance()->GetFontName(self(inHolder).mText.GetBaseFont()));
            },
            [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue) {
                selfChange(inHolder).SetFont(AFont::GetInstance()->GetFont(inValue.AsString()),
                                             false);
            });
        textRow(Names::kUnderlineAttributeName, &TextDrawable::GetUnderline,
                &TextDrawable::SetUnderline, false);
        table.AddAttribute(
            std::string(Names::kUppercaseAttributeName), AttributeType::Bool, false,
            [self](const AttributesHolder& inHolder) {
                return AttributeValue(self(inHolder).mText.GetCaseMode() ==
                                      TextDrawable::kCaseUpper);
            },
            [selfChange](AttributesHolder& inHolder, const AttributeValue& inValue)
            {
                selfChange(inHolder).mText.SetCaseMode(inValue.AsBool()
                                                           ? TextDrawable::kCaseUpper
                                                           : TextDrawable::kCaseAsWritten);
            });
        return table;
    }();
    return sTable;
}

ADrawable::ADrawable() = default;

ADrawable::ADrawable(std::string inName) : IDrawable(std::move(inName)) {}

ADrawable::ADrawable(const ADrawable& inOther) = default;

ADrawable::~ADrawable() = default;

std::array<IDrawable*, 4> ADrawable::GetParts()
{
    return {&mBackground, &mBorder, &mText, &mForeground};
}

void ADrawable::SetParentDrawable(IDrawable* inParent)
{
    IDrawable::SetParentDrawable(inParent);
    auto* parent = dynamic_cast<ADrawable*>(inParent);
    const std::array<IDrawable*, 4> parts = GetParts();
    std::array<IDrawable*, 4> parentParts{};
    if (parent != nullptr)
        parentParts = parent->GetParts();
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->SetParentDrawable(parentParts[i]);
}

void ADrawable::SetRenderContext(RenderContext* inContext)
{
    IDrawable::SetRenderContext(inContext);
    for (IDrawable* part : GetParts())
        part->SetRenderContext(inContext);
}

void ADrawable::SetRepaintHandler(RepaintHandler* inHandler)
{
    IDrawable::SetRepaintHandler(inHandler);
    for (IDrawable* part : GetParts())
        part->SetRepaintHandler(inHandler);
}

void ADrawable::SetReferenceBounds(juce::Rectangle<float> inBounds)
{
    IDrawable::SetReferenceBounds(inBounds);
    const juce::Rectangle<float> bounds = GetBounds();
    for (IDrawable* part : GetParts())
        part->SetReferenceBounds(bounds);
}

void ADrawable::SetBounds(juce::Rectangle<float> inBounds)
{
    IDrawable::SetBounds(inBounds);
    for (IDrawable* part : GetParts())
        part->SetReferenceBounds(inBounds);
}

void ADrawable::NotifyPartChanged(IDrawable& inPart)
{
    if (RepaintHandler* handler = inPart.GetRepaintHandler())
        handler->OnDrawableChanged(inPart);
}

float ADrawable::GetEffectiveBorderThickness() const
{
    const float thickness = mBorder.GetThickness();
    return thickness > 0.0f && thickness < kThinnestBorder ? kThinnestBorder : thickness;
}

bool ADrawable::HasVisibleBorder() const
{
    if (!GetBorderOn() || GetBorderStyle() == 0 || mBorder.GetThickness() <= 0.0f)
        return false;
    const juce::Colour colour = mBorder.GetColour();
    if (!mBorder.GetGradientOn())
        return colour.getAlpha() != 0;
    const Gradient& gradient = mBorder.GetGradient();
    for (const GradientStop& stop : gradient.mStops)
        if (juce::Colour(stop.mColour).getAlpha() != 0)
            return true;
    return gradient.mStops.size() == 1 && colour.getAlpha() != 0;
}

ShapeDescription ADrawable::GetShapeWithin(std::optional<juce::Rectangle<float>> inRect) const
{
    const juce::Rectangle<float> bounds = inRect ? *inRect : GetBounds();
    float radius = GetCornerSize();
    const int32_t mask = GetRoundedCorners();
    const float offset = GetBorderOffset();
    const juce::Rectangle<float> area = Inset(bounds, offset);
    if (mask == 0 || radius <= 0.0f)
        return ShapeDescription::Rectangle(area);
    if (HasVisibleBorder())
        radius = std::max(GetEffectiveBorderThickness() + radius - offset, 0.0f);
    const Corners corners = CornersOf(mask);
    juce::Path path;
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius,
                             radius, corners.mTopLeft, corners.mTopRight, corners.mBottomLeft,
                             corners.mBottomRight);
    return PathShape(path, bounds);
}

ShapeDescription ADrawable::GetBorderPath(std::optional<juce::Rectangle<float>> inRect,
                                          std::optional<float> inThickness) const
{
    const juce::Rectangle<float> bounds = inRect ? *inRect : GetBounds();
    const float t = inThickness ? *inThickness : GetEffectiveBorderThickness();
    const float r = GetCornerSize();
    const int32_t m = GetRoundedCorners();
    const int32_t s = GetBorderStyle();

    const float half = t * 0.5f;
    const float left = bounds.getX() + half;
    const float top = bounds.getY() + half;
    const float width = std::max(bounds.getWidth() - t, 0.0f);
    const float height = std::max(bounds.getHeight() - t, 0.0f);
    const float right = left + width;
    const float bottom = top + height;

    juce::Path path;
    if (s == kAllSides)
    {
        if (m == 0)
        {
            path.addRectangle(left, top, width, height);
        }
        else
        {
            const Corners c = CornersOf(m);
            path.addRoundedRectangle(left, top, width, height, r, r, c.mTopLeft, c.mTopRight,
                                     c.mBottomLeft, c.mBottomRight);
        }
        return PathShape(path, bounds);
    }

    const float rx = std::min(r, width * 0.5f);
    const float ry = std::min(r, height * 0.5f);
    const float kx = rx * kCurveControl;
    const float ky = ry * kCurveControl;
    const Corners rounded = m != 0 && r > 0.0f ? CornersOf(m) : Corners{false, false, false, false};
    const bool sideTop = (s & kSideTop) != 0;
    const bool sideRight = (s & kSideRight) != 0;
    const bool sideBottom = (s & kSideBottom) != 0;
    const bool sideLeft = (s & kSideLeft) != 0;
    bool previousDrawn = false;
    const auto start = [&](float inX, float inY) {
        if (!previousDrawn)
            path.startNewSubPath(inX, inY);
        else
            path.lineTo(inX, inY);
    };

    if (sideTop)
    {
        start(rounded.mTopLeft ? left + rx : (sideLeft ? left : left - half), top);
        if (rounded.mTopRight)
        {
            path.lineTo(right - rx, top);
            if (sideRight)
                path.cubicTo(right - kx, top, right, top + ky, right, top + ry);
        }
        else
        {
            path.lineTo(sideRight ? right : right + half, top);
        }
    }
    previousDrawn = sideTop;
    if (sideRight)
    {
        start(right, rounded.mTopRight ? top + ry : (sideTop ? top : top - half));
        path.lineTo(right, rounded.mBottomRight ? bottom - ry : (sideBottom ? bottom : bottom + half));
        if (rounded.mBottomRight && sideBottom)
            path.cubicTo(right, bottom - ky, right - kx, bottom, right - rx, bottom);
    }
    previousDrawn = sideRight;
    if (sideBottom)
    {
        start(rounded.mBottomRight ? right - rx : (sideRight ? right : right + half), bottom);
        path.lineTo(rounded.mBottomLeft ? left + rx : (sideLeft ? left : left - half), bottom);
        if (rounded.mBottomLeft && sideLeft)
            path.cubicTo(left + kx, bottom, left, bottom - ky, left, bottom - ry);
    }
    previousDrawn = sideBottom;
    if (sideLeft)
    {
        start(left, rounded.mBottomLeft ? bottom - ry : (sideBottom ? bottom : bottom + half));
        path.lineTo(left, rounded.mTopLeft ? top + ry : (sideTop ? top : top - half));
        if (rounded.mTopLeft && sideTop)
            path.cubicTo(left, top + ky, left + kx, top, left + rx, top);
    }
    return PathShape(path, bounds);
}

ShapeDescription ADrawable::GetShapeInsideBorder() const
{
    ShapeDescription shape = GetShape();
    if (!GetBorderOn() || mBorder.GetThickness() == 0.0f)
        return shape;
    const float t = GetEffectiveBorderThickness();
    if (shape.mKind != ShapeDescription::kPath)
    {
        shape.mRectangle = Inset(shape.mRectangle, t);
        return shape;
    }
    const juce::Rectangle<float> box = shape.mPath.getBounds();
    shape.mPath.applyTransform(
        juce::AffineTransform::scale(1.0f - 2.0f * t / std::max(box.getWidth(), 1.0f),
                                     1.0f - 2.0f * t / std::max(box.getHeight(), 1.0f))
            .translated(t, t));
    shape.mRectangle = shape.mPath.getBounds();
    return shape;
}

void ADrawable::Draw(juce::Graphics& ioGraphics)
{
    DrawBackground(ioGraphics);
    DrawText(ioGraphics);
    DrawBorder(ioGraphics);
    DrawForeground(ioGraphics);
}

void ADrawable::DrawBackground(juce::Graphics& ioGraphics)
{
    mBackground.FillShape(ioGraphics, GetShape());
}

void ADrawable::DrawText(juce::Graphics& ioGraphics)
{
    if (!GetTextDisplay() || mText.IsInvisible())
        return;
    const juce::Rectangle<float> bounds = GetBounds();
    if (bounds.getX() == 0.0f && bounds.getY() == 0.0f)
    {
        mText.Draw(ioGraphics);
        return;
    }
    juce::Graphics::ScopedSaveState state(ioGraphics);
    ioGraphics.addTransform(juce::AffineTransform::translation(bounds.getX(), bounds.getY()));
    mText.Draw(ioGraphics);
}

void ADrawable::DrawBorder(juce::Graphics& ioGraphics)
{
    if (HasVisibleBorder())
        mBorder.StrokeShape(ioGraphics, GetBorderPath());
}

void ADrawable::DrawForeground(juce::Graphics& ioGraphics)
{
    mForeground.FillShape(ioGraphics, GetShape());
}

void ADrawable::FillShapeWithColour(juce::Graphics& ioGraphics, juce::Colour inColour) const
{
    if (inColour.getAlpha() == 0)
        return;
    const ShapeDescription shape = GetShape();
    juce::Graphics::ScopedSaveState state(ioGraphics);
    ioGraphics.setColour(inColour);
    if (shape.mKind == ShapeDescription::kRectangle)
    {
        ioGraphics.fillRect(shape.mRectangle);
        return;
    }
    const juce::Path path = shape.ToPath();
    if (!ioGraphics.isClipEmpty() && !path.isEmpty())
        ioGraphics.fillPath(path);
}

void ADrawable::DrawBorderWith(juce::Graphics& ioGraphics, juce::Colour inColour,
                               float inThickness, juce::Rectangle<float> inRect)
{
    const bool useRect = inRect.getWidth() > 0.0f && inRect.getHeight() > 0.0f;
    const ShapeDescription path =
        GetBorderPath(useRect ? std::optional(inRect) : std::nullopt, inThickness);
    StrokeDrawable stroke;
    stroke.SetParentDrawable(&mBorder);
    stroke.SetColour(inColour);
    stroke.SetThickness(inThickness);
    stroke.StrokeShape(ioGraphics, path);
}

void ADrawable::SetText(std::string_view inText)
{
    const std::string* own = mText.GetOwnText();
    if (own != nullptr && *own == inText)
        return;
    mText.SetText(inText);
}

void ADrawable::SetTextColour(juce::uint32 inColour) { mText.SetTextColour(juce::Colour(inColour)); }

void ADrawable::SetFont(const juce::Font& inFont, bool inApplySize)
{
    mText.SetBaseFont(inFont);
    if (inApplySize)
        mText.SetFontSize(inFont.getHeightInPoints());
}

int32_t ADrawable::GetSidesFromAttribute(const std::string& inText,
                                         const std::string& inDrawableName, size_t inMaxLetters)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 0);
    if (end != begin)
        return value == 1 ? kAllSides : 0;
    const std::string quoted = ": \"" + inText + "\".";
    if (inText.empty() || inText.size() > inMaxLetters)
        throw CException("Bad corner flag for drawable " + inDrawableName + quoted, kSidesSource,
                         __LINE__);
    int32_t sides = 0;
    for (const char c : inText)
    {
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'a':
            sides |= kAllSides;
            break;
        case 't':
            sides |= kSideTop;
            break;
        case 'b':
            sides |= kSideBottom;
            break;
        case 'l':
            sides |= kSideLeft;
            break;
        case 'r':
            sides |= kSideRight;
            break;
        default:
            throw CException(std::string("Unknown Corner flag '") + c + "' for drawable " +
                                 inDrawableName + quoted,
                             kSidesSource, __LINE__);
        }
    }
    return sides;
}

void ADrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                            const BasicShared& inShared, const std::string& inPrefix,
                            bool inReadBounds)
{
    using namespace DrawableXml;
    const auto name = [&](std::string_view inName) { return inPrefix + std::string(inName); };

    if (HasPrefix(name(Names::kBackgroundPrefix), inNode, inStyleNode))
        mBackground.InitFromXML(inNode, inStyleNode, inShared, name(Names::kBackgroundPrefix),
                                false);
    if (HasPrefix(name(Names::kBorderPrefix), inNode, inStyleNode))
        mBorder.InitFromXML(inNode, inStyleNode, inShared, name(Names::kBorderPrefix), false);
    if (HasPrefix(name("text"), inNode, inStyleNode))
        mText.InitFromXML(inNode, inStyleNode, inShared, inPrefix, true);
    if (HasPrefix(name(Names::kForegroundPrefix), inNode, inStyleNode))
        mForeground.InitFromXML(inNode, inStyleNode, inShared, name(Names::kForegroundPrefix),
                                false);

    if (const auto corners =
            ExpandedText(name(Names::kRoundedCornersAttributeName), inNode, inStyleNode, inShared);
        corners && !corners->empty())
        SetRoundedCorners(GetSidesFromAttribute(*corners, GetName(), 2));
    if (const auto size =
            Float(name(Names::kRoundedCornersSizeAttributeName), inNode, inStyleNode, inShared))
    {
        // XML sizes are unzoomed.
        Store(mCornerSize, *size);
        if (*size > 0.0f && GetRoundedCorners() == 0)
            SetRoundedCorners(kAllSides);
    }
    if (const auto offset =
            Float(name(Names::kBorderOffsetAttributeName), inNode, inStyleNode, inShared))
        Store(mBorderOffset, *offset);
    if (const auto style =
            ExpandedText(name(Names::kBorderStyleAttributeName), inNode, inStyleNode, inShared);
        style && !style->empty())
        SetBorderStyle(GetSidesFromAttribute(*style, GetName(), 3));
    if (const auto border = Bool(name(Names::kBorderAttributeName), inNode, inStyleNode, inShared))
        SetBorderOn(*border);
    // A thickness alone switches the border on, unless "border" said otherwise somewhere.
    if (!mBorderOn && !GetBorderOn() && mBorder.GetThickness() > 0.0f)
        SetBorderOn(true);
    if (const auto display =
            Bool(name(Names::kTextDisplayAttributeName), inNode, inStyleNode, inShared))
        SetTextDisplay(*display);
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix);
    if (!inPrefix.empty())
        return;

    if (Gradient::HasGradientAttributes(inNode, inStyleNode, ""))
    {
        Gradient gradient;
        gradient.InitFromXML(inNode, inStyleNode, inShared, GetName(), "");
        if (!mBackground.HasOwnGradient() || mBackground.GetGradient() != gradient)
            mBackground.SetGradient(gradient);
    }
    if (const auto font =
            ExpandedText(std::string(Names::kFontAttributeName), inNode, inStyleNode, inShared);
        font && !font->empty())
        mText.SetBaseFont(AFont::GetInstance()->GetFont(*font));
    if (const auto size =
            Float(std::string(Names::kFontsizeAttributeName), inNode, inStyleNode, inShared))
        mText.SetFontSize(*size);
    if (const auto ellipsize =
            Bool(std::string(Names::kEllipsizeAttributeName), inNode, inStyleNode, inShared))
        mText.SetEllipsize(*ellipsize);
    if (mText.GetFitMode() == TextDrawable::kFitted)
    {
        if (const auto lines = Int(std::string(Names::kFittedMaxLinesAttributeName), inNode,
                                   inStyleNode, inShared))
            mText.SetFittedMaxLines(*lines);
        if (const auto squeeze = Float(std::string(Names::kFittedHorizontalSqueezeAttributeName),
                                       inNode, inStyleNode, inShared))
            mText.SetFittedMaxAmount(*squeeze);
    }
    if (const auto underline =
            Float(std::string(Names::kUnderlineAttributeName), inNode, inStyleNode, inShared))
        mText.SetUnderline(*underline != 0.0f);
    if (const auto upper =
            Float(std::string(Names::kUppercaseAttributeName), inNode, inStyleNode, inShared))
        mText.SetCaseMode(*upper != 0.0f ? TextDrawable::kCaseUpper : TextDrawable::kCaseAsWritten);
    if (const auto spacing =
            Float(std::string(Names::kTextSpacingAttributeName), inNode, inStyleNode, inShared))
        mText.SetCharSpacing(*spacing);
}
} // namespace Talvesk::JuceTalveskLib
