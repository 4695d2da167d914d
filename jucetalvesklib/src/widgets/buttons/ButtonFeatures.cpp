/*
 * Supplies optional parts of a button: an icon and a switch thumb for each state, stepping through
 * a parameter's values, and hover driven by a mouse group. Each feature reaches its host through
 * GetButton and is set up by SetAttributes. The icon, thumb and increment features use one set of
 * rows both to read the XML and to fill the attributes table, which keeps the names in agreement.
 * Icon and thumb are chosen from the button's current state when drawn, and PreDrawFeature has to
 * place the icon before DrawFeature paints it.
 */
#include "jucetalvesklib/src/widgets/buttons/ButtonFeatures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ButtonFeatureNames.h"
#include "constants/ButtonVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::AttributesHolder;
using DeclarativeUI::AttributesTable;
using DeclarativeUI::AttributeType;
using DeclarativeUI::SShared;
using ButtonFeaturesValue = DeclarativeUI::AttributeValue;

namespace
{
// The text with the constants applied; empty when left out.
std::string TextOf(const rapidxml::xml_node<char>* inNode, const rapidxml::xml_node<char>* inStyle,
                   std::string_view inName, const SShared& inShared)
{
    return DrawableXml::Reader(inNode, inStyle, inShared).Text(inName).value_or(std::string());
}

// A side from its one letter, the component named in the message; read and in the table.
int32_t SideFromText(const std::string& inText, const std::string& inComponent)
{
    return ADrawable::GetSidesFromAttribute(inText, inComponent, 1);
}

// Gets from the general holder to the feature that implements it. A holder of another type makes
// the reference cast throw std::bad_cast.
template <class F> F& As(AttributesHolder& ioHolder)
{
    return dynamic_cast<F&>(ioHolder);
}
template <class F> const F& As(const AttributesHolder& inHolder)
{
    return dynamic_cast<const F&>(inHolder);
}

// The drawable attributes again under a prefix, routed to one member of the feature.
template <class F, class D>
void AddDrawableEntries(AttributesTable& ioTable, const std::string& inPrefix, D F::*inMember,
                        const AttributesTable& inSource)
{
    // The table gets one accessor for reading and one for writing. They capture the member pointer
    // and no object, so the same entries work for whichever F the table is applied to.
    ioTable.AddPrefixedAttributes(
        inPrefix,
        [inMember](const AttributesHolder& inHolder) -> const AttributesHolder&
        { return As<F>(inHolder).*inMember; },
        [inMember](AttributesHolder& ioHolder) -> AttributesHolder&
        { return As<F>(ioHolder).*inMember; },
        inSource);
}
} // namespace

// ---- icon ------------------------------------------------------------------------------------

namespace
{
namespace N = ButtonFeatureNames;
using Placement = WithIcon::Placement;

// The icon's flag and padding; a table write only stores. The flag is an expression, as the
// other parameter-button flags.
const DeclarativeUI::AttributeRows<Placement>& PlacementRows()
{
    using DeclarativeUI::Row;
    using DeclarativeUI::RowSource;
    static const DeclarativeUI::AttributeRows<Placement> rows = {
        Row(N::kIconLinkedTextColorsAttributeName, &Placement::mLinkedTextColours, true)
            .ReadBy(
                [](const Placement&, const RowSource& inSource,
                   const std::string& inName) -> std::optional<bool>
                {
                    // Reports a missing flag as no value, which is different from a flag given as
                    // false.
                    if (!inSource.Has(inName))
                        return std::nullopt;
                    return XMLUtils::GetBoolAttributeWithVariables(
                        inName, inSource.GetNode(), inSource.GetStyle(), true,
                        inSource.GetShared().mDoubleConstants, true);
                }),
        Row(N::kIconAutoPositionPaddingAttributeName, &Placement::mAutoPositionPadding, 10.0f),
        Row(N::kIconAutoPositionAttributeName, &Placement::mAutoPosition, kSideLeft)
            .ByText(SideFromText),
    };
    return rows;
}

// The thumbs' sides; a table write only stores, the next build places the thumbs.
const DeclarativeUI::AttributeRows<WithToggleSwitch::Sides>& SideRows()
{
    using DeclarativeUI::Row;
    using S = WithToggleSwitch::Sides;
    static const DeclarativeUI::AttributeRows<S> rows = {
        Row(N::kSwitchSideAttributeName, &S::mPosition, kSideLeft).ByText(SideFromText),
        Row(N::kSwitchActiveSideAttributeName, &S::mActivePosition, kSideRight)
            .ByText(SideFromText),
    };
    return rows;
}
} // namespace

WithIcon::Placement::Placement()
{
    // The start values come from the rows, so the defaults are kept in one place.
    DeclarativeUI::ResetRows(PlacementRows(), *this);
}

WithIcon::WithIcon()
{
    // Builds a tree of parents: hover, disabled and active hang under the plain icon, and the two
    // combined states below hang under the active one. The plain icon gets its own parent in
    // SetAttributes, where the button's text drawable is at hand.
    for (TextDrawable* child : {&mIconHover, &mIconDisable, &mIconActive})
        child->SetParentDrawable(&mIcon);
    mIconHoverActive.SetParentDrawable(&mIconActive);
    mIconDisableActive.SetParentDrawable(&mIconActive);
}

void WithIcon::SetAttributes(const Node* inNode, const Node* inStyleNode, SShared& ioShared)
{
    IButton& button = GetButton();
    mIcon.SetParentDrawable(&button.ADrawable::GetTextDrawable());
    for (const auto& [icon, prefix] : kStateIcons)
        (this->*icon).InitFromXML(inNode, inStyleNode, ioShared, prefix, false);
    // The rows are applied to a copy, so an exception from reading them or from the check below
    // leaves the placement in use unchanged.
    Placement placement = mPlacement;
    DeclarativeUI::ApplyRows(
        PlacementRows(),
        DeclarativeUI::RowSource(inNode, ioShared, button.getName().toStdString()), placement);
    // The icon needs one definite side; PreDrawFeature has no layout for all sides at once.
    if (placement.mAutoPosition == kAllSides)
        throw CException("[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either "
                         "be 't', 'b', 'l' or 'r'.",
                         "Talvesk::JuceTalveskLib::WithIcon::SetAttributes", __LINE__);
    mPlacement = placement;
}

// Disabled is tested before hovered, so a disabled button under the mouse shows its disabled icon.
// Within each case the toggle state picks the active variant.
TextDrawable& WithIcon::GetStateIcon()
{
    const IButton& button = GetButton();
    const bool active = button.GetToggleState();
    if (button.IsDisabled())
        return active ? mIconDisableActive : mIconDisable;
    if (button.IsHovered())
        return active ? mIconHoverActive : mIconHover;
    return active ? mIconActive : mIcon;
}

// Places icon and text side by side and centres the pair in the button. It measures both anew on
// each call, so a changed text, size or state is taken into account.
void WithIcon::PreDrawFeature()
{
    IButton& button = GetButton();
    TextDrawable& text = button.GetCurrentDrawable().GetTextDrawable();
    TextDrawable& icon = GetStateIcon();
    // The icon takes the colour of the text in the button's current drawable, so it follows the
    // text from state to state.
    if (mPlacement.mLinkedTextColours)
        icon.SetTextColour(text.GetTextColour());
    // Without a side, both keep the bounds they were given elsewhere.
    if (mPlacement.mAutoPosition == 0)
        return;
    const auto width = static_cast<float>(button.getWidth());
    const auto height = static_cast<float>(button.getHeight());
    const juce::Rectangle<float> whole(0.0f, 0.0f, width, height);
    // Both get the full button before they are measured; otherwise the narrow rectangles of the
    // previous call could limit the measurement.
    text.SetBounds(whole);
    icon.SetBounds(whole);
    const juce::Rectangle<float> textBox = text.GetTextBounds(text.GetText(), false);
    const juce::Rectangle<float> iconBox = icon.GetTextBounds(icon.GetText(), false);
    const float wt = textBox.getWidth();
    const float ht = textBox.getHeight();
    const float wi = iconBox.getWidth();
    const float hi = iconBox.getHeight();
    // The padding grows with the button's scale factor, and a negative one counts as 0.
    const float pad = std::max(button.GetScaleFactor() * mPlacement.mAutoPositionPadding, 0.0f);
    const bool horizontal =
        mPlacement.mAutoPosition == kSideLeft || mPlacement.mAutoPosition == kSideRight;
    const float total = horizontal ? wt + wi + pad : ht + hi + pad;
    const float available = horizontal ? width : height;
    // The margin on either side of the pair. It drops to 0 when the pair does not fit, so the
    // layout then starts at the button's edge.
    const float m = std::max((available - total) / 2.0f, 0.0f);
    juce::Rectangle<float> textRect = whole;
    juce::Rectangle<float> iconRect = whole;
    switch (mPlacement.mAutoPosition)
    {
    case kSideTop:
        // With height 100, icon 20, text 30 and padding 10, the total is 60 and m is 20: the icon
        // covers 20 to 40 and the text 50 to 80.
        iconRect = {0.0f, m, width, hi};
        textRect = {0.0f, m + hi + pad, width, std::min(height - (m + hi + pad), ht)};
        break;
    case kSideBottom:
        // With the same sizes the text covers 20 to 50 and the icon 60 to 80. The padding is not
        // added here; it is the room left between the two.
        textRect = {0.0f, m, width, std::min(height - hi - 2.0f * m, ht)};
        iconRect = {0.0f, height - m - hi, width, hi};
        break;
    case kSideLeft:
        iconRect = {m, 0.0f, wi, height};
        // The text is cut to the room left: in a width of 60 with an icon of 20, text of 70 and
        // padding 10, m is 0 and the text starts at 30 with a width of 30.
        textRect = {m + wi + pad, 0.0f, std::min(width - (m + wi + pad), wt), height};
        break;
    case kSideRight:
        textRect = {m, 0.0f, std::min(width - wi - 2.0f * m, wt), height};
        // Measured from the right edge: with width 200, icon 20, text 70 and padding 10, m is 50,
        // the text covers 50 to 120 and the icon starts at 130.
        iconRect = {width - m - wi, 0.0f, wi, height};
        break;
    default:
        // Any other side value leaves text and icon both covering the whole button.
        return;
    }
    text.SetBounds(textRect);
    icon.SetBounds(iconRect);
}

void WithIcon::DrawFeature(juce::Graphics& ioGraphics)
{
    // The state is looked up again here, so it must not change between PreDrawFeature and this
    // call, or an icon that has not been placed is drawn.
    GetStateIcon().Draw(ioGraphics);
}

void WithIcon::AddFeatureAttributes(AttributesTable& ioTable) const
{
    const AttributesTable& text = mIcon.GetAttributes();
    // Goes through the same list of icons and prefixes as SetAttributes, so an icon added to
    // kStateIcons is both read and listed.
    for (const auto& [icon, prefix] : kStateIcons)
        AddDrawableEntries(ioTable, prefix, icon, text);
    DeclarativeUI::AddPartRows<WithIcon>(PlacementRows(), ioTable, &WithIcon::mPlacement, nullptr);
}

// ---- toggle switch ---------------------------------------------------------------------------

WithToggleSwitch::Sides::Sides()
{
    DeclarativeUI::ResetRows(SideRows(), *this);
}

WithToggleSwitch::WithToggleSwitch()
{
    // The same tree as for the icons: the single states under the plain thumb, the two combined
    // ones under the active thumb.
    for (ADrawable* child : {&mSwitchHover, &mSwitchDisable, &mSwitchActive})
        child->SetParentDrawable(&mSwitch);
    mSwitchHoverActive.SetParentDrawable(&mSwitchActive);
    mSwitchDisableActive.SetParentDrawable(&mSwitchActive);
}

void WithToggleSwitch::SetAttributes(const Node* inNode, const Node* inStyleNode, SShared& ioShared)
{
    IButton& button = GetButton();
    mSwitch.SetRepaintHandler(&button);
    mSwitch.SetReferenceBounds(button.getBounds().toFloat());
    // The plain thumb also reads the drawable's own attributes under its prefix.
    for (const auto& [thumb, prefix] : kStateThumbs)
        (this->*thumb)
            .InitFromXML(inNode, inStyleNode, ioShared, prefix,
                         thumb == &WithToggleSwitch::mSwitch);
    ShadowEffect::InitDropShadowFromXML(mSwitchShadow, inNode, inStyleNode, ioShared, "switch-");
    DeclarativeUI::ApplyRows(
        SideRows(), DeclarativeUI::RowSource(inNode, ioShared, button.getName().toStdString()),
        mSides);
    // Placing comes last because it needs the thumb sizes read above and the sides from the rows.
    // Off and on each have a side of their own, which is what makes the thumb change places.
    PlaceThumb(mSwitch, mSides.mPosition);
    PlaceThumb(mSwitchActive, mSides.mActivePosition);
}

void WithToggleSwitch::PlaceThumb(ADrawable& ioThumb, int32_t inSides)
{
    const IButton& button = GetButton();
    const juce::Rectangle<float> bounds = ioThumb.GetBounds();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    const auto width = static_cast<float>(button.getWidth());
    const auto height = static_cast<float>(button.getHeight());
    // The smaller of the two centring margins serves both directions, so the thumb keeps an equal
    // gap to the edges at its end. A 20 by 20 thumb in a 60 by 30 button has margins 20 and 5 and
    // uses 5.
    const float b = std::min((height - h) / 2.0f, (width - w) / 2.0f);
    juce::Point<float> at;
    switch (inSides)
    {
    case kSideTop:
    case kSideLeft:
        // Top and left share the upper left corner; a wide and a tall switch both start there.
        at = {b, b};
        break;
    case kSideBottom:
        at = {b, height - h - b};
        break;
    case kSideRight:
        // In the 60 by 30 example the thumb goes to x = 60 - 20 - 5 = 35, against 5 on the left.
        at = {width - w - b, b};
        break;
    default:
        // Other values leave the point at its default, the origin.
        break;
    }
    ioThumb.SetBounds({at.x, at.y, w, h});
}

ADrawable& WithToggleSwitch::GetStateThumb()
{
    const IButton& button = GetButton();
    const bool active = button.GetToggleState();
    if (button.IsDisabled())
        return active ? mSwitchDisableActive : mSwitchDisable;
    if (button.IsHovered())
        return active ? mSwitchHoverActive : mSwitchHover;
    return active ? mSwitchActive : mSwitch;
}

void WithToggleSwitch::LayoutFeature()
{
    IButton& button = GetButton();
    // The context is handed over once and then kept, while the reference bounds are renewed on
    // every layout to follow the button's size.
    if (mSwitch.GetRenderContext() == nullptr)
        mSwitch.SetRenderContext(button.GetRenderContext());
    mSwitch.SetReferenceBounds(button.getBounds().toFloat());
}

void WithToggleSwitch::DrawFeature(juce::Graphics& ioGraphics)
{
    ADrawable& thumb = GetStateThumb();
    const float zoom = thumb.GetZoom();
    // The radius is cut to whole pixels after zooming, so radius 3 at zoom 0.25 gives 0 and no
    // shadow. These tests come before the path is built, to spare that work.
    if (mSwitchShadow.mEnabled && mSwitchShadow.mColour.getAlpha() != 0 &&
        static_cast<int32_t>(mSwitchShadow.mRadius * zoom) >= 1)
    {
        const juce::Path path = thumb.GetShape().ToPath();
        if (!path.isEmpty())
            mSwitchShadow.Draw(ioGraphics, path, zoom);
    }
    // The thumb is painted after its shadow and so covers it.
    thumb.Draw(ioGraphics);
}

void WithToggleSwitch::AddFeatureAttributes(AttributesTable& ioTable) const
{
    const AttributesTable& drawable = mSwitch.GetAttributes();
    for (const auto& [thumb, prefix] : kStateThumbs)
        AddDrawableEntries(ioTable, prefix, thumb, drawable);
    DeclarativeUI::AddPartRows<WithToggleSwitch>(SideRows(), ioTable, &WithToggleSwitch::mSides,
                                                 nullptr);
}

// ---- increment -------------------------------------------------------------------------------

void WithParamIncrementFeature::SetAttributes(const Node* inNode, const Node* inStyleNode,
                                              SShared& ioShared)
{
    IButton& button = GetButton();
    const std::string name = button.getName().toStdString();
    const char* function = "Talvesk::JuceTalveskLib::WithParamIncrement::SetAttributes";
    // Stepping needs a parameter to step, so an unbound button is refused before anything on it is
    // changed.
    if (!button.IsBound() || button.FindParamController(-1) == nullptr)
        throw CException("[WithParamIncrement] " + name + " doesn't control any parameter.",
                         function, __LINE__);
    const bool discrete = button.IsParamDiscrete(-1);
    // A count of 0 goes with a parameter that is not discrete.
    const int32_t count = discrete ? button.GetParamNbItems(-1) : 0;
    button.SetMonostable(true);
    const auto& variables = ioShared.mDoubleConstants;
    // Step and wrap are read into a copy and reach the feature through Configure together with the
    // skipped values. If the list below fails to evaluate, the feature keeps its earlier settings.
    WithParamIncrement given = *this;
    DeclarativeUI::ApplyRows(Rows(), DeclarativeUI::RowSource(inNode, ioShared, name), given);
    std::vector<int32_t> skipped;
    const std::string list = TextOf(inNode, inStyleNode, N::kSkipValuesAttributeName, ioShared);
    size_t start = 0;
    // Takes the list apart at its commas. In "1,3" the first item ends at 1 and start becomes 2;
    // the second search finds no comma, so the item ends at the list's size, 3, and start becomes
    // 4, which ends the loop. An empty list is kept out, as it would otherwise yield one empty
    // item.
    while (start <= list.size() && !list.empty())
    {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        const double value = ArithmeticExpression::Evaluate(item, variables);
        // Converting a double beyond the int32_t range is undefined, so the value is limited
        // first; fractions are cut, 2.9 to 2.
        skipped.push_back(static_cast<int32_t>(
            std::clamp(std::trunc(value), -2147483648.0, 2147483647.0)));
        start = comma + 1;
    }
    Configure(name, discrete, count, given.GetStep(), given.GetWrap(), skipped);
}

// The value to write depends on where the parameter stands now, so it is fetched afresh for each
// call. Without a controller the step starts from 0.
float WithParamIncrementFeature::FeatureValueForState(bool inState)
{
    IButton& button = GetButton();
    const DeclarativeUI::IParameterController* controller = button.FindParamController(-1);
    const float current = controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
    return GetParamValueForState(inState, button.GetClickOnPress(), current);
}

bool WithParamIncrementFeature::FeatureStateForValue(int32_t)
{
    // Hands back the state the button already has, so a change of the parameter does not light or
    // unlight a stepping button.
    return GetButton().GetToggleState();
}

void WithParamIncrementFeature::AddFeatureAttributes(AttributesTable& ioTable) const
{
    DeclarativeUI::AddRows(Rows(), ioTable);
}

// ---- mouse group -----------------------------------------------------------------------------

WithMouseOverGroup::MouseOverListener::MouseOverListener(IButton& inButton)
    : MouseEnterGroup(inButton), mButton(inButton)
{
}

WithMouseOverGroup::MouseOverListener::~MouseOverListener() = default;

void WithMouseOverGroup::MouseOverListener::OnGroupMouseEnter(const juce::MouseEvent&)
{
    // Entering the group makes this button look hovered even when the mouse is over another
    // member; the exit handler takes that back.
    mButton.SetForcedHover(true);
}

void WithMouseOverGroup::MouseOverListener::OnGroupMouseExit(const juce::MouseEvent&)
{
    mButton.SetForcedHover(false);
}

void WithMouseOverGroup::SetAttributes(const Node*, const Node*, SShared&)
{
    // The old listener is destroyed before the new one is made. Assigning directly would build the
    // new one first, and two would exist for the same button for a moment.
    mListener.reset();
    mListener = std::make_unique<MouseOverListener>(GetButton());
}
} // namespace Talvesk::JuceTalveskLib
