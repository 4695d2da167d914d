/*
 * Implements the rows and the scrolling lists behind both generations of the sample browser. A
 * list owns its entries and listens to them: SetPath rebuilds them for a folder, a click ends in
 * OnItemChosen, and SelectItem recolours the rows. An entry shows a hover-only remove button whose
 * click travels to its container, which asks through the message popup and calls RemoveItem on
 * "Ok". Colours and fonts sit in one EntryStyle per list, first filled from the list's own
 * drawable once its children are loaded. InitAfterAllGUILoaded has to run before removal or
 * scrolling can work, as it finds the popup and the zoomable parent.
 */
#include "jucetalvesklib/src/widgets/samples/SampleBrowserLists.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace fs = std::filesystem;
using DeclarativeUI::SmartComponent;

// Entry names are paths that may use either separator. Turning "Drums\Kick.wav" into
// "Drums/Kick.wav" lets names be compared as text and be split by std::filesystem on platforms
// where a backslash is an ordinary character.
std::string WithForwardSlashes(std::string inPath)
{
    std::replace(inPath.begin(), inPath.end(), '\\', '/');
    return inPath;
}

// Shows the last piece of the path: "Drums\Kick.wav" gives "Kick.wav" with the extension and
// "Kick" without it.
std::string EntryDisplayText(const std::string& inPath, bool inShowExtension)
{
    const fs::path path = fs::u8path(WithForwardSlashes(inPath));
    const fs::path shown = inShowExtension ? path.filename() : path.stem();
    // The copy by iterators works whether u8string() yields char or, from C++20 on, char8_t
    // elements.
    const auto text = shown.u8string();
    return std::string(text.begin(), text.end());
}

// Replaces the alpha held in inColour instead of scaling it. The juce::uint8 parameter picks the 0
// to 255 overload of withAlpha, not the 0.0 to 1.0 one, so 26 means about 10% and 179 about 70%
// opacity.
juce::Colour WithAlphaByte(juce::uint32 inColour, juce::uint8 inAlpha)
{
    return juce::Colour(inColour).withAlpha(inAlpha);
}

namespace
{
// Needs the default look and feel to be a BaseLookAndFeel; with another one the glyphs fall back
// to a plain 15 point font.
juce::Font IconFont()
{
    if (auto* look = dynamic_cast<BaseLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()))
        return look->GetIconFont();
    return juce::Font(15.0f);
}

bool AuthoringModeOn()
{
    return IPresetManager::ReadAuthoringModeFiles().mSoundDesignMode;
}

// A glyph child of an entry: the icon font, no mouse.
std::unique_ptr<SmartComponent> MakeGlyph(SmartComponent& ioEntry, const std::string& inSuffix,
                                          const std::string& inText)
{
    auto glyph = std::make_unique<SmartComponent>(ioEntry.getName().toStdString() + inSuffix);
    glyph->SetFont(IconFont(), false);
    glyph->SetText(inText);
    // Clicks and hovering fall through to the entry, so a glyph does not block selecting the row
    // it sits on.
    glyph->setInterceptsMouseClicks(false, false);
    // JUCE does not take ownership of a child here: the returned pointer has to be kept by the
    // entry for as long as the glyph is shown.
    ioEntry.addAndMakeVisible(*glyph);
    return glyph;
}

// The listener is registered by raw address, so the entry must remove itself from the button
// before it goes away; the entry destructors do so.
std::unique_ptr<Button> MakeRemoveButton(SmartComponent& ioEntry, DeclarativeUI::ISmartComponentListener& ioListener)
{
    auto button = std::make_unique<Button>(ioEntry.getName().toStdString() + "_Remove", false);
    button->SetFont(IconFont(), false);
    button->SetText(SampleGlyphs::kRemove);
    button->AddListener(&ioListener);
    // Added without being made visible: the button appears when Hover(true) shows it.
    ioEntry.addChildComponent(*button);
    return button;
}

// Accepts null, as an entry without a remove button has nothing to colour. The given alpha applies
// to the first toggle colour; the other two use the text colour unchanged.
void ColourRemoveButton(Button* ioButton, juce::uint32 inText, juce::uint8 inInactiveAlpha)
{
    if (ioButton == nullptr)
        return;
    ioButton->SetToggleTextColours(WithAlphaByte(inText, inInactiveAlpha), juce::Colour(inText), juce::Colour(inText));
    // Applies the new colours to the state the button is in now, without waiting for its next
    // toggle.
    ioButton->ApplyToggleTextColours(ioButton->GetToggleState());
}

// Glyphs are squares as tall as the row, with the font sized from that side: a side of 20 and a
// scale of 0.6 give a size of 12. A null glyph is skipped, so callers need not know which icons an
// entry has.
void PlaceGlyph(SmartComponent* ioGlyph, int32_t inX, int32_t inSide, float inFontScale)
{
    if (ioGlyph == nullptr)
        return;
    ioGlyph->setBounds(inX, 0, inSide, inSide);
    ioGlyph->GetTextDrawable().SetFontSize(inFontScale * static_cast<float>(inSide));
}

void SetGlyphColour(SmartComponent* ioGlyph, juce::uint32 inColour)
{
    if (ioGlyph != nullptr)
        ioGlyph->GetTextDrawable().SetTextColour(juce::Colour(inColour));
}

// The parts of the style that the list's own drawable gives.
void ReadDrawableStyle(SmartComponent& inList, EntryStyle& ioStyle, bool inWithColours, bool inWithFill)
{
    const TextDrawable& text = inList.GetTextDrawable();
    // Colours are read on request alone, so a relayout can refresh the measures without replacing
    // the colours already held in the style.
    if (inWithColours)
    {
        ioStyle.mJustification = text.GetJustification();
        ioStyle.mTextColour = text.GetTextColour().getARGB();
        ioStyle.mBorderColour = std::as_const(inList).GetBorder().GetColour().getARGB();
        if (inWithFill)
            ioStyle.mFillColour = std::as_const(inList).GetBackground().GetColour().getARGB();
    }
    ioStyle.mFont = text.GetFont();
    ioStyle.mTextInset = static_cast<int32_t>(text.GetBounds().getX());
    const float thickness = std::as_const(inList).GetBorder().GetThickness();
    // A border that is on with a positive thickness is kept at 0.1 or more: 0.05 becomes 0.1 and 2
    // stays 2. A border that is off, or has no thickness, is stored as 0, which ApplyCommonStyle
    // takes as "leave the entry's border alone".
    ioStyle.mBorderThickness = inList.GetBorderOn() && thickness > 0.0f ? std::max(thickness, 0.1f) : 0.0f;
    ioStyle.mRoundedCornersSize = inList.GetCornerSize();
}

// The styling that both kinds of entry share. The row background is held by the entry itself and
// returned through outBackground, since FillBackground paints it separately from the component's
// own background.
void ApplyCommonStyle(SmartComponent& ioEntry, const EntryStyle& inStyle, std::optional<juce::Colour>& outBackground)
{
    ioEntry.GetTextDrawable().SetTextColour(juce::Colour(inStyle.mTextColour));
    ioEntry.SetFont(inStyle.mFont, false);
    ioEntry.GetTextDrawable().SetJustification(inStyle.mJustification);
    // kEntryColourNotSet is a marker and not a colour to paint: it empties the optional, and
    // FillBackground then draws nothing.
    if (inStyle.mBackgroundColour == kEntryColourNotSet)
        outBackground.reset();
    else
        outBackground = juce::Colour(inStyle.mBackgroundColour);
    // Border and corners are set for positive values and otherwise left untouched, so applying a
    // style with 0 does not switch off a border set earlier.
    if (inStyle.mBorderThickness > 0.0f)
    {
        ioEntry.GetBorder().SetThickness(inStyle.mBorderThickness);
        ioEntry.SetBorderOn(true);
    }
    if (inStyle.mRoundedCornersSize > 0.0f)
    {
        ioEntry.SetRoundedCorners(15);
        ioEntry.SetCornerSize(inStyle.mRoundedCornersSize);
    }
}

void SetTextBounds(SmartComponent& ioEntry, int32_t inX, int32_t inWidth)
{
    ioEntry.GetTextDrawable().SetBounds(
        juce::Rectangle<float>(static_cast<float>(inX), 0.0f, static_cast<float>(inWidth),
                               static_cast<float>(ioEntry.getHeight())));
}

// Called before SmartComponent::Draw so that the fill lies beneath the text and not over it.
void FillBackground(juce::Graphics& ioGraphics, const SmartComponent& inEntry,
                    const std::optional<juce::Colour>& inBackground)
{
    if (!inBackground.has_value())
        return;
    ioGraphics.setColour(*inBackground);
    ioGraphics.fillRect(inEntry.getLocalBounds());
}

// The nearest SmartComponent ancestor must itself be the zoomable one; one further up is not
// looked for. A list without such a parent also ends in the exception, because the cast of a null
// pointer gives null.
ZoomableComponent* FindRequiredZoomable(SmartComponent& inList)
{
    auto* parent = inList.findParentComponentOfClass<SmartComponent>();
    auto* zoomable = dynamic_cast<ZoomableComponent*>(parent);
    if (zoomable == nullptr)
        throw std::runtime_error("Parent of SampleBrowserList \"" + inList.getName().toStdString() +
                                 "\" should be a zoomablecomponent");
    return zoomable;
}

IMessagePopup* FindRequiredPopup(DeclarativeUI::SShared& ioShared)
{
    // Whatever standard exception the lookup throws is replaced by one message that names the
    // missing component.
    try
    {
        return &ioShared.GetRequiredComponentAs<IMessagePopup>("MessagePopup");
    }
    catch (const std::exception&)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
}

// Kind 1 with the text, "Ok" running inRemove, "Cancel" doing nothing.
void AskRemoval(IMessagePopup* ioPopup, const std::string& inText, std::function<void()> inRemove)
{
    // Without a popup the question cannot be asked, and nothing is removed.
    if (ioPopup == nullptr)
        return;
    ioPopup->SetType(IMessagePopup::kDelete);
    ioPopup->SetMessageTextVisible(!inText.empty());
    ioPopup->SetMessageText(inText);
    ioPopup->FitToMessage(inText);
    ioPopup->SetRowText(0, "Ok");
    ioPopup->SetRowVisible(0, true);
    // The callback owns the removal action and runs it when "Ok" is chosen, possibly long after
    // this function has returned. Whatever the action refers to must therefore be captured by
    // value or guarded.
    ioPopup->SetRowCallback(
        0,
        [remove = std::move(inRemove)] {
            remove();
            return true;
        },
        true);
    // "Cancel" depends on the popup having a second row; with a single row only "Ok" is set up.
    if (ioPopup->HasRow(1))
    {
        ioPopup->SetRowText(1, "Cancel");
        ioPopup->SetRowVisible(1, true);
        ioPopup->SetRowCallback(1, [] { return true; }, true);
    }
    ioPopup->Show();
}

// Uses the error_code form of exists, so an unreadable path counts as missing instead of throwing.
bool PathExists(const std::string& inPath)
{
    std::error_code error;
    return fs::exists(fs::u8path(inPath), error) && !error;
}

juce::uint32 ColourAttribute(const char* inName, const rapidxml::xml_node<char>& inNode,
                             const rapidxml::xml_node<char>* inStyle, const DeclarativeUI::SShared& inShared,
                             juce::uint32 inCurrent)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, inStyle);
    // Without the attribute the current value stays, so defaults in the style survive a
    // description that does not mention them.
    return attribute != nullptr ? AColour::GetColourFromAttribute(attribute, inShared).getARGB() : inCurrent;
}

// An entry's remove button: a click asks the entry's container to remove it.
template <typename Entry>
void RequestRemovalOnClick(Entry& ioEntry, const SmartComponent& inClicked, const Button* inButton,
                           typename Entry::Container* inContainer)
{
    // Compares addresses, so clicks from other components are ignored. An entry that has not been
    // given a container ignores the click too.
    if (&inClicked == inButton && inContainer != nullptr)
        inContainer->RequestRemoval(ioEntry);
}

// The remove button deleted by someone else: stop listening and let go without deleting it.
template <typename Entry>
void LetGoOfDeletedButton(Entry& ioEntry, std::unique_ptr<Button>& ioButton, const SmartComponent& inDeleted)
{
    // Shared by both entry kinds. Without this step the unique_ptr would delete the button a
    // second time when the entry is destroyed.
    if (&inDeleted != ioButton.get())
        return;
    ioButton->RemoveListener(&ioEntry);
    ioEntry.removeChildComponent(ioButton.get());
    (void)ioButton.release();
}
} // namespace

// ---- newer entry ------------------------------------------------------------------------------

NewSampleBrowserItem::NewSampleBrowserItem(const std::string& inName, bool inIsFactory, bool inIsBank,
                                           const EntryStyle& inStyle, bool inIsHighlighted, bool inIsFolder,
                                           bool inExplorerMode)
    : SmartComponent(inName), ISmartComponentListener(inName), MouseEnterGroup(static_cast<SmartComponent&>(*this)),
      mIsFactory(inIsFactory), mIsHighlighted(inIsHighlighted), mIsFolder(inIsFolder)
{
    GetTextDrawable().SetEllipsize(true);
    // The component name keeps the full path, which is what selection and removal use; the
    // shortened form is for display.
    SetText(EntryDisplayText(inName, inStyle.mShowExtension));
    // In explorer mode no entry can be removed. Otherwise user entries can be, and factory entries
    // only in authoring mode, which is looked up for factory entries alone because the test stops
    // early for the others.
    if (!inExplorerMode && (!inIsFactory || AuthoringModeOn()))
        mRemoveButton = MakeRemoveButton(*this, *this);
    // The icon pointers stay null from here on; layout, colouring and text placement all accept
    // that.
    if (!inStyle.mDisplayIcon)
        return;
    if (inExplorerMode)
    {
        mExplorerIcon = MakeGlyph(*this, "_ExplorerIcon", inIsFolder ? inStyle.mFolderIcon : inStyle.mSampleIcon);
        // Created for samples as well, with empty text. Its presence is how ApplyStyle recognises
        // an explorer row.
        mFolderStateIcon = MakeGlyph(*this, "_FolderIcon", inIsFolder ? SampleGlyphs::kFolderClosed : "");
        return;
    }
    // A folder that is a bank gets the factory or user glyph, another folder gets the style's
    // folder icon, and anything else gets the sample icon.
    std::string logo = inStyle.mSampleIcon;
    if (inIsFolder)
        logo = inIsBank ? (inIsFactory ? SampleGlyphs::kFactoryBank : SampleGlyphs::kUserBank) : inStyle.mFolderIcon;
    mLogo = MakeGlyph(*this, "_Logo", logo);
}

NewSampleBrowserItem::~NewSampleBrowserItem()
{
    // The button outlives this body by a moment, being a member, so the entry stops listening
    // before the button is destroyed.
    if (mRemoveButton != nullptr)
        mRemoveButton->RemoveListener(this);
}

void NewSampleBrowserItem::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (mRemoveButton != nullptr)
    {
        // A square at the right edge: a row 200 wide and 20 high puts it at x 180. ApplyStyle
        // later reads this width to keep the text clear of it.
        mRemoveButton->setBounds(w - h, 0, h, h);
        mRemoveButton->GetTextDrawable().SetFontSize(0.6f * static_cast<float>(h));
    }
    PlaceGlyph(mLogo.get(), 0, h, 0.6f);
    // A folder's icon moves right by half the row height to leave room for the open or closed
    // glyph at x 0; a sample has no such glyph and starts at the edge.
    PlaceGlyph(mExplorerIcon.get(), mIsFolder ? h / 2 : 0, h, 0.6f);
    PlaceGlyph(mFolderStateIcon.get(), 0, h, 0.4f);
}

void NewSampleBrowserItem::Draw(juce::Graphics& ioGraphics)
{
    FillBackground(ioGraphics, *this, mBackgroundColour);
    SmartComponent::Draw(ioGraphics);
}

// The entry must have its bounds first: the text area is worked out from the entry's size and from
// the width LayoutChildren gave the remove button.
void NewSampleBrowserItem::ApplyStyle(const EntryStyle& inStyle)
{
    GetBackground().SetColour(juce::Colour(inStyle.mFillColour));
    GetTextDrawable().SetFontSize(inStyle.mFontSize * inStyle.mZoomFactor);
    ApplyCommonStyle(*this, inStyle, mBackgroundColour);
    ColourRemoveButton(mRemoveButton.get(), inStyle.mTextColour, 26);
    // The button's width is reserved even while it is hidden, so the text does not shift when the
    // mouse enters the row.
    const int32_t removeWidth = mRemoveButton != nullptr ? mRemoveButton->getWidth() : 0;
    SetGlyphColour(mLogo.get(), inStyle.mTextColour);
    SetGlyphColour(mExplorerIcon.get(), inStyle.mTextColour);
    SetGlyphColour(mFolderStateIcon.get(), inStyle.mTextColour);
    const float h = static_cast<float>(getHeight());
    float icon = 0.0f;
    // The room for the icon is a share of the row height. At a height of 20 an explorer folder
    // takes 16, another folder with an icon 18, a sample with an icon 8, and a row without icons
    // 0.
    if (mFolderStateIcon != nullptr)
        icon = mIsFolder ? 0.8f * h : 0.4f * h;
    else if (mLogo != nullptr || mExplorerIcon != nullptr)
        icon = mIsFolder ? 0.9f * h : 0.4f * h;
    const int32_t iconWidth = static_cast<int32_t>(icon);
    // Width 200, height 20, inset 4, a user bank with icon and remove button: the text starts at 4
    // + 18 = 22 and is 200 - 18 - 20 - 4 = 158 wide, ending at 180 where the button begins. In a
    // very narrow row the width stops at 0.
    SetTextBounds(*this, inStyle.mTextInset + iconWidth,
                  std::max(0, getWidth() - iconWidth - removeWidth - inStyle.mTextInset));
}

// Recolours a row when the selection changes, without touching fonts or bounds. The resting remove
// button is given more opacity here than in ApplyStyle, 179 against 26.
void NewSampleBrowserItem::SetColours(juce::uint32 inText, juce::uint32 inBorder, juce::uint32 inFill,
                                      juce::uint32 inBackground)
{
    GetTextDrawable().SetTextColour(juce::Colour(inText));
    SetGlyphColour(mLogo.get(), inText);
    SetGlyphColour(mExplorerIcon.get(), inText);
    ColourRemoveButton(mRemoveButton.get(), inText, 179);
    SetBorderColour(juce::Colour(inBorder));
    SetBackgroundColour(juce::Colour(inFill));
    if (inBackground == kEntryColourNotSet)
        mBackgroundColour.reset();
    else
        mBackgroundColour = juce::Colour(inBackground);
}

// Has no glyph to change in an entry built outside explorer mode or without icons; such an entry
// is just repainted.
void NewSampleBrowserItem::SetFolderStateGlyph(const char* inGlyph)
{
    if (mFolderStateIcon != nullptr)
        mFolderStateIcon->SetText(inGlyph);
    repaint();
}

// Enter and exit come from the mouse group and not from the entry alone.
void NewSampleBrowserItem::Hover(bool inInside)
{
    if (mRemoveButton != nullptr)
        mRemoveButton->setVisible(inInside);
    mHovered = inInside;
    repaint();
}

void NewSampleBrowserItem::OnGroupMouseEnter(const juce::MouseEvent&)
{
    Hover(true);
}

void NewSampleBrowserItem::OnGroupMouseExit(const juce::MouseEvent&)
{
    Hover(false);
}

void NewSampleBrowserItem::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    RequestRemovalOnClick(*this, inComponent, mRemoveButton.get(), mContainer);
}

void NewSampleBrowserItem::OnDeleted(SmartComponent& inComponent)
{
    LetGoOfDeletedButton(*this, mRemoveButton, inComponent);
}

// ---- newer list -------------------------------------------------------------------------------

NewSampleBrowserList::NewSampleBrowserList(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder)
    : SmartComponent(inName), ISmartComponentListener(inName)
{
    DeclarativeUI::SShared* shared = &ioBuilder.GetShared();
    // Each slot evaluates its text and writes one colour of the style through a member pointer.
    // Rows already on screen keep their colours until they are next recoloured. The slots hold the
    // address of the builder's shared data, which must stay alive as long as they can be called.
    const auto colourSlot = [this, shared](const char* inSlot, juce::uint32 EntryStyle::*inMember) {
        RegisterSlot<void(const std::string&)>(inSlot, [this, shared, inMember](const std::string& inText) {
            mStyle.*inMember = AColour::EvaluateColour(inText, *shared).getARGB();
        });
    };
    colourSlot("SetTextColorSelected", &EntryStyle::mSelectedTextColour);
    colourSlot("SetBorderColorSelected", &EntryStyle::mSelectedBorderColour);
    colourSlot("SetBgColorSelected", &EntryStyle::mSelectedFillColour);
}

NewSampleBrowserList::~NewSampleBrowserList()
{
    // Entries are detached from the list before they are freed, so none can call back into a list
    // that is being torn down.
    for (auto& entry : mItems)
    {
        entry->RemoveListener(this);
        removeChildComponent(entry.get());
    }
    mItems.clear();
}

void NewSampleBrowserList::ReadListAttributes(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder)
{
    DeclarativeUI::SShared& shared = ioBuilder.GetShared();
    const Node* style = shared.GetStyleNode(&inNode);
    const ExpressionVariables constants(shared.mDoubleConstants);
    mStyle.mSelectedTextColour = ColourAttribute("text-color-selected", inNode, style, shared, mStyle.mSelectedTextColour);
    mStyle.mSelectedBorderColour =
        ColourAttribute("border-color-selected", inNode, style, shared, mStyle.mSelectedBorderColour);
    mStyle.mSelectedFillColour = ColourAttribute("bg-color-selected", inNode, style, shared, mStyle.mSelectedFillColour);
    const float largest = std::numeric_limits<float>::max();
    mStyle.mItemHeight =
        XMLUtils::GetFloatAttributeWithVariables("item-height", &inNode, style, mStyle.mItemHeight, constants, largest);
    mStyle.mItemPaddingX = XMLUtils::GetFloatAttributeWithVariables("item-padding-x", &inNode, style,
                                                                    mStyle.mItemPaddingX, constants, largest);
    mStyle.mItemPaddingY = XMLUtils::GetFloatAttributeWithVariables("item-padding-y", &inNode, style,
                                                                    mStyle.mItemPaddingY, constants, largest);
    mStyle.mDisplayIcon =
        XMLUtils::GetIntAttribute("display-icon", &inNode, style, mStyle.mDisplayIcon ? 1 : 0, INT32_MAX) != 0;
    // Unlike the values above, the font size falls back to a fixed 14 and not to the value already
    // in the style.
    mStyle.mFontSize = XMLUtils::GetFloatAttributeWithVariables("fontsize", &inNode, style, 14.0f, constants, largest);
    if (const auto* icon = XMLUtils::FindAttribute("sample-icon", &inNode, style))
        mStyle.mSampleIcon = shared.ResolveConstants(std::string_view(icon->value(), icon->value_size()));
    if (const auto* icon = XMLUtils::FindAttribute("folder-icon", &inNode, style))
        mStyle.mFolderIcon = shared.ResolveConstants(std::string_view(icon->value(), icon->value_size()));
}

// One pass both highlights the match and returns the other rows to the normal colours, so the
// former selection needs no separate reset. An unknown name leaves nothing selected, with index
// -1. If several entries carry the same name they are all highlighted and the last one gives the
// index.
void NewSampleBrowserList::SelectItem(const std::string& inName, bool)
{
    if (inName.empty())
    {
        ClearSelection();
        return;
    }
    mSelectedName.clear();
    mSelectedIndex = -1;
    const std::string wanted = WithForwardSlashes(inName);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        NewSampleBrowserItem& entry = *mItems[i];
        if (WithForwardSlashes(entry.getName().toStdString()) == wanted)
        {
            // The selected fill is passed twice, for the component's background and for the row
            // background, which is otherwise usually unset.
            entry.SetColours(mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour, mStyle.mSelectedFillColour,
                             mStyle.mSelectedFillColour);
            // Stores the entry's own spelling of the name, so that the comparison in the click
            // handler matches it exactly.
            mSelectedName = entry.getName().toStdString();
            mSelectedIndex = static_cast<int64_t>(i);
        }
        else
            entry.SetColours(mStyle.mTextColour, mStyle.mBorderColour, mStyle.mFillColour, mStyle.mBackgroundColour);
    }
    for (auto& entry : mItems)
        entry->RepaintPaintingBounds();
}

int64_t NewSampleBrowserList::GetSelectedIndex(bool) const
{
    return mSelectedIndex;
}

// Changes the index alone: no row is recoloured and mSelectedName stays as it was.
void NewSampleBrowserList::SetSelectedIndex(int64_t inIndex, bool)
{
    mSelectedIndex = inIndex;
}

// The path is stored before the folder is checked, so a missing folder empties the list and is
// remembered. Asking for the same path again does nothing unless inForce is set, even if the
// folder has appeared since.
void NewSampleBrowserList::SetPath(const std::string& inPath, bool inForce, bool inIsFactory, bool inWithDefaultEntry)
{
    if (inPath == mPath && !inForce)
        return;
    mPath = inPath;
    // OnItemRemoved runs for the whole list first, while all entries still exist and are attached;
    // only then are they detached and freed.
    for (auto& entry : mItems)
        OnItemRemoved(*entry);
    for (auto& entry : mItems)
    {
        entry->RemoveListener(this);
        removeChildComponent(entry.get());
    }
    mItems.clear();
    if (!PathExists(inPath))
        return;
    FillItems(inIsFactory, inWithDefaultEntry);
    ResizeToItems();
}

void NewSampleBrowserList::ResizeToItems()
{
    // setBounds makes JUCE lay the component out again. The flag makes LayoutChildren return at
    // once, so the entries are not laid out a second time in the middle of this call.
    mSelfResizing = true;
    const int32_t height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    mSelfResizing = false;
}

void NewSampleBrowserList::ClearSelection()
{
    // The index is checked against the current size because entries may have been removed since it
    // was set.
    if (mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mItems.size())
        mItems[static_cast<size_t>(mSelectedIndex)]->SetColours(mStyle.mTextColour, mStyle.mBorderColour,
                                                                 mStyle.mFillColour, mStyle.mBackgroundColour);
    mSelectedIndex = -1;
    mSelectedName.clear();
    repaint();
}

// Steps through the entries with wrap-around. With 5 entries, a step of 1 from index 4 gives 0,
// and a step of -3 from index 1 gives (-2 + 5) % 5 = 3. An empty list is left alone.
void NewSampleBrowserList::MoveSelection(int64_t inStep, bool inCommit, bool inPrimary)
{
    const auto count = static_cast<int64_t>(mItems.size());
    if (count == 0)
        return;
    const int64_t current = GetSelectedIndex(inPrimary);
    int64_t index = 0;
    // With nothing selected, a step of 1 lands on the first entry and a step of 3 on index 2; a
    // step of 0 or less also takes the first entry.
    if (current == -1)
        index = inStep > 0 ? inStep - 1 : 0;
    else if (current == 0)
        index = inStep == count ? count - 1 : inStep;
    else
        index = ((current + inStep) % count + count) % count;
    // A step of -1 from the first entry leads nowhere.
    if (index < 0 || index >= count)
        return;
    // The index is stored after the choice has been handled, so it holds the new position whatever
    // OnItemChosen did to it.
    OnItemChosen(mItems[static_cast<size_t>(index)].get(), inCommit);
    SetSelectedIndex(index, inCommit);
}

void NewSampleBrowserList::RequestRemoval(NewSampleBrowserItem& ioEntry)
{
    // The answer comes later, when the entry or the whole list may be gone. The name is therefore
    // copied, and the SafePointer turns null if the list has been deleted, in which case "Ok" does
    // nothing.
    const std::string name = ioEntry.getName().toStdString();
    juce::Component::SafePointer<NewSampleBrowserList> self(this);
    AskRemoval(mMessagePopup, GetRemoveConfirmationText(name), [self, name] {
        if (self != nullptr)
            self->RemoveItem(name);
    });
}

void NewSampleBrowserList::focusLost(FocusChangeType)
{
    // Gives back the focus setting that GrabFocusRemembering saved, so the list takes keyboard
    // focus only for as long as it was lent.
    setWantsKeyboardFocus(mWasFocusable);
}

void NewSampleBrowserList::UpdateAfterChildrenLoading()
{
    ReadStyleFromDrawable(true);
}

void NewSampleBrowserList::ReadStyleFromDrawable(bool inWithColours)
{
    // The colours are taken once, after loading; later layouts refresh the font, inset, border and
    // corner measures. The row background starts unset, so unselected rows paint no extra fill.
    ReadDrawableStyle(*this, mStyle, inWithColours, true);
    if (inWithColours)
        mStyle.mBackgroundColour = kEntryColourNotSet;
    mStyle.mZoomFactor = GetScaleFactor();
}

void NewSampleBrowserList::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Both lookups throw std::runtime_error, so a description lacking the popup or the zoomable
    // parent fails at load time and not at the first click. The pointers are not owned.
    mMessagePopup = FindRequiredPopup(ioShared);
    mZoomable = FindRequiredZoomable(*this);
}

void NewSampleBrowserList::LayoutChildren()
{
    // Stops the layout that ResizeToItems causes itself by changing the bounds.
    if (mSelfResizing)
        return;
    SmartComponent::LayoutChildren();
    ReadStyleFromDrawable(false);
    LayoutItems();
}

void NewSampleBrowserList::ShowingChanged(bool inShowing)
{
    // Brings the selected row into view when the list's visibility changes. Rows are taken to be
    // as high as the first one: with a height of 20, index 7 gives a y of 140 and a margin
    // argument of 60.
    if (mZoomable != nullptr && mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mItems.size())
    {
        const int32_t h = mItems.front()->getHeight();
        mZoomable->AutoScroll(0, h * static_cast<int32_t>(mSelectedIndex), 3 * h, std::numeric_limits<int>::max());
    }
    SmartComponent::ShowingChanged(inShowing);
}

void NewSampleBrowserList::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    auto* entry = dynamic_cast<NewSampleBrowserItem*>(&inComponent);
    // A click on the selected entry is ignored, so the same choice is not carried out twice.
    if (entry == nullptr || entry->getName().toStdString() == mSelectedName)
        return;
    OnItemChosen(entry, false);
}

NewSampleBrowserItem& NewSampleBrowserList::AddItem(std::unique_ptr<NewSampleBrowserItem> inEntry, size_t inAt)
{
    // The reference is taken before the pointer is moved into the vector and stays valid, since
    // the entry itself does not move.
    NewSampleBrowserItem& entry = *inEntry;
    // A position past the end is cut to the size, so a large inAt appends.
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(std::min(inAt, mItems.size())), std::move(inEntry));
    addAndMakeVisible(entry);
    entry.AddListener(this);
    return entry;
}

void NewSampleBrowserList::DeleteItem(size_t inIndex)
{
    if (inIndex >= mItems.size())
        return;
    // The entry is detached first because erase destroys it; the reference must not be used
    // afterwards.
    NewSampleBrowserItem& entry = *mItems[inIndex];
    entry.RemoveListener(this);
    removeChildComponent(&entry);
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(inIndex));
}

void NewSampleBrowserList::GrabFocusRemembering()
{
    // When the list already has the focus, the saved setting must not be overwritten: the flag
    // would now read true, and focusLost would leave the list focusable for good.
    if (hasKeyboardFocus(false))
        return;
    mWasFocusable = getWantsKeyboardFocus();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void NewSampleBrowserList::ScrollToAndFocus(NewSampleBrowserItem& ioEntry)
{
    // Aims at the middle of the row: y 100 and height 20 pass 110 with a margin argument of 10.
    if (mZoomable != nullptr)
        mZoomable->AutoScroll(ioEntry.getX(), ioEntry.getY() + ioEntry.getHeight() / 2, ioEntry.getHeight() / 2,
                              getHeight());
    GrabFocusRemembering();
}

// ---- older entry ------------------------------------------------------------------------------

SampleBrowserItem::SampleBrowserItem(const std::string& inName, bool inIsProtected, bool inHasLogo,
                                     const EntryStyle& inStyle, bool inIsHighlighted)
    : SmartComponent(inName), ISmartComponentListener(inName), MouseEnterGroup(static_cast<SmartComponent&>(*this)),
      mIsProtected(inIsProtected), mIsHighlighted(inIsHighlighted)
{
    GetTextDrawable().SetEllipsize(true);
    SetText(EntryDisplayText(inName, inStyle.mShowExtension));
    // There is no explorer mode here. Protected entries can be removed in authoring mode alone,
    // and a protected one may then carry both the logo and the button.
    if (!inIsProtected || AuthoringModeOn())
        mRemoveButton = MakeRemoveButton(*this, *this);
    if (inIsProtected && inHasLogo)
        mLogo = MakeGlyph(*this, "_Logo", SampleGlyphs::kFactoryBank);
}

SampleBrowserItem::~SampleBrowserItem()
{
    if (mRemoveButton != nullptr)
        mRemoveButton->RemoveListener(this);
}

void SampleBrowserItem::focusLost(FocusChangeType)
{
    setWantsKeyboardFocus(mWasFocusable);
}

void SampleBrowserItem::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (mRemoveButton != nullptr)
    {
        mRemoveButton->setBounds(w - h, 0, h, h);
        mRemoveButton->GetTextDrawable().SetFontSize(0.6f * static_cast<float>(h));
    }
    PlaceGlyph(mLogo.get(), 0, h, 0.6f);
}

void SampleBrowserItem::Draw(juce::Graphics& ioGraphics)
{
    FillBackground(ioGraphics, *this, mBackgroundColour);
    SmartComponent::Draw(ioGraphics);
}

// As with the newer entry, the bounds must be set before this call, because the text area depends
// on the button's width and the row height.
void SampleBrowserItem::ApplyStyle(const EntryStyle& inStyle)
{
    ApplyCommonStyle(*this, inStyle, mBackgroundColour);
    ColourRemoveButton(mRemoveButton.get(), inStyle.mTextColour, 26);
    SetGlyphColour(mLogo.get(), inStyle.mTextColour);
    const int32_t removeWidth = mRemoveButton != nullptr ? mRemoveButton->getWidth() : 0;
    const int32_t logoWidth = mLogo != nullptr ? static_cast<int32_t>(0.9f * static_cast<float>(getHeight())) : 0;
    SetTextBounds(*this, inStyle.mTextInset + logoWidth,
                  std::max(0, getWidth() - inStyle.mTextInset - logoWidth - removeWidth));
}

// Takes no fill or background colour: in the older list, selection shows through text and border
// alone.
void SampleBrowserItem::SetColours(juce::uint32 inText, juce::uint32 inBorder)
{
    GetTextDrawable().SetTextColour(juce::Colour(inText));
    SetGlyphColour(mLogo.get(), inText);
    ColourRemoveButton(mRemoveButton.get(), inText, 179);
    SetBorderColour(juce::Colour(inBorder));
}

void SampleBrowserItem::Hover(bool inInside)
{
    if (mRemoveButton != nullptr)
        mRemoveButton->setVisible(inInside);
    mHovered = inInside;
    repaint();
    // Unlike the newer entry, this one takes the keyboard focus on hover. The check keeps a second
    // enter from saving the borrowed setting as the original, which focusLost restores.
    if (inInside && !hasKeyboardFocus(false))
    {
        mWasFocusable = getWantsKeyboardFocus();
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void SampleBrowserItem::OnGroupMouseEnter(const juce::MouseEvent&)
{
    Hover(true);
}

void SampleBrowserItem::OnGroupMouseExit(const juce::MouseEvent&)
{
    Hover(false);
}

void SampleBrowserItem::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    RequestRemovalOnClick(*this, inComponent, mRemoveButton.get(), mContainer);
}

void SampleBrowserItem::OnDeleted(SmartComponent& inComponent)
{
    LetGoOfDeletedButton(*this, mRemoveButton, inComponent);
}

// ---- older list -------------------------------------------------------------------------------

SampleBrowserList::SampleBrowserList(const std::string& inName) : SmartComponent(inName), ISmartComponentListener(inName)
{
    RegisterSignal("IsAdditionalElementClick", &mAdditionalElementSignal);
}

SampleBrowserList::~SampleBrowserList()
{
    for (auto& entry : mItems)
    {
        entry->RemoveListener(this);
        removeChildComponent(entry.get());
    }
    mItems.clear();
}

void SampleBrowserList::ReadListAttributes(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder)
{
    DeclarativeUI::SShared& shared = ioBuilder.GetShared();
    const Node* style = shared.GetStyleNode(&inNode);
    mStyle.mSelectedTextColour = ColourAttribute("text-color-selected", inNode, style, shared, mStyle.mSelectedTextColour);
    mStyle.mSelectedBorderColour =
        ColourAttribute("border-color-selected", inNode, style, shared, mStyle.mSelectedBorderColour);
}

void SampleBrowserList::SetPath(const std::string& inPath, bool inForce, bool inIsFactory, bool inWithDefaultEntry)
{
    // A missing folder leaves the path and the entries as they are, whereas the newer list empties
    // itself. This check comes first, so inForce does not override it.
    if (!PathExists(inPath) || (inPath == mPath && !inForce))
        return;
    mPath = inPath;
    for (auto& entry : mItems)
    {
        entry->RemoveListener(this);
        removeChildComponent(entry.get());
    }
    mItems.clear();
    FillItems(inIsFactory, inWithDefaultEntry);
    // The same guard as in the newer list: the layout triggered by setBounds is skipped.
    mSelfResizing = true;
    const int32_t height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    mSelfResizing = false;
}

void SampleBrowserList::SelectItem(const std::string& inName)
{
    if (inName.empty())
    {
        ClearSelection();
        return;
    }
    mSelectedName.clear();
    mSelectedIndex = -1;
    // The name is compared with the displayed text and not with the entry's full path: with
    // extensions hidden, "Drums/Kick.wav" is found by "Kick". Entries with the same displayed text
    // are all highlighted, and the last one gives the index.
    const fs::path wanted = fs::u8path(WithForwardSlashes(inName));
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        SampleBrowserItem& entry = *mItems[i];
        const fs::path shown = fs::u8path(EntryDisplayText(entry.getName().toStdString(), mStyle.mShowExtension));
        if (shown == wanted)
        {
            entry.SetColours(mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour);
            mSelectedName = inName;
            mSelectedIndex = static_cast<int64_t>(i);
        }
        else
            entry.SetColours(mStyle.mTextColour, mStyle.mBorderColour);
    }
    for (auto& entry : mItems)
        entry->RepaintPaintingBounds();
}

void SampleBrowserList::ClearSelection()
{
    if (mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mItems.size())
        mItems[static_cast<size_t>(mSelectedIndex)]->SetColours(mStyle.mTextColour, mStyle.mBorderColour);
    mSelectedIndex = -1;
    mSelectedName.clear();
    repaint();
}

void SampleBrowserList::RequestRemoval(SampleBrowserItem& ioEntry)
{
    const std::string name = ioEntry.getName().toStdString();
    juce::Component::SafePointer<SampleBrowserList> self(this);
    AskRemoval(mMessagePopup, GetRemoveConfirmationText(name), [self, name] {
        if (self != nullptr)
            self->RemoveItem(name);
    });
}

void SampleBrowserList::focusLost(FocusChangeType)
{
    setWantsKeyboardFocus(mWasFocusable);
}

void SampleBrowserList::ReadStyleFromDrawable()
{
    // Fill colours are left out because the older entries do not use one.
    ReadDrawableStyle(*this, mStyle, true, false);
    mStyle.mBackgroundColour = kEntryColourNotSet;
}

void SampleBrowserList::UpdateAfterChildrenLoading()
{
    ReadStyleFromDrawable();
}

void SampleBrowserList::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    mMessagePopup = FindRequiredPopup(ioShared);
    mZoomable = FindRequiredZoomable(*this);
}

void SampleBrowserList::LayoutChildren()
{
    if (mSelfResizing)
        return;
    SmartComponent::LayoutChildren();
    ReadDrawableStyle(*this, mStyle, false, false);
    LayoutItems();
}

void SampleBrowserList::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    auto* entry = dynamic_cast<SampleBrowserItem*>(&inComponent);
    if (entry == nullptr || entry->getName().toStdString() == mSelectedName)
        return;
    // The signal goes out before OnItemChosen and carries 1 for the additional element and 0 for
    // another entry. An entry with an empty name sends no signal but is still chosen.
    const std::string name = entry->getName().toStdString();
    if (!name.empty())
        mAdditionalElementSignal(name == mAdditionalElementName ? 1 : 0);
    OnItemChosen(entry);
}

SampleBrowserItem& SampleBrowserList::AddItem(std::unique_ptr<SampleBrowserItem> inEntry, size_t inAt)
{
    SampleBrowserItem& entry = *inEntry;
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(std::min(inAt, mItems.size())), std::move(inEntry));
    addAndMakeVisible(entry);
    entry.AddListener(this);
    return entry;
}

void SampleBrowserList::ScrollToAndFocus(SampleBrowserItem& ioEntry)
{
    if (mZoomable != nullptr)
        mZoomable->AutoScroll(ioEntry.getX(), ioEntry.getY() + ioEntry.getHeight() / 2, ioEntry.getHeight() / 2,
                              getHeight());
    // The setting is saved just when the focus is really taken, so focusLost restores the original
    // value.
    if (!hasKeyboardFocus(false))
    {
        mWasFocusable = getWantsKeyboardFocus();
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
