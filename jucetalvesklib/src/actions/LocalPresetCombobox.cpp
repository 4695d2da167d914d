/*
 * Shows the current preset of one target in a combobox and lets the user load, save and delete
 * presets from a popup menu. A press opens the menu through BuildMenu, which freezes the names and
 * ids into a MenuContents; ApplyMenuChoice later decodes the chosen id against that copy and calls
 * the preset manager. Factory and user presets share one index, user presets coming after the
 * factory ones, and -1 means no current preset. The manager must be linked before
 * InitAfterAllGUILoaded. The controlled variant takes its target from a discrete parameter.
 */
#include "jucetalvesklib/src/actions/LocalPresetCombobox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DialogVocabulary.h"
#include "constants/EffectPedalVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib
{
namespace PickerV = EffectPedalVocabulary;
using DeclarativeUI::SShared;

namespace LocalPresetPickerDetail
{
// The user preset of this name is the one SaveGlobal and LoadGlobal work on; with use-global set,
// its menu entry has no delete mark.
constexpr const char* kGlobalName = "Global";
constexpr int kMaxNameLength = 256;
// U+EA1C of the icon font, the "Save As" popup's icon.
constexpr const char* kSaveAsIcon = "\xEE\xA8\x9C";

// A font that cannot be loaded is logged and replaced by a default one, so the menu still opens,
// at worst with a wrong delete mark.
juce::Font GlyphFont()
{
    try
    {
        return AFont::GetInstance()->GetFont("Talvesk.ttf");
    }
    catch (const CException& error)
    {
        TLOG("gui", eLogError, "Local preset menu icon font: " << error.what());
        return juce::Font();
    }
}

// The menu's entry around a preset item: the menu triggers it on release; the item only takes
// the press, so that a press on its delete mark turns the choice into a deletion.
class PresetMenuEntry : public juce::PopupMenu::CustomComponent
{
public:
    explicit PresetMenuEntry(std::unique_ptr<LocalPresetPopupItem> inItem)
        : mItem(std::move(inItem))
    {
        addAndMakeVisible(mItem.get());
    }
    void getIdealSize(int& outWidth, int& outHeight) override
    {
        outWidth = mItem->GetIdealWidth();
        outHeight = mItem->GetIdealHeight();
    }
    void resized() override { mItem->setBounds(getLocalBounds()); }
    // The menu keeps the highlight on this wrapper, not on the item inside, so it is handed over
    // at each paint.
    void paint(juce::Graphics&) override
    {
        mItem->SetHighlighted(isItemHighlighted());
        mItem->repaint();
    }

private:
    std::unique_ptr<LocalPresetPopupItem> mItem;
};

// Gives the position of the first match, or -1, the same value that stands for no preset in
// mCurrentIndex.
int32_t IndexOf(const std::vector<std::string>& inNames, const std::string& inName)
{
    const auto found = std::find(inNames.begin(), inNames.end(), inName);
    return found == inNames.end() ? -1 : static_cast<int32_t>(found - inNames.begin());
}
} // namespace LocalPresetPickerDetail
namespace LPD = LocalPresetPickerDetail;

// ---- LocalPresetPopupItem --------------------------------------------------------------------

LocalPresetPopupItem::LocalPresetPopupItem(const std::string& inText,
                                           std::shared_ptr<LocalPresetMenuContext> inContext,
                                           bool inRemovable, bool inCurrent)
    : SmartComponent(inText), mItemText(inText), mContext(std::move(inContext)),
      mRemovable(inRemovable), mCurrent(inCurrent), mGlyphFont(LPD::GlyphFont())
{
}

LocalPresetPopupItem::~LocalPresetPopupItem() = default;

// Moves each channel a sixth of the way to white and keeps the alpha, so the current preset stands
// out from the hovered one. A channel of 0 becomes 42, 100 becomes 125 and 255 stays 255.
juce::Colour LocalPresetPopupItem::CurrentColour(juce::Colour inHover)
{
    const auto lift = [](juce::uint8 inChannel)
    { return static_cast<juce::uint8>(static_cast<int>(255 - (255 - inChannel) * 0.8333333)); };
    return juce::Colour(lift(inHover.getRed()), lift(inHover.getGreen()), lift(inHover.getBlue()),
                        inHover.getAlpha());
}

int LocalPresetPopupItem::GetIdealWidth()
{
    float scale = GetScaleFactor();
    if (scale <= 0.0f)
        scale = 1.0f;
    return static_cast<int>(50.0f * scale) +
           static_cast<int>(std::ceil(mContext->mFont.getStringWidthFloat(mItemText)));
}

// Only records the wish to delete, in the context shared with the menu's contents; ApplyMenuChoice
// reads it once the menu reports the choice. The sensitive zone is the right 15 percent: on a
// width of 200, x must exceed 170.
void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& inEvent)
{
    if (mRemovable && static_cast<float>(inEvent.x) > 0.85f * static_cast<float>(getWidth()))
        mContext->mDeleteRequest = true;
}

void LocalPresetPopupItem::Draw(juce::Graphics& ioGraphics)
{
    const int w = getWidth();
    const int h = getHeight();
    // The current preset is tested first, so it keeps its own colour under the mouse.
    if (mCurrent)
        ioGraphics.fillAll(CurrentColour(mContext->mHoverColour));
    else if (mHighlighted)
        ioGraphics.fillAll(mContext->mHoverColour);
    // A one-pixel border is taken off each side, and what is left counts as nothing below 3
    // pixels. For a removable item of 210 by 24 the inside is 208 by 22, the lead 27 and the mark
    // 28, which puts the text at x 28 with a width of 153 and the delete mark at x 181.
    const int innerW = w - 2 < 3 ? 0 : w - 2;
    const int innerH = h - 2 < 3 ? 0 : h - 2;
    const int lead = std::min(innerW, innerH * 5 / 4);
    // Limited to what the lead leaves, so a very narrow item gets a smaller mark instead of a
    // negative text width.
    const int mark = std::min(mRemovable ? static_cast<int>(w * 0.12) + 3 : 3, innerW - lead);
    ioGraphics.setColour(mHighlighted || mCurrent ? mContext->mHighlightedTextColour
                                                  : mContext->mTextColour);
    ioGraphics.setFont(mContext->mFont);
    ioGraphics.drawText(
        juce::String::fromUTF8(mItemText.c_str()),
        juce::Rectangle<int>(lead + 1, 1, std::max(innerW - lead - mark, 0), innerH),
        juce::Justification::centredLeft, true);
    if (mRemovable)
    {
        ioGraphics.setFont(mGlyphFont.withHeight(0.75f * static_cast<float>(h)));
        ioGraphics.drawText(juce::String::charToString(kDeleteGlyph),
                            juce::Rectangle<int>(innerW - mark + 1, 1, mark, innerH),
                            juce::Justification::centred, false);
    }
}

// ---- LocalPresetComboboxBrowser ----------------------------------------------------------------

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& inName)
    : ComboboxView(inName)
{
    RegisterSlot<void()>(PickerV::kUnselectPresetSlotName,
                         [this]
                         {
                             // Cleared before RefreshFace, which would otherwise find an empty
                             // name for the target and fall back to the name at the old index.
                             mCurrentIndex = -1;
                             if (mLocalPresetManager != nullptr)
                                 mLocalPresetManager->SetCurrentPresetName(
                                     static_cast<size_t>(mTarget), "");
                             RefreshFace(false);
                         });
    RegisterSlot<void()>(PickerV::kCloseSavePopupSlotName,
                         [this]
                         {
                             if (mTextInputPopup != nullptr)
                                 mTextInputPopup->Hide();
                         });
    RegisterSlot<void()>(PickerV::kReloadCurrentPresetSlotName,
                         [this]
                         {
                             if (mCurrentIndex != -1 && mLocalPresetManager != nullptr)
                                 mLocalPresetManager->LoadPreset(static_cast<size_t>(mCurrentIndex),
                                                                 static_cast<size_t>(mTarget));
                         });
    RegisterSlot<void()>("SaveGlobal",
                         [this]
                         {
                             if (!mUseGlobal || mLocalPresetManager == nullptr)
                                 return;
                             // Overwriting is allowed only when the user list already shows the
                             // global preset; otherwise the manager is asked to refuse an existing
                             // one.
                             const bool listed = LPD::IndexOf(mLocalPresetManager->GetUserNames(),
                                                              LPD::kGlobalName) != -1;
                             Save(LPD::kGlobalName, !listed);
                         });
    RegisterSlot<void()>(
        "LoadGlobal",
        [this]
        {
            if (!mUseGlobal || mLocalPresetManager == nullptr)
                return;
            const int32_t user =
                LPD::IndexOf(mLocalPresetManager->GetUserNames(), LPD::kGlobalName);
            // LoadPreset takes the combined index, so the factory count is added: with 5 factory
            // presets, user position 2 is preset 7.
            if (user != -1)
                mLocalPresetManager->LoadPreset(mLocalPresetManager->GetFactoryNames().size() +
                                                    static_cast<size_t>(user),
                                                static_cast<size_t>(mTarget));
        });
    RegisterSlot<void()>("SetNextItem",
                         [this]
                         {
                             if (mLocalPresetManager == nullptr)
                                 return;
                             const auto n =
                                 static_cast<int32_t>(mLocalPresetManager->GetPresetCount());
                             // From no preset, -1 + 1 gives the first one; from the last one the
                             // remainder wraps to 0. An empty list is left out, as the remainder
                             // by zero is undefined.
                             if (n > 0)
                                 LoadFromSlot((mCurrentIndex + 1) % n);
                         });
    // From no preset, "previous" starts at the last one.
    RegisterSlot<void()>(
        "SetPreviousItem",
        [this]
        {
            if (mLocalPresetManager == nullptr)
                return;
            const auto n = static_cast<int32_t>(mLocalPresetManager->GetPresetCount());
            // n is added because the remainder of a negative number is negative in C++: with 4
            // presets, index 0 gives (0 - 1 + 4) % 4 = 3. No preset needs its own case, since -1
            // would give 2 instead of 3.
            if (n > 0)
                LoadFromSlot(mCurrentIndex < 0 ? n - 1 : (mCurrentIndex - 1 + n) % n);
        });
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser() = default;

// The caller must have checked that a manager is linked and that the index lies within the preset
// count; neither is tested here.
void LocalPresetComboboxBrowser::LoadFromSlot(int32_t inIndex)
{
    mCurrentIndex = inIndex;
    mLocalPresetManager->LoadPreset(static_cast<size_t>(inIndex), static_cast<size_t>(mTarget));
    RefreshFace(false);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
LocalPresetComboboxBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto picker = std::make_unique<LocalPresetComboboxBrowser>(ioRequest.mTitle);
    picker->InitPickerFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return picker;
}

// Also used by the controlled variant. The base view is set up first, then the picker's own
// attributes are read from the node and its style.
void LocalPresetComboboxBrowser::InitPickerFromXML(const Node& inNode, SShared& ioShared)
{
    InitViewFromXML(inNode, ioShared);
    const Node* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    const auto flag = [&](std::string_view inName, bool& ioMember)
    {
        // An absent attribute leaves the member as it was. The value is read as a number, so "1"
        // turns the flag on while "true" reads as 0 and turns it off.
        if (const auto* attribute = read.Find(inName))
            ioMember = std::atoi(attribute->value()) != 0;
    };
    read.Read(PickerV::kBrowserTextColorAttributeName, mMenuTextColour);
    read.Read(PickerV::kBrowserHoverColorAttributeName, mMenuHoverColour);
    read.Read(PickerV::kBrowserHeaderAttributeName, mHeader);
    read.Read(PickerV::kNoneTextAttributeName, mNoneText);
    flag(PickerV::kShowPresetNameAttributeName, mShowPresetName);
    flag(PickerV::kShowSaveAttributeName, mShowSave);
    read.Read(PickerV::kCustomItemAttributeName, mCustomItem);
    // The target selects the manager's slot that this picker loads into, saves from and takes its
    // displayed name from. It may be written as an expression over the shared constants.
    mTarget = XMLUtils::GetIntAttributeWithVariables(
        PickerV::kTargetIdAttributeName, &inNode, style, 0,
        ExpressionVariables(ioShared.mDoubleConstants), std::numeric_limits<int32_t>::max());
    flag("use-global", mUseGlobal);
}

void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    // Starts without a preset; the displayed name is filled in by the RefreshFace call at the end
    // of InitPopups.
    mDisplayedName.clear();
    mCurrentIndex = -1;
    ComboboxView::UpdateAfterChildrenLoading();
}

void LocalPresetComboboxBrowser::InitAfterAllGUILoaded(SShared& ioShared)
{
    ComboboxView::InitAfterAllGUILoaded(ioShared);
    // Without a manager the picker could do nothing, so a missing link stops the loading of the
    // interface here.
    if (mLocalPresetManager == nullptr)
        THROW_EXCEPTION("Local Preset Combo Browser : no manager linked.");
    InitPopups(&ioShared.GetRequiredComponentAs<Dialogs::TextInputPopup>("TextInputPopup",
                                                                         "localpresetcombobrowser"),
               &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>(
                   DialogVocabulary::kMessagePopupName, "localpresetcombobrowser"));
}

// Both popups belong to the interface, not to the picker. Either may be null, as their uses test
// for it: Save As and deletion then do nothing and errors are not shown.
void LocalPresetComboboxBrowser::InitPopups(Dialogs::TextInputPopup* inTextInput,
                                            Widgets::IMessagePopup* inMessage)
{
    if (mLocalPresetManager == nullptr)
        THROW_EXCEPTION("Local Preset Combo Browser : no manager linked.");
    mTextInputPopup = inTextInput;
    mMessagePopup = inMessage;
    RefreshFace(false);
}

bool LocalPresetComboboxBrowser::CreateSignal(const std::string& inName)
{
    // These two signals are made on request and stay null until then, hence the null tests where
    // they are emitted. Other names go on to the base view.
    if (CreateNamedSignal(inName, "CustomItemClicked", mCustomItemClicked) ||
        CreateNamedSignal(inName, "GlobalPresetClicked", mGlobalPresetClicked))
        return true;
    return ComboboxView::CreateSignal(inName);
}

void LocalPresetComboboxBrowser::OnPresetNameChanged(size_t inTarget, const std::string inName)
{
    // The sign is tested before the cast, since a negative target would become a huge unsigned
    // number. Changes of other targets are ignored.
    if (mTarget < 0 || inTarget != static_cast<size_t>(mTarget) || mLocalPresetManager == nullptr)
        return;
    mDisplayedName = inName;
    const auto& factory = mLocalPresetManager->GetFactoryNames();
    // Factory names are searched first, so a name present in both lists is taken as the factory
    // preset. A name in neither list is still displayed, with no current preset.
    mCurrentIndex = LPD::IndexOf(factory, inName);
    if (mCurrentIndex == -1)
        if (const int32_t user = LPD::IndexOf(mLocalPresetManager->GetUserNames(), inName);
            user != -1)
            mCurrentIndex = static_cast<int32_t>(factory.size()) + user;
    if (mShowPresetName)
        SetDisplayedText(inName.empty() ? mNoneText : inName);
}

void LocalPresetComboboxBrowser::RefreshFace(bool inTargetChanged)
{
    if (mLocalPresetManager == nullptr)
        return;
    const auto& names = mLocalPresetManager->GetCurrentNames();
    std::string name = mTarget >= 0 && static_cast<size_t>(mTarget) < names.size()
                           ? names[static_cast<size_t>(mTarget)]
                           : std::string();
    // The fallback to the current index is skipped after a change of target, because that index
    // was chosen for the previous target and would show its preset's name.
    if (!inTargetChanged && name.empty() && mCurrentIndex != -1)
        name = mLocalPresetManager->GetPresetNameFromIdx(static_cast<size_t>(mCurrentIndex));
    // Stored without the replacement text, so Save As proposes an empty name instead of the text
    // for no preset.
    mDisplayedName = name;
    if (mShowPresetName)
        SetDisplayedText(name.empty() ? mNoneText : name);
}

// Presets get ids from 1 up, as 0 is what a dismissed menu reports; the extra entries follow. With
// 3 factory and 2 user presets the ids are 1 to 5, then 6 for Save, 7 for Save As and 8 for the
// custom item, or 6 for the custom item when saving is hidden. The manager must be linked.
LocalPresetComboboxBrowser::MenuContents LocalPresetComboboxBrowser::BuildMenu()
{
    MenuContents contents;
    LocalPresetManager& manager = *mLocalPresetManager;
    juce::LookAndFeel& look = getLookAndFeel();
    // One new context per opening, shared by the items and the returned contents: a press on a
    // delete mark reaches ApplyMenuChoice through it, and a request from an earlier menu cannot
    // linger.
    auto context = std::make_shared<LocalPresetMenuContext>();
    context->mFont = look.getPopupMenuFont();
    context->mItemHeight = juce::roundToInt(1.4f * context->mFont.getHeight());
    context->mTextColour = look.findColour(juce::PopupMenu::textColourId);
    context->mHighlightedTextColour =
        mMenuTextColour.getARGB() != kNoColour
            ? mMenuTextColour
            : look.findColour(juce::PopupMenu::highlightedTextColourId);
    context->mHoverColour = mMenuHoverColour.getARGB() != kNoColour
                                ? mMenuHoverColour
                                : look.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    contents.mContext = context;
    contents.mMenu.mTarget = this;
    contents.mMenu.mItemHeight = context->mItemHeight;

    manager.RefreshPresetLists();
    // After the refresh the index may point to another preset, for example when one was added
    // before it. If its name no longer matches the displayed one, no entry is marked as current.
    if (mCurrentIndex != -1 &&
        mDisplayedName != manager.GetPresetNameFromIdx(static_cast<size_t>(mCurrentIndex)))
        mCurrentIndex = -1;

    const auto& factory = manager.GetFactoryNames();
    const auto& user = manager.GetUserNames();
    contents.mFactoryCount = factory.size();
    // Copied, not referenced, so ApplyMenuChoice can compare the entry the user saw with the lists
    // as they are by then.
    contents.mNames = factory;
    contents.mNames.insert(contents.mNames.end(), user.begin(), user.end());
    MenuModel& menu = contents.mMenu;
    if (!mHeader.empty())
        menu.AddHeader(mHeader);
    const auto addList =
        [&](const std::vector<std::string>& inNames, size_t inFirstIndex, bool inUser)
    {
        std::string folder;
        for (size_t k = 0; k < inNames.size(); ++k)
        {
            const std::string& name = inNames[k];
            std::string shown = name;
            // The part before the first slash becomes a header and the rest the entry: "Rock/Lead"
            // and "Rock/Rhythm" in a row give one header "Rock" with "Lead" and "Rhythm" under it.
            // "A/B/C" gives "A" and "B/C".
            if (const size_t slash = name.find('/'); slash != std::string::npos)
            {
                if (name.substr(0, slash) != folder)
                {
                    folder = name.substr(0, slash);
                    menu.AddHeader(folder);
                }
                shown = name.substr(slash + 1);
            }
            const bool removable = inUser && !(mUseGlobal && name == LPD::kGlobalName);
            const auto id = static_cast<int32_t>(inFirstIndex + k + 1);
            const bool current = id == mCurrentIndex + 1;
            // The component is built when the menu asks for it, after this loop has moved on, so
            // the lambda holds copies and a share of the context.
            menu.AddCustom(
                id,
                [shown, context, removable,
                 current]() -> std::unique_ptr<juce::PopupMenu::CustomComponent>
                {
                    return std::make_unique<LPD::PresetMenuEntry>(
                        std::make_unique<LocalPresetPopupItem>(shown, context, removable, current));
                },
                shown);
        }
    };
    addList(factory, 0, false);
    menu.AddSeparator();
    addList(user, factory.size(), true);
    auto next = static_cast<int32_t>(contents.mNames.size()) + 1;
    if (mShowSave)
    {
        menu.AddSeparator();
        contents.mSaveId = next++;
        // The condition holds for a current user preset only: with 3 factory presets, index 3
        // passes while 2 and -1 do not. The cast to signed matters, as -1 compared with an
        // unsigned size would pass.
        menu.AddItem(contents.mSaveId, "Save", false,
                     mCurrentIndex >= static_cast<int32_t>(factory.size()));
        contents.mSaveAsId = next++;
        menu.AddItem(contents.mSaveAsId, "Save As");
    }
    if (!mCustomItem.empty())
    {
        menu.AddSeparator();
        contents.mCustomId = next++;
        menu.AddItem(contents.mCustomId, mCustomItem);
    }
    return contents;
}

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!AcceptsMouse())
        return;
    ComboboxView::mouseDown(inEvent);
    OpenMenu();
    // The menu takes over the pointer, so the view is told by hand that the mouse has left it.
    mouseExit(inEvent);
}

void LocalPresetComboboxBrowser::OpenMenu()
{
    if (mLocalPresetManager == nullptr)
        return;
    // Held by the callback, so the names and ids of this menu last until the choice arrives, even
    // after this method has returned.
    auto contents = std::make_shared<MenuContents>(BuildMenu());
    ModalUi::ShowMenu(contents->mMenu, *this,
                      [this, contents](int32_t inId) { ApplyMenuChoice(*contents, inId); });
}

void LocalPresetComboboxBrowser::ApplyMenuChoice(const MenuContents& inContents, int32_t inId)
{
    // Zero means that the menu was closed without a choice.
    if (inId <= 0 || mLocalPresetManager == nullptr)
        return;
    LocalPresetManager& manager = *mLocalPresetManager;
    if (inId == inContents.mSaveId)
    {
        Save(mDisplayedName, false);
        return;
    }
    if (inId == inContents.mSaveAsId)
    {
        if (mTextInputPopup == nullptr)
            return;
        // The popup is shared through the interface, so the title, limits, text and callbacks are
        // set at each opening and replace those of its previous use.
        Dialogs::TextInputPopup& popup = *mTextInputPopup;
        popup.SetTitleText("Save As");
        if (popup.mTitleIcon != nullptr)
            popup.mTitleIcon->SetText(LPD::kSaveAsIcon);
        if (TextBox* box = popup.GetTextBox())
        {
            box->GetEditor().setInputRestrictions(LPD::kMaxNameLength, kPresetNameCharacters);
            box->SetTextBoxText(mDisplayedName);
        }
        // The popup can outlive the picker; the safe pointer turns null with the picker, and a
        // name accepted later is then ignored.
        juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
        popup.mAcceptCallback = [self](const std::string& inName)
        {
            if (self != nullptr)
                self->Save(inName, true);
            return true;
        };
        popup.SetCancelCallback({});
        popup.Show();
        return;
    }
    if (inId == inContents.mCustomId)
    {
        if (mCustomItemClicked != nullptr)
            (*mCustomItemClicked)();
        return;
    }
    // Undoes the +1 of BuildMenu. An id past the presets that matched none of the extra entries is
    // dropped.
    const auto index = static_cast<size_t>(inId - 1);
    if (index >= inContents.mNames.size())
        return;
    // The lists may have changed while the menu was open: the entry shown must still be there.
    const auto listed = [&]
    {
        manager.RefreshPresetLists();
        const bool factory = index < inContents.mFactoryCount;
        const auto& names = factory ? manager.GetFactoryNames() : manager.GetUserNames();
        const size_t position = factory ? index : index - inContents.mFactoryCount;
        // The factory count must match too, because the combined index is passed on: if a factory
        // preset was added, the same user position would lie one index further. With 3 factory
        // presets, index 4 is checked as user position 1.
        return manager.GetFactoryNames().size() == inContents.mFactoryCount &&
               position < names.size() && names[position] == inContents.mNames[index];
    };
    if (!listed())
    {
        TLOG("gui", eLogError,
             "Local preset " << inContents.mNames[index] << " is no longer listed");
        return;
    }
    // Deletion only starts here: the index is kept in mPendingDeletion and the preset goes when
    // the Ok row calls DeletePending. The popup's rows are shared with error messages, so both are
    // set up again each time.
    if (inContents.mContext->mDeleteRequest)
    {
        if (mMessagePopup == nullptr)
            return;
        Widgets::IMessagePopup& popup = *mMessagePopup;
        const std::string question = "Are you sure you want to remove this preset ?";
        popup.SetType(Widgets::IMessagePopup::kDelete);
        popup.SetMessageText(question);
        popup.SetMessageTextVisible(true);
        popup.FitToMessage(question);
        juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
        popup.SetRowText(0, "Ok");
        popup.SetRowVisible(0, true);
        popup.SetRowCallback(
            0,
            [self]
            {
                if (self != nullptr)
                    self->DeletePending();
                return false;
            },
            true);
        popup.SetRowText(1, "Cancel");
        popup.SetRowVisible(1, true);
        popup.SetRowCallback(
            1, [] { return true; }, true);
        mPendingDeletion = static_cast<int32_t>(index);
        popup.Show();
        return;
    }
    // A negative target loads into slot 0. On failure the current index and the displayed name
    // stay as they were.
    if (!manager.LoadPreset(index, static_cast<size_t>(std::max(mTarget, 0))))
    {
        ShowError();
        return;
    }
    mCurrentIndex = static_cast<int32_t>(index);
    RefreshFace(false);
    if (mGlobalPresetClicked != nullptr)
    {
        const auto& names = manager.GetCurrentNames();
        // Read after the load, so the names already include the new preset. The signal carries 1
        // when the target now holds the global preset and 0 for any other.
        const bool global = static_cast<size_t>(mTarget) < names.size() &&
                            names[static_cast<size_t>(mTarget)] == LPD::kGlobalName;
        (*mGlobalPresetClicked)(global ? 1 : 0);
    }
}

// Returns false after showing the manager's error, with the current index unchanged. With
// inRefuseExisting false, an existing preset of that name may be replaced.
bool LocalPresetComboboxBrowser::Save(const std::string& inName, bool inRefuseExisting)
{
    if (mLocalPresetManager == nullptr)
        return false;
    LocalPresetManager& manager = *mLocalPresetManager;
    if (!manager.SavePreset(inName, static_cast<size_t>(std::max(mTarget, 0)), inRefuseExisting))
    {
        ShowError();
        return false;
    }
    // Looked up only after saving, since a new name can shift the positions in the user list.
    if (const int32_t user = LPD::IndexOf(manager.GetUserNames(), inName); user != -1)
        mCurrentIndex = static_cast<int32_t>(manager.GetFactoryNames().size()) + user;
    RefreshFace(false);
    return true;
}

void LocalPresetComboboxBrowser::DeletePending()
{
    if (mPendingDeletion < 0 || mLocalPresetManager == nullptr)
        return;
    const auto index = static_cast<size_t>(mPendingDeletion);
    // Cleared before the deletion, so a second press on Ok finds nothing pending and cannot delete
    // the preset that moved to this index.
    mPendingDeletion = -1;
    if (mLocalPresetManager->DeletePreset(index))
    {
        if (mCurrentIndex == static_cast<int32_t>(index))
            mCurrentIndex = -1;
        if (mMessagePopup != nullptr)
            mMessagePopup->Hide();
        return;
    }
    // The error goes into the same popup that asked the question, which is why it is hidden only
    // on success.
    ShowError();
}

void LocalPresetComboboxBrowser::ShowError()
{
    if (mMessagePopup == nullptr || mLocalPresetManager == nullptr)
        return;
    Widgets::ShowErrorWithOk(*mMessagePopup, mLocalPresetManager->GetLastErrorMessage());
}

// ---- LocalPresetComboboxBrowserControlled -------------------------------------------------------

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(
    const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
    int32_t inParamId)
    : LocalPresetComboboxBrowser(inName), IViewControlled(inGenerator, inParamId, this)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    // UpdateViewFromModel computes the target from the parameter's item index, so a continuous
    // parameter is refused, as is a missing one.
    if (controller == nullptr || !controller->IsDiscrete())
        THROW_EXCEPTION("Local Preset Combo Browser Controlled: parameter must be discrete.");
}

LocalPresetComboboxBrowserControlled::~LocalPresetComboboxBrowserControlled() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
LocalPresetComboboxBrowserControlled::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // Parameters without a generator of their own use the builder.
    auto picker = std::make_unique<LocalPresetComboboxBrowserControlled>(
        ioRequest.mTitle, params.mGenerator != nullptr ? params.mGenerator : &ioRequest.mBuilder,
        params.mId);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *picker, false);
    picker->InitPickerFromXML(ioRequest.mNode, shared);
    if (const auto* offset =
            XMLUtils::FindAttribute(PickerV::kTargetIdOffsetAttributeName, &ioRequest.mNode,
                                    shared.GetStyleNode(&ioRequest.mNode)))
        picker->mTargetOffset = std::atoi(offset->value());
    return picker;
}

void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(int32_t)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    // The offset lets the items start at another number than the targets: with an offset of 1,
    // item 3 is target 2, while items 0 and 1 both give target 0.
    const int32_t target = std::max(controller->GetCurrentItemIndex() - mTargetOffset, 0);
    const bool changed = target != mTarget;
    mTarget = target;
    // Passing on whether the target changed keeps the previous target's preset from being shown
    // when the new one has no name.
    RefreshFace(changed);
}

// Must run before an interface using these two widget names is built; the result tells whether the
// batch was accepted.
bool RegisterLocalPresetComboboxWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"localpresetcombobrowser", {}, 0, &LocalPresetComboboxBrowser::Create});
    batch.Widget({"localpresetcombobrowsercontrolled",
                  {},
                  0,
                  &LocalPresetComboboxBrowserControlled::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
