#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kInitSource = "Talvesk::JuceTalveskLib::TextDrawable::InitFromXML";
constexpr const char* kJustifySource =
    "Talvesk::JuceTalveskLib::TextDrawable::GetJustificationFromAttribute";
constexpr float kDefaultFontSize = 14.0f;
constexpr float kPi = 3.14159265358979f;

bool IsSpace(unsigned char inChar)
{
    return inChar == ' ' || inChar == '\t' || inChar == '\n' || inChar == '\v' || inChar == '\f' ||
           inChar == '\r';
}

juce::String ToJuce(const std::string& inText) { return juce::String::fromUTF8(inText.c_str()); }
} // namespace

std::string TextDrawable::ApplyCase(const std::string& inText, int32_t inCaseMode)
{
    std::string text = inText;
    const auto upper = [](char inChar) {
        const auto c = static_cast<unsigned char>(inChar);
        return c < 128 ? static_cast<char>(std::toupper(c)) : inChar;
    };
    const auto lower = [](char inChar) {
        const auto c = static_cast<unsigned char>(inChar);
        return c < 128 ? static_cast<char>(std::tolower(c)) : inChar;
    };
    switch (inCaseMode)
    {
    case kCaseUpper:
        for (char& c : text)
            c = upper(c);
        break;
    case kCaseLower:
        for (char& c : text)
            c = lower(c);
        break;
    case kCaseTitle:
    {
        bool startOfWord = true;
        for (char& c : text)
        {
            if (IsSpace(static_cast<unsigned char>(c)))
            {
                startOfWord = true;
                continue;
            }
            c = startOfWord ? upper(c) : lower(c);
            startOfWord = false;
        }
        break;
    }
    default:
        break;
    }
    return text;
}

int32_t TextDrawable::GetJustificationFromAttribute(const std::string& inText,
                                                    const std::string& inDrawableName)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 0);
    if (number != 0)
        return static_cast<int32_t>(number);
    if (end != begin)
        return 0;

    const std::string quoted = ": \"" + inText + "\".";
    if (inText.empty() || inText.size() > 2)
        throw CException("Bad justification type for drawable " + inDrawableName + quoted,
                         kJustifySource, __LINE__);
    int32_t flags = 0;
    int horizontal = 0;
    int vertical = 0;
    for (const char c : inText)
    {
        switch (std::tolower(static_cast<unsigned char>(c)))
        {
        case 'l':
            flags |= juce::Justification::left;
            ++horizontal;
            break;
        case 'r':
            flags |= juce::Justification::right;
            ++horizontal;
            break;
        case 'j':
            flags |= juce::Justification::horizontallyJustified;
            ++horizontal;
            break;
        case 'c':
            break;
        case 't':
            flags |= juce::Justification::top;
            ++vertical;
            break;
        case 'b':
            flags |= juce::Justification::bottom;
            ++vertical;
            break;
        default:
            throw CException(std::string("Unknown justification flag '") + c + "' for drawable " +
                                 inDrawableName + quoted,
                             kJustifySource, __LINE__);
        }
    }
    if (horizontal > 1)
        throw CException("2 horizontal flags in justification type for drawable " +
                             inDrawableName + quoted,
                         kJustifySource, __LINE__);
    if (vertical > 1)
        throw CException("2 vertical flags in justification type for drawable " + inDrawableName +
                             quoted,
                         kJustifySource, __LINE__);
    if (horizontal == 0)
        flags |= juce::Justification::horizontallyCentred;
    if (vertical == 0)
        flags |= juce::Justification::verticallyCentred;
    return flags;
}

const std::string& TextDrawable::GetText() const
{
    const TextDrawable* holder = FindSet(*this, &TextDrawable::mText);
    return holder != nullptr ? *holder->mText : kEmptyText;
}

juce::Font TextDrawable::GetBaseFont() const
{
    return Resolve(*this, &TextDrawable::mFont, juce::Font(kDefaultFontSize));
}

float TextDrawable::GetFontSize() const
{
    // Unset everywhere: the default size at the zoom of the top of the chain.
    return ResolveSize(*this, &TextDrawable::mFontSize,
                       kDefaultFontSize * GetTopDrawable().GetZoom());
}

juce::Font TextDrawable::GetFont() const
{
    juce::Font font = GetBaseFont();
    font.setHeight(GetFontSize());
    if (FindSet(*this, &TextDrawable::mCharSpacing) != nullptr && GetCharSpacing() != 0.0f)
        font.setExtraKerningFactor(GetCharSpacing());
    if (GetUnderline())
        font.setUnderline(true);
    return font;
}

std::string TextDrawable::GetDisplayText() const { return ApplyCase(GetText(), GetCaseMode()); }

bool TextDrawable::IsInvisible() const
{
    return GetText().empty() || GetFontSize() <= 0.0f || GetTextColour().getAlpha() == 0;
}

void TextDrawable::LayoutMultiLine(juce::GlyphArrangement& ioArrangement, const juce::String& inText,
                                   const juce::Font& inFont, juce::Rectangle<float> inBounds,
                                   juce::Justification inJustification, bool inEllipsis) const
{
    ioArrangement.addJustifiedText(inFont, inText, inBounds.getX(), 0.0f, inBounds.getWidth(),
                                   inJustification);
    const int count = ioArrangement.getNumGlyphs();
    if (count == 0)
        return;

    if (inEllipsis)
    {
        const auto& first = ioArrangement.getGlyph(0);
        const float limit = first.getTop() + inBounds.getHeight();
        int overflow = -1;
        for (int i = 0; i < count; ++i)
        {
            const auto& glyph = ioArrangement.getGlyph(i);
            if (glyph.getBottom() > limit)
            {
                overflow = i;
                break;
            }
        }
        if (overflow > 0)
        {
            const float cut =
                inBounds.getRight() - std::ceil(inFont.getStringWidthFloat("..."));
            int cutGlyph = -1;
            if (ioArrangement.getGlyph(overflow - 1).getRight() < cut)
            {
                cutGlyph = overflow - 1;
            }
            else
            {
                for (int i = overflow - 1; i >= 0; --i)
                {
                    const auto& glyph = ioArrangement.getGlyph(i);
                    if (glyph.isWhitespace() && glyph.getRight() < cut)
                    {
                        cutGlyph = i - 1;
                        break;
                    }
                }
            }
            if (cutGlyph > 0)
            {
                const auto& last = ioArrangement.getGlyph(cutGlyph);
                const float x = last.getRight();
                const float baseline = last.getBaselineY();
                ioArrangement.removeRangeOfGlyphs(cutGlyph + 1, -1);
                ioArrangement.addLineOfText(inFont, "...", x, baseline);
            }
        }
    }

    const juce::Rectangle<float> box =
        ioArrangement.getBoundingBox(0, ioArrangement.getNumGlyphs(), true);
    float shift = inBounds.getY() - box.getY();
    if (inJustification.testFlags(juce::Justification::bottom))
        shift += inBounds.getHeight() - box.getHeight();
    else if (inJustification.testFlags(juce::Justification::verticallyCentred))
        shift += (inBounds.getHeight() - box.getHeight()) * 0.5f;
    ioArrangement.moveRangeOfGlyphs(0, -1, 0.0f, shift);
}

void TextDrawable::LayoutFitted(juce::GlyphArrangement& ioArrangement, const juce::String& inText,
                                juce::Font inFont, juce::Rectangle<float> inBounds,
                                juce::Justification inJustification) const
{
    const int maxLines = GetFittedMaxLines();
    const float minScale = GetFittedMaxAmount();
    const auto layout = [&] {
        ioArrangement.addFittedText(inFont, inText, inBounds.getX(), inBounds.getY(),
                                    inBounds.getWidth(), inBounds.getHeight(), inJustification,
                                    maxLines, minScale);
    };
    const auto countLines = [&] {
        std::set<int> tops;
        for (int i = 0; i < ioArrangement.getNumGlyphs(); ++i)
        {
            const auto& glyph = ioArrangement.getGlyph(i);
            tops.insert(static_cast<int>(glyph.getTop()));
        }
        return static_cast<int>(tops.size());
    };
    layout();
    while (countLines() > maxLines && inFont.getHeight() > 8.0f)
    {
        inFont.setHeight(juce::jlimit(0.1f, 10000.0f, inFont.getHeight() - 0.1f));
        ioArrangement.clear();
        layout();
    }
}

void TextDrawable::LayoutText(juce::GlyphArrangement& outArrangement, const std::string& inText,
                              bool inAllowEllipsis) const
{
    juce::Font font = GetFont();
    const juce::Rectangle<float> bounds = GetBounds();
    const juce::Justification justification(GetJustification());
    const bool ellipsis = GetEllipsize() && inAllowEllipsis;
    const juce::String text = ToJuce(ApplyCase(inText, GetCaseMode()));

    switch (GetFitMode())
    {
    case kMultiLine:
        LayoutMultiLine(outArrangement, text, font, bounds, justification, ellipsis);
        break;
    case kFitted:
        LayoutFitted(outArrangement, text, font, bounds, justification);
        break;
    default:
    {
        // Only this drawable's own switch counts: reduction is not inherited.
        if (mAutoReduce.value_or(false))
        {
            const float width = font.getStringWidthFloat(text);
            if (width > bounds.getWidth() && width > 0.0f)
                font.setHeight(
                    juce::jlimit(0.1f, 10000.0f, font.getHeight() * bounds.getWidth() / width));
        }
        outArrangement.addCurtailedLineOfText(font, text, 0.0f, 0.0f, bounds.getWidth(), ellipsis);
        outArrangement.justifyGlyphs(0, outArrangement.getNumGlyphs(), bounds.getX(),
                                     bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                     justification);
        break;
    }
    }
}

juce::Rectangle<float> TextDrawable::GetTextBounds(const std::string& inText,
                                                   bool inAllowEllipsis) const
{
    if (inText.empty())
        return {};
    juce::GlyphArrangement arrangement;
    LayoutText(arrangement, inText, inAllowEllipsis);
    return arrangement.getBoundingBox(0, arrangement.getNumGlyphs(), true);
}

namespace
{
using DeclarativeUI::AttributesHolder;
using DeclarativeUI::AttributesTable;
using DeclarativeUI::AttributeType;
using DeclarativeUI::AttributeValue;

const TextDrawable& AsText(const AttributesHolder& inHolder)
{
    return dynamic_cast<const TextDrawable&>(inHolder);
}
TextDrawable& AsText(AttributesHolder& inHolder) { return dynamic_cast<TextDrawable&>(inHolder); }

// A boolean row over one value of a mode: true reads when the mode is inMode; writing true sets
// it, false sets 0.
void AddModeRow(AttributesTable& ioTable, const std::string& inName,
                int32_t (TextDrawable::*inGet)() const, void (TextDrawable::*inSet)(int32_t),
                int32_t inMode)
{
    ioTable.AddAttribute(
        inName, AttributeType::Bool, false,
        [inGet, inMode](const AttributesHolder& inHolder) {
            return AttributeValue((AsText(inHolder).*inGet)() == inMode);
        },
        [inSet, inMode](AttributesHolder& inHolder, const AttributeValue& inValue) {
            (AsText(inHolder).*inSet)(inValue.AsBool() ? inMode : 0);
        });
}
} // namespace

const DeclarativeUI::AttributesTable& TextDrawable::GetAttributes() const
{
    static const AttributesTable sTable = [] {
        AttributesTable table("text-drawable");
        table.AddTextAttribute("text", &TextDrawable::GetText, &TextDrawable::SetText);
        table.AddAccessorAttribute("text-ellipsize", &TextDrawable::GetEllipsize,
                                   &TextDrawable::SetEllipsize, false);
        table.AddAttribute(
            "text-font", AttributeType::String,
            juce::Font::getDefaultSansSerifFontName().toStdString(),
            [](const AttributesHolder& inHolder) {
                return AttributeValue(
                    AFont::GetInstance()->GetFontName(AsText(inHolder).GetBaseFont()));
            },
            [](AttributesHolder& inHolder, const AttributeValue& inValue) {
                AsText(inHolder).SetBaseFont(AFont::GetInstance()->GetFont(inValue.AsString()));
            });
        table.AddAccessorAttribute("text-fontsize", &TextDrawable::GetFontSize,
                                   &TextDrawable::SetFontSize, kDefaultFontSize);
        table.AddAccessorAttribute("text-color", &TextDrawable::GetTextColour,
                                   &TextDrawable::SetTextColour);
        table.AddAttribute(
            "text-justify", AttributeType::Int, int32_t{36},
            [](const AttributesHolder& inHolder) {
                return AttributeValue(AsText(inHolder).GetJustification());
            },
            [](AttributesHolder& inHolder, const AttributeValue& inValue) {
                AsText(inHolder).SetJustification(inValue.AsInt());
            },
            [](const std::string& inText, const std::string& inName) {
                return AttributeValue(GetJustificationFromAttribute(inText, inName));
            });
        table.AddAccessorAttribute("text-rotate", &TextDrawable::GetRotation,
                                   &TextDrawable::SetRotation, 0.0f);
        table.AddAccessorAttribute("text-rotate-style", &TextDrawable::GetRotationStyle,
                                   &TextDrawable::SetRotationStyle, int32_t{0});
        AddModeRow(table, "text-multiline", &TextDrawable::GetFitMode, &TextDrawable::SetFitMode,
                   kMultiLine);
        AddModeRow(table, "text-fitted", &TextDrawable::GetFitMode, &TextDrawable::SetFitMode,
                   kFitted);
        table.AddAccessorAttribute("text-fitted-max-lines", &TextDrawable::GetFittedMaxLines,
                                   &TextDrawable::SetFittedMaxLines, int32_t{1000});
        table.AddAccessorAttribute("text-fitted-max-amount", &TextDrawable::GetFittedMaxAmount,
                                   &TextDrawable::SetFittedMaxAmount, 0.0f);
        table.AddAccessorAttribute("text-auto-reduce-fontsize", &TextDrawable::GetAutoReduce,
                                   &TextDrawable::SetAutoReduce, false);
        AddModeRow(table, "text-uppercase", &TextDrawable::GetCaseMode,
                   &TextDrawable::SetCaseMode, kCaseUpper);
        AddModeRow(table, "text-lowercase", &TextDrawable::GetCaseMode,
                   &TextDrawable::SetCaseMode, kCaseLower);
        AddModeRow(table, "text-titlecase", &TextDrawable::GetCaseMode,
                   &TextDrawable::SetCaseMode, kCaseTitle);
        table.AddAccessorAttribute("text-char-spacing", &TextDrawable::GetCharSpacing,
                                   &TextDrawable::SetCharSpacing, 0.0f);
        table.AddAccessorAttribute("text-glow", &TextDrawable::GetGlow, &TextDrawable::SetGlow,
                                   false);
        table.AddAccessorAttribute("text-underline", &TextDrawable::GetUnderline,
                                   &TextDrawable::SetUnderline, false);
        table.AddAccessorAttribute("text-flip-horizontally", &TextDrawable::GetFlipHorizontally,
                                   &TextDrawable::SetFlipHorizontally, false);
        return table;
    }();
    return sTable;
}

void TextDrawable::Draw(juce::Graphics& ioGraphics)
{
    if (IsInvisible())
        return;
    juce::Graphics::ScopedSaveState state(ioGraphics);
    const juce::Colour colour = GetTextColour();
    const juce::Rectangle<float> bounds = GetBounds();

    const float rotation = GetRotation();
    if (rotation != 0.0f)
    {
        const juce::Point<float> pivot = GetRotationStyle() == kRotateAboutTopLeft
                                             ? bounds.getTopLeft()
                                             : bounds.getCentre();
        ioGraphics.addTransform(juce::AffineTransform::rotation(rotation, pivot.x, pivot.y));
    }
    if (GetFlipHorizontally())
        ioGraphics.addTransform(juce::AffineTransform(-1.0f, 0.0f, bounds.getWidth(), 0.0f, 1.0f, 0.0f));

    juce::GlyphArrangement arrangement;
    LayoutText(arrangement, GetText(), true);

    if (GetGlow())
    {
        juce::Path outline;
        arrangement.createPath(outline);
        const int alpha = std::min(255, juce::roundToInt(colour.getAlpha() * 0.1f));
        const juce::DropShadow glow(colour.withAlpha(static_cast<juce::uint8>(alpha)),
                                    static_cast<int>(bounds.getHeight()) / 2, {0, 0});
        glow.drawForPath(ioGraphics, outline);
    }
    ioGraphics.setColour(colour);
    arrangement.draw(ioGraphics);
}

void TextDrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                               const BasicShared& inShared, const std::string& inPrefix,
                               bool inReadBounds)
{
    using namespace DrawableXml;
    const auto name = [&](const char* inName) { return inPrefix + inName; };

    if (const auto text = ExpandedText(name("text"), inNode, inStyleNode, inShared))
        SetText(*text);
    else
        mText.reset();
    mEllipsize = Bool(name("text-ellipsize"), inNode, inStyleNode, inShared);
    if (const auto font = ExpandedText(name("text-font"), inNode, inStyleNode, inShared);
        font && !font->empty())
        SetBaseFont(AFont::GetInstance()->GetFont(*font));
    mFontSize = Float(name("text-fontsize"), inNode, inStyleNode, inShared);
    if (const auto colour = Colour(name("text-color"), inNode, inStyleNode, inShared))
        SetTextColour(*colour);
    else
        mTextColour.reset();
    if (const auto justify = ExpandedText(name("text-justify"), inNode, inStyleNode, inShared);
        justify && !justify->empty())
        SetJustification(GetJustificationFromAttribute(*justify, ""));
    if (const auto degrees = Float(name("text-rotate"), inNode, inStyleNode, inShared))
        SetRotation(*degrees * (kPi / 180.0f));
    else
        mRotation.reset();
    if (const auto style = ExpandedText(name("text-rotate-style"), inNode, inStyleNode, inShared);
        style && !style->empty())
    {
        if (*style == "left")
            SetRotationStyle(kRotateAboutTopLeft);
        else if (*style == "center")
            SetRotationStyle(kRotateAboutCentre);
        else
            throw CException("[TextDrawable] Invalid rotation type attribute: " + *style,
                             kInitSource, __LINE__);
    }

    const auto multiline = Bool(name("text-multiline"), inNode, inStyleNode, inShared);
    const auto fitted = Bool(name("text-fitted"), inNode, inStyleNode, inShared);
    if (multiline && fitted && *multiline && *fitted)
        throw CException("[TextDrawable] Attributes text-multiline and text-fitted are exclusive.",
                         kInitSource, __LINE__);
    if (multiline || fitted)
        SetFitMode(multiline.value_or(false) ? kMultiLine
                                             : (fitted.value_or(false) ? kFitted : kOneLine));

    mFittedMaxLines = Int(name("text-fitted-max-lines"), inNode, inStyleNode, inShared);
    mFittedMaxAmount = Float(name("text-fitted-max-amount"), inNode, inStyleNode, inShared);
    mAutoReduce = Bool(name("text-auto-reduce-fontsize"), inNode, inStyleNode, inShared);

    const auto upper = Bool(name("text-uppercase"), inNode, inStyleNode, inShared);
    const auto lower = Bool(name("text-lowercase"), inNode, inStyleNode, inShared);
    const auto title = Bool(name("text-titlecase"), inNode, inStyleNode, inShared);
    if (upper || lower || title)
    {
        const int on = int(upper.value_or(false)) + int(lower.value_or(false)) +
                       int(title.value_or(false));
        if (on > 1)
            throw CException("[TextDrawable] Attributes text-uppercase and text-lowercase and "
                             "text-titlecase are exclusive.",
                             kInitSource, __LINE__);
        SetCaseMode(upper.value_or(false)   ? kCaseUpper
                    : lower.value_or(false) ? kCaseLower
                    : title.value_or(false) ? kCaseTitle
                                            : kCaseAsWritten);
    }

    mCharSpacing = Float(name("text-char-spacing"), inNode, inStyleNode, inShared);
    mGlow = Bool(name("text-glow"), inNode, inStyleNode, inShared);
    mUnderline = Bool(name("text-underline"), inNode, inStyleNode, inShared);
    mFlip = Bool(name("text-flip-horizontally"), inNode, inStyleNode, inShared);
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared, inPrefix + "text-");
}
} // namespace Talvesk::JuceTalveskLib
