/*
 * Shows store packs as a list of cards, each built from template children of the list that stay
 * hidden themselves. A card's text is the pack name used as its key and is not drawn; copied parts
 * show the name, count, baseline, icon and prices, while buttons made per card handle the cart and
 * installs. CustomiseItem fills a card from the store, LayoutItem adds the buttons, and the
 * SetPack and Refresh methods update one card found by its key. Clicks go through the card or
 * button to the store, and most of them need mPackList to be set.
 */
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"
#include "constants/PlaylistStoreVocabulary.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/SoundStore/StoreViewSupport.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace Vocabulary = ::Talvesk::PlaylistStoreVocabulary;
namespace UI = DeclarativeUI;
namespace
{
constexpr const char* kName = "Sound Bank Name";
constexpr const char* kCount = "Sound Bank Count";
constexpr const char* kBaseline = "Sound Bank Baseline";
constexpr const char* kIcon = "Sound Bank Icon";
constexpr const char* kNewIcon = "Sound Bank New Icon";
constexpr const char* kPrice1 = "Sound Bank Price 1";
constexpr const char* kPrice2 = "Sound Bank Price 2";
constexpr const char* kStrike = "Sound Bank Price Strikethrough";
constexpr const char* kDelimiter = "Sound Bank Price Delimiter";
constexpr const char* kPlay = "Sound Bank Play";

// Rounded up so that text placed after this width does not overlap: 41.2 pixels count as 42. The
// UTF-8 conversion matters for prices with a currency sign outside ASCII, which would otherwise be
// measured as several wrong characters.
int32_t TextWidth(UI::SmartComponent& inPart, const std::string& inText)
{
    return static_cast<int32_t>(std::ceil(inPart.GetTextDrawable().GetFont().getStringWidthFloat(
        juce::String::fromUTF8(inText.c_str()))));
}

void SetPartText(UI::SmartComponent* ioPart, const std::string& inText)
{
    if (ioPart == nullptr)
        return;
    ioPart->SetText(inText);
    ioPart->repaint();
}

void SetPartColour(UI::SmartComponent* ioPart, juce::Colour inColour)
{
    if (ioPart == nullptr)
        return;
    ioPart->SetTextColour(inColour.getARGB());
    ioPart->repaint();
}

// Moves a card child's left edge; the card keeps the new place through its later layouts.
void MoveX(UI::SmartComponent& ioPart, int32_t inX)
{
    if (ioPart.getX() == inX)
        return;
    ioPart.setBounds(inX, ioPart.getY(), ioPart.getWidth(), ioPart.getHeight());
    ioPart.SaveBoundsInParent();
}

// Works through the component's attribute table and does nothing when the button has no such
// attribute or the attribute has no setter.
void DisableAlphaHitTest(Button& ioButton)
{
    if (const auto* hitTest = ioButton.GetAttributes().FindAttribute("alpha-hit-test");
        hitTest != nullptr && hitTest->setter)
        hitTest->setter(ioButton, UI::AttributeValue(false));
}
} // namespace

// These names serve twice: on the list they find the templates, on a card they find the copies.
// AddCardParts adds the copies in this order, and JUCE puts later children in front, so the play
// part ends up above the others.
const char* const PurchasablePacksFilter::kPartNames[] = {
    kName, kCount, kBaseline, kIcon, kNewIcon, kPrice1, kPrice2, kStrike, kDelimiter, kPlay};

// The index is a position in mItems and not a pack. The pack is read from the card when a click
// arrives, so a card that is given another pack keeps working with the same button. Only the
// download kind passes true to Button, and it is the kind whose toggle state shows a running
// install.
PurchasablePacksFilter::IndexedButton::IndexedButton(const std::string& inName, uint64_t inIndex,
                                                     int32_t inKind)
    : Button(inName, inKind == kDownload), mIndex(inIndex), mKind(inKind)
{
    DisableAlphaHitTest(*this);
}

std::unique_ptr<UI::SmartComponent> PurchasablePacksFilter::Create(UI::WidgetRequest& ioRequest)
{
    SoundStoreController& store = RequireStoreController(
        ioRequest.mBuilder.GetPresetManager(),
        "Can't use PurchasablePacksFilter if there's no SoundStoreController !",
        "jucetalvesklib/src/SoundStore/PurchasablePacksFilter");
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const SimpleFilledComponentAttributes attributes =
        ReadAttributesFromXML(ioRequest.mNode, shared);
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    // Stays fully transparent when neither the node nor its style gives a colour, so the new badge
    // is then invisible.
    juce::Colour notification{0u};
    if (const auto* colour =
            XMLUtils::FindAttribute(Vocabulary::kNotificationColorAttributeName, node, style))
        notification = AColour::GetColourFromAttribute(colour, shared);
    // The default is 0, so the count follows the name's colour unless the description asks for the
    // baseline's.
    const bool countAsBaseline =
        XMLUtils::GetIntAttributeWithVariables(
            Vocabulary::kPresetCountColorAsBaselineAttributeName, node, style, 0,
            ExpressionVariables(shared.mDoubleConstants), std::numeric_limits<int32_t>::max()) != 0;
    return std::make_unique<PurchasablePacksFilter>(ioRequest.mTitle, attributes, store,
                                                    notification, countAsBaseline);
}

PurchasablePacksFilter::PurchasablePacksFilter(const std::string& inName,
                                               const SimpleFilledComponentAttributes& inAttributes,
                                               SoundStoreController& ioStore,
                                               juce::Colour inNotificationColour,
                                               bool inCountUsesBaselineColour)
    : SmartFilledComponent(inName, inAttributes), mStore(ioStore),
      mNotificationColour(inNotificationColour), mCountUsesBaseline(inCountUsesBaselineColour)
{
    RegisterSlot<void(const std::string&)>(
        Vocabulary::kPurchasablePacksFilterFilterBanksSlotName,
        UI::SlotFunction<void(const std::string&)>(
            [this](const std::string& inText)
            {
                Widgets::GuardUi("PurchasablePacksFilter FilterBanks",
                                 [&]
                                 {
                                     // A filter text that arrives before a pack list is attached
                                     // is dropped and not remembered.
                                     if (mPackList == nullptr)
                                         return;
                                     mStore.FilterPackListByName(*mPackList, inText);
                                     repaint();
                                 });
            }));
}

PurchasablePacksFilter::~PurchasablePacksFilter()
{
    // The pack list refers to this view, so the view is taken out before it goes away.
    if (mPackList != nullptr)
        mPackList->RemoveView(this);
}

juce::Colour PurchasablePacksFilter::ListTextColour() const
{
    return std::as_const(*this).GetTextDrawable().GetTextColour();
}

void PurchasablePacksFilter::UpdateAfterChildrenLoading()
{
    SmartFilledComponent::UpdateAfterChildrenLoading();
    // The list's own text colour is the fallback; the first price part replaces it when there is
    // one. The result is used for struck-through prices and their line.
    mPriceColour = ListTextColour();
    if (UI::SmartComponent* price = GetChild(kPrice1, false))
        mPriceColour = std::as_const(*price).GetTextDrawable().GetTextColour();
    if (UI::SmartComponent* baseline = GetChild(kBaseline, false))
        mBaselineColour = std::as_const(*baseline).GetTextDrawable().GetTextColour();
    // Template names start with the list's own name, so a list called "Packs" looks for "Packs
    // Action Template". Several lists can therefore each have their own set.
    const std::string list = getName().toStdString();
    const auto find = [&](const char* inSuffix) { return GetChild(list + inSuffix, true); };
    mActionTemplate = dynamic_cast<Button*>(find(" Action Template"));
    mDeleteTemplate = dynamic_cast<Button*>(find(" Delete Template"));
    mDownloadTemplate = dynamic_cast<Button*>(find(" Download Template"));
    mDownloadedTemplate = find(" Downloaded Template");
    mStatusBarTemplate = dynamic_cast<Widgets::CircularStatusBar*>(find(" Status Bar Template"));
    // Templates serve as sources of look and size, so they are hidden once found. Those that were
    // not found are null and skipped.
    for (UI::SmartComponent* found :
         {static_cast<UI::SmartComponent*>(mActionTemplate),
          static_cast<UI::SmartComponent*>(mDeleteTemplate),
          static_cast<UI::SmartComponent*>(mDownloadTemplate), mDownloadedTemplate,
          static_cast<UI::SmartComponent*>(mStatusBarTemplate)})
        if (found != nullptr)
            found->setVisible(false);
    // The part templates are drawn on the cards only.
    for (const char* part : kPartNames)
        if (UI::SmartComponent* found = GetChild(part, false))
            found->setVisible(false);
}

// Keeps the delete template's width at this moment as the reference. DecorateItem compares the
// current width with it to see whether the template has been resized.
void PurchasablePacksFilter::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartFilledComponent::InitAfterAllGUILoaded(ioShared);
    if (mDeleteTemplate != nullptr)
        mDeleteTemplateWidth = mDeleteTemplate->getWidth();
}

UI::SmartComponent* PurchasablePacksFilter::CardChild(UI::SmartComponent& inCard,
                                                      const std::string& inName)
{
    return inCard.GetChild(inName, false);
}

// The search stops at mShownCount because mItems can hold more cards than are in use, and a spare
// card may still carry an old pack name. Returns null for a pack that is not shown, which callers
// treat as nothing to update.
EditableButton* PurchasablePacksFilter::FindCard(const std::string& inPack) const
{
    for (size_t i = 0; i < mItems.size() && i < mShownCount; ++i)
        if (mItems[i]->GetText() == inPack)
            return mItems[i].get();
    return nullptr;
}

// Copies the part templates onto a card. It is called both when a card is filled and when it is
// laid out, so a part that is already there is left alone and repeated calls add nothing.
void PurchasablePacksFilter::AddCardParts(EditableButton& ioCard)
{
    const float zoom = GetScaleFactor();
    for (const char* part : kPartNames)
    {
        UI::SmartComponent* source = GetChild(part, false);
        if (source == nullptr || CardChild(ioCard, part) != nullptr)
            continue;
        auto* copy = new UI::SmartComponent(part);
        // Declared bounds are unzoomed, so they are scaled and then rounded outwards. A part at x
        // 10 with width 33 at zoom 1.5 spans 15 to 64.5 and becomes x 15, width 50.
        copy->setBounds(source->GetDeclaredBounds()
                            .toFloat()
                            .transformedBy(juce::AffineTransform::scale(zoom))
                            .getSmallestIntegerContainer());
        copy->SetReferenceBounds(copy->getLocalBounds().toFloat());
        copy->CopyLookFrom(*source);
        // The text fills the part, as it fills the template.
        copy->GetTextDrawable().SetBounds(copy->getLocalBounds().toFloat());
        if (source->HasImage("bg-image"))
            copy->SetImage("bg-image", source->GetImagePath("bg-image"), false);
        // Parts take no mouse input, so a click on the name or the icon reaches the card below and
        // selects the pack.
        copy->setInterceptsMouseClicks(false, false);
        copy->SetLayoutMode(UI::kLayoutScaled);
        ioCard.addAndMakeVisible(copy);
        ioCard.AddChild(copy);
    }
}

// Gives a card its buttons, downloaded mark and progress bar, one for each template that exists.
// They are named after the card, so a card "Item 2" gets "Item 2 action", and the other methods
// find them again by that name.
void PurchasablePacksFilter::DecorateItem(size_t inIndex)
{
    if (inIndex >= mItems.size())
        return;
    EditableButton& card = *mItems[inIndex];
    const std::string cardName = card.getName().toStdString();
    AddCardParts(card);
    const float zoom = GetScaleFactor();
    struct Made
    {
        UI::SmartComponent* mTemplate;
        const char* mSuffix;
        int32_t mKind;
    };
    // Kinds from 0 up become clickable IndexedButtons. The negative values are local to this
    // method: -1 makes a plain component for the downloaded mark and -2 a circular progress bar.
    const Made made[] = {{mActionTemplate, " action", IndexedButton::kAction},
                         {mDeleteTemplate, " delete", IndexedButton::kDelete},
                         {mDownloadTemplate, " download", IndexedButton::kDownload},
                         {mDownloadedTemplate, " downloaded", -1},
                         {mStatusBarTemplate, " progress", -2}};
    for (const Made& entry : made)
    {
        if (entry.mTemplate == nullptr)
            continue;
        const std::string name = cardName + entry.mSuffix;
        if (UI::SmartComponent* existing = CardChild(card, name))
        {
            if (entry.mKind == IndexedButton::kDelete)
                existing->setVisible(true);
            return;
        }
        std::unique_ptr<UI::SmartComponent> component;
        if (entry.mKind >= 0)
        {
            auto button = std::make_unique<IndexedButton>(name, inIndex, entry.mKind);
            button->SetText(entry.mTemplate->GetText());
            component = std::move(button);
        }
        else if (entry.mKind == -1)
            component = std::make_unique<UI::SmartComponent>(name);
        else
            component = std::make_unique<Widgets::CircularStatusBar>(
                name, mStatusBarTemplate->GetRadius(), mStatusBarTemplate->GetThickness());
        // Delete buttons follow their template's actual size once it differs from the reference. A
        // template that was 20 wide and is now 30 gives a factor of 1.5 in place of the zoom. The
        // test for a width above 0 also prevents a division by zero.
        float factor = zoom;
        if (entry.mKind == IndexedButton::kDelete && mDeleteTemplateWidth > 0 &&
            mDeleteTemplate->getWidth() != mDeleteTemplateWidth)
            factor = static_cast<float>(mDeleteTemplate->getWidth()) /
                     static_cast<float>(mDeleteTemplateWidth);
        component->setBounds(entry.mTemplate->GetDeclaredBounds()
                                 .toFloat()
                                 .transformedBy(juce::AffineTransform::scale(factor))
                                 .getSmallestIntegerContainer());
        component->SetReferenceBounds(component->getLocalBounds().toFloat());
        component->CopyLookFrom(*entry.mTemplate);
        component->GetTextDrawable().SetBounds(component->getLocalBounds().toFloat());
        // Templates of the button kinds were stored after a successful cast to Button, which is
        // why the static cast holds here.
        if (auto* button = dynamic_cast<Button*>(component.get()))
            button->SetInactiveColour(static_cast<Button*>(entry.mTemplate)->GetInactiveColour());
        component->SetLayoutMode(UI::kLayoutScaled);
        // The progress bar starts hidden and appears when SetTileProgress gets a value other than
        // 0.
        component->setVisible(entry.mKind != -2);
        // The unique_ptr gives up the component before the card receives it, both as a JUCE child
        // and in the card's own child list. addChildComponent leaves the visibility set above
        // untouched, which addAndMakeVisible would not.
        UI::SmartComponent* raw = component.release();
        card.addChildComponent(raw);
        card.AddChild(raw);
        raw->UpdateAfterChildrenLoading();
        if (entry.mKind != -2)
            raw->AddListener(this);
        raw->SetRenderContext(GetRenderContext());
        // The card may have been filled before these parts existed, so the install state is
        // applied as soon as either is made. The refresh skips a part that is still missing, and
        // the second pass then sets both.
        if (entry.mKind == IndexedButton::kDownload || entry.mKind == -1)
            RefreshTileDownloadButtons(card);
    }
    SmartFilledComponent::LayoutItem(inIndex);
}

void PurchasablePacksFilter::LayoutItem(size_t inIndex)
{
    DecorateItem(inIndex);
}

// Filling a card can cause the list to customise it again. The flag makes such a nested call
// return at once, which prevents endless recursion. An empty name has no pack to look up.
void PurchasablePacksFilter::CustomiseItem(EditableButton& ioItem, const std::string& inName,
                                           bool inSelected, bool)
{
    if (mSettingUp || inName.empty())
        return;
    mSettingUp = true;
    SetUpItem(ioItem, inName, inSelected);
    mSettingUp = false;
}

void PurchasablePacksFilter::SetUpItem(EditableButton& ioCard, const std::string& inPack,
                                       bool inSelected)
{
    // The card keeps the pack key as its text for lookups, while the name part shows the name to
    // the user.
    ioCard.SetTextDisplay(false);
    AddCardParts(ioCard);
    const juce::Colour active = mAttributes.mItemActiveColour;
    // A selected card uses the active colour for both name and baseline, so the two no longer
    // differ.
    const juce::Colour text = inSelected ? active : ListTextColour();
    const juce::Colour baseline = inSelected ? active : mBaselineColour;
    const PresetPackShortInfo info = mStore.GetPresetPackShortInfo(inPack);
    // Overwrites the cached id with the one just read, so the download refresh further down needs
    // no separate lookup in the store.
    mProductIds[inPack] = info.product_id;
    UI::SmartComponent* name = CardChild(ioCard, kName);
    SetPartColour(name, text);
    SetPartText(name, info.name);
    UI::SmartComponent* count = CardChild(ioCard, kCount);
    SetPartColour(count, mCountUsesBaseline ? baseline : text);
    SetPartText(count, std::to_string(info.preset_count) + " presets");
    UpdateTilePrices(ioCard, info);
    UI::SmartComponent* line = CardChild(ioCard, kBaseline);
    SetPartColour(line, baseline);
    SetPartText(line, info.baseline);
    if (UI::SmartComponent* icon = CardChild(ioCard, kIcon))
    {
        const std::string path = PackIconPath(mStore.GetPackIconsRoot(), info);
        // Cards are reused for other packs, so an empty path has to remove the image of the pack
        // shown before.
        if (path.empty())
            icon->RemoveImage("bg-image");
        else if (path != icon->GetImagePath("bg-image"))
            icon->SetImage("bg-image", path, false);
        icon->repaint();
    }
    if (UI::SmartComponent* badge = CardChild(ioCard, kNewIcon))
    {
        // A pack that is not new gets a transparent badge, which also clears the colour left by an
        // earlier pack.
        badge->SetBackgroundColour(info.is_new ? mNotificationColour : juce::Colour(0u));
        badge->repaint();
    }
    RefreshTileDownloadButtons(ioCard);
    // The prices were set just above, so the state update is told not to fetch and lay them out
    // again.
    SetTileState(ioCard, static_cast<PackActionState>(info.state), inPack, false);
}

// Writes the two price texts, then places the delimiter and the count behind them. An installed
// pack has no price, an unreduced one shows it in the second part, and a reduced one shows the old
// price struck through in the second part with the new one after it in the first. Both price parts
// are required; the line, delimiter and count are optional.
void PurchasablePacksFilter::UpdateTilePrices(UI::SmartComponent& ioCard,
                                              const PresetPackShortInfo& inInfo)
{
    UI::SmartComponent* p1 = CardChild(ioCard, kPrice1);
    UI::SmartComponent* p2 = CardChild(ioCard, kPrice2);
    if (p1 == nullptr || p2 == nullptr)
        return;
    UI::SmartComponent* strike = CardChild(ioCard, kStrike);
    UI::SmartComponent* delimiter = CardChild(ioCard, kDelimiter);
    UI::SmartComponent* count = CardChild(ioCard, kCount);
    // Colours and line go back to their plain state first, because a reused card may still show a
    // reduced price.
    SetPartColour(p1, ListTextColour());
    SetPartColour(p2, ListTextColour());
    if (strike != nullptr)
    {
        strike->SetBackgroundColour(juce::Colour(kTransparentWhite));
        strike->repaint();
    }
    if (mStore.IsPackInstalled(inInfo.name))
    {
        SetPartText(p1, "");
        SetPartText(p2, "");
    }
    else if (!inInfo.is_free)
    {
        std::string price;
        bool plain = false;
        // A pack that is free for now, but not in general, is handled as a reduction: "Free"
        // appears next to the struck base price.
        if (inInfo.is_currently_free)
            price = "Free";
        else if (inInfo.price == inInfo.base_price)
        {
            SetPartText(p1, "");
            SetPartText(p2, inInfo.price);
            plain = true;
        }
        else
            price = inInfo.price;
        if (!plain && strike != nullptr)
        {
            // The second part holds the old price and the first the new one. Both are treated as
            // starting at the same left edge, so the new price needs leading blanks to clear the
            // old one.
            SetPartColour(p2, mPriceColour);
            SetPartText(p2, inInfo.base_price);
            const int32_t struck = TextWidth(*p2, inInfo.base_price);
            const int32_t blank = TextWidth(*p1, " ");
            std::string padded = price;
            // With a blank width of 0 the loop below would never end, so no padding is added then.
            if (blank > 0)
            {
                int32_t blanks = 0;
                // Counts blanks until they reach beyond the old price plus one blank. For an old
                // price 30 wide and blanks of 4, the limit is 34: 8 blanks give 32 and 9 give 36,
                // so the new price starts at 36.
                while (blanks * blank <= struck + blank)
                    ++blanks;
                padded = std::string(static_cast<size_t>(blanks), ' ') + price;
            }
            SetPartText(p1, padded);
            strike->SetBackgroundColour(mPriceColour);
            // The line is as wide as the old price and sits at half the part's height: y 40 and
            // height 17 give 48. A height of at least 1 keeps it visible when the part was
            // declared flat.
            strike->setBounds(strike->getX(), p2->getY() + p2->getHeight() / 2, struck,
                              std::max(strike->getHeight(), 1));
            strike->SaveBoundsInParent();
            strike->repaint();
        }
        else if (!plain)
        {
            // Without a line the old price could not be shown as struck, so it is dropped and the
            // reduced price stands alone without padding.
            SetPartText(p2, "");
            SetPartText(p1, price);
        }
    }
    else
    {
        SetPartText(p1, "");
        SetPartText(p2, mFreeLabel ? "Free" : "");
    }
    if (delimiter == nullptr)
        return;
    // The width of the price text decides where the rest goes. The first part wins when it has
    // text, as its leading blanks already cover the old price. A price 60 wide and a delimiter 10
    // wide put the delimiter at 60 and the count at 70.
    int32_t t = 0;
    if (!p1->GetText().empty())
        t = TextWidth(*p1, p1->GetText());
    else if (p2->GetText().empty())
        SetPartText(delimiter, "");
    else
        t = TextWidth(*p2, p2->GetText());
    MoveX(*delimiter, t);
    if (count != nullptr)
        MoveX(*count, t + TextWidth(*delimiter, delimiter->GetText()));
}

// Sets the label and availability of a card's action button. A click is possible only in the
// AddToCart state; installing from a card goes through the download button instead. States without
// a label hide the button.
void PurchasablePacksFilter::SetTileState(UI::SmartComponent& ioCard, PackActionState inState,
                                          const std::string& inPack, bool inRefreshPrices)
{
    auto* action =
        dynamic_cast<Button*>(CardChild(ioCard, ioCard.getName().toStdString() + " action"));
    if (action == nullptr)
        return;
    switch (inState)
    {
    case PackActionState::AddToCart:
        action->SetText("Add to Cart");
        action->setEnabled(true);
        action->setVisible(true);
        break;
    case PackActionState::Install:
    case PackActionState::Installing:
        action->SetText("Install");
        action->setEnabled(false);
        action->setVisible(true);
        break;
    case PackActionState::Installed:
        action->SetText("Installed");
        action->setEnabled(false);
        action->setVisible(true);
        break;
    case PackActionState::InCart:
        action->SetText("In Cart");
        action->setEnabled(false);
        action->setVisible(true);
        break;
    default:
        action->setVisible(false);
        break;
    }
    if (inRefreshPrices)
        UpdateTilePrices(ioCard, mStore.GetPresetPackShortInfo(inPack));
    ioCard.repaint();
}

// Remembers the id for each pack name, so repeated refreshes of a card do not ask the store again.
// SetUpItem renews the entry whenever the card is filled.
int32_t PurchasablePacksFilter::CachedProductId(const std::string& inPack)
{
    const auto found = mProductIds.find(inPack);
    if (found != mProductIds.end())
        return found->second;
    const int32_t id = mStore.GetPackProductId(inPack);
    mProductIds[inPack] = id;
    return id;
}

// Shows one of three states: a toggled, disabled download button while the install runs, the
// downloaded mark once it is installed, or a clickable download button otherwise. Either part may
// be missing. Without a pack list the card is left as it is.
void PurchasablePacksFilter::RefreshTileDownloadButtons(UI::SmartComponent& ioCard)
{
    if (mPackList == nullptr)
        return;
    const std::string cardName = ioCard.getName().toStdString();
    auto* download = dynamic_cast<Button*>(CardChild(ioCard, cardName + " download"));
    UI::SmartComponent* downloaded = CardChild(ioCard, cardName + " downloaded");
    const std::string pack = ioCard.GetText();
    const int32_t id = CachedProductId(pack);
    const auto show = [](UI::SmartComponent* ioPart, bool inShown)
    {
        if (ioPart != nullptr)
            ioPart->setVisible(inShown);
    };
    // Progress is tested before the installed state, so an installed pack that is being installed
    // again shows the running state and cannot be started twice from here.
    if (mStore.IsPackInProgress(id))
    {
        if (download != nullptr)
        {
            download->SetToggleState(true);
            download->setEnabled(false);
        }
        show(download, true);
        show(downloaded, false);
    }
    else if (mStore.IsPackInstalled(pack))
    {
        show(download, false);
        show(downloaded, true);
    }
    else
    {
        if (download != nullptr)
        {
            download->SetToggleState(false);
            download->setEnabled(true);
        }
        show(download, true);
        show(downloaded, false);
    }
}

void PurchasablePacksFilter::SetTileProgress(const std::string& inPack, double inValue)
{
    if (mStatusBarTemplate == nullptr)
        return;
    EditableButton* card = FindCard(inPack);
    if (card == nullptr)
        return;
    auto* bar = dynamic_cast<Widgets::IStatusBar*>(
        CardChild(*card, card->getName().toStdString() + " progress"));
    if (bar == nullptr)
        return;
    // Exactly 0 hides the bar. Any other value keeps it visible, so the bar stays until a 0 is
    // sent.
    bar->setVisible(inValue != 0.0);
    bar->SetProgress(inValue);
    card->repaint();
}

// Returns the pack keys of the cards in use, in display order, and leaves out spare cards beyond
// mShownCount.
std::vector<std::string> PurchasablePacksFilter::GetItems() const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        names.push_back(mItems[i]->GetText());
    return names;
}

// The items are set before the selection, so that the selection is applied to the new cards and
// not to the previous ones.
void PurchasablePacksFilter::ShowPackItems(const std::vector<std::string>& inItems,
                                           const std::vector<std::string>& inSelection)
{
    SetItems(inItems, false, false);
    ShowPackSelection(inSelection);
}

void PurchasablePacksFilter::ShowPackSelection(const std::vector<std::string>& inSelection)
{
    SetSelectedNames(inSelection, false);
    // The selection decides the text colours, so each shown card is updated, including those that
    // have just lost it.
    for (size_t i = 0; i < mShownCount && i < mItems.size(); ++i)
        UpdateItem(i);
}

// Does nothing without an action template, since no card has an action button then. Prices are
// refreshed as well, because becoming installed removes them.
void PurchasablePacksFilter::SetPackState(const std::string& inPack, PackActionState inState)
{
    if (mActionTemplate == nullptr)
        return;
    if (EditableButton* card = FindCard(inPack))
        SetTileState(*card, inState, inPack, true);
}

void PurchasablePacksFilter::SetPackProgress(const std::string& inPack, double inValue)
{
    SetTileProgress(inPack, inValue);
}

void PurchasablePacksFilter::RefreshDownloadButtons(const std::string& inPack)
{
    if (EditableButton* card = FindCard(inPack))
        RefreshTileDownloadButtons(*card);
}

// Receives clicks from cards and from the parts made in DecorateItem, and tells them apart by
// type. The body runs inside GuardUi, as the filter slot does.
void PurchasablePacksFilter::onSmartComponentClicked(UI::SmartComponent& inSource,
                                                     const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi(
        "PurchasablePacksFilter click",
        [&]
        {
            if (auto* card = dynamic_cast<EditableButton*>(&inSource))
            {
                // The base class handles the click first, even when no pack list is attached.
                SmartFilledComponent::onSmartComponentClicked(inSource, inEvent);
                if (mPackList == nullptr)
                    return;
                // One pack at a time: a click on the chosen one clears the choice.
                const std::vector<std::string>& chosen = mPackList->GetSelection();
                // Worked out before the store is called, because chosen refers to the list's own
                // selection and that call may change it.
                const bool wasChosen =
                    std::find(chosen.begin(), chosen.end(), card->GetText()) != chosen.end();
                mStore.OnPackTileClicked(*mPackList, card->GetText(), !wasChosen);
                return;
            }
            auto* button = dynamic_cast<IndexedButton*>(&inSource);
            // The downloaded mark is neither a card nor an IndexedButton, so its clicks end here.
            // The index test covers buttons on cards that are no longer in use.
            if (button == nullptr || mPackList == nullptr || button->GetIndex() >= mShownCount)
                return;
            const std::string name = mItems[button->GetIndex()]->GetText();
            switch (button->GetKind())
            {
            case IndexedButton::kAction:
                mStore.OnPackListAction(name);
                break;
            case IndexedButton::kDelete:
                // Removing a pack applies to the cart list alone; in other modes a click on a
                // delete button has no effect.
                if (mPackList->GetMode() == PackListMode::CartPacks)
                    mStore.RemoveFromCart(mStore.GetPackProductId(name));
                break;
            case IndexedButton::kDownload:
                mStore.InstallPack(mStore.GetPackProductId(name), name);
                break;
            default:
                break;
            }
        });
}

// The play part shows through its background and border colours rather than its visibility. A
// source without such a child is ignored.
void PurchasablePacksFilter::OnMouseEnter(UI::SmartComponent& inSource, const juce::MouseEvent&)
{
    if (UI::SmartComponent* play = CardChild(inSource, kPlay))
    {
        play->SetBackgroundColour(juce::Colour(kOpaqueWhite));
        play->SetBorderColour(juce::Colour(kOpaqueWhite));
        play->repaint();
    }
}

// Undoes OnMouseEnter by making the same two colours transparent; the part itself stays in place
// on the card.
void PurchasablePacksFilter::OnMouseExit(UI::SmartComponent& inSource, const juce::MouseEvent&)
{
    if (UI::SmartComponent* play = CardChild(inSource, kPlay))
    {
        play->SetBackgroundColour(juce::Colour(kTransparentWhite));
        play->SetBorderColour(juce::Colour(kTransparentWhite));
        play->repaint();
    }
}
} // namespace Talvesk::JuceTalveskLib
