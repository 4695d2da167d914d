/*
 * Implements a clickable button that holds an on/off state, with optional state images, an icon
 * glyph and a drawn switch thumb. Three lists of attribute rows describe the settings: they give
 * the defaults, read the element and feed the run-time attribute table. Create reads the records
 * and applies them, and UpdateAfterChildrenLoading then captures the off look. From there mouse
 * events and slots go through SetToggleState, which swaps texts, colours and effects and emits the
 * signals. Painting reads mState and the stored settings, where the unset colour is the mark for
 * "nothing given".
 */
#include "jucetalvesklib/src/widgets/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/ButtonVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/debug/DebugSelection.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = ButtonVocabulary;
using DeclarativeUI::SShared;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// kUnset is an ordinary ARGB value used as a mark, so a real colour with that very value counts as
// not given.
bool IsSet(juce::Colour inColour)
{
    return inColour.getARGB() != Button::kUnset;
}

// Any kind other than a path or an ellipse is taken as a rectangle.
juce::Path ShapePath(const ShapeDescription& inShape)
{
    if (inShape.mKind == ShapeDescription::kPath)
        return inShape.mPath;
    juce::Path path;
    if (inShape.mKind == ShapeDescription::kEllipse)
        path.addEllipse(inShape.mRectangle);
    else
        path.addRectangle(inShape.mRectangle);
    return path;
}

// The switch's attributes in the order they are read. Without "switch" nothing else is read;
// the shadow's place and colour only with a shadow, the border's colour only with a border. The
// border and the off colour are also in the run-time table, where a write repaints; the off
// colour, read or written, is used from then on.
const DeclarativeUI::AttributeRows<Button::SwitchAttributes>& SwitchRows()
{
    using S = Button::SwitchAttributes;
    using DeclarativeUI::BuildRow;
    using DeclarativeUI::Row;
    using DeclarativeUI::RowSource;
    const juce::Colour unset(Button::kUnset);
    // Both conditions read members that earlier rows have filled, so the enabling row must come
    // first and the shadow radius before the shadow's place and colour. Moving a row changes what
    // is read.
    const auto on = [](const S& inSwitch, const RowSource&) { return inSwitch.mEnabled; };
    const auto shadow = [](const S& inSwitch, const RowSource&)
    { return inSwitch.mEnabled && inSwitch.mShadowRadius > 0.0f; };
    // Built once on first use and then shared by all buttons, so the row functions may work only
    // on the record, source and button passed to them.
    static const DeclarativeUI::AttributeRows<S> rows = {
        BuildRow(V::kSwitchAttributePrefix, &S::mEnabled, false),
        BuildRow(V::kSwitchWAttributeName, &S::mThumbWidth, 0.0f).When(on),
        BuildRow(V::kSwitchHAttributeName, &S::mThumbHeight, 0.0f).When(on),
        BuildRow(V::kSwitchColorAttributeName, &S::mColour, unset).When(on),
        BuildRow(V::kSwitchShadowRadiusAttributeName, &S::mShadowRadius, 0.0f).When(on),
        BuildRow(V::kSwitchShadowXAttributeName, &S::mShadowX, 0.0f).When(shadow),
        BuildRow(V::kSwitchShadowYAttributeName, &S::mShadowY, 0.0f).When(shadow),
        BuildRow(V::kSwitchShadowColorAttributeName, &S::mShadowColour, juce::Colour(0x80000000u))
            .When(shadow),
        Row(V::kSwitchBorderThicknessAttributeName, &S::mBorderThickness, 0.0f).When(on),
        Row(V::kSwitchBorderColorAttributeName, &S::mBorderColour, unset)
            .When([](const S& inSwitch, const RowSource&)
                  { return inSwitch.mEnabled && inSwitch.mBorderThickness > 0.0f; }),
        Row(V::kSwitchInactiveColorAttributeName, &S::mInactiveColour, unset)
            .When(on)
            .AfterWrite<juce::Component>(
                [](juce::Component& ioButton, S& ioSwitch)
                {
                    // DrawSwitch uses the off colour only with this flag set, so a write has to
                    // raise it too.
                    ioSwitch.mInactiveColourGiven = true;
                    ioButton.repaint();
                }),
        BuildRow(V::kSwitchInactiveColorAttributeName, &S::mInactiveColourGiven, false)
            .When(on)
            .ReadBy(
                [](const S&, const RowSource& inSource,
                   const std::string& inName) -> std::optional<bool>
                {
                    // The same attribute is read a second time only to learn whether it was given;
                    // no answer leaves the flag at its default of false.
                    if (inSource.Colour(inName))
                        return true;
                    return std::nullopt;
                }),
    };
    return rows;
}

// ---- the toggle's rows -----------------------------------------------------------------------
using Toggle = Button::ToggleAttributes;
using DeclarativeUI::RowSource;
using Reading = DeclarativeUI::MemberRow<Toggle, std::string>::Reading;

// A state image left out is named from "img-path" and the state.
Reading ImageFromPath(std::string_view inState)
{
    // The returned function holds its own copy of the state name. With "img-path" set to
    // "ui/play_" and the state "On" it answers "ui/play_On.png". A name given for the image itself
    // goes first, and with neither there is no answer and the row keeps its default.
    return [state = std::string(inState)](const Toggle&, const RowSource& inSource,
                                          const std::string& inName) -> std::optional<std::string>
    {
        if (std::optional<std::string> given = inSource.Text(inName))
            return given;
        if (std::optional<std::string> base = inSource.Text(V::kImgPathAttributeName))
            return *base + state + ".png";
        return std::nullopt;
    };
}

// A hover image left out is the plain image when that is given, else named from "img-path"
// (without "Hover" under "no-hover-img").
Reading HoverImageFromPath(std::string_view inState, std::string_view inPlainName,
                           std::string Toggle::*inPlain)
{
    // The plain image is taken from the record, not from the source, so its row has to be read
    // before the hover row. With a base of "ui/play_" and the state "Off" the name becomes
    // "ui/play_HoverOff.png", or "ui/play_Off.png" when hover images are switched off.
    return [state = std::string(inState), plainName = std::string(inPlainName),
            inPlain](const Toggle& inRecord, const RowSource& inSource,
                     const std::string& inName) -> std::optional<std::string>
    {
        if (std::optional<std::string> given = inSource.Text(inName))
            return given;
        if (inSource.Has(plainName))
            return inRecord.*inPlain;
        if (std::optional<std::string> base = inSource.Text(V::kImgPathAttributeName))
        {
            const bool noHover = inSource.Bool(V::kNoHoverImgAttributeName).value_or(false);
            return *base + (noHover ? "" : "Hover") + state + ".png";
        }
        return std::nullopt;
    };
}

// A toggle colour given may not be the unset colour, which stands for none.
std::optional<juce::Colour> CheckedColour(const Toggle&, const RowSource& inSource,
                                          const std::string& inName)
{
    // A colour that is present but cannot be read also ends in the exception, because value_or
    // turns it into the unset colour. An absent attribute passes and gives no colour.
    const std::optional<juce::Colour> colour = inSource.Colour(inName);
    if (inSource.Has(inName) && !IsSet(colour.value_or(juce::Colour(Button::kUnset))))
        throw CException("Cannot use transparentwhite colour for attribute " + inName +
                             " on component " + std::string(inSource.NodeName()) +
                             "as it is the default value",
                         "Talvesk::JuceTalveskLib::Button::GetToggleAttribute", __LINE__);
    return colour;
}

// A table write of a text or border colour applies the state's colours at once.
void ApplyStateColours(Button& ioButton, Toggle&)
{
    ioButton.ApplyToggleTextColours(ioButton.GetToggleState());
    ioButton.ApplyToggleBorderColours(ioButton.GetToggleState());
    ioButton.repaint();
}

// In reading order. The state images are read only: the table holds them as images. A
// monostable button is no toggle and by default triggers on the press; the click filters
// exclude each other. The click filters and the texts are in the table, where a write only
// stores; a colour's write applies it.
const DeclarativeUI::AttributeRows<Toggle>& ToggleRows()
{
    using DeclarativeUI::BuildRow;
    using DeclarativeUI::Row;
    const juce::Colour unset(Button::kUnset);
    const auto colour = [unset](std::string_view inName, juce::Colour Toggle::*inMember)
    {
        // Text and border colours and the active hover colour share this form. The active
        // background has a row of its own below, since its write must go through SetToggleColour.
        return Row(inName, inMember, unset)
            .ReadBy(&CheckedColour)
            .AfterWrite<Button>(ApplyStateColours);
    };
    static const DeclarativeUI::AttributeRows<Toggle> rows = {
        BuildRow(V::kImgOnAttributeName, &Toggle::mImgOn, "").ReadBy(ImageFromPath("On")),
        BuildRow(V::kImgOffAttributeName, &Toggle::mImgOff, "").ReadBy(ImageFromPath("Off")),
        BuildRow(V::kImgDisableAttributeName, &Toggle::mImgDisable, ""),
        BuildRow(V::kImgHoverOffAttributeName, &Toggle::mImgHoverOff, "")
            .ReadBy(HoverImageFromPath("Off", V::kImgOffAttributeName, &Toggle::mImgOff)),
        BuildRow(V::kImgHoverOnAttributeName, &Toggle::mImgHoverOn, "")
            .ReadBy(HoverImageFromPath("On", V::kImgOnAttributeName, &Toggle::mImgOn)),
        BuildRow(V::kMonostableAttributeName, &Toggle::mToggle, true)
            .ReadBy(
                [](const Toggle&, const RowSource& inSource,
                   const std::string& inName) -> std::optional<bool>
                {
                    // The attribute and the member are opposites: "monostable" true stores mToggle
                    // false, while false or absent gives no answer and leaves the default of true.
                    if (inSource.Bool(inName).value_or(false))
                        return false;
                    return std::nullopt;
                }),
        Row(V::kRightClickOnlyAttributeName, &Toggle::mRightClickOnly, false),
        Row(V::kLeftClickOnlyAttributeName, &Toggle::mLeftClickOnly, false)
            .ReadBy(
                [](const Toggle& inRecord, const RowSource& inSource, const std::string& inName)
                {
                    const std::optional<bool> left = inSource.Bool(inName);
                    // mRightClickOnly comes from the row just before, so the clash can be seen
                    // only in this order.
                    if (inRecord.mRightClickOnly && left.value_or(false))
                        throw CException(
                            "Does not support both " + inName + " and " +
                                std::string(V::kRightClickOnlyAttributeName) + " used together.",
                            "Talvesk::JuceTalveskLib::Button::GetToggleAttribute", __LINE__);
                    return left;
                }),
        BuildRow(V::kIstrigonmousedownAttributeName, &Toggle::mTriggerOnMouseDown, false)
            .FromEarlier([](const Toggle& inRecord) { return !inRecord.mToggle; }),
        Row(V::kTextActiveAttributeName, &Toggle::mActiveText, ""),
        // The glyph as written: an icon font's code point is no constant to expand.
        Row(V::kIconTextActiveAttributeName, &Toggle::mActiveIconText, "")
            .ReadBy([](const Toggle&, const RowSource& inSource, const std::string& inName)
                    { return inSource.Raw(inName); }),
        BuildRow(V::kTextGlowActiveAttributeName, &Toggle::mTextGlowWhileOn, false),
        Row(V::kHoverTextAttributeName, &Toggle::mHoverText, ""),
        colour(V::kTextColorActiveAttributeName, &Toggle::mTextActive),
        colour(V::kTextColorHoverAttributeName, &Toggle::mTextHover),
        colour(V::kTextColorHoverActiveAttributeName, &Toggle::mTextHoverActive),
        Row(V::kBgActiveColorAttributeName, &Toggle::mBackgroundActive, unset)
            .ReadBy(&CheckedColour)
            .AfterWrite<Button>([](Button& ioButton, Toggle& ioToggle)
                                { ioButton.SetToggleColour(ioToggle.mBackgroundActive); }),
        colour(V::kBorderActiveColorAttributeName, &Toggle::mBorderActive),
        colour(V::kBorderHoverColorAttributeName, &Toggle::mBorderHover),
        colour(V::kBorderHoverActiveColorAttributeName, &Toggle::mBorderHoverActive),
        colour(V::kHoverActiveColorAttributeName, &Toggle::mHoverActive),
    };
    return rows;
}

// ---- the icon's rows -------------------------------------------------------------------------
using Icon = Button::IconAttributes;

bool HasIconBox(const RowSource& inSource)
{
    // One of the four is enough to make the box explicit; a width or height left out becomes the
    // rest of the button in UpdateAfterChildrenLoading.
    return inSource.Has(V::kIconXAttributeName) || inSource.Has(V::kIconYAttributeName) ||
           inSource.Has(V::kIconWAttributeName) || inSource.Has(V::kIconHAttributeName);
}

// Between the face and the margins: the element's conflicts, then how the margins and the
// placement are taken. Read only.
DeclarativeUI::AttributeRow<Icon> IconConflictsRow()
{
    // This row carries no attribute, only a read function. It sits in the list so that the checks
    // run before a margin or placement is taken, and so that two flags for the later layout are
    // set from what the element gives.
    DeclarativeUI::AttributeRow<Icon> row;
    row.mRead = [](Icon& ioIcon, const RowSource& inSource)
    {
        const bool explicitBox = HasIconBox(inSource);
        const bool margin = inSource.Has(V::kIconMarginAttributeName);
        const bool oneMargin = inSource.Has(V::kIconMarginBeforeAttributeName) ||
                               inSource.Has(V::kIconMarginAfterAttributeName);
        const std::string element = std::string(inSource.NodeName());
        const char* function = "Talvesk::JuceTalveskLib::Button::GetIconAttribute";
        if (explicitBox && (margin || oneMargin || inSource.Has(V::kVerticalIconAttributeName) ||
                            inSource.Has(V::kTextBeforeIconAttributeName)))
            throw CException(element + ": icon-[x/y/w/h] incompatible with " +
                                 std::string(V::kIconMarginAttributeName) + ", " +
                                 std::string(V::kVerticalIconAttributeName) + " and " +
                                 std::string(V::kTextBeforeIconAttributeName) + ".",
                             function, __LINE__);
        if (margin && oneMargin)
            throw CException(element + ": Can't set " + std::string(V::kIconMarginAttributeName) +
                                 " if " + std::string(V::kIconMarginBeforeAttributeName) + " or " +
                                 std::string(V::kIconMarginAfterAttributeName) + " is set.",
                             function, __LINE__);
        // Margins from the element are in pixels and are divided by the width at the next layout.
        // With none given the members hold -1, the mark for "not given", and there is nothing to
        // convert.
        ioIcon.mMarginsAreFractions = !margin && !oneMargin;
        ioIcon.mAutomaticPlacement = !explicitBox;
    };
    return row;
}

// A table write of the layout's numbers redoes the layout and repaints.
void Relayout(Button& ioButton, Icon&)
{
    ioButton.UpdateIconLayout();
    ioButton.repaint();
}

// In reading order: the face, the conflicts, the margins, the placement. Only an icon is read
// as one, whatever "is-icon" says. "icon-margin" gives both margins; without it each is read on
// its own, and a table write is in pixels, as in the description. Placed automatically
// (vertically, text first, a margin after the text) or in a given box; the rotation is written
// in degrees. A table write redoes the layout with what it changed; the flag's only stores.
const DeclarativeUI::AttributeRows<Icon>& IconRows()
{
    using DeclarativeUI::BuildRow;
    using DeclarativeUI::Row;
    const auto single = [](const Icon&, const RowSource& inSource)
    { return !inSource.Has(V::kIconMarginAttributeName); };
    const auto automatic = [](const Icon&, const RowSource& inSource)
    { return !HasIconBox(inSource); };
    const auto box = [](const Icon&, const RowSource& inSource) { return HasIconBox(inSource); };
    const auto margins = [](Button& ioButton, Icon& ioIcon)
    {
        ioIcon.mMarginsAreFractions = false;
        Relayout(ioButton, ioIcon);
    };
    static const DeclarativeUI::AttributeRows<Icon> rows = {
        Row(V::kIsIconAttributeName, &Icon::mHasIcon, false)
            .ReadBy([](const Icon&, const RowSource&, const std::string&)
                    { return std::optional<bool>(true); }),
        Row(V::kIconFontAttributeName, &Icon::mFontName, "fontawesome-webfont.ttf")
            .AfterWrite<Button>(
                [](Button& ioButton, Icon& ioIcon)
                {
                    // A new face keeps the height in use, so changing the font does not resize the
                    // glyph.
                    const juce::Font font = AFont::GetInstance()->GetFont(ioIcon.mFontName);
                    ioIcon.mFont = font.withHeight(ioIcon.mFont.getHeight());
                    Relayout(ioButton, ioIcon);
                }),
        Row(V::kIconFontsizeAttributeName, &Icon::mFontSize, 0.0f)
            .AfterWrite<Button>(
                [](Button& ioButton, Icon& ioIcon)
                {
                    if (ioIcon.mFontSize > 0.0f)
                        ioIcon.mFont = ioIcon.mFont.withHeight(ioIcon.mFontSize);
                    Relayout(ioButton, ioIcon);
                }),
        Row(V::kIconTextAttributeName, &Icon::mText, "")
            .AfterWrite<Button>(
                [](Button& ioButton, Icon& ioIcon)
                {
                    // The flag goes first, because UpdateIconLayout returns at once for a button
                    // without an icon.
                    ioIcon.mHasIcon = !ioIcon.mText.empty();
                    ioButton.UpdateIconLayout();
                }),
        IconConflictsRow(),
        BuildRow(V::kIconMarginAttributeName, &Icon::mMarginBefore, -1.0f),
        Row(V::kIconMarginBeforeAttributeName, &Icon::mMarginBefore, -1.0f)
            .When(single)
            .AfterWrite<Button>(margins),
        Row(V::kIconMarginAfterAttributeName, &Icon::mMarginAfter, -1.0f)
            .ReadBy(
                [](const Icon& inIcon, const RowSource& inSource, const std::string& inName)
                {
                    // The "icon-margin" row has already put its value into mMarginBefore, and
                    // copying it gives both sides the same margin. A value of 6 thus ends as 6
                    // before and 6 after.
                    if (inSource.Has(V::kIconMarginAttributeName))
                        return std::optional<float>(inIcon.mMarginBefore);
                    return inSource.Float(inName);
                })
            .AfterWrite<Button>(margins),
        Row(V::kVerticalIconAttributeName, &Icon::mVertical, false)
            .When(automatic)
            .AfterWrite<Button>(Relayout),
        Row(V::kTextBeforeIconAttributeName, &Icon::mTextBeforeIcon, false)
            .When(automatic)
            .AfterWrite<Button>(Relayout),
        BuildRow(V::kTextMarginAfterAttributeName, &Icon::mTextMarginAfter, 0.0f)
            .When([](const Icon&, const RowSource& inSource)
                  { return !HasIconBox(inSource) && !inSource.Has(V::kIconMarginAttributeName); }),
        BuildRow(V::kIconXAttributeName, &Icon::mX, 0.0f).When(box),
        BuildRow(V::kIconYAttributeName, &Icon::mY, 0.0f).When(box),
        BuildRow(V::kIconWAttributeName, &Icon::mW, 0.0f).When(box),
        BuildRow(V::kIconHAttributeName, &Icon::mH, 0.0f).When(box),
        BuildRow(V::kIconRotationAttributeName, &Icon::mRotation, 0.0f)
            .ReadBy(
                [](const Icon&, const RowSource& inSource,
                   const std::string& inName) -> std::optional<float>
                {
                    // Stored in radians, as the drawing transform needs it: 90 degrees become
                    // about 1.571.
                    if (const std::optional<float> degrees = inSource.Float(inName, 360.0f))
                        return *degrees * juce::MathConstants<float>::pi / 180.0f;
                    return std::nullopt;
                }),
    };
    return rows;
}
} // namespace

Button::SwitchAttributes::SwitchAttributes()
{
    // Defaults come from the rows, so a record made by hand and one about to be read from an
    // element start from the same values.
    DeclarativeUI::ResetRows(SwitchRows(), *this);
}

Button::IconAttributes::IconAttributes()
{
    DeclarativeUI::ResetRows(IconRows(), *this);
}

Button::ToggleAttributes::ToggleAttributes()
{
    DeclarativeUI::ResetRows(ToggleRows(), *this);
}

// The signals of the toggle state. Each pointer is empty until CreateSignal is asked for that
// name.
struct Button::ToggleSignals
{
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mChanged, mChangedInverted, mStatus,
        mStatusInverted;
    std::unique_ptr<DeclarativeUI::Signal<void()>> mOn, mOff;
};

Button::Button(const std::string& inName, bool inToggle)
    : ButtonBase(inName), mToggle(inToggle), mToggleSignals(std::make_unique<ToggleSignals>())
{
}

// Defined here because ToggleSignals is complete only in this file, and the unique_ptr member
// needs the whole type to delete it.
Button::~Button() = default;

// ---- reading the element ---------------------------------------------------------------------

Button::ToggleAttributes Button::GetToggleAttribute(const Node& inNode, SShared& ioShared)
{
    const DeclarativeUI::RowSource read(&inNode, ioShared);
    ToggleAttributes record;
    DeclarativeUI::ApplyRows(ToggleRows(), read, record);
    // Effects are counted from 1 and the first missing number ends the list: with "fx1" and "fx3"
    // only the first is read. Each pair later belongs to the effect at the same position in the
    // component's stack.
    for (int n = 1; read.Has("fx" + std::to_string(n)); ++n)
    {
        const std::string on = "fx" + std::to_string(n) + "-on";
        // Each answer is the fallback of the next. "fx1-on" false alone gives off in both states;
        // with "fx1-on-state-on" true added the effect runs only while the button is on; with
        // nothing given it is on in both.
        const bool first = read.Bool(on).value_or(true);
        const bool whileOff = read.Bool(on + "-state-off").value_or(first);
        const bool whileOn = read.Bool(on + "-state-on").value_or(whileOff);
        record.mEffectSwitches.emplace_back(whileOff, whileOn);
    }
    return record;
}

Button::IconAttributes Button::GetIconAttribute(const Node& inNode, SShared& ioShared)
{
    const DeclarativeUI::RowSource read(&inNode, ioShared);
    IconAttributes icon;
    DeclarativeUI::ApplyRows(IconRows(), read, icon);
    return icon;
}

void Button::GetSwitchAttributes(const Node& inNode, SShared& ioShared, SwitchAttributes& outSwitch)
{
    const DeclarativeUI::RowSource read(&inNode, ioShared);
    DeclarativeUI::ApplyRows(SwitchRows(), read, outSwitch);
    // The positions are no rows, so they are read here by hand, and only for a switch; a position
    // left out keeps what outSwitch already held.
    if (!outSwitch.mEnabled)
        return;
    if (read.Has(V::kSwitchPositionAttributeName))
        outSwitch.mPosition = ADrawable::GetSidesFromAttribute(
            *read.Text(V::kSwitchPositionAttributeName), std::string(read.NodeName()), 4);
    if (read.Has(V::kSwitchPositionActiveAttributeName))
        outSwitch.mPositionOn = ADrawable::GetSidesFromAttribute(
            *read.Text(V::kSwitchPositionActiveAttributeName), std::string(read.NodeName()), 4);
}

std::unique_ptr<DeclarativeUI::SmartComponent> Button::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    // The record is read before the button exists, because the constructor needs to know whether
    // it is a toggle.
    const ToggleAttributes record = GetToggleAttribute(ioRequest.mNode, shared);
    auto button = std::make_unique<Button>(ioRequest.mTitle, record.mToggle);
    button->SetToggleAttributes(record);
    const DeclarativeUI::RowSource read(&ioRequest.mNode, shared);
    // The element name alone makes an icon, even when the flag is false; a plain button needs the
    // flag.
    if (ioRequest.mElementName == "icon-button" ||
        read.Bool(V::kIsIconAttributeName).value_or(false))
        button->SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    if (read.Bool(V::kSwitchAttributePrefix).value_or(false))
        GetSwitchAttributes(ioRequest.mNode, shared, button->mSwitch);
    return button;
}

bool RegisterButtonWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"button", {"icon-button"}, 0, &Button::Create});
    return batch.Accepted();
}

// ---- applying records ------------------------------------------------------------------------

void Button::SetToggleAttributes(const ToggleAttributes& inRecord)
{
    const std::pair<const std::string*, std::string_view> images[] = {
        {&inRecord.mImgOn, V::kImgOnAttributeName},
        {&inRecord.mImgOff, V::kImgOffAttributeName},
        {&inRecord.mImgHoverOn, V::kImgHoverOnAttributeName},
        {&inRecord.mImgHoverOff, V::kImgHoverOffAttributeName},
        {&inRecord.mImgDisable, V::kImgDisableAttributeName},
    };
    // Empty paths are skipped, so a missing attribute is fine, but a path that cannot be loaded
    // stops the creation of the button.
    for (const auto& [path, role] : images)
        if (!path->empty() && !SetImage(std::string(role), *path))
            throw CException("Can't find image for button " + getName().toStdString(),
                             "Talvesk::JuceTalveskLib::Button::SetToggleAttributes", __LINE__);
    // Only a missing dimension is taken from the "on" image: a button 120 wide without a height
    // and an image of 80 by 24 give 120 by 24.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        int32_t width = 0;
        int32_t height = 0;
        if (GetImageSize(std::string(V::kImgOnAttributeName), width, height) && width > 0 &&
            height > 0)
            SetSize(getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
    }
    SetClickOnPress(inRecord.mTriggerOnMouseDown);
    // The flag has to be up before the call below, which otherwise leaves the label's colour
    // alone. The hover colours are stored after it, so on a new button this first call does not
    // touch the hover look.
    mToggleTextColoursInUse = true;
    mToggleSettings.mTextActive = inRecord.mTextActive;
    ApplyToggleTextColours(mState);
    mToggleSettings.mTextHover = inRecord.mTextHover;
    mToggleSettings.mTextHoverActive = inRecord.mTextHoverActive;
    SetToggleColour(inRecord.mBackgroundActive);
    mToggleBorderInUse = true;
    mToggleSettings.mBorderActive = inRecord.mBorderActive;
    ApplyToggleBorderColours(mState);
    mToggleSettings.mBorderHover = inRecord.mBorderHover;
    mToggleSettings.mBorderHoverActive = inRecord.mBorderHoverActive;
    mToggleSettings.mActiveText = inRecord.mActiveText;
    // The active text is shown at once only on a button that is already on; else it waits for
    // SwapTexts.
    if (mState)
        ADrawable::SetText(mToggleSettings.mActiveText);
    mToggleSettings.mActiveIconText = inRecord.mActiveIconText;
    mToggleSettings.mRightClickOnly = inRecord.mRightClickOnly;
    mToggleSettings.mLeftClickOnly = inRecord.mLeftClickOnly;
    mToggleSettings.mHoverActive = inRecord.mHoverActive;
    mToggleSettings.mTextGlowWhileOn = inRecord.mTextGlowWhileOn;
    GetTextDrawable().SetGlow(mState);
    mToggleSettings.mHoverText = inRecord.mHoverText;
    mToggleSettings.mEffectSwitches = inRecord.mEffectSwitches;
}

void Button::SetIconAttributes(const IconAttributes& inRecord)
{
    mIcon = inRecord;
    // Without a font size of its own the glyph is as high as the label's text.
    const float labelHeight = GetTextDrawable().GetFont().getHeight();
    juce::Font font = AFont::GetInstance()->GetFont(mIcon.mFontName);
    mIcon.mFont = font.withHeight(mIcon.mFontSize > 0.0f ? mIcon.mFontSize : labelHeight);
    UpdateIconLayout();
    SetRoundedCorners(15);
    GetHoverDrawable().SetBackgroundColour(juce::Colour(0x44FFFFFFu));
    // GetHoverColour reports the hover colour only with this switched on.
    SetRepaintsOnMouseActivity(true);
    SetBackgroundColour(juce::Colour(0xFF000000u));
}

juce::Colour Button::GetHoverColour()
{
    // The hover drawable inherits the normal background; a hover colour of its own is what makes
    // the component repaint on mouse activity.
    return GetRepaintsOnMouseActivity() ? GetHoverDrawable().GetBackground().GetColour()
                                        : juce::Colour(kUnset);
}

void Button::SetHoverColour(juce::Colour inColour)
{
    // Colour and repaint flag change together, so that GetHoverColour gives back what was set
    // here, the unset colour included. SetToggleState relies on that when it saves the hover
    // colour and puts it back.
    if (IsSet(inColour))
    {
        GetHoverDrawable().SetBackgroundColour(inColour);
        SetRepaintsOnMouseActivity(true);
    }
    else
    {
        // A look without a background of its own has no colour to drop.
        if (ADrawable& hover = GetHoverDrawable(); hover.HasPart(Part::kBackground))
            hover.GetBackground().UnsetColour();
        SetRepaintsOnMouseActivity(false);
    }
}

// A button that is on keeps its look; the stored colour appears when SetToggleState turns it off.
void Button::SetInactiveColour(juce::Colour inColour)
{
    mToggleBackgroundInUse = true;
    mBackgroundInactive = inColour;
    if (!mState)
        SetBackgroundColour(mBackgroundInactive);
    repaint();
}

void Button::SetToggleColour(juce::Colour inColour)
{
    mToggleBackgroundInUse = true;
    mToggleSettings.mBackgroundActive = inColour;
    // While off the colour is only stored. While on, the hover look follows too, so that the
    // pointer does not bring back the off state's hover colour.
    if (!mState)
        return;
    SetBackgroundColour(inColour);
    SetHoverColour(IsSet(mToggleSettings.mHoverActive) ? mToggleSettings.mHoverActive : inColour);
}

// Sets the label's colour for the state, then picks the hover look's colour in falling order: the
// colour for hovering while on, the active colour while on, the plain hover colour. The first and
// the last need an enabled button. So a button that is on with an active colour but no
// hover-active one keeps its active colour under the pointer.
void Button::ApplyToggleTextColours(bool inState)
{
    if (mToggleTextColoursInUse)
    {
        const juce::Colour colour = inState ? mToggleSettings.mTextActive : mTextInactive;
        if (IsSet(colour))
            GetTextDrawable().SetTextColour(colour);
    }
    if (!IsSet(mToggleSettings.mTextHover))
        return;
    TextDrawable& hover = GetHoverDrawable().GetTextDrawable();
    if (IsSet(mToggleSettings.mTextHoverActive) && isEnabled() && inState)
        hover.SetTextColour(mToggleSettings.mTextHoverActive);
    else if (mToggleTextColoursInUse && inState && IsSet(mToggleSettings.mTextActive))
        hover.SetTextColour(mToggleSettings.mTextActive);
    else if (isEnabled())
        hover.SetTextColour(mToggleSettings.mTextHover);
}

void Button::SetToggleTextColours(juce::Colour inOff, juce::Colour inOn, juce::Colour inHover)
{
    mToggleTextColoursInUse = true;
    mTextInactive = inOff;
    mToggleSettings.mTextActive = inOn;
    mToggleSettings.mTextHover = inHover;
    ApplyToggleTextColours(mState);
    repaint();
}

void Button::SetToggleBorderColours(juce::Colour inOff, juce::Colour inOn, juce::Colour inHover)
{
    mToggleBorderInUse = true;
    mBorderInactive = inOff;
    mToggleSettings.mBorderActive = inOn;
    mToggleSettings.mBorderHover = inHover;
    ApplyToggleBorderColours(mState);
    repaint();
}

// Follows the same order of choice as the text colours, for the border.
void Button::ApplyToggleBorderColours(bool inState)
{
    if (mToggleBorderInUse)
    {
        const juce::Colour colour = inState ? mToggleSettings.mBorderActive : mBorderInactive;
        if (IsSet(colour))
            SetBorderColour(colour);
    }
    if (!IsSet(mToggleSettings.mBorderHover))
        return;
    ADrawable& hover = GetHoverDrawable();
    if (IsSet(mToggleSettings.mBorderHoverActive) && isEnabled() && inState)
        hover.SetBorderColour(mToggleSettings.mBorderHoverActive);
    else if (mToggleBorderInUse && inState && IsSet(mToggleSettings.mBorderActive))
        hover.SetBorderColour(mToggleSettings.mBorderActive);
    else if (isEnabled())
        hover.SetBorderColour(mToggleSettings.mBorderHover);
}

// ---- state -----------------------------------------------------------------------------------

void Button::ApplyEffects(bool inState)
{
    ComponentFXStack* effects = GetEffects();
    if (effects == nullptr)
        return;
    const auto& list = effects->GetEffects();
    // The pairs and the effects match by position, and the shorter list ends the loop, so an
    // effect without a pair keeps its setting.
    for (size_t i = 0; i < mToggleSettings.mEffectSwitches.size() && i < list.size(); ++i)
    {
        const bool on = inState ? mToggleSettings.mEffectSwitches[i].second
                                : mToggleSettings.mEffectSwitches[i].first;
        // The button may have changed while the effect was off, so its cache is dropped on the way
        // back on.
        if (on && !list[i]->IsEnabled())
            list[i]->DropCache();
        list[i]->SetEnabled(on);
    }
}

// Exchanges label and glyph with their texts for the other state. It may run only on a real change
// of state: a second call for "on" would save the active text as the inactive one and lose the
// original.
void Button::SwapTexts(bool inState)
{
    const auto swapLabel = [&]
    {
        if (inState)
        {
            mSavedInactiveText = GetText();
            ADrawable::SetText(mToggleSettings.mActiveText);
        }
        else
            ADrawable::SetText(mSavedInactiveText);
    };
    const auto iconChanged = [&]
    {
        mIcon.mHasIcon = !mIcon.mText.empty();
        UpdateIconLayout();
    };
    // An active glyph swaps the icon, and the label too when it has an active text. Without one,
    // the active text goes to the glyph of a button with an icon and to the label of any other.
    if (!mToggleSettings.mActiveIconText.empty())
    {
        if (!mToggleSettings.mActiveText.empty())
            swapLabel();
        if (mIcon.mHasIcon || !mIcon.mText.empty())
        {
            if (inState)
            {
                mSavedInactiveIconText = mIcon.mText;
                mIcon.mText = mToggleSettings.mActiveIconText;
            }
            else
                mIcon.mText = mSavedInactiveIconText;
            iconChanged();
        }
    }
    else if (!mToggleSettings.mActiveText.empty())
    {
        if (mIcon.mHasIcon)
        {
            if (inState)
            {
                // The glyph is kept in the label's save slot, which is free here because this
                // branch leaves the label alone.
                mSavedInactiveText = mIcon.mText;
                mIcon.mText = mToggleSettings.mActiveText;
            }
            else
                mIcon.mText = mSavedInactiveText;
            iconChanged();
        }
        else
            swapLabel();
    }
}

// Sets the state and everything that follows from it. Colours are applied on every call, so a
// repeated call refreshes the look, while effects, texts, change signals and the repaint need a
// real change. mState keeps the old value until the look is done.
void Button::SetToggleState(bool inState)
{
    const bool changed = inState != mState;
    if (changed)
    {
        ApplyEffects(inState);
        SwapTexts(inState);
    }
    ApplyToggleTextColours(inState);
    ApplyToggleBorderColours(inState);
    if (mToggleBackgroundInUse)
    {
        const juce::Colour background =
            inState ? mToggleSettings.mBackgroundActive : mBackgroundInactive;
        if (IsSet(background))
            SetBackgroundColour(background);
        // Before the first override the button's own hover colour is kept, once, so that turning
        // off can bring it back. Reading it again later could pick up the active colour instead.
        if (!mSavedHoverBackgroundValid)
        {
            mSavedHoverBackground = GetHoverColour();
            mSavedHoverBackgroundValid = true;
        }
        SetHoverColour(inState ? (IsSet(mToggleSettings.mHoverActive)
                                      ? mToggleSettings.mHoverActive
                                      : mToggleSettings.mBackgroundActive)
                               : mSavedHoverBackground);
    }
    if (mToggleSettings.mTextGlowWhileOn)
        GetTextDrawable().SetGlow(inState);
    if (changed)
    {
        // The state is stored before the signals go out, so a handler that asks for it gets the
        // new value.
        mState = inState;
        const int state = inState ? 1 : 0;
        Emit(mToggleSignals->mChanged, state);
        Emit(mToggleSignals->mChangedInverted, 1 - state);
        if (inState)
            Emit(mToggleSignals->mOn);
        else
            Emit(mToggleSignals->mOff);
        NotifyListeners([&](DeclarativeUI::ISmartComponentListener& inListener)
                        { inListener.OnToggleStateChanged(*this); });
        repaint();
    }
    // Status goes out on every call, changed or not. It is taken from mState again, so if a
    // handler above has toggled the button, the status tells where it ended.
    const int state = mState ? 1 : 0;
    Emit(mToggleSignals->mStatus, state);
    Emit(mToggleSignals->mStatusInverted, 1 - state);
}

void Button::UpdateAfterChildrenLoading()
{
    // The colours the drawables hold at this point are taken as the off look. An active colour
    // left out becomes the same as the off colour, so that part of the button looks alike in both
    // states.
    const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
    mTextInactive = text;
    if (!IsSet(mToggleSettings.mTextActive))
        mToggleSettings.mTextActive = text;
    mBackgroundInactive = std::as_const(*this).GetBackground().GetColour();
    if (!IsSet(mToggleSettings.mBackgroundActive))
        mToggleSettings.mBackgroundActive = mBackgroundInactive;
    mBorderInactive = std::as_const(*this).GetBorder().GetColour();
    if (!IsSet(mToggleSettings.mBorderActive))
        mToggleSettings.mBorderActive = mBorderInactive;
    // Kept so that enablementChanged can put the foreground back.
    mNormalForeground = std::as_const(*this).GetForeground().GetColour();
    if (mIcon.mHasIcon && getWidth() > 0 && getHeight() > 0)
    {
        const auto width = static_cast<float>(getWidth());
        const auto height = static_cast<float>(getHeight());
        const float size =
            mIcon.mFontSize > 0.0f ? mIcon.mFontSize : GetTextDrawable().GetFont().getHeight();
        // A 16 pixel glyph on a button 80 wide is kept as 0.2, and at a width of 160 the layout
        // makes it 32.
        mIcon.mSizeRatio = size / width;
        if (!mIcon.mAutomaticPlacement)
        {
            // The box changes from pixels to fractions in place, so this must happen once. The
            // left edge goes first, since a missing width takes the rest: with a width of 100, x =
            // 20 and no w give 0.2 and 0.8.
            mIcon.mX /= width;
            mIcon.mW = mIcon.mW != 0.0f ? mIcon.mW / width : 1.0f - mIcon.mX;
            mIcon.mY /= height;
            mIcon.mH = mIcon.mH != 0.0f ? mIcon.mH / height : 1.0f - mIcon.mY;
        }
    }
    UpdateIconLayout();
}

void Button::InitAfterAllGUILoaded(SShared& ioShared)
{
    ButtonBase::InitAfterAllGUILoaded(ioShared);
    // Sends the starting state once the whole interface is loaded and receivers can be connected;
    // nothing has changed, so only the status signals are used.
    const int state = mState ? 1 : 0;
    Emit(mToggleSignals->mStatus, state);
    Emit(mToggleSignals->mStatusInverted, 1 - state);
}

// ---- icon layout -----------------------------------------------------------------------------

void Button::LayoutChildren()
{
    ButtonBase::LayoutChildren();
    // The base goes first; the icon's font and the text bounds are then worked out for the new
    // size.
    UpdateIconLayout();
}

void Button::UpdateIconLayout()
{
    // The width is a divisor below, so a button that has no size yet waits for its next layout.
    if (!mIcon.mHasIcon || getWidth() <= 0)
        return;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (mIcon.mSizeRatio > 0.0f)
    {
        const float fontHeight = std::clamp(width * mIcon.mSizeRatio, 0.1f, 10000.0f);
        if (mIcon.mFont.getHeight() != fontHeight)
            mIcon.mFont.setHeight(fontHeight);
    }
    // Pixels are divided by the width just once: a margin of 6 on a width of 100 becomes 0.06, and
    // the flag stops the next layout from dividing it again. -1 stays as the mark for "not given".
    if (!mIcon.mMarginsAreFractions)
    {
        if (mIcon.mMarginBefore != -1.0f)
            mIcon.mMarginBefore /= width;
        if (mIcon.mMarginAfter != -1.0f)
            mIcon.mMarginAfter /= width;
        mIcon.mMarginsAreFractions = true;
    }
    if (!mIcon.mAutomaticPlacement)
        return;
    mIcon.mX = 0.0f;
    mIcon.mY = 0.0f;
    mIcon.mH = 1.0f;
    juce::Rectangle<float> text = GetTextDrawable().GetBounds();
    if (text.isEmpty())
        text = {0.0f, 0.0f, width, height};
    const float zoom = GetScaleFactor();
    const float t =
        std::ceil(mIcon.mFont.getStringWidthFloat(juce::String::fromUTF8(mIcon.mText.c_str()))) /
        width;
    if (mIcon.mText.empty())
    {
        // No glyph: the label takes all the room up to its trailing margin.
        mIcon.mW = 0.0f;
        text.setWidth(width - text.getX() - zoom * mIcon.mTextMarginAfter);
    }
    else if (GetText().empty())
    {
        // Glyph alone: centred unless a margin fixes its left edge. 20 pixels on a width of 100
        // give t = 0.2 and x = 0.4.
        mIcon.mW = t;
        mIcon.mX = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : (1.0f - t) / 2.0f;
    }
    else if (mIcon.mVertical)
    {
        // Stacked: each part gets half the height, the upper one starting at 0.1 and the lower at
        // 0.45. Their boxes overlap by 0.15 of the height, which brings glyph and text closer
        // together.
        mIcon.mW = t;
        mIcon.mH = 0.5f;
        mIcon.mX = (1.0f - t) / 2.0f;
        text = {0.0f, 0.0f, width, height * 0.5f};
        if (mIcon.mTextBeforeIcon)
        {
            text.setY(height * 0.1f);
            mIcon.mY = 0.45f;
        }
        else
        {
            text.setY(height * 0.45f);
            mIcon.mY = 0.1f;
        }
    }
    else
    {
        const float mb = mIcon.mMarginBefore != -1.0f ? mIcon.mMarginBefore : 8.0f / width;
        const float ma = mIcon.mMarginAfter != -1.0f ? mIcon.mMarginAfter : 8.0f / width;
        if (mIcon.mTextBeforeIcon)
        {
            // Width 100, glyph 20 and default margins of 8 pixels: the glyph starts at 72 and the
            // label gets the 64 pixels from 0.
            text.setX(0.0f);
            mIcon.mX = 1.0f - t - ma;
            mIcon.mW = t;
            text.setWidth((1.0f - t - ma - mb) * width);
        }
        else
        {
            // The icon's box starts at 0 and holds the leading margin as well as the glyph;
            // DrawIcon aligns the glyph to its right edge. With a width of 100, a glyph of 20 and
            // margins of 8, the box is 28 wide, the glyph fills 8 to 28 and the label starts at
            // 36. A wide glyph shrinks the leading margin to half of the room that is left.
            mIcon.mW = std::min((1.0f - t) / 2.0f, mb) + t;
            text.setX((mIcon.mW + ma) * width);
            text.setWidth(width - text.getX() - zoom * mIcon.mTextMarginAfter);
        }
    }
    mTextRect = text;
    GetTextDrawable().SetBounds(text);
    // The hover and disabled looks have a label of their own, which has to stand in the same place
    // or the text would jump. Bounds that already match are not written again.
    for (ADrawable* other : {&GetHoverDrawable(), &GetDisabledDrawable()})
        if (other->GetTextDrawable().GetBounds() != text)
            other->GetTextDrawable().SetBounds(text);
}

// ---- mouse -----------------------------------------------------------------------------------

bool Button::IgnoresMouse() const
{
    return !isEnabled() && !GetReactToMouseWhenDisabled();
}

bool Button::PassesButtonFilter(const juce::MouseEvent& inEvent) const
{
    if (mToggleSettings.mRightClickOnly)
        return inEvent.mods.isRightButtonDown();
    if (mToggleSettings.mLeftClickOnly)
        return !inEvent.mods.isRightButtonDown();
    return true;
}

void Button::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    // With click-on-press the state changes on the press, before the base sees the event. A
    // monostable button goes on here and off again in mouseUp.
    if (GetClickOnPress() && PassesButtonFilter(inEvent))
        SetToggleState(!mState);
    ButtonBase::mouseDown(inEvent);
}

void Button::mouseUp(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    // Comes before the position test, so a monostable button also goes off when the pointer was
    // dragged away from it.
    if (!mToggle)
        SetToggleState(false);
    const bool over = getLocalBounds().contains(inEvent.getPosition());
    // A touch counts even when it ends outside the button.
    if (!over && !inEvent.source.isTouch())
        return;
    // Toggles here only when the press has not done so already, and before the base handles the
    // release, which then finds the new state in place.
    if (!GetClickOnPress() && mToggle && PassesButtonFilter(inEvent) &&
        !Debug::IsDebugMoveGesture(*this, inEvent))
        SetToggleState(!mState);
    ButtonBase::mouseUp(inEvent);
}

bool Button::IsHoverImageDifferent() const
{
    // Compares paths, not pictures. Under "no-hover-img" the names built from "img-path" are the
    // same, and entering or leaving asks for no repaint on their account.
    const std::string hoverOff = GetImagePath(std::string(V::kImgHoverOffAttributeName));
    return !hoverOff.empty() && hoverOff != GetImagePath(std::string(V::kImgOffAttributeName));
}

void Button::mouseEnter(const juce::MouseEvent& inEvent)
{
    if ((!mState && IsSet(mToggleSettings.mTextHover)) ||
        (mState && IsSet(mToggleSettings.mTextHoverActive)))
    {
        ApplyToggleTextColours(mState);
        repaint();
    }
    if (IsSet(mState ? mToggleSettings.mBorderHoverActive : mToggleSettings.mBorderHover))
    {
        ApplyToggleBorderColours(mState);
        repaint();
    }
    if (IsHoverImageDifferent())
        repaint();
    if (!mToggleSettings.mHoverText.empty())
    {
        GetHoverDrawable().SetText(mToggleSettings.mHoverText);
        repaint();
    }
    ButtonBase::mouseEnter(inEvent);
}

void Button::mouseExit(const juce::MouseEvent& inEvent)
{
    const bool hoverColours =
        IsSet(mState ? mToggleSettings.mTextHoverActive : mToggleSettings.mTextHover) ||
        IsSet(mState ? mToggleSettings.mBorderHoverActive : mToggleSettings.mBorderHover) ||
        IsSet(GetHoverColour());
    if (hoverColours || IsHoverImageDifferent())
        repaint();
    if (!mToggleSettings.mHoverText.empty())
    {
        // The label goes back to the text of the current state. With none stored, for example on a
        // button that was never switched, the label is left as it is.
        const std::string& text = mState ? mToggleSettings.mActiveText : mSavedInactiveText;
        if (!text.empty())
            ADrawable::SetText(text);
        repaint();
    }
    ButtonBase::mouseExit(inEvent);
}

bool Button::hitTest(int inX, int inY)
{
    if (!juce::Component::hitTest(inX, inY))
        return false;
    // The alpha test is opt-in; without it the whole area takes clicks.
    const bool alphaTest = GetAttributes().GetAttribute("alpha-hit-test").getter(*this).AsBool();
    if (!alphaTest)
        return true;
    const juce::Image image =
        GetImage(std::string(mState ? V::kImgOnAttributeName : V::kImgOffAttributeName));
    if (image.isValid())
    {
        if (getWidth() <= 0 || getHeight() <= 0)
            return false;
        // The point is scaled from button to image: x = 40 on a button 100 wide reads column 20 of
        // an image 50 wide. A point that falls outside the image counts as fully transparent.
        const int x = static_cast<int>(static_cast<float>(image.getWidth()) /
                                       static_cast<float>(getWidth()) * static_cast<float>(inX));
        const int y = static_cast<int>(static_cast<float>(image.getHeight()) /
                                       static_cast<float>(getHeight()) * static_cast<float>(inY));
        float alpha = 0.0f;
        if (x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight())
            alpha = static_cast<float>(image.getPixelAt(x, y).getAlpha()) / 255.0f;
        return alpha >= GetAlphaThreshold();
    }
    // Without an image, a button with a fully transparent background lets clicks pass.
    return std::as_const(*this).GetBackground().GetColour().getAlpha() != 0;
}

void Button::enablementChanged()
{
    ButtonBase::enablementChanged();
    repaint();
    // A disabled image already shows the state, so the foreground is not recoloured.
    if (!isEnabled() && HasImage(std::string(V::kImgDisableAttributeName)))
        return;
    if (HasImage(RoleForState(mState)))
        return;
    const juce::Colour colour =
        isEnabled() ? mNormalForeground : juce::Colour(GetDisabledColour());
    if (std::as_const(*this).GetForeground().GetColour() != colour)
        GetForeground().SetColour(colour);
    repaint();
}

// ---- painting --------------------------------------------------------------------------------

std::string Button::RoleForState(bool inState) const
{
    // Names the role without checking that it has an image; GetImageForState is the one that falls
    // back.
    if (!isEnabled())
        return std::string(V::kImgDisableAttributeName);
    const bool hovered = IsHovered();
    if (inState)
        return std::string(hovered ? V::kImgHoverOnAttributeName : V::kImgOnAttributeName);
    return std::string(hovered ? V::kImgHoverOffAttributeName : V::kImgOffAttributeName);
}

juce::Image Button::GetImageForState(bool inState)
{
    // A disabled button without an image for that uses the image of its on/off state, which
    // DrawStateImage then tints.
    if (!isEnabled())
    {
        const juce::Image disabled = GetImage(std::string(V::kImgDisableAttributeName));
        if (disabled.isValid())
            return disabled;
    }
    const bool hovered = IsHovered();
    std::string_view role;
    if (inState)
        role = hovered ? V::kImgHoverOnAttributeName : V::kImgOnAttributeName;
    else
        role = hovered ? V::kImgHoverOffAttributeName : V::kImgOffAttributeName;
    if (!HasImage(std::string(role)))
        return {};
    return GetImage(std::string(role));
}

ADrawable& Button::GetCurrentDrawable()
{
    // A monostable button that is on, as it is while pressed, uses its normal look in place of the
    // base's choice.
    if (!mToggle && mState && isEnabled())
        return *this;
    return ButtonBase::GetCurrentDrawable();
}

void Button::DrawStateImage(juce::Graphics& ioGraphics, const juce::Image& inImage)
{
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    if (inImage.isValid())
    {
        ioGraphics.drawImage(inImage, bounds);
        const juce::Colour hover = GetHoverColour();
        // The hover colour is laid over the image by using the image's alpha as a mask. A fully
        // transparent image would mask out everything, so there the whole area is filled.
        if (IsHovered() && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() &&
            isEnabled() && hover.getAlpha() != 0)
        {
            ioGraphics.setColour(hover);
            if (IsImageFullyTransparent(inImage))
                ioGraphics.fillRect(bounds);
            else
                ioGraphics.drawImage(inImage, bounds, juce::RectanglePlacement::stretchToFit, true);
        }
        if (!isEnabled())
        {
            // Two more passes: the image again at the disabled colour's opacity, then that colour
            // through the image's alpha.
            const juce::Colour disabled(GetDisabledColour());
            ioGraphics.setOpacity(disabled.getFloatAlpha());
            ioGraphics.drawImage(inImage, bounds);
            ioGraphics.setColour(disabled);
            ioGraphics.drawImage(inImage, bounds, juce::RectanglePlacement::stretchToFit, true);
        }
        return;
    }
    const std::string path = GetImagePath(RoleForState(mState));
    // Without a valid image, a path that ends in ".svg" is drawn as a vector. The length test
    // keeps the subtraction from wrapping on short paths.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
        if (juce::Drawable* drawable = TalveskImageManager::GetInstance()->GetDrawable(path))
        {
            const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
            // The drawable comes from the image manager and is not this button's own. Black serves
            // as the placeholder for the text colour and is put back, so the next draw, perhaps
            // with another colour, finds it again.
            drawable->replaceColour(juce::Colours::black, text);
            drawable->drawWithin(ioGraphics, bounds, juce::RectanglePlacement::centred, 1.0f);
            drawable->replaceColour(text, juce::Colours::black);
        }
}

void Button::Draw(juce::Graphics& ioGraphics)
{
    // The image lies at the bottom, then come the base's drawing, the glyph and the thumb on top.
    DrawStateImage(ioGraphics, GetImageForState(mState));
    ButtonBase::Draw(ioGraphics);
    DrawIcon(ioGraphics);
    DrawSwitch(ioGraphics);
}

void Button::DrawDisabledOverlay(juce::Graphics& ioGraphics)
{
    // A valid image already got its disabled tint in DrawStateImage; filling the shape as well
    // would tint it twice.
    if (GetImageForState(mState).isValid())
        return;
    const juce::Colour disabled(GetDisabledColour());
    if (!isEnabled() && disabled.getARGB() != kUnset)
    {
        ioGraphics.setColour(disabled);
        ioGraphics.fillPath(ShapePath(GetShape()));
    }
}

void Button::DrawIcon(juce::Graphics& ioGraphics)
{
    if (!mIcon.mHasIcon || mIcon.mText.empty())
        return;
    juce::Colour colour = std::as_const(*this).GetTextDrawable().GetTextColour();
    if (isEnabled())
    {
        // The hover colour gives way on a button that is on and uses toggle colours, where the
        // active colour stays.
        if (IsSet(mToggleSettings.mTextHover) && IsHovered() &&
            (!mToggleTextColoursInUse || !mState))
            colour = mToggleSettings.mTextHover;
    }
    else
    {
        // A fully transparent text colour on the disabled look counts as none, and the normal
        // colour is used. Either way the disabled colour is laid over it.
        const juce::Colour own = GetDisabledDrawable().GetTextDrawable().GetTextColour();
        colour = (own.getAlpha() != 0 ? own : colour)
                     .overlaidWith(juce::Colour(GetDisabledColour()));
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const juce::Rectangle<float> box(width * mIcon.mX, height * mIcon.mY, width * mIcon.mW,
                                     height * mIcon.mH);
    const bool horizontalAuto = mIcon.mAutomaticPlacement && !mIcon.mVertical;
    const juce::Justification justification =
        horizontalAuto ? juce::Justification::centredRight : juce::Justification::centred;
    // Restores the context on leaving, so that the rotation does not reach the switch drawn next.
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (mIcon.mRotation > 0.0f)
        ioGraphics.addTransform(juce::AffineTransform::rotation(mIcon.mRotation, box.getCentreX(),
                                                                box.getCentreY()));
    ioGraphics.setColour(colour);
    ioGraphics.setFont(mIcon.mFont);
    ioGraphics.drawText(juce::String::fromUTF8(mIcon.mText.c_str()), box.toNearestIntEdges(),
                        justification, false);
}

void Button::DrawSwitch(juce::Graphics& ioGraphics)
{
    if (!mSwitch.mEnabled)
        return;
    const float zoom = GetScaleFactor();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float tw = zoom * mSwitch.mThumbWidth;
    const float th = zoom * mSwitch.mThumbHeight;
    // The smaller gap is used on both axes, so the thumb keeps the same distance to the edges it
    // sits at. On a 60 by 30 button a 24 by 24 thumb has gaps of 18 and 3, so m is 3.
    const float m = std::min((height - th) / 2.0f, (width - tw) / 2.0f);
    const int32_t sides = mState ? mSwitch.mPositionOn : mSwitch.mPosition;
    juce::Point<float> at;
    // The first match wins: bits 4 and 1 give the upper left, 2 the lower left, 8 the upper right,
    // and no bit leaves the thumb at 0, 0. With a width of 60, a thumb of 24 and m = 3, bit 8 puts
    // it at x = 33.
    if ((sides & 4) != 0 || (sides & 1) != 0)
        at = {m, m};
    else if ((sides & 2) != 0)
        at = {m, height - th - m};
    else if ((sides & 8) != 0)
        at = {width - tw - m, m};
    const juce::Rectangle<float> thumb(at.x, at.y, tw, th);
    // The off colour counts only when it was given or written; else the thumb has the same colour
    // in both states.
    const juce::Colour colour =
        (mSwitch.mInactiveColourGiven && !mState) ? mSwitch.mInactiveColour : mSwitch.mColour;
    juce::Path path;
    const float corner = GetCornerSize();
    if (GetRoundedCorners() != 0)
        path.addRoundedRectangle(thumb, corner);
    else
        path.addRectangle(thumb);
    if (mSwitch.mShadowRadius > 0.0f)
    {
        // Drawn before the thumb, which covers its middle. The radius is in whole pixels and at
        // least 1, so 0.4 does not become 0.
        const juce::DropShadow shadow(
            mSwitch.mShadowColour,
            std::max(1, static_cast<int>(zoom * mSwitch.mShadowRadius)),
            {static_cast<int>(zoom * mSwitch.mShadowX), static_cast<int>(zoom * mSwitch.mShadowY)});
        shadow.drawForPath(ioGraphics, path);
    }
    ioGraphics.setColour(colour);
    ioGraphics.fillPath(path);
    if (mSwitch.mBorderThickness > 0.0f)
    {
        ioGraphics.setColour(mSwitch.mBorderColour);
        ioGraphics.strokePath(path, juce::PathStrokeType(zoom * mSwitch.mBorderThickness));
    }
}

// ---- signals, slots, attributes --------------------------------------------------------------

bool Button::CreateSignal(const std::string& inName)
{
    ToggleSignals& s = *mToggleSignals;
    const auto make = [&](std::string_view inSignalName, auto& ioSignal)
    { return CreateNamedSignal(inName, inSignalName, ioSignal); };
    return make(V::kToggleStateChangedSignalName, s.mChanged) ||
           make(V::kToggleStateChangedInvertedSignalName, s.mChangedInverted) ||
           make(V::kToggleOnSignalName, s.mOn) || make(V::kToggleOffSignalName, s.mOff) ||
           make(V::kToggleStatusSignalName, s.mStatus) ||
           make(V::kToggleStatusInvertedSignalName, s.mStatusInverted) ||
           ButtonBase::CreateSignal(inName);
}

bool Button::CreateSlot(const std::string& inName)
{
    using Text = const std::string&;
    using DeclarativeUI::SignatureTag;
    const auto is = [&](std::string_view inSlotName) { return inName == inSlotName; };
    // The tag carries the signature, since a lambda's own type does not tell it to RegisterSlot.
    // The functions registered below hold this button's pointer, so a slot must not be called
    // after the button is gone.
    const auto reg = [&](auto inSignature, auto inFunction)
    {
        using Sig = typename decltype(inSignature)::type;
        RegisterSlot<Sig>(inName, DeclarativeUI::SlotFunction<Sig>(std::move(inFunction)));
        return true;
    };
    using VoidTag = SignatureTag<void()>;
    using IntTag = SignatureTag<void(int)>;
    using DoubleTag = SignatureTag<void(double)>;
    using TextTag = SignatureTag<void(const std::string&)>;
    const auto colour = [](Text inText) { return ParseHexColour(inText); };

    if (is(V::kSwitchOnSlotName))
        return reg(VoidTag{}, [this] { SetToggleState(true); repaint(); });
    if (is(V::kSwitchOffSlotName))
        return reg(VoidTag{}, [this] { SetToggleState(false); repaint(); });
    if (is(V::kInverseToggleStateSlotName))
        return reg(VoidTag{}, [this] { SetToggleState(!mState); repaint(); });
    // Any value but 0 means on, negative ones too.
    if (is(V::kChangeToggleStateSlotName))
        return reg(IntTag{}, [this](int inValue) { SetToggleState(inValue != 0); repaint(); });
    if (is(V::kChangeToggleStateReversedSlotName))
        return reg(IntTag{}, [this](int inValue) { SetToggleState(inValue == 0); repaint(); });
    if (is(V::kChangeToggleStateBasedOnMiddleSlotName))
        // NaN is not above the middle: off.
        return reg(DoubleTag{}, [this](double inValue) { SetToggleState(inValue > 0.5); repaint(); });
    if (is(V::kSetSwitchColorSlotName))
        return reg(TextTag{}, [this, colour](Text inText)
                   {
                       mSwitch.mColour = colour(inText);
                       repaint();
                   });
    if (is(V::kSetTextInactiveSlotName))
        return reg(TextTag{}, [this](Text inText)
                   {
                       // Stored even while the button is on, so that SwapTexts brings the new text
                       // back when it goes off.
                       mSavedInactiveText = inText;
                       if (!mState)
                           ADrawable::SetText(inText);
                       repaint();
                   });
    if (is(V::kSetTextActiveSlotName))
        return reg(TextTag{},
                   [this](Text inText)
                   {
                       mToggleSettings.mActiveText = inText;
                       if (mState)
                           ADrawable::SetText(inText);
                       repaint();
                   });
    if (is(V::kSetTextColorInactiveSlotName) || is(V::kSetTextColorActiveSlotName))
    {
        const bool active = is(V::kSetTextColorActiveSlotName);
        return reg(TextTag{}, [this, colour, active](Text inText)
                   {
                       mToggleTextColoursInUse = true;
                       (active ? mToggleSettings.mTextActive : mTextInactive) = colour(inText);
                       ApplyToggleTextColours(mState);
                       repaint();
                   });
    }
    if (is(V::kSetTextColorHoverSlotName))
        return reg(TextTag{},
                   [this, colour](Text inText)
                   {
                       // Only stored; the next mouseEnter or state change applies it.
                       mToggleSettings.mTextHover = colour(inText);
                       repaint();
                   });
    if (is(V::kSetBackgroundColorInactiveSlotName))
        return reg(TextTag{}, [this, colour](Text inText)
                   {
                       SetInactiveColour(colour(inText));
                   });
    if (is(V::kSetBackgroundColorActiveSlotName))
        return reg(TextTag{}, [this, colour](Text inText)
                   {
                       SetToggleColour(colour(inText));
                       repaint();
                   });
    if (is(V::kSetBackgroundColorHoverSlotName))
        return reg(TextTag{}, [this, colour](Text inText)
                   {
                       const juce::Colour hover = colour(inText);
                       SetHoverColour(hover);
                       // The saved colour follows, or turning the button off would bring the old
                       // hover colour back.
                       mSavedHoverBackground = hover;
                       repaint();
                   });
    if (is(V::kSetBorderColorInactiveSlotName) || is(V::kSetBorderColorActiveSlotName))
    {
        const bool active = is(V::kSetBorderColorActiveSlotName);
        return reg(TextTag{}, [this, colour, active](Text inText)
                   {
                       mToggleBorderInUse = true;
                       (active ? mToggleSettings.mBorderActive : mBorderInactive) = colour(inText);
                       ApplyToggleBorderColours(mState);
                       repaint();
                   });
    }
    if (is(V::kSetIconTextSlotName))
        return reg(TextTag{}, [this](Text inText)
                   {
                       mIcon.mText = inText;
                       mIcon.mHasIcon = !inText.empty();
                       UpdateIconLayout();
                       repaint();
                   });
    if (is(V::kDisplayHoverImageSlotName))
        return reg(IntTag{}, [this](int inValue)
                   {
                       SetPressedOrHovered(inValue > 0);
                       repaint();
                   });
    return ButtonBase::CreateSlot(inName);
}

const DeclarativeUI::AttributesTable& Button::GetAttributes() const
{
    using DeclarativeUI::AttributesHolder;
    using DeclarativeUI::AttributeType;
    using Value = DeclarativeUI::AttributeValue;
    // Built once, by the first button that asks, and used for the later ones too. The accessors
    // therefore work on the holder passed in and must not use the captured this, which may be long
    // gone.
    static const DeclarativeUI::AttributesTable table = [this]
    {
        DeclarativeUI::AttributesTable t("button", ButtonBase::GetAttributes());
        // The casts are by reference, so a holder that is no Button throws std::bad_cast.
        const auto self = [](const AttributesHolder& inHolder) -> const Button&
        { return dynamic_cast<const Button&>(inHolder); };
        const auto mut = [](AttributesHolder& ioHolder) -> Button&
        { return dynamic_cast<Button&>(ioHolder); };
        for (const std::string_view role :
             {V::kImgOnAttributeName, V::kImgOffAttributeName, V::kImgDisableAttributeName,
              V::kImgHoverOnAttributeName, V::kImgHoverOffAttributeName})
            t.AddImageAttribute<SmartComponent>(std::string(role));
        // The attribute is the opposite of mToggle, so reading and writing both invert.
        t.AddAttribute(
            std::string(V::kMonostableAttributeName), AttributeType::Bool, false,
            [=](const AttributesHolder& inHolder) { return Value(!self(inHolder).mToggle); },
            [=](AttributesHolder& ioHolder, const Value& inValue)
            { mut(ioHolder).mToggle = !inValue.AsBool(); });
        t.AddAttribute(
            std::string(V::kIstrigonmousedownAttributeName), AttributeType::Bool, false,
            [=](const AttributesHolder& inHolder) { return Value(self(inHolder).GetClickOnPress()); },
            [=](AttributesHolder& ioHolder, const Value& inValue)
            { mut(ioHolder).SetClickOnPress(inValue.AsBool()); });
        using DeclarativeUI::AddPartRows;
        // The toggle and icon rows bring their own actions after a write; for the switch one
        // repaint covers the whole group.
        AddPartRows<Button>(ToggleRows(), t, &Button::mToggleSettings, nullptr);
        AddPartRows<Button>(IconRows(), t, &Button::mIcon, nullptr);
        DeclarativeUI::AddPartRows<Button>(SwitchRows(), t, &Button::mSwitch,
                                           [](Button& ioButton) { ioButton.repaint(); });
        return t;
    }();
    return table;
}

// ---- accessibility ---------------------------------------------------------------------------

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    // A press from an assistive tool goes the way of the return key. The safe pointer turns null
    // when the button is deleted, so a late call does nothing.
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press,
                      [safe = juce::Component::SafePointer<Button>(this)]
                      {
                          if (safe != nullptr)
                              safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                      });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::button,
                                                        std::move(actions));
}
} // namespace Talvesk::JuceTalveskLib
