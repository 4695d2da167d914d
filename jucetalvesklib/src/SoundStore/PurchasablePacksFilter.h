#pragma once
// The view of one store pack list: a filter column whose items are pack names, each tile made a
// pack card with the pack's name, preset count, baseline, prices, icon and "new" badge, and with
// an action, delete and download button, a downloaded indicator and a progress ring made from the
// list's templates. The card's texts and images are copies of the list's part templates (its
// children named "Sound Bank Name", "Sound Bank Count", ...), placed inside every card as the
// template lies inside the list. Clicks on a card select its pack in the store; clicks on its
// buttons become store actions. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace Widgets
{
class CircularStatusBar;
}

class PurchasablePacksFilter : public SmartFilledComponent, public IStorePackListView
{
public:
    // A card's created button: its card's index and its kind.
    class IndexedButton : public Button
    {
    public:
        static constexpr int32_t kAction = 0;
        static constexpr int32_t kDelete = 1;
        static constexpr int32_t kDownload = 2;
        IndexedButton(const std::string& inName, uint64_t inIndex, int32_t inKind);
        uint64_t GetIndex() const { return mIndex; }
        int32_t GetKind() const { return mKind; }

    private:
        uint64_t mIndex;
        int32_t mKind;
    };

    static constexpr juce::uint32 kTransparentWhite = 0x00FFFFFFu;
    static constexpr juce::uint32 kOpaqueWhite = 0xFFFFFFFFu;
    // The card parts copied from the list's templates.
    static const char* const kPartNames[];

    // "purchasablepacksfilter": the column attributes, "notification-color" and
    // "preset-count-color-as-baseline"; throws without a store controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    PurchasablePacksFilter(const std::string& inName,
                           const SimpleFilledComponentAttributes& inAttributes,
                           SoundStoreController& ioStore, juce::Colour inNotificationColour,
                           bool inCountUsesBaselineColour);
    ~PurchasablePacksFilter() override;

    // The store list whose items it shows and whose selection its clicks set.
    void SetPackList(StorePackList* inList) { mPackList = inList; }
    StorePackList* GetPackList() const { return mPackList; }
    void SetFreeLabel(bool inOn) { mFreeLabel = inOn; }
    bool GetFreeLabel() const { return mFreeLabel; }

    // --- Cards -------------------------------------------------------------------------------
    void DecorateItem(size_t inIndex);
    void SetUpItem(EditableButton& ioCard, const std::string& inPack, bool inSelected);
    void SetTileState(DeclarativeUI::SmartComponent& ioCard, PackActionState inState,
                      const std::string& inPack, bool inRefreshPrices);
    void UpdateTilePrices(DeclarativeUI::SmartComponent& ioCard, const PresetPackShortInfo& inInfo);
    void RefreshTileDownloadButtons(DeclarativeUI::SmartComponent& ioCard);
    void SetTileProgress(const std::string& inPack, double inValue);
    // The card showing inPack; null when none does.
    EditableButton* FindCard(const std::string& inPack) const;
    // A part or created child of a card: inSuffix " action", " delete", " download",
    // " downloaded", " progress" after the card's name, or a part's name.
    static DeclarativeUI::SmartComponent* CardChild(DeclarativeUI::SmartComponent& inCard,
                                                    const std::string& inName);

    // --- IStorePackListView ------------------------------------------------------------------
    void ShowPackItems(const std::vector<std::string>& inItems,
                       const std::vector<std::string>& inSelection) override;
    void ShowPackSelection(const std::vector<std::string>& inSelection) override;
    void SetPackState(const std::string& inPack, PackActionState inState) override;
    void SetPackProgress(const std::string& inPack, double inValue) override;
    void RefreshDownloadButtons(const std::string& inPack) override;

    // The names of the shown cards.
    std::vector<std::string> GetItems() const override;

    // --- SmartComponent and listener ---------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutItem(size_t inIndex) override;
    void CustomiseItem(EditableButton& ioItem, const std::string& inName, bool inSelected,
                       bool inAvailable) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inSource,
                      const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inSource,
                     const juce::MouseEvent& inEvent) override;

    juce::Colour GetBaselineColour() const { return mBaselineColour; }
    juce::Colour GetPriceColour() const { return mPriceColour; }
    juce::Colour GetNotificationColour() const { return mNotificationColour; }
    bool GetCountUsesBaselineColour() const { return mCountUsesBaseline; }

private:
    int32_t CachedProductId(const std::string& inPack);
    void AddCardParts(EditableButton& ioCard);
    juce::Colour ListTextColour() const;

    SoundStoreController& mStore;
    StorePackList* mPackList = nullptr;
    juce::Colour mBaselineColour{kTransparentWhite};
    juce::Colour mPriceColour{kTransparentWhite};
    juce::Colour mNotificationColour{0u};
    bool mCountUsesBaseline = false;
    Button* mActionTemplate = nullptr;
    Button* mDeleteTemplate = nullptr;
    Button* mDownloadTemplate = nullptr;
    DeclarativeUI::SmartComponent* mDownloadedTemplate = nullptr;
    Widgets::CircularStatusBar* mStatusBarTemplate = nullptr;
    int32_t mDeleteTemplateWidth = 0;
    std::unordered_map<std::string, int32_t> mProductIds;
    bool mFreeLabel = true;
    bool mSettingUp = false;
};
} // namespace Talvesk::JuceTalveskLib
