/*
 * Keeps the text properties that one drawable sets for itself and resolves those it leaves open.
 * Each property is a std::optional field, written by its setter through Store or StoreSize. The
 * inline getters, apart from the two that report the drawable's own value, pass the field to
 * Resolve with the value to fall back on. The drawing and layout methods are const towards these
 * fields, and the layout helpers get text, font, bounds and justification as arguments, so one
 * call can lay out a string other than the stored one.
 */
#pragma once
// Draws a component's text: font, size, colour, justification, rotation, letter case, one
// line / several lines / fitted layout, glow, underline and mirroring, each inherited from the
// parent text drawable when unset. Glyph arrangements are built per paint and measurement.
#include <optional>
#include <string>
#include <string_view>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/DrawableRows.h"
#include "jucetalvesklib/src/graphics/Drawables/IDrawable.h"

namespace Talvesk::JuceTalveskLib
{
class TextDrawable : public IDrawable
{
public:
    using IDrawable::IDrawable;

    // GetCaseMode, GetRotationStyle and GetFitMode fall back on a literal 0, not on a named
    // constant. The zero value in each of the three groups is therefore the default, and
    // renumbering a group changes what an unset drawable does.
    static constexpr int32_t kCaseAsWritten = 0;
    static constexpr int32_t kCaseUpper = 1;
    static constexpr int32_t kCaseLower = 2;
    static constexpr int32_t kCaseTitle = 3;
    static constexpr int32_t kOneLine = 0;
    static constexpr int32_t kMultiLine = 1;
    static constexpr int32_t kFitted = 2;
    static constexpr int32_t kRotateAboutCentre = 0;
    static constexpr int32_t kRotateAboutTopLeft = 1;
    // What the getters give when no drawable up the chain sets the property.
    static constexpr float kDefaultFontSize = 14.0f;
    // These are JUCE justification flags added together: 36 = 4 (horizontally centred) + 32
    // (vertically centred), so text with no justification set sits in the middle.
    static constexpr int32_t kDefaultJustification = 36;
    static constexpr int32_t kDefaultFittedMaxLines = 1000;

    const DeclarativeUI::AttributesTable& GetAttributes() const override;
    void Draw(juce::Graphics& ioGraphics) override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inPrefix, bool inReadBounds) override;

    // The font to draw with: resolved face, size, spacing and underline.
    juce::Font GetFont() const;
    std::string GetDisplayText() const;
    void LayoutText(juce::GlyphArrangement& outArrangement, const std::string& inText,
                    bool inAllowEllipsis) const;
    juce::Rectangle<float> GetTextBounds(const std::string& inText, bool inAllowEllipsis) const;
    bool IsInvisible() const;

    // Justification flags from a number or one/two flag letters; throws CException.
    static int32_t GetJustificationFromAttribute(const std::string& inText,
                                                 const std::string& inDrawableName);
    // Letter case applied byte by byte (ASCII letters only).
    static std::string ApplyCase(const std::string& inText, int32_t inCaseMode);

    // Resolved properties (defaults when unset everywhere).
    const std::string& GetText() const;
    // True for an own text that is set but empty as well: the test is whether a value is stored,
    // not whether there is anything to show.
    bool HasOwnText() const { return mText.has_value(); }
    // Null means the text is not set here, while a pointer to an empty string means it was set to
    // nothing. The pointer leads into mText, so it must not be kept past a SetText call or the
    // life of the drawable.
    const std::string* GetOwnText() const { return mText ? &*mText : nullptr; }
    void SetText(std::string_view inText) { Store(mText, std::string(inText)); }
    bool GetEllipsize() const { return Resolve(*this, &TextDrawable::mEllipsize, false); }
    // Keeps three states apart: on, off and not set here. GetEllipsize folds the last one into the
    // inherited value or false.
    std::optional<bool> GetOwnEllipsize() const { return mEllipsize; }
    void SetEllipsize(bool inOn) { Store(mEllipsize, inOn); }
    juce::Font GetBaseFont() const;
    void SetBaseFont(const juce::Font& inFont) { Store(mFont, inFont); }
    float GetFontSize() const;
    // Goes through StoreSize, where the other inline setters use Store.
    void SetFontSize(float inSize) { StoreSize(mFontSize, inSize); }
    bool GetUnderline() const { return Resolve(*this, &TextDrawable::mUnderline, false); }
    void SetUnderline(bool inOn) { Store(mUnderline, inOn); }
    bool GetFlipHorizontally() const { return Resolve(*this, &TextDrawable::mFlip, false); }
    void SetFlipHorizontally(bool inOn) { Store(mFlip, inOn); }
    float GetCharSpacing() const { return Resolve(*this, &TextDrawable::mCharSpacing, 0.0f); }
    void SetCharSpacing(float inSpacing) { Store(mCharSpacing, inSpacing); }
    juce::Colour GetTextColour() const
    {
        // The colour is stored and resolved as its packed ARGB number, so the fallback is
        // converted with getARGB and the result is wrapped in a juce::Colour again.
        return juce::Colour(Resolve(*this, &TextDrawable::mTextColour, kDefaultColour.getARGB()));
    }
    void SetTextColour(juce::Colour inColour) { Store(mTextColour, inColour.getARGB()); }
    bool GetGlow() const { return Resolve(*this, &TextDrawable::mGlow, false); }
    void SetGlow(bool inOn) { Store(mGlow, inOn); }
    int32_t GetJustification() const
    {
        return Resolve(*this, &TextDrawable::mJustification, kDefaultJustification);
    }
    void SetJustification(int32_t inFlags) { Store(mJustification, inFlags); }
    int32_t GetCaseMode() const { return Resolve(*this, &TextDrawable::mCaseMode, 0); }
    void SetCaseMode(int32_t inMode) { Store(mCaseMode, inMode); }
    float GetRotation() const { return Resolve(*this, &TextDrawable::mRotation, 0.0f); }
    void SetRotation(float inRadians) { Store(mRotation, inRadians); }
    int32_t GetRotationStyle() const { return Resolve(*this, &TextDrawable::mRotationStyle, 0); }
    void SetRotationStyle(int32_t inStyle) { Store(mRotationStyle, inStyle); }
    int32_t GetFitMode() const { return Resolve(*this, &TextDrawable::mFitMode, 0); }
    void SetFitMode(int32_t inMode) { Store(mFitMode, inMode); }
    int32_t GetFittedMaxLines() const
    {
        return Resolve(*this, &TextDrawable::mFittedMaxLines, kDefaultFittedMaxLines);
    }
    void SetFittedMaxLines(int32_t inLines) { Store(mFittedMaxLines, inLines); }
    float GetFittedMaxAmount() const
    {
        // Falls back on 0, so a caller has to be ready for zero here as well as for an amount that
        // was set.
        return Resolve(*this, &TextDrawable::mFittedMaxAmount, 0.0f);
    }
    void SetFittedMaxAmount(float inAmount) { Store(mFittedMaxAmount, inAmount); }
    bool GetAutoReduce() const { return Resolve(*this, &TextDrawable::mAutoReduce, false); }
    void SetAutoReduce(bool inOn) { Store(mAutoReduce, inOn); }

private:
    // Every attribute, read from the element and declared in the table.
    static const DeclarativeUI::DrawableRows<TextDrawable>& Rows();

    void LayoutMultiLine(juce::GlyphArrangement& ioArrangement, const juce::String& inText,
                         const juce::Font& inFont, juce::Rectangle<float> inBounds,
                         juce::Justification inJustification, bool inEllipsis) const;
    // Takes the font by value, unlike LayoutMultiLine, so changing its size or scale while fitting
    // leaves the caller's font as it was.
    void LayoutFitted(juce::GlyphArrangement& ioArrangement, const juce::String& inText,
                      juce::Font inFont, juce::Rectangle<float> inBounds,
                      juce::Justification inJustification) const;

    // An empty optional means not set here, which differs from holding the default: with underline
    // on in the parent, an unset child is underlined, but a child that stores false is not. The
    // setters take plain values, so none of them accepts an empty optional to return a property to
    // unset. A new property needs its field here, a getter with a fallback, a setter and an entry
    // in Rows().
    std::optional<std::string> mText;
    std::optional<bool> mEllipsize;
    std::optional<juce::Font> mFont;
    std::optional<float> mFontSize;
    std::optional<bool> mUnderline;
    std::optional<bool> mFlip;
    std::optional<float> mCharSpacing;
    std::optional<juce::uint32> mTextColour;
    std::optional<bool> mGlow;
    std::optional<int32_t> mJustification;
    std::optional<int32_t> mCaseMode;
    std::optional<float> mRotation;
    std::optional<int32_t> mRotationStyle;
    std::optional<int32_t> mFitMode;
    std::optional<int32_t> mFittedMaxLines;
    std::optional<float> mFittedMaxAmount;
    std::optional<bool> mAutoReduce;
};
} // namespace Talvesk::JuceTalveskLib
