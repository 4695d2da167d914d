#pragma once
// The slider view that shows its value as text and is dragged like any slider. A press arms
// typed entry (the slider takes the keyboard); a digit, minus sign or point then opens an inline
// editor over the text, Return applies the typed number, Escape, a lost focus or a press
// elsewhere closes it. Features draw a span bar along the bottom edge and a marker text.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
enum class ItemTextOrder : int32_t
{
    None = 0,
    Ascending = 1,
    Descending = 2,
};

enum class TextEntryState : int32_t
{
    Idle = 0,
    Armed = 1,
    Editing = 2,
};

class TextSlider : public ISlider, public juce::TextEditor::Listener
{
public:
    TextSlider(const std::string& inName, const ISliderAttribute& inAttributes,
               UI::IParameterControllerGenerator* inGenerator,
               const std::vector<int32_t>& inParamIds);
    ~TextSlider() override;

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, UI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    void SetCurrentParamIndex(size_t inIndex) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void DrawValueSpan(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                       juce::Colour inColour, juce::Colour inOverlay, bool inMirrored) override;
    void DrawValueMarker(juce::Graphics& ioGraphics, float inPosition, juce::Colour inColour,
                         juce::Colour inOverlay, int32_t inParamId) override;
    void DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                           juce::Colour inColour, juce::Colour inOverlay,
                           int32_t inParamId) override;
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                          int32_t& ioParamId) override;
    bool LetFeaturesHandleMouse() override;
    std::string_view GetViewName() const override { return "textslider"; }

    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void mouseWheelMove(const juce::MouseEvent& inEvent,
                        const juce::MouseWheelDetails& inWheel) override;
    void mouseMagnify(const juce::MouseEvent& inEvent, float inScale) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void focusGained(FocusChangeType inCause) override;
    void focusLost(FocusChangeType inCause) override;
    void enablementChanged() override;

    void textEditorTextChanged(juce::TextEditor& ioEditor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& ioEditor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& ioEditor) override;
    void textEditorFocusLost(juce::TextEditor& ioEditor) override;

    void SetEditorVisible(bool inShow);
    void AnalyseItemTexts();
    void LayoutArrows();
    // Applies the editor's text; false when it was refused and the editor stays open.
    bool ApplyTypedValue();
    TextEntryState GetEntryState() const;
    juce::TextEditor& GetEditor() { return *mEditor; }
    ItemTextOrder GetItemTextOrder() const { return mItemTextOrder; }
    bool HasNumericItemTexts() const { return mNumericItemTexts; }
    // The rectangle of a span bar: a fraction of the height, an extent from the centre.
    juce::Rectangle<float> GetSpanBarBounds(float inFraction, float inExtent) const;

    // Settings, as the table reads and writes them; the constructor gives the rows' defaults.
    bool mDisplayTooltip{};
    bool mDisplayMapping{};
    bool mDisplayUnit{};
    std::string mUnit;
    bool mDisplayParamText{};
    bool mAdaptPrecision{};
    bool mShowEditorOnClick{};
    int32_t mPrecision{};
    bool mKeyboardEditable{};
    std::map<float, std::string> mTextsForValues;
    float mSpanHeight{};
    bool mRoundedSpan{};
    bool mBipolarSpanEqualThickness{};
    bool mValueMarker{};
    bool mFuzzyMarkerSpan{};
    bool mDisplayArrows = false;
    juce::Colour mArrowsColour{0x00000000u};
    juce::Colour mArrowsHoverColour{0x00000000u};
    juce::Font mArrowsFont;
    std::string mArrowIcon;
    float mArrowsSize = -1.0f;
    std::string mTextPrefix;

private:
    bool IsOwnEvent(const juce::MouseEvent& inEvent) const;
    void UpdateCursor();
    void DrawSpanBar(juce::Graphics& ioGraphics, float inFraction, float inExtent) const;
    float ArrowExtent() const;

    std::unique_ptr<juce::TextEditor> mEditor;
    bool mEditorVisible = false;
    bool mKeyboardFocus = false;
    bool mNumericItemTexts = false;
    ItemTextOrder mItemTextOrder = ItemTextOrder::None;
    bool mPressInsideText = false;
    std::optional<float> mShownPosition;
    std::vector<UI::ParamDisplayInfo> mDisplayRecords;
    UI::SShared* mShared = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
