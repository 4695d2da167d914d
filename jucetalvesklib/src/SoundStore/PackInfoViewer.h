#pragma once
// The store's pack page body: the current pack of the store controller with its name, baseline,
// description, price, sound count, icon, the instruments it is made for, an action button and a
// progress bar. Its parts are children found by name; a missing one is skipped. The controller
// refreshes it through its operations and slots. Message thread.
#include <map>
#include <memory>
#include <string>

#include <juce_graphics/juce_graphics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/SoundStore/StoreProduct.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class IStatusBar;
}
class Button;
class SmartFilledComponent;
class SoundStoreController;

class PackInfoViewer : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    // Gap between the price and the count, in unzoomed pixels.
    static constexpr float kCountGap = 8.0f;
    // Gap between the instrument icons and the busy display above which they sit.
    static constexpr float kIconsGap = 10.0f;

    // "pack-info-viewer": the store's fonts and colours from the description's constants
    // ("STORE_FONT", "STORE_BOLD_FONT", "STORE_TEXT_COLOR", "STORE_BRIGHT_TEXT_COLOR"); throws
    // when one is missing or the browser controller is not the store's.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    PackInfoViewer(const std::string& inName, SoundStoreController& ioStore,
                   std::map<std::string, std::string> inFonts,
                   std::map<std::string, juce::Colour> inColours);
    ~PackInfoViewer() override;

    void SetPackInfo(const StoreProduct& inPack);
    void UpdatePriceAndCount(CurrentPackState inPageState);
    void SetActionState(PackActionState inState);
    // The reason of a failed install, shown in "Pack Info Error"; empty hides it.
    void ShowInstallError(const std::string& inText);

    const PresetPackShortInfo& GetShownPack() const { return mPack; }
    const std::map<std::string, std::string>& GetFonts() const { return mFonts; }
    const std::map<std::string, juce::Colour>& GetColours() const { return mColours; }
    Widgets::IStatusBar* GetStatusBar() const { return mStatusBar; }

    // --- SmartComponent and listener -----------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Show() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;

private:
    void ShowCurrentPack();

    SoundStoreController& mStore;
    std::map<std::string, std::string> mFonts;
    std::map<std::string, juce::Colour> mColours;
    PresetPackShortInfo mPack;
    int32_t mSoundCount = 0;

    DeclarativeUI::SmartComponent* mName = nullptr;
    DeclarativeUI::SmartComponent* mBaseline = nullptr;
    DeclarativeUI::SmartComponent* mDescription = nullptr;
    DeclarativeUI::SmartComponent* mDescriptionShort = nullptr;
    DeclarativeUI::SmartComponent* mPrice = nullptr;
    DeclarativeUI::SmartComponent* mCount = nullptr;
    DeclarativeUI::SmartComponent* mIcon = nullptr;
    DeclarativeUI::SmartComponent* mInstruments = nullptr;
    SmartFilledComponent* mInstrumentIcons = nullptr;
    Button* mActionButton = nullptr;
    Widgets::IStatusBar* mStatusBar = nullptr;
    DeclarativeUI::SmartComponent* mBusy = nullptr;
    DeclarativeUI::SmartComponent* mError = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
