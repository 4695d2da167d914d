#pragma once
// The header of the preset result list: the fixed columns NAME, TYPE and DESIGNER or BANK, the
// favourites and featured toggles placed over the rows' icon columns, and the count texts.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/ResultListHeader.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
namespace DeclarativeUI
{
struct WidgetRequest;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Widgets
{

class PresetsResultListHeader : public ResultListHeader
{
public:
    class IListener : public ResultListHeader::IListener
    {
    public:
        virtual void OnFavoritesToggled(bool /*inOn*/, bool /*inByUser*/) {}
        virtual void OnFeaturedToggled(bool /*inOn*/, bool /*inByUser*/) {}
    };

    PresetsResultListHeader(const std::string& inName, const ResultListStyle& inStyle);
    ~PresetsResultListHeader() override;

    // Two columns (NAME, TYPE) or three (NAME, TYPE, DESIGNER or BANK).
    void InitColumns(bool inTwoColumns);
    // Back to the first options without telling the listeners; an option other than -1 also
    // gives the third column that option (when valid) and tells OnColumnSelected (2, option,
    // false). Columns that do not exist are left out.
    void ResetColumns(int32_t inOption);
    // "N preset(s)" as the second text and both count signals.
    void SetPresetCount(int32_t inSelectedCount, int32_t inResultCount);

    // The option a column shows and its title, without notification; ignored out of range.
    void SetColumnOption(int32_t inColumn, int32_t inOption);
    void SetColumnTitle(int32_t inColumn, const std::string& inTitle);
    // The favourites or featured button switched, its listeners told (not by the user).
    void SetFavoritesToggle(bool inOn);
    void SetFeaturedToggle(bool inOn);

    bool IsTwoColumnMode() const { return mTwoColumns; }
    void SetFeaturedOffset(int32_t inOffset) { mFeaturedOffset = inOffset; }
    int32_t GetFeaturedOffset() const { return mFeaturedOffset; }
    Button* GetFavoritesButton() const { return mFavoritesButton; }
    Button* GetFeaturedButton() const { return mFeaturedButton; }
    Button* GetRandomButton() const { return mRandomButton; }

    // Throws CException naming "PRL Header" when the favourites or featured button is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent& inEvent) override;

private:
    void PlaceIconButtons();
    void TellToggled(bool inFavourites, bool inOn, bool inByUser);

    bool mTwoColumns = false;
    int32_t mFeaturedOffset = 40;
    Button* mFavoritesButton = nullptr;
    Button* mFeaturedButton = nullptr;
    Button* mRandomButton = nullptr;
    DeclarativeUI::Signal<void(const std::string&)> mNumSelectedText;
    DeclarativeUI::Signal<void(const std::string&)> mNumSelectedShowResultsText;
};

// The header the preset browser's description builds ("presetbrowserresultlistheader").
class PresetBrowserResultListHeader : public PresetsResultListHeader
{
public:
    using PresetsResultListHeader::PresetsResultListHeader;
    // The result-list style, "display-only-two-columns" and "featured-icon-middle-offset-x".
    // Throws CException when a style attribute is missing.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
};

// Registers "presetbrowserresultlistheader" with the widget factory; false when it was refused
// (logged).
bool RegisterResultListHeaderWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
