#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const juce::Colour kTextSliderUnset(0x00FFFFFFu);
constexpr const char* kNumberCharacters = "-0.123456789";
constexpr int64_t kLongPressMs = 133;

bool OnlyNumberCharacters(const std::string& inText)
{
    return inText.find_first_not_of(kNumberCharacters) == std::string::npos;
}

// The leading number of a text, when it starts with one.
std::optional<float> LeadingNumber(const std::string& inText)
{
    float value = 0.0f;
    const char* begin = inText.data();
    const auto result = std::from_chars(begin, begin + inText.size(), value);
    if (result.ec != std::errc() || result.ptr == begin)
        return std::nullopt;
    return value;
}

std::string Fixed(double inValue, int32_t inPrecision)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(inPrecision, 0), inValue);
    return buffer;
}

juce::Colour TextSliderUnder(juce::Colour inBase, juce::Colour inOver)
{
    if (inBase.getAlpha() == 0)
        return inOver;
    if (inOver.getAlpha() == 0)
        return inBase;
    return inBase.overlaidWith(inOver);
}
} // namespace

namespace
{
// A count of decimals: unsigned in the table, so a negative one is refused.
UI::AttributeRow<TextSlider> PrecisionRow(std::string_view inName, int32_t inDefault)
{
    UI::AttributeRow<TextSlider> row;
    row.mName = inName;
    row.mReset = [inDefault](TextSlider& ioSlider) { ioSlider.mPrecision = inDefault; };
    row.mRead = [name = row.mName, inDefault](TextSlider& ioSlider, const UI::RowSource& inSource)
    { ioSlider.mPrecision = inSource.Int(name).value_or(inDefault); };
    row.mAdd = [name = row.mName, inDefault](UI::AttributesTable& ioTable)
    {
        ioTable.AddAttribute(
            name, UI::AttributeType::UInt, UI::AttributeValue(static_cast<uint32_t>(inDefault)),
            [](const UI::AttributesHolder& inHolder)
            {
                const auto& slider = dynamic_cast<const TextSlider&>(inHolder);
                return UI::AttributeValue(static_cast<uint32_t>(std::max(slider.mPrecision, 0)));
            },
            [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                const auto value = static_cast<int32_t>(
                    std::min<uint32_t>(inValue.AsUnsigned(), static_cast<uint32_t>(INT_MAX)));
                auto& slider = dynamic_cast<TextSlider&>(ioHolder);
                if (slider.mPrecision == value)
                    return;
                slider.mPrecision = value;
                slider.repaint();
            });
    };
    return row;
}

// The slider's attributes in the order the element is read; a build-only row is not in the
// table. The unit is read only with the display mapping and "display-unit" given.
const UI::AttributeRows<TextSlider>& TextSliderRows()
{
    using S = TextSlider;
    using namespace SliderViewVocabulary;
    using UI::BuildRow;
    using UI::Row;
    const auto mapped = [](const S& inSlider, const UI::RowSource&)
    { return inSlider.mDisplayMapping; };
    const auto unitGiven = [](const S& inSlider, const UI::RowSource& inSource)
    { return inSlider.mDisplayMapping && inSource.Has(kDisplayUnitAttributeName); };
    static const UI::AttributeRows<S> rows = {
        Row(kDisplayMappingAttributeName, &S::mDisplayMapping, true),
        Row(kDisplayUnitAttributeName, &S::mDisplayUnit, false).When(unitGiven),
        Row(kUnitAttributeName, &S::mUnit, std::string()).When(unitGiven),
        Row(kAdaptPrecisionAttributeName, &S::mAdaptPrecision, false).When(mapped),
        BuildRow(kDisplayParamTextAttributeName, &S::mDisplayParamText, false),
        BuildRow(kDisplayTooltipAttributeName, &S::mDisplayTooltip, false),
        PrecisionRow(kPrecisionDisplayedAttributeName, 3),
        Row(kSpanHeightAttributeName, &S::mSpanHeight, 0.2f),
        Row(kRoundedSpanAttributeName, &S::mRoundedSpan, false),
        BuildRow(kBipolarSpanEqualThicknessAttributeName, &S::mBipolarSpanEqualThickness, false),
        Row(kValueMarkerAttributeName, &S::mValueMarker, false),
        BuildRow(kFuzzyMarkerSpanAttributeName, &S::mFuzzyMarkerSpan, false),
        BuildRow(kKbdEditableAttributeName, &S::mKeyboardEditable, true),
        BuildRow(kTextPrefixAttributeName, &S::mTextPrefix, std::string()),
        BuildRow(kShowTextEditorOnClickAttributeName, &S::mShowEditorOnClick, false),
    };
    return rows;
}
} // namespace

TextSlider::TextSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                       UI::IParameterControllerGenerator* inGenerator,
                       const std::vector<int32_t>& inParamIds)
    : ISlider(inName, inAttributes, inGenerator, inParamIds)
    , mArrowIcon(juce::String::charToString(static_cast<juce::juce_wchar>(0xEA4A)).toStdString())
    , mEditor(std::make_unique<juce::TextEditor>(juce::String()))
    , mDisplayRecords(1)
{
    // Clicks are reported at release: a press may start typed entry.
    SetClickOnPress(false);
    setWantsKeyboardFocus(true);
    mEditor->addListener(this);
    // No caret (and no blink timer) until typed entry shows the editor.
    mEditor->setCaretVisible(false);
    addChildComponent(*mEditor);
    UI::ResetRows(TextSliderRows(), *this);
}

TextSlider::~TextSlider()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mEditor->removeListener(this);
}

const UI::AttributesTable& TextSlider::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("textslider", ISlider::GetAttributes());
        UI::AddRows(TextSliderRows(), t);
        return t;
    }();
    return table;
}

void TextSlider::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    mShared = &ioShared;
    UI::ApplyRows(TextSliderRows(), UI::RowSource(inNode, ioShared), *this);
    const Node* style = ioShared.GetStyleNode(inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const std::string name = getName().toStdString();
    const auto boolean = [&](const char* inName)
    { return DrawableXml::Bool(inName, inNode, style, ioShared); };
    const auto text = [&](const char* inName)
    { return DrawableXml::ExpandedText(inName, inNode, style, ioShared); };

    const Node* holder = inNode->first_attribute("text-for-value") != nullptr ? inNode : style;
    if (holder != nullptr)
        for (auto* attribute = holder->first_attribute("text-for-value"); attribute != nullptr;
             attribute = attribute->next_attribute("text-for-value"))
        {
            const std::string pair(attribute->value(), attribute->value_size());
            const size_t separator = pair.find(';');
            if (separator == std::string::npos)
                THROW_EXCEPTION("text-for-value attribute malformed in "
                                << name << ". Should be 'value_in_float;text'.");
            const float key = static_cast<float>(
                ArithmeticExpression::Evaluate(pair.substr(0, separator), variables));
            mTextsForValues[key] = pair.substr(separator + 1);
        }

    if (boolean("display-arrows").value_or(false))
    {
        const std::optional<juce::Colour> colour =
            DrawableXml::Colour("arrows-color", inNode, style, ioShared);
        if (!colour)
            THROW_EXCEPTION(name << ": Attribute (arrows-color) required not defined");
        mArrowsColour = *colour;
        mArrowsHoverColour =
            DrawableXml::Colour("arrows-hover-color", inNode, style, ioShared).value_or(kTextSliderUnset);
        if (mArrowsHoverColour != kTextSliderUnset)
            setRepaintsOnMouseActivity(true);
        mArrowIcon = text("arrow-icon").value_or(mArrowIcon);
        mArrowsSize = XMLUtils::GetFloatAttributeWithVariables("arrows-size", inNode, style, -1.0f,
                                                               variables, FLT_MAX);
        const std::string font = text("arrows-font").value_or("Talvesk.ttf");
        try
        {
            mArrowsFont = AFont::GetInstance()->GetFont(font);
        }
        catch (const CException& inError)
        {
            TLOG("gui", eLogError, name << ": arrows font " << font << " : " << inError.what());
        }
        mDisplayArrows = true;
        LayoutArrows();
    }
}

void TextSlider::InitFromXML(const Node* inNode, const Node* inStyleNode, UI::SShared& ioShared)
{
    ADrawable& hover = GetHoverDrawable();
    if (std::as_const(hover).GetTextDrawable().GetTextColour() != std::as_const(*this).GetTextDrawable().GetTextColour())
        return;
    const std::optional<juce::Colour> colour =
        DrawableXml::Colour("text-color-hover", inNode, inStyleNode, ioShared);
    if (colour && *colour != kTextSliderUnset)
    {
        hover.GetTextDrawable().SetTextColour(*colour);
        setRepaintsOnMouseActivity(true);
    }
}

void TextSlider::UpdateAfterChildrenLoading()
{
    RegisterSlot<void(int)>("DisplayMapping",
                            [this](int inOn)
                            {
                                mDisplayMapping = inOn > 0;
                                UpdateViewFromModel(GetCurrentParamId());
                            });
    RegisterSlot<void(const std::string&)>("SetArrowsColor",
                                           [this](const std::string& inText)
                                           {
                                               mArrowsColour = ParseHexColour(inText);
                                               repaint();
                                           });
    UpdateCursor();
    SetEditorVisible(false);
    mEditor->setInputRestrictions(6, kNumberCharacters);
    const juce::Colour textColour = std::as_const(*this).GetTextDrawable().GetTextColour();
    mEditor->setColour(juce::TextEditor::backgroundColourId, kTextSliderUnset);
    mEditor->setColour(juce::TextEditor::textColourId, textColour);
    mEditor->setColour(juce::TextEditor::highlightColourId, textColour);
    mEditor->setColour(juce::TextEditor::highlightedTextColourId, std::as_const(*this).GetBackground().GetColour());
    mEditor->setColour(juce::CaretComponent::caretColourId, textColour);
    mEditor->setColour(juce::TextEditor::outlineColourId, textColour);
    mEditor->setColour(juce::TextEditor::shadowColourId, kTextSliderUnset);
    mEditor->setJustification(juce::Justification(GetTextDrawable().GetJustification()));
    mEditor->setFont(GetTextDrawable().GetFont());
    AnalyseItemTexts();
    if (mValueMarker)
    {
        juce::Rectangle<float> bounds = GetTextDrawable().GetBounds();
        bounds.setHeight(std::max(0.0f, static_cast<float>(getHeight() + 1) * 0.5f));
        GetTextDrawable().SetBounds(bounds);
    }
    LayoutArrows();
}

void TextSlider::UpdateCursor()
{
    setMouseCursor(TakesMouseInput() ? juce::MouseCursor::UpDownResizeCursor
                                     : juce::MouseCursor::NormalCursor);
}

void TextSlider::SetCurrentParamIndex(size_t inIndex)
{
    ISlider::SetCurrentParamIndex(inIndex);
    AnalyseItemTexts();
    UpdateViewFromModel(GetCurrentParamId());
}

void TextSlider::UpdateViewFromModel(int32_t inParamId)
{
    ISlider::UpdateViewFromModel(inParamId);
    const int32_t id = GetCurrentParamId();
    if ((inParamId == -1 ? GetMainParamId() : inParamId) != id)
        return;
    // A slider bound to no parameter shows nothing to follow.
    const UI::IParameterController* bound = FindParamController(id);
    if (bound == nullptr)
        return;
    const UI::IParameterController& controller = *bound;
    const float v = mReverse ? 1.0f - controller.GetNormalizedValue()
                             : controller.GetNormalizedValue();
    if (mShownPosition && *mShownPosition == v && !GetText().empty())
        return;
    mShownPosition = v;
    if (mDisplayTooltip)
    {
        mDisplayRecords.clear();
        GetParamDisplayInfos(mDisplayRecords);
        for (const UI::ParamDisplayInfo& record : mDisplayRecords)
            if (record.mParamId == id)
            {
                SetText(record.mValueText);
                break;
            }
        repaint();
        return;
    }
    std::string shown;
    if (mDisplayMapping)
    {
        const auto unit = [&]
        {
            if (!mDisplayUnit)
                return std::string();
            const std::string& own = mUnit.empty() ? controller.GetUnit() : mUnit;
            return own.empty() ? std::string() : " " + own;
        };
        if (const auto found = mTextsForValues.find(v); found != mTextsForValues.end())
            shown = found->second;
        else if (mDisplayParamText)
            shown = controller.GetValueText();
        else if (controller.IsDiscrete())
        {
            const std::vector<std::string>& items = controller.GetItemNames();
            const int32_t index = controller.GetCurrentItemIndex();
            if (index >= 0 && static_cast<size_t>(index) < items.size())
                shown = items[static_cast<size_t>(index)];
            shown += unit();
        }
        else
            shown = Fixed(static_cast<double>(GetDisplayValue(id)), mPrecision) + unit();
    }
    else
        shown = Fixed(static_cast<double>(v), mPrecision);
    SetText(mTextPrefix + shown);
    repaint();
}

void TextSlider::AnalyseItemTexts()
{
    mItemTextOrder = ItemTextOrder::None;
    mNumericItemTexts = false;
    const UI::IParameterController* bound = FindParamController(GetCurrentParamId());
    if (bound == nullptr)
        return;
    const UI::IParameterController& controller = *bound;
    const std::vector<std::string>& items = controller.GetItemNames();
    if (!controller.IsDiscrete() || items.empty())
        return;
    mNumericItemTexts = OnlyNumberCharacters(items[0]);
    bool ascending = true;
    bool descending = true;
    const size_t count =
        std::min(items.size(), static_cast<size_t>(std::max(controller.GetItemCount(), 0)));
    for (size_t i = 1; i < count && mNumericItemTexts; ++i)
    {
        mNumericItemTexts = OnlyNumberCharacters(items[i]);
        if (!mNumericItemTexts)
            break;
        const float p = LeadingNumber(items[i - 1]).value_or(0.0f);
        const float m = LeadingNumber(items[i]).value_or(0.0f);
        ascending = ascending && p < m;
        descending = descending && p > m;
    }
    if (controller.GetItemCount() > 1)
    {
        if (!ascending && !descending)
            mItemTextOrder = ItemTextOrder::None;
        else if (descending && !ascending)
            mItemTextOrder = ItemTextOrder::Descending;
        else
            mItemTextOrder = ItemTextOrder::Ascending;
    }
    else
        mItemTextOrder = ItemTextOrder::Ascending;
}

bool TextSlider::ApplyTypedValue()
{
    const std::string typed = mEditor->getText().toStdString();
    const std::optional<float> number = LeadingNumber(typed);
    if (!number)
    {
        // A lone sign or point is no number: keep the value and the open editor.
        TLOG("gui", eLogWarning, getName() << ": typed text '" << typed << "' is not a number");
        return false;
    }
    const float x = *number;
    const UI::IParameterController* bound = FindParamController(GetCurrentParamId());
    if (bound == nullptr)
        return false;
    const UI::IParameterController& controller = *bound;
    float position = 0.0f;
    if (!controller.IsDiscrete())
        position = mMapping.ToNormalized(x);
    else
    {
        const int32_t n = controller.GetItemCount();
        const auto toPosition = [n](int32_t inIndex)
        { return n <= 1 ? 0.0f : static_cast<float>(inIndex) / static_cast<float>(n - 1); };
        if (!mNumericItemTexts)
            position = toPosition(std::clamp(static_cast<int32_t>(x), 0, std::max(n - 1, 0)));
        else
        {
            const std::vector<std::string>& items = controller.GetItemNames();
            const int32_t count = std::min(n, static_cast<int32_t>(items.size()));
            std::optional<int32_t> chosen;
            for (int32_t i = 0; i < count && !chosen; ++i)
            {
                const float m = LeadingNumber(items[static_cast<size_t>(i)]).value_or(0.0f);
                if ((mItemTextOrder == ItemTextOrder::None && m == x) ||
                    (mItemTextOrder == ItemTextOrder::Ascending && m >= x) ||
                    (mItemTextOrder == ItemTextOrder::Descending && m <= x))
                    chosen = i;
            }
            if (!chosen && mItemTextOrder != ItemTextOrder::None && count > 0)
                chosen = count - 1;
            if (!chosen)
                return false;
            position = toPosition(*chosen);
        }
    }
    SetPosition(position);
    SetEditorVisible(false);
    return true;
}

void TextSlider::SetEditorVisible(bool inShow)
{
    mEditorVisible = inShow;
    SetTextDisplay(!inShow);
    mEditor->setWantsKeyboardFocus(inShow);
    mEditor->setVisible(inShow);
    mEditor->setInterceptsMouseClicks(inShow, inShow);
    mEditor->setCaretVisible(inShow);
    if (inShow)
        mEditor->grabKeyboardFocus();
    else
    {
        mEditor->selectAll();
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mKeyboardFocus = false;
    }
    repaint();
}

TextEntryState TextSlider::GetEntryState() const
{
    if (mEditorVisible)
        return TextEntryState::Editing;
    return mKeyboardFocus ? TextEntryState::Armed : TextEntryState::Idle;
}

float TextSlider::ArrowExtent() const
{
    return mArrowsSize < 0.0f ? static_cast<float>(getHeight()) : GetScaleFactor() * mArrowsSize;
}

void TextSlider::LayoutArrows()
{
    if (!mDisplayArrows)
        return;
    const float a = ArrowExtent();
    juce::Rectangle<float> bounds = GetTextDrawable().GetBounds();
    bounds.setWidth(std::max(0.0f, static_cast<float>(getWidth() - static_cast<int>(a * 0.5f)) -
                                       bounds.getX()));
    GetTextDrawable().SetBounds(bounds);
}

bool TextSlider::HandleMouseEvent(int32_t inKind, const juce::MouseEvent&, int32_t&)
{
    if (inKind != kSliderMouseDown || !mKeyboardEditable)
        return false;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (mKeyboardFocus && focused != nullptr && (focused == this || isParentOf(focused)))
        return false;
    mEditor->selectAll();
    grabKeyboardFocus();
    mKeyboardFocus = true;
    repaint();
    return false;
}

bool TextSlider::LetFeaturesHandleMouse()
{
    return !mPressInsideText;
}

bool TextSlider::IsOwnEvent(const juce::MouseEvent& inEvent) const
{
    return inEvent.eventComponent == this;
}

void TextSlider::mouseMove(const juce::MouseEvent& inEvent)
{
    if (IsOwnEvent(inEvent))
        ISlider::mouseMove(inEvent);
}

void TextSlider::mouseEnter(const juce::MouseEvent& inEvent)
{
    if (IsOwnEvent(inEvent))
        ISlider::mouseEnter(inEvent);
}

void TextSlider::mouseExit(const juce::MouseEvent& inEvent)
{
    if (IsOwnEvent(inEvent))
        ISlider::mouseExit(inEvent);
}

void TextSlider::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!IsOwnEvent(inEvent))
    {
        if (inEvent.eventComponent != mEditor.get() && mKeyboardEditable)
            SetEditorVisible(false);
        return;
    }
    mPressInsideText =
        GetTextDrawable().GetTextBounds(GetText(), false).contains(inEvent.position);
    ISlider::mouseDown(inEvent);
    juce::Component::SafePointer<TextSlider> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            if (self != nullptr)
                juce::Desktop::getInstance().addGlobalMouseListener(self.getComponent());
        });
}

void TextSlider::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (IsOwnEvent(inEvent))
        ISlider::mouseDrag(inEvent);
}

void TextSlider::mouseUp(const juce::MouseEvent& inEvent)
{
    if (!IsOwnEvent(inEvent))
        return;
    if (mShowEditorOnClick && mKeyboardEditable && !inEvent.mouseWasDraggedSinceMouseDown() &&
        inEvent.getLengthOfMousePress() > kLongPressMs)
        textEditorTextChanged(*mEditor);
    ISlider::mouseUp(inEvent);
}

void TextSlider::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    if (IsOwnEvent(inEvent))
        ISlider::mouseDoubleClick(inEvent);
}

void TextSlider::mouseWheelMove(const juce::MouseEvent& inEvent,
                                const juce::MouseWheelDetails& inWheel)
{
    if (IsOwnEvent(inEvent))
        ISlider::mouseWheelMove(inEvent, inWheel);
}

void TextSlider::mouseMagnify(const juce::MouseEvent& inEvent, float inScale)
{
    if (!IsOwnEvent(inEvent))
        return;
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(inEvent.getEventRelativeTo(parent), inScale);
}

bool TextSlider::keyPressed(const juce::KeyPress& inKey)
{
    if (mKeyboardEditable && mKeyboardFocus && !mEditorVisible)
    {
        const juce::juce_wchar character = inKey.getTextCharacter();
        const bool numberKey =
            character != 0 && juce::String(kNumberCharacters).containsChar(character);
        const juce::ModifierKeys mods = inKey.getModifiers();
        const bool plainReturn = inKey.getKeyCode() == juce::KeyPress::returnKey &&
                                 !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
        if (numberKey || inKey.getKeyCode() == juce::KeyPress::escapeKey || plainReturn)
            return mEditor->keyPressed(inKey);
        SetEditorVisible(false);
    }
    return SmartComponent::keyPressed(inKey);
}

void TextSlider::focusGained(FocusChangeType inCause)
{
    mKeyboardFocus = true;
    SmartComponent::focusGained(inCause);
}

void TextSlider::focusLost(FocusChangeType inCause)
{
    mKeyboardFocus = false;
    SmartComponent::focusLost(inCause);
}

void TextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    if (!mKeyboardFocus || mEditorVisible)
        return;
    const juce::Rectangle<int> bounds = GetTextDrawable().GetBounds().toNearestInt();
    mEditor->setBounds(bounds);
    const juce::Font font = GetTextDrawable().GetFont();
    mEditor->applyFontToAllText(
        font.withHeight(std::min(static_cast<float>(bounds.getHeight()) + 2.0f, font.getHeight())));
    SetEditorVisible(true);
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mEditorVisible)
        ApplyTypedValue();
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    SetEditorVisible(false);
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    SetEditorVisible(false);
}

// Drawing.

void TextSlider::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const float w = static_cast<float>(getWidth());
    const int h = getHeight();
    const float shownHeight = static_cast<float>(mValueMarker ? (h + 1) / 2 : h);
    if (mKeyboardFocus && !mEditorVisible && GetRoundedCorners() == 0)
    {
        const float f = 0.15f * shownHeight;
        juce::Path marks;
        const auto bracket = [&marks](juce::Point<float> inA, juce::Point<float> inB,
                                      juce::Point<float> inC)
        {
            marks.startNewSubPath(inA);
            marks.lineTo(inB);
            marks.lineTo(inC);
        };
        bracket({0.0f, f}, {0.0f, 0.0f}, {f, 0.0f});
        bracket({w - f, 0.0f}, {w, 0.0f}, {w, f});
        bracket({w, shownHeight - f}, {w, shownHeight}, {w - f, shownHeight});
        bracket({f, shownHeight}, {0.0f, shownHeight}, {0.0f, shownHeight - f});
        ioGraphics.setColour(std::as_const(*this).GetTextDrawable().GetTextColour());
        ioGraphics.strokePath(marks, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered,
                                                          juce::PathStrokeType::butt));
    }
    const juce::Colour arrows =
        SmartComponent::IsHovered() && mArrowsHoverColour != kTextSliderUnset ? mArrowsHoverColour
                                                                    : mArrowsColour;
    if (mDisplayArrows && arrows.getAlpha() > 0)
    {
        const float e = ArrowExtent();
        const juce::Font font = mArrowsFont.withHeight(e);
        const juce::String icon = juce::String::fromUTF8(mArrowIcon.c_str());
        const int iconWidth = static_cast<int>(std::max(e, font.getStringWidthFloat(icon)));
        ioGraphics.setColour(arrows);
        ioGraphics.setFont(font);
        ioGraphics.drawText(icon, juce::Rectangle<int>(getWidth() - iconWidth, 0, iconWidth, h),
                            juce::Justification::centredLeft, false);
    }
    if (TakesMouseInput() && PaintMidiLearnOverlay(ioGraphics, GetCurrentParamId()))
        ioGraphics.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, shownHeight));
    DrawDisabledOverlay(ioGraphics);
}

juce::Rectangle<float> TextSlider::GetSpanBarBounds(float inFraction, float inExtent) const
{
    const float h = static_cast<float>(getHeight());
    const float c = static_cast<float>(getWidth()) / 2.0f;
    const float r = mRoundedSpan ? h * inFraction * 0.5f : 0.0f;
    const float g = c - 2.0f * r;
    const float d = (g - 1.0f) * inExtent;
    float left = c - r;
    float width = 2.0f * r + d;
    if (d < 0.0f)
    {
        const float back = (1.0f - g) * inExtent;
        left = c - r - back;
        width = 2.0f * r + back;
    }
    return {left, h - h * inFraction - 1.0f, width, h * inFraction};
}

void TextSlider::DrawSpanBar(juce::Graphics& ioGraphics, float inFraction, float inExtent) const
{
    const juce::Rectangle<float> bar = GetSpanBarBounds(inFraction, inExtent);
    if (mRoundedSpan)
        ioGraphics.fillRoundedRectangle(bar, static_cast<float>(getHeight()) * inFraction * 0.5f);
    else
        ioGraphics.fillRect(bar);
}

void TextSlider::DrawValueSpan(juce::Graphics& ioGraphics, float, float inExtent,
                               juce::Colour inColour, juce::Colour inOverlay, bool inMirrored)
{
    ioGraphics.setColour(TextSliderUnder(inColour, inOverlay));
    DrawSpanBar(ioGraphics, mSpanHeight, inExtent);
    if (inMirrored)
        DrawSpanBar(ioGraphics, mBipolarSpanEqualThickness ? mSpanHeight : mSpanHeight * 0.5f,
                    -inExtent);
}

void TextSlider::DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                                   juce::Colour inColour, juce::Colour, int32_t inParamId)
{
    if (!mFuzzyMarkerSpan)
    {
        DrawValueMarker(ioGraphics, inRange.mMean, inColour, inColour, inParamId);
        return;
    }
    if (inRange.mMinimum > inRange.mMaximum)
        return;
    const float alpha = static_cast<float>(inColour.getAlpha());
    const auto withAlpha = [&](float inFactor)
    {
        return inColour.withAlpha(
            static_cast<juce::uint8>(std::min(255, juce::roundToInt(alpha * inFactor))));
    };
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float bh = h * mSpanHeight;
    const float r = mRoundedSpan ? bh / 2.0f : 0.0f;
    const float o = w - 2.0f * r;
    const float m = std::min(o * inRange.mMinimum, o);
    const float left = m + r;
    const float top = h - bh - 1.0f;
    const float l = (1.0f - inRange.mMaximum) * o;
    const float width = o - m - std::min(l, o - m);
    ioGraphics.setGradientFill(juce::ColourGradient(withAlpha(inRange.mMinimumPosition), left, top,
                                                    withAlpha(inRange.mMaximumPosition),
                                                    left + width, top, false));
    if (mRoundedSpan)
        ioGraphics.fillRoundedRectangle(left, top, width, bh, r);
    else
        ioGraphics.fillRect(left, top, width, bh);
}

void TextSlider::DrawValueMarker(juce::Graphics& ioGraphics, float, juce::Colour inColour,
                                 juce::Colour inOverlay, int32_t inParamId)
{
    if (!mValueMarker)
        return;
    const int h = getHeight();
    ioGraphics.setFont(GetTextDrawable().GetFont());
    ioGraphics.setColour(TextSliderUnder(inColour, inOverlay));
    ioGraphics.drawText(
        juce::String(GetValueDisplayText(inParamId, mDisplayMapping, mDisplayUnit, mPrecision)),
        juce::Rectangle<int>(0, h / 2, getWidth(), h / 2),
        juce::Justification(GetTextDrawable().GetJustification()), true);
}
} // namespace Talvesk::JuceTalveskLib
