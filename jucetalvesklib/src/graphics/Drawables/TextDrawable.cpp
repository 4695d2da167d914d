/*
 * Lays out text inside the drawable's bounds, measures it and paints it. Draw and GetTextBounds
 * both go through LayoutText, which applies the letter case, takes the resolved font and picks the
 * multi-line, fitted or one-line layout. Rotation and flip are transforms added only in Draw, so
 * measured bounds do not include them. One list of rows serves both the attribute table and the
 * reading from XML; there, layout and letter case are single modes that appear outside as several
 * boolean switches.
 */
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "basictools/exception/CException.h"
#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kInitSource = "Talvesk::JuceTalveskLib::TextDrawable::InitFromXML";
constexpr const char* kJustifySource =
    "Talvesk::JuceTalveskLib::TextDrawable::GetJustificationFromAttribute";
constexpr float kPi = 3.14159265358979f;

// A fixed ASCII set that does not depend on the C locale. None of these values occurs inside a
// multi-byte UTF-8 character, so testing single bytes is enough.
bool IsSpace(unsigned char inChar)
{
    return inChar == ' ' || inChar == '\t' || inChar == '\n' || inChar == '\v' || inChar == '\f' ||
           inChar == '\r';
}

// Decodes explicitly as UTF-8, since the text may hold more than ASCII. The text ends at the first
// zero byte, because only c_str() is passed.
juce::String ToJuce(const std::string& inText) { return juce::String::fromUTF8(inText.c_str()); }
} // namespace

// Works byte by byte on UTF-8 and changes ASCII letters only, so the length stays the same and
// accented letters keep their case. In title mode a word starts after whitespace only: "heLLO
// rock-n-roll" becomes "Hello Rock-n-roll". A mode without a case below returns the text
// unchanged.
std::string TextDrawable::ApplyCase(const std::string& inText, int32_t inCaseMode)
{
    std::string text = inText;
    const auto upper = [](char inChar) {
        // std::toupper is undefined for negative values other than EOF, which a plain char above
        // 127 can be; hence the unsigned cast.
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

// Accepts a number or one or two letters in either case. Base 0 lets strtol read decimal,
// hexadecimal and octal, so "36" and "0x24" both give 36, the flags for centred on both axes. The
// letters name at most one flag for each axis: "RB" is right and bottom, "l" is left and
// vertically centred.
int32_t TextDrawable::GetJustificationFromAttribute(const std::string& inText,
                                                    const std::string& inDrawableName)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const long number = std::strtol(begin, &end, 0);
    if (number != 0)
        return static_cast<int32_t>(number);
    // strtol returns 0 both for a written zero and for text that is no number; only the first
    // moves end, so "0" returns no flags while "l" goes on to the letters.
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
        // Counts for neither axis and sets no flag; the axis left open is centred after the loop.
        // So "cl" equals "l", and "c" equals "cc".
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
    // The flags alone could not show a repeated letter, but the counters do: "ll" is refused just
    // like "lr".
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

// The reference points into the drawable that holds the text, or to the shared empty text, so it
// must not be kept across a change of that drawable's text.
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

// The base font gives the typeface and style only: its height is always replaced by GetFontSize,
// which already includes the zoom.
juce::Font TextDrawable::GetFont() const
{
    juce::Font font = GetBaseFont();
    font.setHeight(GetFontSize());
    // Unset or zero spacing leaves the base font's own kerning alone. The factor is a proportion
    // of the font height, so the spacing grows with the zoom without being scaled itself.
    if (FindSet(*this, &TextDrawable::mCharSpacing) != nullptr && GetCharSpacing() != 0.0f)
        font.setExtraKerningFactor(GetCharSpacing());
    // Underline is only ever added: a base font that is already underlined stays so when the
    // switch is off.
    if (GetUnderline())
        font.setUnderline(true);
    return font;
}

// For callers that need the text as shown; Draw passes GetText instead, because LayoutText applies
// the case itself.
std::string TextDrawable::GetDisplayText() const { return ApplyCase(GetText(), GetCaseMode()); }

bool TextDrawable::IsInvisible() const
{
    return GetText().empty() || GetFontSize() <= 0.0f || GetTextColour().getAlpha() == 0;
}

// Wraps the text at the bounds' width with its first baseline at y 0, cuts it if asked, and only
// then moves the whole block to its vertical place. The arrangement must be empty on entry, since
// glyph 0 is taken as the start of this text.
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
        // At -1 everything fits. At 0 not even the first line fits, and the text is left uncut.
        if (overflow > 0)
        {
            // A glyph that ends left of this position leaves room for the dots before the right
            // edge.
            const float cut =
                inBounds.getRight() - std::ceil(inFont.getStringWidthFloat("..."));
            int cutGlyph = -1;
            if (ioArrangement.getGlyph(overflow - 1).getRight() < cut)
            {
                cutGlyph = overflow - 1;
            }
            else
            {
                // The last line that fits is too full for the dots. Walk back to a space that ends
                // left of the cut and stop before it, so no word is split. The walk may pass into
                // earlier lines; if it finds nothing, cutGlyph stays -1 and the text is kept
                // whole.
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
                // Position and baseline are copied first, because removing and adding glyphs can
                // invalidate the reference to the last one. A count of -1 removes everything up to
                // the end.
                const float x = last.getRight();
                const float baseline = last.getBaselineY();
                ioArrangement.removeRangeOfGlyphs(cutGlyph + 1, -1);
                ioArrangement.addLineOfText(inFont, "...", x, baseline);
            }
        }
    }

    // The glyph count is read again here, as the cut may have changed it.
    const juce::Rectangle<float> box =
        ioArrangement.getBoundingBox(0, ioArrangement.getNumGlyphs(), true);
    // Brings the top of the block to the top of the bounds; bottom then adds the whole spare
    // height and centred adds half. With bounds at y 10, height 100, and a block of height 40
    // whose top is -12, the shift is 22, 82 or 52. A block taller than the bounds has negative
    // spare height and, when centred, sticks out equally above and below.
    float shift = inBounds.getY() - box.getY();
    if (inJustification.testFlags(juce::Justification::bottom))
        shift += inBounds.getHeight() - box.getHeight();
    else if (inJustification.testFlags(juce::Justification::verticallyCentred))
        shift += (inBounds.getHeight() - box.getHeight()) * 0.5f;
    ioArrangement.moveRangeOfGlyphs(0, -1, 0.0f, shift);
}

// addFittedText squeezes and wraps the text but may still use more than maxLines lines, so the
// font is reduced by 0.1 and the text laid out afresh until the count fits or the height is down
// to 8. At that floor the extra lines remain. The font is a copy, so the caller's is untouched,
// and the lambda sees each new height through its reference.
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
    // Counts the different glyph tops, cut to whole numbers, so tops of 12.2 and 12.7 count as one
    // line.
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
        // addFittedText appends; without clearing, the glyphs of the previous pass would stay and
        // be counted again.
        ioArrangement.clear();
        layout();
    }
}

// Expects an empty arrangement: the layouts address glyphs from index 0, and the fitted one may
// clear it. Pass the text as written, since the case is applied here. The ellipsis needs both the
// drawable's switch and the caller's consent, and the fitted layout does not use it.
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
            // Text width is proportional to the font height, so one step is enough: text 200 wide
            // at height 20 in bounds 100 wide gets height 10. The lower limit keeps the height
            // above zero when the bounds have no width.
            const float width = font.getStringWidthFloat(text);
            if (width > bounds.getWidth() && width > 0.0f)
                font.setHeight(
                    juce::jlimit(0.1f, 10000.0f, font.getHeight() * bounds.getWidth() / width));
        }
        // The line is built at the origin and curtailed at the bounds' width first; justifyGlyphs
        // then moves what is left into the bounds on both axes.
        outArrangement.addCurtailedLineOfText(font, text, 0.0f, 0.0f, bounds.getWidth(), ellipsis);
        outArrangement.justifyGlyphs(0, outArrangement.getNumGlyphs(), bounds.getX(),
                                     bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                     justification);
        break;
    }
    }
}

// Measures any text with this drawable's settings. The result depends on the current bounds, which
// give the wrapping width and the position, so set them before measuring. Whitespace counts
// towards the box, and empty text gives an empty rectangle without a layout.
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
using DeclarativeUI::DrawableRowBy;
using DeclarativeUI::DrawableRowOf;
using DeclarativeUI::DrawableRowSource;
namespace Names = DrawableAttributeNames;

// Table callbacks receive the base type; a holder that is not a text drawable makes the cast throw
// std::bad_cast.
const TextDrawable& AsText(const AttributesHolder& inHolder)
{
    return dynamic_cast<const TextDrawable&>(inHolder);
}
TextDrawable& AsText(AttributesHolder& inHolder)
{
    return dynamic_cast<TextDrawable&>(inHolder);
}

// A boolean row over one value of a mode: true reads when the mode is inMode; writing true sets
// it, false sets 0.
auto ModeRow(std::string_view inName, int32_t (TextDrawable::*inGet)() const,
             void (TextDrawable::*inSet)(int32_t), int32_t inMode)
{
    // Rows made over the same mode share one value, so writing true to one makes the others read
    // false: setting the upper-case switch turns the title-case one off.
    return DrawableRowBy<TextDrawable, bool>(
               inName, false,
               [inGet, inMode](const TextDrawable& inText) { return (inText.*inGet)() == inMode; },
               [inSet, inMode](TextDrawable& ioText, const bool& inOn)
               { (ioText.*inSet)(inOn ? inMode : 0); })
        .EntryBy(
            [inGet, inSet, inMode](AttributesTable& ioTable, const std::string& inRow, const bool&)
            {
                // The table entry follows the same rule as the row, but reaches the drawable
                // through the holder it is given.
                ioTable.AddAttribute(
                    inRow, AttributeType::Bool, false,
                    [inGet, inMode](const AttributesHolder& inHolder)
                    { return AttributeValue((AsText(inHolder).*inGet)() == inMode); },
                    [inSet, inMode](AttributesHolder& inHolder, const AttributeValue& inValue)
                    { (AsText(inHolder).*inSet)(inValue.AsBool() ? inMode : 0); });
            });
}

// The element's rotation is in degrees, the drawable's in radians.
std::optional<float> RadiansOf(const DrawableRowSource& inSource, const std::string& inName)
{
    const std::optional<float> degrees = inSource.Get<float>(inName);
    // A missing attribute stays missing instead of becoming 0, so the caller can tell it from a
    // written zero; 90 degrees becomes about 1.571.
    if (!degrees)
        return std::nullopt;
    return *degrees * (kPi / 180.0f);
}

std::optional<int32_t> RotationStyleOf(const DrawableRowSource& inSource, const std::string& inName)
{
    const std::optional<std::string> style = DeclarativeUI::NonEmptyText(inSource, inName);
    if (!style)
        return std::nullopt;
    if (*style == Names::kLeftName)
        return TextDrawable::kRotateAboutTopLeft;
    if (*style == Names::kCenterName)
        return TextDrawable::kRotateAboutCentre;
    // Text that is neither of the two names is an error rather than a silent default.
    throw CException("[TextDrawable] Invalid rotation type attribute: " + *style, kInitSource,
                     __LINE__);
}
} // namespace

// Built on first use and shared by all text drawables. The rows hold member pointers and
// functions, not values, so one list serves each instance.
const DeclarativeUI::DrawableRows<TextDrawable>& TextDrawable::Rows()
{
    static const DeclarativeUI::DrawableRows<TextDrawable> sRows = {
        DrawableRowOf(Names::kTextAttributeName, &TextDrawable::GetText, &TextDrawable::SetText,
                      std::string())
            .Stored(&TextDrawable::mText),
        DrawableRowOf(Names::kTextEllipsizeAttributeName, &TextDrawable::GetEllipsize,
                      &TextDrawable::SetEllipsize, false)
            .Own(&TextDrawable::mEllipsize),
        DrawableRowBy<TextDrawable, std::string>(
            Names::kTextFontAttributeName, juce::Font::getDefaultSansSerifFontName().toStdString(),
            [](const TextDrawable& inText)
            { return AFont::GetInstance()->GetFontName(inText.GetBaseFont()); },
            [](TextDrawable& ioText, const std::string& inFont)
            { ioText.SetBaseFont(AFont::GetInstance()->GetFont(inFont)); })
            .Kept()
            .ReadBy(DeclarativeUI::NonEmptyText),
        DrawableRowOf(Names::kTextFontsizeAttributeName, &TextDrawable::GetFontSize,
                      &TextDrawable::SetFontSize, kDefaultFontSize)
            .Own(&TextDrawable::mFontSize),
        DrawableRowOf(Names::kTextColorAttributeName, &TextDrawable::GetTextColour,
                      &TextDrawable::SetTextColour, juce::Colour(0x00FFFFFFu))
            .Stored(&TextDrawable::mTextColour),
        DrawableRowOf(Names::kTextJustifyAttributeName, &TextDrawable::GetJustification,
                      &TextDrawable::SetJustification, kDefaultJustification)
            .Kept()
            .ByText(&TextDrawable::GetJustificationFromAttribute),
        DrawableRowOf(Names::kTextRotateAttributeName, &TextDrawable::GetRotation,
                      &TextDrawable::SetRotation, 0.0f)
            .Stored(&TextDrawable::mRotation)
            .ReadBy(RadiansOf),
        DrawableRowOf(Names::kTextRotateStyleAttributeName, &TextDrawable::GetRotationStyle,
                      &TextDrawable::SetRotationStyle, int32_t{0})
            .Kept()
            .ReadBy(RotationStyleOf),
        // The layout is one mode, told by two switches.
        ModeRow(Names::kTextMultilineAttributeName, &TextDrawable::GetFitMode,
                &TextDrawable::SetFitMode, kMultiLine)
            .ReadWith(
                [](TextDrawable& ioText, const DrawableRowSource& inSource)
                {
                    const auto multiline = inSource.Get<bool>(Names::kTextMultilineAttributeName);
                    const auto fitted = inSource.Get<bool>(Names::kTextFittedAttributeName);
                    // Only two true values conflict: multi-line false with fitted true is accepted
                    // and gives kFitted.
                    if (multiline && fitted && *multiline && *fitted)
                        throw CException("[TextDrawable] Attributes text-multiline and "
                                         "text-fitted are exclusive.",
                                         kInitSource, __LINE__);
                    // With neither attribute present the mode is left alone. One that is present
                    // counts even when false: text-fitted false on its own sets kOneLine
                    // explicitly.
                    if (multiline || fitted)
                        ioText.SetFitMode(multiline.value_or(false)
                                              ? kMultiLine
                                              : (fitted.value_or(false) ? kFitted : kOneLine));
                }),
        ModeRow(Names::kTextFittedAttributeName, &TextDrawable::GetFitMode,
                &TextDrawable::SetFitMode, kFitted),
        DrawableRowOf(Names::kTextFittedMaxLinesAttributeName, &TextDrawable::GetFittedMaxLines,
                      &TextDrawable::SetFittedMaxLines, kDefaultFittedMaxLines)
            .Own(&TextDrawable::mFittedMaxLines),
        DrawableRowOf(Names::kTextFittedMaxAmountAttributeName, &TextDrawable::GetFittedMaxAmount,
                      &TextDrawable::SetFittedMaxAmount, 0.0f)
            .Own(&TextDrawable::mFittedMaxAmount),
        DrawableRowOf(Names::kTextAutoReduceFontsizeAttributeName, &TextDrawable::GetAutoReduce,
                      &TextDrawable::SetAutoReduce, false)
            .Own(&TextDrawable::mAutoReduce),
        // The letter case is one mode, told by three switches.
        ModeRow(Names::kTextUppercaseAttributeName, &TextDrawable::GetCaseMode,
                &TextDrawable::SetCaseMode, kCaseUpper)
            .ReadWith(
                [](TextDrawable& ioText, const DrawableRowSource& inSource)
                {
                    const auto upper = inSource.Get<bool>(Names::kTextUppercaseAttributeName);
                    const auto lower = inSource.Get<bool>(Names::kTextLowercaseAttributeName);
                    const auto title = inSource.Get<bool>(Names::kTextTitlecaseAttributeName);
                    // Without any of the three switches the mode is not written at all, which
                    // differs from writing kCaseAsWritten.
                    if (!upper && !lower && !title)
                        return;
                    const int on = int(upper.value_or(false)) + int(lower.value_or(false)) +
                                   int(title.value_or(false));
                    if (on > 1)
                        throw CException("[TextDrawable] Attributes text-uppercase and "
                                         "text-lowercase and text-titlecase are exclusive.",
                                         kInitSource, __LINE__);
                    // At most one switch is true here, so the order of the tests does not matter;
                    // if those present are all false, the text is shown as written.
                    ioText.SetCaseMode(upper.value_or(false)   ? kCaseUpper
                                       : lower.value_or(false) ? kCaseLower
                                       : title.value_or(false) ? kCaseTitle
                                                               : kCaseAsWritten);
                }),
        ModeRow(Names::kTextLowercaseAttributeName, &TextDrawable::GetCaseMode,
                &TextDrawable::SetCaseMode, kCaseLower),
        ModeRow(Names::kTextTitlecaseAttributeName, &TextDrawable::GetCaseMode,
                &TextDrawable::SetCaseMode, kCaseTitle),
        DrawableRowOf(Names::kTextCharSpacingAttributeName, &TextDrawable::GetCharSpacing,
                      &TextDrawable::SetCharSpacing, 0.0f)
            .Own(&TextDrawable::mCharSpacing),
        DrawableRowOf(Names::kTextGlowAttributeName, &TextDrawable::GetGlow, &TextDrawable::SetGlow,
                      false)
            .Own(&TextDrawable::mGlow),
        DrawableRowOf(Names::kTextUnderlineAttributeName, &TextDrawable::GetUnderline,
                      &TextDrawable::SetUnderline, false)
            .Own(&TextDrawable::mUnderline),
        DrawableRowOf(Names::kTextFlipHorizontallyAttributeName, &TextDrawable::GetFlipHorizontally,
                      &TextDrawable::SetFlipHorizontally, false)
            .Own(&TextDrawable::mFlip),
    };
    return sRows;
}

const DeclarativeUI::AttributesTable& TextDrawable::GetAttributes() const
{
    // One table for all instances; its callbacks get the drawable to read or change as an
    // argument.
    static const AttributesTable sTable = []
    {
        AttributesTable table("text-drawable");
        DeclarativeUI::AddDrawableRows(Rows(), table);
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
        // The layout stays unrotated in the bounds; the transform turns the finished glyphs about
        // the chosen point.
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
        // A tenth of the text's own opacity, so the glow fades with the text: alpha 200 gives 20.
        // The radius is half the bounds' height, 15 for a height of 30, and the zero offset
        // spreads the glow evenly around the letters.
        const int alpha = std::min(255, juce::roundToInt(colour.getAlpha() * 0.1f));
        const juce::DropShadow glow(colour.withAlpha(static_cast<juce::uint8>(alpha)),
                                    static_cast<int>(bounds.getHeight()) / 2, {0, 0});
        glow.drawForPath(ioGraphics, outline);
    }
    // Set after the glow, which paints with its own colour and must lie beneath the text.
    ioGraphics.setColour(colour);
    arrangement.draw(ioGraphics);
}

void TextDrawable::InitFromXML(const Node* inNode, const Node* inStyleNode,
                               const BasicShared& inShared, const std::string& inPrefix,
                               bool inReadBounds)
{
    // Messages name no drawable: the text part has no name of its own.
    DeclarativeUI::ApplyDrawableRows(
        Rows(), DrawableRowSource(inNode, inStyleNode, inShared, inPrefix), *this);
    // The bounds are read behind the longer prefix, with the text prefix appended, so they stay
    // apart from bounds attributes behind inPrefix alone.
    if (inReadBounds)
        InitBoundsFromXML(inNode, inStyleNode, inShared,
                          inPrefix + std::string(Names::kTextPrefix));
}
} // namespace Talvesk::JuceTalveskLib
