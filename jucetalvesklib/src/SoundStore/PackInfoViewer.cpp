/*
 * Fills a store pack page from the store's current pack and passes clicks on its action button
 * back to the store. Child pointers are looked up once the children are loaded, and the fill code
 * skips missing ones. Show and the update slot lead through ShowCurrentPack to SetPackInfo, which
 * keeps a short copy of the pack in mPack and its count in mSoundCount. UpdatePriceAndCount can
 * later redraw from those two fields alone when just the page state changes, so they must be set
 * before it runs.
 */
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "constants/PlaylistStoreVocabulary.h"

#include <cmath>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/SoundStore/StoreViewSupport.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace Vocabulary = ::Talvesk::PlaylistStoreVocabulary;
namespace UI = DeclarativeUI;

// Fonts, colours and the store are all resolved before the viewer is built, so a failing lookup
// leaves no half-made component behind.
std::unique_ptr<UI::SmartComponent> PackInfoViewer::Create(UI::WidgetRequest& ioRequest)
{
    const UI::SShared& shared = ioRequest.mBuilder.GetShared();
    std::map<std::string, std::string> fonts;
    for (const char* name : {"STORE_FONT", "STORE_BOLD_FONT"})
        fonts[name] = GetConstStringAlias(shared, name);
    std::map<std::string, juce::Colour> colours;
    for (const char* name : {"STORE_TEXT_COLOR", "STORE_BRIGHT_TEXT_COLOR"})
        colours[name] = AColour::EvaluateColour(name, shared);
    SoundStoreController& store =
        RequireStoreController(ioRequest.mBuilder.GetPresetManager(),
                               "Can't use PackInfoViewer if there's no SoundStoreController !",
                               "jucetalvesklib/src/SoundStore/PackInfoViewer");
    return std::make_unique<PackInfoViewer>(ioRequest.mTitle, store, std::move(fonts),
                                            std::move(colours));
}

PackInfoViewer::PackInfoViewer(const std::string& inName, SoundStoreController& ioStore,
                               std::map<std::string, std::string> inFonts,
                               std::map<std::string, juce::Colour> inColours)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mStore(ioStore),
      mFonts(std::move(inFonts)), mColours(std::move(inColours))
{
    // The int argument is ignored: the pack shown is whatever the store holds as current when the
    // slot runs.
    RegisterSlot<void(int)>(Vocabulary::kUpdatePackInfoSlotName,
                            UI::SlotFunction<void(int)>([this](int) { ShowCurrentPack(); }));
    // A state change does not reload the pack. Price and count are redrawn from the values kept by
    // the last SetPackInfo.
    RegisterSlot<void()>(
        Vocabulary::kPackStateChangedSlotName,
        UI::SlotFunction<void()>([this] { UpdatePriceAndCount(mStore.GetPackPageState()); }));
}

PackInfoViewer::~PackInfoViewer()
{
    // The button holds this object as a listener, so the link is cut while the viewer is still
    // whole.
    if (mActionButton != nullptr)
        mActionButton->RemoveListener(this);
    mStore.ForgetPackInfoViewer(this);
}

// Can run more than once. A child of another type than expected casts to null and is then treated
// like a missing one.
void PackInfoViewer::UpdateAfterChildrenLoading()
{
    const auto find = [this](const char* inName) { return GetChild(inName, true); };
    mName = find("Pack Info Name");
    mBaseline = find("Pack Info Baseline");
    mDescription = find("Pack Info Description");
    mDescriptionShort = find("Pack Info Description Short");
    mPrice = find("Pack Info Price");
    mCount = find("Pack Info Count");
    mIcon = find("Pack Info Icon");
    mInstruments = find("Pack Info Instruments");
    mInstrumentIcons = dynamic_cast<SmartFilledComponent*>(find("Pack Info Inst Icons"));
    // The listener is taken off the earlier button before the pointer is overwritten, since
    // afterwards there would be no way to reach that button.
    if (mActionButton != nullptr)
        mActionButton->RemoveListener(this);
    mActionButton = dynamic_cast<Button*>(find("Pack Action Button"));
    if (mActionButton != nullptr)
        mActionButton->AddListener(this);
    mStatusBar = dynamic_cast<Widgets::IStatusBar*>(find("Pack Status Bar"));
    mBusy = find("Pack Action Busy");
    mError = find("Pack Info Error");
}

void PackInfoViewer::ShowCurrentPack()
{
    SetPackInfo(mStore.GetCurrentPack());
}

void PackInfoViewer::Show()
{
    setVisible(true);
    ShowCurrentPack();
}

void PackInfoViewer::SetPackInfo(const StoreProduct& inPack)
{
    // UpdatePriceAndCount reads mPack and not the argument, so this copy has to come before that
    // call.
    mPack = inPack;
    const auto setText = [](UI::SmartComponent* ioPart, const std::string& inText)
    {
        if (ioPart != nullptr)
        {
            ioPart->SetText(inText);
            ioPart->repaint();
        }
    };
    setText(mName, inPack.name);
    setText(mBaseline, inPack.baseline);
    if (mIcon != nullptr && !inPack.icons_folder.empty())
    {
        // An empty path takes the old image away, so a pack without an icon does not show the
        // previous pack's. An unchanged path skips setting the same image again.
        const std::string icon = PackIconPath(mStore.GetPackIconsRoot(), inPack);
        if (icon.empty())
            mIcon->RemoveImage("bg-image");
        else if (icon != mIcon->GetImagePath("bg-image"))
            mIcon->SetImage("bg-image", icon, false);
        mIcon->repaint();
    }
    std::string instruments;
    std::vector<std::string> icons;
    // Builds two parallel results. Parents "A" with id 3 and "B" with id 7 give the text "A, B"
    // and the icons "<icons_folder>/3.png" and "<icons_folder>/7.png".
    for (const StoreProductParent& parent : inPack.parents)
    {
        instruments += (instruments.empty() ? "" : ", ") + parent.name;
        icons.push_back(inPack.icons_folder + "/" + std::to_string(parent.id) + ".png");
    }
    setText(mInstruments, instruments);
    if (mInstrumentIcons != nullptr)
        mInstrumentIcons->SetItems(icons, false, false);
    mSoundCount = inPack.preset_count;
    UpdatePriceAndCount(mStore.GetPackPageState());
    SetActionState(static_cast<PackActionState>(inPack.state));
    repaint();
    setText(mDescription, inPack.description);
    setText(mDescriptionShort, inPack.description);
}

// The price comes first because its rendered width decides where the count starts. An installed
// pack has an empty price, so the count then moves left to the price's own edge plus the gap.
void PackInfoViewer::UpdatePriceAndCount(CurrentPackState inPageState)
{
    std::string price;
    if (mPrice != nullptr)
    {
        if (inPageState != CurrentPackState::Installed)
            price = mPack.is_free || mPack.is_currently_free ? "Free" : mPack.price;
        mPrice->SetText(price);
        mPrice->repaint();
    }
    if (mCount != nullptr)
    {
        // The plural starts at two: 0 gives "0 Sound", 1 gives "1 Sound" and 2 gives "2 Sounds".
        std::string text = std::to_string(mSoundCount) + " Sound" + (mSoundCount > 1 ? "s" : "");
        if (mPrice != nullptr)
        {
            const float width = mPrice->GetTextDrawable().GetFont().getStringWidthFloat(price);
            // With the price at x 100, a text width of 41.2 and a scale of 1.5, the count starts
            // at 100 + 42 + 12 = 154.
            const int32_t x = mPrice->getX() + static_cast<int32_t>(std::ceil(width)) +
                              static_cast<int32_t>(kCountGap * GetScaleFactor());
            if (x != mCount->getX())
            {
                mCount->setBounds(x, mCount->getY(), mCount->getWidth(), mCount->getHeight());
                mCount->SaveBoundsInParent();
            }
            // The leading mark separates the count from the price, so it is left out when no price
            // is drawn.
            if (!price.empty())
                text = "\xE2\x80\xA2 " + text;
        }
        mCount->SetText(text);
        mCount->repaint();
    }
    LayoutChildren();
}

// Each call starts from a visible, enabled button and a hidden busy display. The cases therefore
// change just the label and, where a click has nothing to do, the enabled flag.
void PackInfoViewer::SetActionState(PackActionState inState)
{
    if (mActionButton == nullptr)
        return;
    mActionButton->setVisible(true);
    mActionButton->setEnabled(true);
    if (mBusy != nullptr)
        mBusy->setVisible(false);
    switch (inState)
    {
    case PackActionState::AddToCart:
        mActionButton->SetText("Add to cart");
        break;
    case PackActionState::Install:
        mActionButton->SetText("Install");
        break;
    case PackActionState::Installed:
        mActionButton->SetText("Installed");
        mActionButton->setEnabled(false);
        break;
    case PackActionState::InCart:
        mActionButton->SetText("In cart");
        mActionButton->setEnabled(false);
        break;
    default:
        break;
    }
    mActionButton->repaint();
}

void PackInfoViewer::ShowInstallError(const std::string& inText)
{
    if (mError == nullptr)
        return;
    mError->SetText(inText);
    mError->setVisible(!inText.empty());
    mError->repaint();
}

// The base layout runs first, because the icons are placed from the busy display's position after
// that layout.
void PackInfoViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mInstrumentIcons == nullptr || mBusy == nullptr)
        return;
    // With the busy display at y 300, icons 40 high and a scale of 1.5, the icons go to 300 - 40 -
    // 15 = 245, leaving the scaled gap below them.
    const int32_t y = mBusy->getY() - mInstrumentIcons->getHeight() -
                      static_cast<int32_t>(kIconsGap * GetScaleFactor());
    if (mInstrumentIcons->getX() == mBusy->getX() && mInstrumentIcons->getY() == y)
        return;
    mInstrumentIcons->setBounds(mBusy->getX(), y, mInstrumentIcons->getWidth(),
                                mInstrumentIcons->getHeight());
    mInstrumentIcons->SaveBoundsInParent();
}

void PackInfoViewer::onSmartComponentClicked(UI::SmartComponent& inSource, const juce::MouseEvent&)
{
    // A null mActionButton never equals the source's address, so without a button each click ends
    // here.
    if (&inSource != mActionButton)
        return;
    // A standard exception from the store is logged here and goes no further into the mouse event
    // dispatch.
    try
    {
        mStore.OnPackPageAction();
    }
    catch (const std::exception& inError)
    {
        TLOG("soundstore", eLogError, "Pack page action failed: " << inError.what());
    }
}
} // namespace Talvesk::JuceTalveskLib
