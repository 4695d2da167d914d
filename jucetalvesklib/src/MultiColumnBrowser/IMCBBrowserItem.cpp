/*
 * Builds and runs the rows of a browser column. A template row reads its attributes and finds its
 * hidden icon children; rows made from it copy that look, are placed by index and get icon clones
 * of their own. A row therefore needs its column and index set before it is laid out, and its icon
 * templates copied before its icons are created. Mouse events go to the column's browser as a
 * column and item pair, and the browser answers by setting the row's look through ApplyItemState.
 * The delete icon is a child with its own mouse events, so the row listens to it to keep hover and
 * visibility in step.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowserItem.h"

#include <cmath>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace UI = DeclarativeUI;

IMCBBrowserItem::IMCBBrowserItem(const std::string& inName, UI::SShared* inShared,
                                 std::string inItemName)
    : Button(inName, true), ISmartComponentListener(inName + "_ItemListener"),
      mItemName(std::move(inItemName)), mShared(inShared)
{
}

IMCBBrowserItem::~IMCBBrowserItem()
{
    // The icon holds a pointer to this row as listener, so it is withdrawn here, while the row's
    // listener part still exists.
    if (mDeleteIcon != nullptr)
        mDeleteIcon->RemoveListener(this);
}

bool IMCBBrowserItem::FactoryItemsRemovable()
{
    return IPresetManager::ReadAuthoringModeFiles().mSoundDesignMode;
}

// Items that are not factory items pass without the authoring mode being read; factory items
// depend on it at each call.
bool IMCBBrowserItem::DeleteIconAllowed() const
{
    return !mFactory || FactoryItemsRemovable();
}

// The toggle state and mSelected are kept apart: a pre-selected or just clicked row has its toggle
// on without mSelected being set, so the toggle alone does not tell whether a row is selected.
void IMCBBrowserItem::SetSelected(bool inSelected)
{
    SetToggleState(inSelected);
    mSelected = inSelected;
}

void IMCBBrowserItem::ReadItemAttributes(const rapidxml::xml_node<char>& inNode)
{
    const auto* style = mShared->GetStyleNode(&inNode);
    mListNames = mShared->GetStringListAttribute("list-names", &inNode, style, ";");
    // A missing list is only logged; the other attributes are still read and the row stays usable
    // with no list names.
    if (mListNames.empty())
        TLOG("GUI", eLogDebug,
             "Mandatory attribute list-names not found or is empty for component : "
                 << getName().toStdString());
    // The record is kept besides being applied, because rows made from this one copy it and
    // ApplyItemState takes the active colours from it.
    mToggleRecord = GetToggleAttribute(inNode, *mShared);
    SetToggleAttributes(mToggleRecord);
    // Any one of the three colours turns the pre-selected look on. A colour whose attribute is
    // absent stays kUnset, which PutOnStateColours skips, so giving only a text colour leaves the
    // background alone.
    const auto colour = [&](const char* inName, juce::Colour& outColour)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, style))
        {
            outColour = AColour::GetColourFromAttribute(attribute, *mShared);
            mHasPreSelectedColour = true;
        }
    };
    colour("text-color-pre-selected", mTextPreSelected);
    colour("bg-color-pre-selected", mBackgroundPreSelected);
    colour("border-color-pre-selected", mBorderPreSelected);
    // The element name "icon-button" is enough to make an icon; other elements need a true is-icon
    // attribute.
    const auto* isIcon = XMLUtils::FindAttribute("is-icon", &inNode, style);
    if (std::string_view(inNode.name()) == "icon-button" ||
        (isIcon != nullptr && xml_tools::GetBoolAttribute(isIcon, getName().toStdString())))
        SetIconAttributes(GetIconAttribute(inNode, *mShared));
    const auto* isSwitch = XMLUtils::FindAttribute("switch", &inNode, style);
    if (isSwitch != nullptr && xml_tools::GetBoolAttribute(isSwitch, getName().toStdString()))
    {
        SwitchAttributes attributes;
        GetSwitchAttributes(inNode, *mShared, attributes);
        SetSwitchAttributes(attributes);
    }
}

void IMCBBrowserItem::UpdateAfterChildrenLoading()
{
    // The icon templates are found by name: a template called "row" looks for "row_SubMenuIcon"
    // and "row_DeleteIcon". A pointer that is already set is not looked up again.
    const std::string name = getName().toStdString();
    if (mSubMenuIconTemplate == nullptr)
        mSubMenuIconTemplate = GetChild(name + "_SubMenuIcon", true);
    if (mDeleteIconTemplate == nullptr)
        mDeleteIconTemplate = GetChild(name + "_DeleteIcon", true);
    // A template's icon children are looks to copy, not parts of the template's own face.
    for (UI::SmartComponent* icon : {mSubMenuIconTemplate, mDeleteIconTemplate})
        if (icon != nullptr)
            icon->setVisible(false);
    Button::UpdateAfterChildrenLoading();
}

// Index, column, selection and the row's own icons are left out, as they belong to one row. The
// icon templates are shared by pointer, so they must outlive the copy's use of them.
void IMCBBrowserItem::CopyItemFieldsFrom(const IMCBBrowserItem& inOther)
{
    mToggleRecord = inOther.mToggleRecord;
    mHasPreSelectedColour = inOther.mHasPreSelectedColour;
    mTextPreSelected = inOther.mTextPreSelected;
    mBackgroundPreSelected = inOther.mBackgroundPreSelected;
    mBorderPreSelected = inOther.mBorderPreSelected;
    mSubMenuIconTemplate = inOther.mSubMenuIconTemplate;
    mDeleteIconTemplate = inOther.mDeleteIconTemplate;
}

// Places a row by index. With height 20, vertical spacing 2 and one item per row, index 3 gets y =
// 60 + 6 = 66. The template's own y is not used, and spacing is added unscaled. An item without an
// index is placed like index 0.
juce::Rectangle<int> IMCBBrowserItem::LaidOutBounds(juce::Rectangle<int> inTemplateBounds,
                                                    float inScale, uint64_t inIndex,
                                                    uint64_t inItemsPerRow,
                                                    std::pair<int32_t, int32_t> inSpacing)
{
    const uint64_t index = inIndex == kNoIndex ? 0 : inIndex;
    const float w = std::floor(static_cast<float>(inTemplateBounds.getWidth()) * inScale);
    const float h = std::floor(static_cast<float>(inTemplateBounds.getHeight()) * inScale);
    float x = static_cast<float>(inTemplateBounds.getX()) * inScale;
    const auto i = static_cast<float>(index);
    float y = h * i;
    if (index != 0)
        y += i * static_cast<float>(inSpacing.second);
    // In a grid the column is the remainder, and taking its share of heights off y before dividing
    // gives the row. For index 5, three per row, size 100 by 20, template x 4, spacing 2 across
    // and 0 down: c = 2, x = 4 + 102 * 2 = 208, y = (100 - 40) / 3 = 20.
    if (inItemsPerRow > 1)
    {
        const auto c = static_cast<float>(index % inItemsPerRow);
        x += (static_cast<float>(inSpacing.first) + w) * c;
        y = (y - c * h) / static_cast<float>(inItemsPerRow);
    }
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

// Uses this row's scale, index and column, not the template's, so those must be set first; without
// a column one item per row is assumed.
void IMCBBrowserItem::LayOutFromTemplate(const IMCBBrowserItem& inTemplate,
                                         std::pair<int32_t, int32_t> inSpacing)
{
    const float scale = GetScaleFactor();
    const uint64_t perRow = mColumn != nullptr ? mColumn->GetItemsPerRow() : 1;
    setBounds(LaidOutBounds(inTemplate.getBounds(), scale, mItemIndex, perRow, inSpacing));
    const auto scaled = [scale](juce::Rectangle<int> inBounds)
    {
        return juce::Rectangle<int>(static_cast<int>(static_cast<float>(inBounds.getX()) * scale),
                                    static_cast<int>(static_cast<float>(inBounds.getY()) * scale),
                                    static_cast<int>(std::floor(inBounds.getWidth() * scale)),
                                    static_cast<int>(std::floor(inBounds.getHeight() * scale)));
    };
    // Icons exist only after CreateIcons, which clones them with unscaled bounds. Laying out again
    // after that call is what brings them to the row's scale.
    if (mSubMenuIcon != nullptr && mSubMenuIconTemplate != nullptr)
        mSubMenuIcon->setBounds(scaled(mSubMenuIconTemplate->getBounds()));
    if (mDeleteIcon != nullptr && mDeleteIconTemplate != nullptr)
        mDeleteIcon->setBounds(scaled(mDeleteIconTemplate->getBounds()));
}

// inIndex only forms the name; the position comes from mItemIndex, so SetItemIndex has to be
// called before this.
void IMCBBrowserItem::CopyFromTemplate(const IMCBBrowserItem& inTemplate, uint64_t inIndex,
                                       std::pair<int32_t, int32_t> inSpacing)
{
    LayOutFromTemplate(inTemplate, inSpacing);
    const std::string name = inTemplate.getName().toStdString();
    setName(inIndex == kNoIndex ? name : name + "_" + std::to_string(inIndex));
    CopyTemplateLook(inTemplate);
}

// The pre-selected colours are not taken here, since ApplyItemState reads them from the template
// it is given.
void IMCBBrowserItem::CopyTemplateLook(const IMCBBrowserItem& inTemplate)
{
    mToggleRecord = inTemplate.mToggleRecord;
    CopyAttributesFrom(inTemplate);
    SetToggleAttributes(mToggleRecord);
    ApplyToggleTextColours(GetToggleState());
    if (inTemplate.GetIcon().mHasIcon)
    {
        SetIconAttributes(inTemplate.GetIcon());
        UpdateIconLayout();
    }
    // The qualified call skips this class's override, which would search for icon templates under
    // the copy's name; the template's pointers are taken over instead.
    Button::UpdateAfterChildrenLoading();
    mSubMenuIconTemplate = inTemplate.mSubMenuIconTemplate;
    mDeleteIconTemplate = inTemplate.mDeleteIconTemplate;
}

UI::SmartComponent* IMCBBrowserItem::CloneIcon(const std::string& inSuffix,
                                               UI::SmartComponent& inIconTemplate)
{
    // The name is built from the row's current name, for example "row_3_DeleteIcon", so the row
    // must be named first. Until release, the unique_ptr frees the icon if a step throws.
    auto icon = std::make_unique<UI::SmartComponent>(getName().toStdString() + inSuffix);
    icon->setBounds(inIconTemplate.getBounds());
    icon->SetParentDrawable(GetParentDrawable());
    icon->CopyAttributesFrom(inIconTemplate);
    UI::SmartComponent* raw = icon.release();
    addAndMakeVisible(raw);
    AddChild(raw);
    return raw;
}

// Works from the icon templates already copied into this row, not from the argument. SetFactory
// must come first, as DeleteIconAllowed depends on it. Both icons start hidden because CloneIcon
// makes them visible.
void IMCBBrowserItem::CreateIcons(const IMCBBrowserItem&, bool inIsLeaf, bool inDeletable)
{
    if (mSubMenuIconTemplate != nullptr && !inIsLeaf)
    {
        mSubMenuIcon = CloneIcon("_SubMenuIcon", *mSubMenuIconTemplate);
        mSubMenuIcon->setVisible(false);
    }
    if (mDeleteIconTemplate != nullptr && inDeletable && DeleteIconAllowed())
    {
        mDeleteIcon = CloneIcon("_DeleteIcon", *mDeleteIconTemplate);
        mDeleteIcon->AddListener(this);
        mDeleteIcon->setVisible(false);
    }
}

void IMCBBrowserItem::SetOnStateBackground(juce::Colour inColour)
{
    mToggleRecord.mBackgroundActive = inColour;
    SetToggleColour(inColour);
}

void IMCBBrowserItem::PutOnStateColours(juce::Colour inText, juce::Colour inBackground)
{
    if (inBackground != juce::Colour(kUnset))
        SetToggleColour(inBackground);
    // Only the active text colour changes; the inactive and hover colours are handed back as they
    // were.
    if (inText != juce::Colour(kUnset))
        SetToggleTextColours(GetInactiveTextColour(), inText, mToggleRecord.mTextHover);
    ApplyToggleTextColours(GetToggleState());
    repaint();
}

void IMCBBrowserItem::ApplyItemState(const IMCBBrowserItem& inTemplate, int32_t inState)
{
    // Hiding the marker first means that the normal state, and a pre-selection without colours of
    // its own, end without it.
    if (mSubMenuIcon != nullptr)
        mSubMenuIcon->setVisible(false);
    switch (inState)
    {
    case kNormal:
        SetSelected(false);
        break;
    case kPreSelected:
        if (!inTemplate.mHasPreSelectedColour)
            break;
        // Pre-selection borrows the toggle's on state with other colours. It uses SetToggleState
        // rather than SetSelected, so mSelected keeps its value.
        PutOnStateColours(inTemplate.mTextPreSelected, inTemplate.mBackgroundPreSelected);
        if (mSubMenuIcon != nullptr)
            mSubMenuIcon->setVisible(true);
        SetToggleState(true);
        break;
    case kSelected:
    case kSelectedAndPreSelected:
        // The active colours are put back from the template because an earlier pre-selection may
        // have replaced them in this row.
        PutOnStateColours(inTemplate.mToggleRecord.mTextActive,
                          inTemplate.mToggleRecord.mBackgroundActive);
        if (mSubMenuIcon != nullptr)
            mSubMenuIcon->setVisible(inState == kSelectedAndPreSelected);
        SetSelected(true);
        break;
    default:
        break;
    }
}

void IMCBBrowserItem::mouseEnter(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("MCBBrowserItem mouseEnter",
                     [&]
                     {
                         // Permission is asked again here, since the authoring mode can differ
                         // from when the icon was created.
                         if (mDeleteIcon != nullptr && DeleteIconAllowed())
                             mDeleteIcon->setVisible(true);
                         if (mColumn != nullptr)
                             mColumn->mouseEnter(inEvent.getEventRelativeTo(mColumn));
                         Button::mouseEnter(inEvent);
                     });
}

void IMCBBrowserItem::mouseExit(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("MCBBrowserItem mouseExit",
                     [&]
                     {
                         // JUCE also sends an exit when the pointer moves onto a child. A position
                         // inside the icon's bounds, which are in this row's coordinates, means
                         // the pointer is still over the row, so the icon must stay visible.
                         if (mDeleteIcon != nullptr &&
                             mDeleteIcon->getBounds().contains(inEvent.getPosition()))
                             return;
                         if (mDeleteIcon != nullptr)
                             mDeleteIcon->setVisible(false);
                         Button::mouseExit(inEvent);
                     });
}

void IMCBBrowserItem::mouseDown(const juce::MouseEvent& inEvent)
{
    mPressPosition = inEvent.getScreenPosition();
    // The second press of a double click is kept from Button; mouseDoubleClick handles that
    // gesture.
    if (inEvent.getNumberOfClicks() < 2)
        Widgets::GuardUi("MCBBrowserItem mouseDown", [&] { Button::mouseDown(inEvent); });
}

void IMCBBrowserItem::mouseUp(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("MCBBrowserItem mouseUp",
                     [&]
                     {
                         // Button's own handling is passed over and the toggle is set on below, so
                         // clicking a row that is already on does not turn it off.
                         SmartComponent::mouseUp(inEvent);
                         if (inEvent.getNumberOfClicks() > 1)
                             return;
                         SetToggleState(true);
                         if (mColumn != nullptr && mColumn->GetBrowser() != nullptr)
                             mColumn->GetBrowser()->OnItemClicked(mColumn->GetColumnIndex(),
                                                                  mItemIndex);
                     });
}

void IMCBBrowserItem::mouseDoubleClick(const juce::MouseEvent&)
{
    Widgets::GuardUi("MCBBrowserItem mouseDoubleClick",
                     [&]
                     {
                         if (mColumn != nullptr && mColumn->GetBrowser() != nullptr)
                             mColumn->GetBrowser()->OnItemDoubleClicked(true);
                     });
}

void IMCBBrowserItem::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                              const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("MCBBrowserItem delete click",
                     [&]
                     {
                         // A press that turned into a drag does not count as a request to delete.
                         if (&inComponent != mDeleteIcon || inEvent.mouseWasDraggedSinceMouseDown())
                             return;
                         if (mColumn == nullptr || mColumn->GetBrowser() == nullptr)
                             return;
                         IMCBBrowser& browser = *mColumn->GetBrowser();
                         browser.RemoveItem(
                             browser.GetNodeAt(mColumn->GetColumnIndex(), mItemIndex));
                     });
}

void IMCBBrowserItem::OnMouseEnter(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (&inComponent == mDeleteIcon)
    {
        // Entering the icon makes JUCE send the row an exit, so the hovered look is set again
        // here.
        SetPressedOrHovered(true);
        repaint();
    }
}

void IMCBBrowserItem::OnMouseExit(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (&inComponent != mDeleteIcon)
        return;
    SetPressedOrHovered(false);
    repaint();
    // The exit is passed on in row coordinates so that mouseExit can hide the icon. If the pointer
    // only moved back onto the row, JUCE's following mouseEnter shows it again.
    mouseExit(inEvent.getEventRelativeTo(this));
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
