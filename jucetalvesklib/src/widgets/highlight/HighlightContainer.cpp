/*
 * Wraps a component and shows whether a region is highlighted on it, through a background, a
 * border or label change and an edit button that adds or removes the region. Four parameters drive
 * it: on, hover, edit and the region's data block. Every change arrives in UpdateViewFromModel,
 * which refreshes the affected visuals and emits HasHighlight when the combined state flips;
 * clicks only write the region and let that update follow. Setup runs in stages: Create reads the
 * attributes and attaches to the overlay, UpdateAfterChildrenLoading finds the wrapped component,
 * and InitAfterAllGUILoaded finds the label, which may lie outside the container.
 */
#include "jucetalvesklib/src/widgets/highlight/HighlightContainer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/files/BoundedReader.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"
#include "jucetalvesklib/src/widgets/highlight/HighlightOverlay.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithHighlightedRegion.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kContainerSource = "jucetalvesklib/src/widgets/HighlightContainer";
constexpr int kDefaultX = 6;
constexpr int kDefaultY = 6;
constexpr int kDefaultW = 24;
constexpr int kDefaultH = 34;
const juce::Colour kTransparentWhite(0x00FFFFFFu);

// Halves the opacity and keeps the colour, so an alpha of 200 becomes 100.
juce::Colour HalfAlpha(juce::Colour inColour)
{
    return inColour.withAlpha(
        static_cast<juce::uint8>(std::min(juce::roundToInt(static_cast<float>(inColour.getAlpha()) * 0.5f), 255)));
}
} // namespace

HighlightContainer::Names HighlightContainer::DefaultNames(const std::string& inContainer)
{
    std::string comp = inContainer;
    // Removes every " bg", searching from the start each time because an erasure can join
    // characters into a new match. "Cutoff bg" gives the component "Cutoff" and the label "Cutoff
    // Text".
    for (size_t at = comp.find(" bg"); at != std::string::npos; at = comp.find(" bg"))
        comp.erase(at, 3);
    return {comp, comp + " Text"};
}

HighlightContainer::HighlightContainer(const std::string& inName,
                                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                       const std::vector<int32_t>& inParamIds, Names inNames)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), ISmartComponentListener(inName),
      mNames(std::move(inNames)), mEditButton(inName + " Edit", true)
{
    // The size is tested first, so begin() + 4 is a valid end for the search. Further ids are
    // allowed and not examined.
    if (inParamIds.size() < 4 ||
        std::any_of(inParamIds.begin(), inParamIds.begin() + 4, [](int32_t inId) { return inId < 0; }))
        throw CException(inName + ": Missing required parameter .", kContainerSource, __LINE__);
    // The component name is settled before the label, which is derived from it. A given name
    // "Drive" therefore leads to the label "Drive Text", whatever the container is called.
    if (mNames.mComp.empty())
        mNames.mComp = DefaultNames(inName).mComp;
    if (mNames.mLabel.empty())
        mNames.mLabel = mNames.mComp + " Text";
    RegisterSignal<void(int)>("HasHighlight", &mHasHighlightChanged);
    RegisterSlot<void()>("RemoveHighlight", DeclarativeUI::SlotFunction<void()>([this] { RemoveHighlight(); }));
    mEditButton.GetTextDrawable().SetText(kEditGlyph);
    Button::ToggleAttributes toggle;
    // With fully transparent colours the toggled or hovered button shows no box, and its state is
    // told by the glyph's colour alone.
    toggle.mBackgroundActive = kTransparentWhite;
    toggle.mBorderActive = kTransparentWhite;
    toggle.mBorderHover = kTransparentWhite;
    toggle.mBorderHoverActive = kTransparentWhite;
    mEditButton.SetToggleAttributes(toggle);
    SetHighlightColour(mHighlightColour);
    mEditButton.AddListener(this);
    // Added without being made visible: UpdateEditButton decides when the button appears.
    addChildComponent(mEditButton);
}

// Takes back each registration that hands out a pointer to this object, so neither the overlay nor
// the desktop calls a container that is gone. mListening tells whether the desktop still has one.
HighlightContainer::~HighlightContainer()
{
    mEditButton.RemoveListener(this);
    if (mOverlay != nullptr)
        mOverlay->Unregister(*this);
    if (mListening)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> HighlightContainer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    // Without its own list and without a style there is nothing to bind: the constructor's
    // missing-parameter error says so.
    const Node* source = node->first_node("multiple_params") != nullptr ? node : style;
    // With no source the ids stay empty and the generator null, which the constructor's size test
    // turns into its exception.
    std::vector<int32_t> ids;
    DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
    if (source != nullptr)
    {
        const DeclarativeUI::ParametersAttributes params =
            DeclarativeUI::GetParametersAttributes(source, ioRequest.mTitle, shared, "param");
        ids = params.mIds;
        generator = params.mGenerator;
    }
    const Widgets::EditorAttributes attributes(node, shared);
    Names names{attributes.Text("comp"), attributes.Text("label")};
    // Without the attribute the name must be empty, since that is the constructor's cue to derive
    // it from the container's own name.
    if (attributes.Find("comp") == nullptr)
        names.mComp.clear();
    auto container = std::make_unique<HighlightContainer>(ioRequest.mTitle, generator, ids, std::move(names));
    container->ReadHighlightAttributes(node, style, ioRequest.mTitle, shared);
    return container;
}

void HighlightContainer::ReadHighlightAttributes(const Node* inNode, const Node*, const std::string& inName,
                                                 DeclarativeUI::SShared& ioShared)
{
    const Widgets::EditorAttributes attributes(inNode, ioShared);
    SetHighlightColour(attributes.Colour("highlight-color", juce::Colour(kHighlightColour)));
    mHighlightedBackground = attributes.Colour("highlighted-bg-color", juce::Colour(kHighlightedBackground));
    const std::string method = attributes.Text("highlight-method");
    // A missing attribute selects the knob method, which later requires the wrapped component to
    // be Highlightable. An unknown word is an error instead of a silent default.
    if (method.empty() || method == "knob")
        mMethod = Method::kKnob;
    else if (method == "border")
        mMethod = Method::kBorder;
    else if (method == "none")
        mMethod = Method::kNone;
    else
        throw CException(inName + ": highlight-method unknown: " + method, kContainerSource, __LINE__);
    const std::string labelMethod = attributes.Text("label-highlight-method");
    if (labelMethod.empty() || labelMethod == "text-colour")
        mLabelMethod = LabelMethod::kTextColour;
    else if (labelMethod == "toggle")
        mLabelMethod = LabelMethod::kToggle;
    else if (labelMethod == "open-close")
        mLabelMethod = LabelMethod::kOpenClose;
    else
        throw CException(inName + ": highlight-method unknown: " + labelMethod, kContainerSource, __LINE__);
    mHoverOnly = attributes.Bool("hover-only", false);
    // -1 means not given, and PlaceEditButton replaces it by the default for that side. Fractions
    // are cut off, so 6.9 becomes 6.
    const auto bound = [&attributes](std::string_view inAttribute)
    { return attributes.Find(inAttribute) != nullptr ? static_cast<int>(attributes.Float(inAttribute, -1.0f)) : -1; };
    SetEditButtonBounds(bound("enable-x"), bound("enable-y"), bound("enable-w"), bound("enable-h"));
    AttachToOverlay(ioShared);
}

void HighlightContainer::SetHighlightColour(juce::Colour inColour)
{
    mHighlightColour = inColour;
    // The glyph is drawn at half opacity while no region is set and in the full colour once the
    // button is toggled on.
    mEditButton.SetToggleTextColours(HalfAlpha(inColour), inColour, juce::Colour(0xFFFFFFFFu));
}

void HighlightContainer::AttachToOverlay(DeclarativeUI::SShared& ioShared)
{
    DeclarativeUI::SmartComponent* found = nullptr;
    // The second name is tried only when the first is absent or null. The overlay has to be in
    // mComponents by now, because this runs while the container is being created; otherwise
    // creation fails.
    for (const char* name : {HighlightOverlay::kName, "SD Tips Overlay"})
        if (const auto at = ioShared.mComponents.find(name); at != ioShared.mComponents.end() && at->second != nullptr)
        {
            found = at->second;
            break;
        }
    if (found == nullptr)
        throw CException(std::string("highlightcontainer: can't find component \"") + HighlightOverlay::kName + "\"",
                         kContainerSource, __LINE__);
    auto* overlay = dynamic_cast<HighlightOverlay*>(found);
    if (overlay == nullptr)
        throw CException(std::string("highlightcontainer: component \"") + HighlightOverlay::kName +
                             "\" doesn't have the right type.",
                         kContainerSource, __LINE__);
    // A container belongs to one overlay at a time, so it leaves the former one before joining
    // another.
    if (mOverlay != nullptr && mOverlay != overlay)
        mOverlay->Unregister(*this);
    mOverlay = overlay;
    overlay->Register(*this);
}

void HighlightContainer::SetEditButtonBounds(int inX, int inY, int inW, int inH)
{
    mEditX = inX;
    mEditY = inY;
    mEditW = inW;
    mEditH = inH;
    PlaceEditButton();
}

void HighlightContainer::PlaceEditButton()
{
    // Before the first layout there is no area to place anything in. The bounds are kept in the
    // members, and resized() calls again once there is a size.
    if (getWidth() < 1 || getHeight() < 1)
        return;
    const int x = mEditX == -1 ? kDefaultX : mEditX;
    const int y = mEditY == -1 ? kDefaultY : mEditY;
    const int w = mEditW == -1 ? kDefaultW : mEditW;
    const int h = mEditH == -1 ? kDefaultH : mEditH;
    mEditButton.setBounds(x, y, w, h);
    // The icon font scales with the button: the default height of 34 gives 40.8 points. Under a
    // look-and-feel of another class the font is left alone.
    if (auto* look = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel()))
        mEditButton.SetFont(look->GetIconFont().withPointHeight(1.2f * static_cast<float>(h)), true);
    // Larger than the button, centred on it, so the glyph is never clipped.
    mEditButton.GetTextDrawable().SetBounds(juce::Rectangle<float>(
        -static_cast<float>(w) / 2.0f, -static_cast<float>(h) / 2.0f, 2.0f * static_cast<float>(w),
        2.0f * static_cast<float>(h)));
}

void HighlightContainer::resized()
{
    SmartComponent::resized();
    // The position does not depend on the container's size, but the call is needed for bounds that
    // were set while the size was still zero.
    PlaceEditButton();
}

bool HighlightContainer::IsRoleBound(Role inRole) const
{
    return FindParamController(GetParamIdFromIdx(static_cast<size_t>(inRole))) != nullptr;
}

// An unbound role reads as 0, so it counts as off in all the conditions below without a separate
// test.
float HighlightContainer::RoleValue(Role inRole) const
{
    const int32_t id = GetParamIdFromIdx(static_cast<size_t>(inRole));
    const DeclarativeUI::IParameterController* controller = FindParamController(id);
    return controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
}

bool HighlightContainer::HasRegion() const
{
    const DeclarativeUI::IParameterController* controller =
        FindParamController(GetParamIdFromIdx(static_cast<size_t>(kRegion)));
    if (controller == nullptr)
        return false;
    const DeclarativeUI::ParamDataBlock block = controller->GetData();
    // Two little-endian floats; anything shorter holds no region.
    const Files::BoundedReader reader(block.first, block.second);
    const std::optional<float> start = reader.ReadFloat(0);
    const std::optional<float> end = reader.ReadFloat(4);
    if (!start || !end)
        return false;
    // The pair -1, -1 is the stored form of no region. One differing value is enough to count as a
    // region, so 0 and 1 is one, and so is -1 and 0.5.
    return *start != -1.0f || *end != -1.0f;
}

bool HighlightContainer::IsHighlightActive() const
{
    const bool hover = RoleValue(kHover) > 0.5f;
    // In hover-only mode the on parameter is ignored until editing is enabled. With on at 1, hover
    // at 0 and edit at 0 the highlight is inactive; raising edit to 1 makes it active.
    if (mHoverOnly && RoleValue(kEdit) <= 0.5f)
        return hover;
    return RoleValue(kOn) > 0.5f || hover;
}

void HighlightContainer::UpdateBackground()
{
    // Any hover value above 0 is enough here, while IsHighlightActive asks for more than 0.5.
    // Without a region the background stays transparent even during a hover.
    if (RoleValue(kHover) > 0.0f && HasRegion())
    {
        SetBackgroundColour(mHighlightedBackground);
        SetRoundedCorners(0);
    }
    else
    {
        SetBackgroundColour(juce::Colour(0x00000000u));
        SetRoundedCorners(15);
    }
    repaint();
}

void HighlightContainer::UpdateEditButton()
{
    // An existing region keeps its button in view for as long as editing is on. Without a region
    // the button appears only under the mouse, where it offers to add one.
    mEditButton.setVisible(IsHighlightActive() && RoleValue(kEdit) > 0.5f && (HasRegion() || mHovered));
    repaint();
}

void HighlightContainer::UpdateLabel()
{
    const bool lit = IsHighlightActive() && HasRegion();
    // The border is handled ahead of the label, since a container without a label returns just
    // below and must still light its border.
    if (mMethod == Method::kBorder && mWrapped != nullptr)
    {
        mWrapped->SetBorderColour(lit ? mHighlightColour : mOffBorderColour);
        mWrapped->repaint();
    }
    DeclarativeUI::SmartComponent* label = mLabelComponent.getComponent();
    if (label == nullptr)
        return;
    auto* button = dynamic_cast<Button*>(label);
    switch (mLabelMethod)
    {
    // A Button keeps its own text colour for the inactive state, so it is set there; other
    // components take the colour on their text drawable.
    case LabelMethod::kTextColour:
        if (button != nullptr)
            button->SetInactiveTextColour(lit ? mHighlightColour : mOffLabelColour);
        else
            label->GetTextDrawable().SetTextColour(lit ? mHighlightColour : mOffLabelColour);
        break;
    case LabelMethod::kToggle:
        if (button != nullptr)
            button->SetToggleState(lit);
        break;
    // Here the label's visibility carries the state, so it is shown for a lit region and hidden
    // otherwise.
    case LabelMethod::kOpenClose: label->SetVisibleFromValue(lit ? 1 : 0); break;
    }
    label->repaint();
}

void HighlightContainer::UpdateHasHighlight()
{
    // True when a region exists and is either being edited with the highlight active or touched by
    // a nonzero hover.
    const bool has =
        ((IsHighlightActive() && RoleValue(kEdit) > 0.5f) || (IsRoleBound(kHover) && RoleValue(kHover) != 0.0f)) &&
        HasRegion();
    // The signal fires only on a change, so its receivers are not called again for each parameter
    // update that leaves the result as it was.
    if (has == mHasHighlight)
        return;
    mHasHighlight = has;
    mHasHighlightChanged(has ? 1 : 0);
}

void HighlightContainer::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t index = GetParamIdxFromId(inParamId);
    // A changed tips state ends the hover, and with it the following of the desktop's mouse.
    if (index == static_cast<int32_t>(kOn) || index == static_cast<int32_t>(kHover) ||
        index == static_cast<int32_t>(kEdit))
        SetHovered(false);
    if (index == static_cast<int32_t>(kOn) || index == static_cast<int32_t>(kHover))
    {
        UpdateBackground();
        UpdateEditButton();
        UpdateLabel();
    }
    else if (index == static_cast<int32_t>(kEdit))
    {
        UpdateBackground();
        UpdateEditButton();
        // The edit parameter affects IsHighlightActive only in hover-only mode, so in the other
        // mode the label cannot have changed.
        if (mHoverOnly)
            UpdateLabel();
    }
    else if (index == static_cast<int32_t>(kRegion))
    {
        UpdateBackground();
        UpdateEditButton();
        // The region can change from elsewhere, so the button's toggle is brought in line. The
        // click handler reads that toggle to decide between adding and removing.
        mEditButton.SetToggleState(HasRegion());
        UpdateLabel();
    }
    else if (inParamId != -1)
        return;
    else
    {
        UpdateBackground();
        UpdateEditButton();
        UpdateLabel();
    }
    UpdateHasHighlight();
}

// Packs both ends as floats at offsets 0 and 4, the layout HasRegion reads. Passing -1 twice
// clears the region, and without a region parameter the call does nothing.
void HighlightContainer::SetRegion(float inStart, float inEnd)
{
    const int32_t id = GetParamIdFromIdx(static_cast<size_t>(kRegion));
    if (FindParamController(id) == nullptr)
        return;
    uint8_t bytes[8];
    Files::BoundedWriter writer(bytes, sizeof bytes);
    writer.WriteFloat(0, inStart);
    writer.WriteFloat(4, inEnd);
    SetParamData(id, {bytes, 8}, true);
}

void HighlightContainer::RemoveHighlight()
{
    SetRegion(-1.0f, -1.0f);
    repaint();
}

void HighlightContainer::ListenToDescendants(juce::Component& ioComponent)
{
    // Descendants at any depth report to this container, so the mouse entering a nested control
    // also counts as hovering the container. Components that are not SmartComponents are skipped,
    // but their children are still visited.
    for (juce::Component* child : ioComponent.getChildren())
    {
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(child))
            smart->AddListener(this);
        ListenToDescendants(*child);
    }
}

void HighlightContainer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    DeclarativeUI::SmartComponent* wrapped = GetChild(mNames.mComp, true);
    if (wrapped == nullptr)
        throw CException("HighlightContainer: can't find component '" + mNames.mComp + "'", kContainerSource,
                         __LINE__);
    mWrapped = wrapped;
    if (mMethod == Method::kKnob)
    {
        mHighlightable = dynamic_cast<Highlightable*>(wrapped);
        if (mHighlightable == nullptr)
            throw CException("HighlightContainer: comp '" + mNames.mComp + "' is not highlightable.",
                             kContainerSource, __LINE__);
        // The knob owns the region it displays, so its parameter replaces the one bound at
        // construction. The refresh must follow the swap, because what was shown until now
        // belonged to the former parameter.
        SetParamIdAtIdx(static_cast<int32_t>(kRegion), mHighlightable->GetHighlightParamId());
        UpdateViewFromModel(GetParamIdFromIdx(static_cast<size_t>(kRegion)));
    }
    else if (mMethod == Method::kBorder)
    {
        // An existing border keeps its colour, which is remembered for the unlit state. Otherwise
        // a transparent border is switched on, at least 2 thick where it had no thickness, so that
        // lighting it up only needs a new colour.
        if (wrapped->GetBorderOn())
            mOffBorderColour = std::as_const(*wrapped).GetBorder().GetColour();
        else
        {
            wrapped->SetBorderOn(true);
            wrapped->SetBorderStyle(1);
            if (std::as_const(*wrapped).GetBorder().GetThickness() == 0.0f)
                wrapped->GetBorder().SetThickness(2.0f);
            wrapped->SetBorderColour(kTransparentWhite);
            mOffBorderColour = kTransparentWhite;
        }
    }
    PlaceEditButton();
    ListenToDescendants(*this);
}

void HighlightContainer::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // The label is looked up among all components, so it has to wait until the whole interface is
    // loaded. If it is not found, the pointer is null and UpdateLabel skips the label part.
    if (!mNames.mLabel.empty())
    {
        const auto at = ioShared.mComponents.find(mNames.mLabel);
        mLabelComponent = at != ioShared.mComponents.end() ? at->second : nullptr;
    }
    // The unlit colour has to be read before UpdateLabel runs, or the highlight colour could be
    // taken for the original one.
    if (DeclarativeUI::SmartComponent* label = mLabelComponent.getComponent())
    {
        if (auto* button = dynamic_cast<Button*>(label))
            mOffLabelColour = button->GetInactiveTextColour();
        else
            mOffLabelColour = std::as_const(*label).GetTextDrawable().GetTextColour();
    }
    UpdateLabel();
}

void HighlightContainer::SetHovered(bool inHovered)
{
    if (inHovered == mHovered)
        return;
    mHovered = inHovered;
    // While hovered the container follows the mouse everywhere, to see it leave.
    if (mHovered && !mListening)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mListening = true;
    }
    else if (!mHovered && mListening)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mListening = false;
    }
    UpdateEditButton();
}

bool HighlightContainer::IsInside(juce::Point<int> inPosition, int inInset) const
{
    // The inset narrows every side: at width 100, an inset of 1 accepts x from 1 to 98, and an
    // inset of 0 accepts 0 to 99.
    return inPosition.x >= inInset && inPosition.x < getWidth() - inInset && inPosition.y >= inInset &&
           inPosition.y < getHeight() - inInset;
}

void HighlightContainer::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    // The container listens to all its SmartComponent descendants, so clicks on the wrapped
    // control arrive here too and must be ignored.
    if (&inComponent != &mEditButton)
        return;
    if (mEditButton.GetToggleState())
    {
        // A knob chooses its own default region, while the other methods start with the full range
        // from 0 to 1.
        if (mMethod == Method::kKnob && mHighlightable != nullptr)
            mHighlightable->AddDefaultHighlight();
        else
            SetRegion(0.0f, 1.0f);
    }
    else
        SetRegion(-1.0f, -1.0f);
    repaint();
}

void HighlightContainer::OnMouseEnter(DeclarativeUI::SmartComponent&, const juce::MouseEvent&)
{
    SetHovered(true);
}

void HighlightContainer::OnMouseExit(DeclarativeUI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    const juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // Another container directly under the mouse takes the hover, even where the two overlap and
    // the position would still be inside this one.
    if (const auto* other = dynamic_cast<const HighlightContainer*>(under); other != nullptr && other != this)
    {
        SetHovered(false);
        return;
    }
    // Leaving a child often means moving onto the container or a sibling, so the position decides.
    // The inset of 1 treats the outermost pixel as already outside.
    SetHovered(IsInside(inEvent.getEventRelativeTo(this).getPosition(), 1));
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& inEvent)
{
    // While hovered, the desktop also delivers events from other components. Only the container's
    // own may reach the base class, which would otherwise react to a mouse that is elsewhere.
    if (inEvent.eventComponent == this)
        SmartComponent::mouseEnter(inEvent);
    const juce::Point<int> position = inEvent.getEventRelativeTo(this).getPosition();
    // The first enter starts the hover wherever it comes from. Once hovered, an enter event
    // outside the bounds ends it, which is how leaving for a distant component is noticed.
    SetHovered(!(mHovered && !IsInside(position, 0)));
}

void HighlightContainer::mouseExit(const juce::MouseEvent& inEvent)
{
    if (inEvent.eventComponent == this)
        SmartComponent::mouseExit(inEvent);
    // A hovered container holds on up to its very edge, while one that is not hovered needs the
    // position a pixel further in.
    SetHovered(IsInside(inEvent.getEventRelativeTo(this).getPosition(), mHovered ? 0 : 1));
}
} // namespace Talvesk::JuceTalveskLib
