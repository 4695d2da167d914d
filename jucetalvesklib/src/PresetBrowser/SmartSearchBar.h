#pragma once
// The search field of the preset browser. SmartSearchBar restricts what can be typed, reports a
// change only after a pause in typing (timer 0, "refresh-delay" ms) and turns Return into a
// validation that runs 5 ms after the pending search would (timer 1), so the search always
// comes first. SmartSearchBarPresetBrowser fills its two hooks: the proposals of the shared
// "SearchResultDialog" while typing, a chosen proposal applied as a filter (or the filtered
// presets shown) on validation, and the keyboard links between the text, the proposals, the
// active filters and the result list with the accessibility texts that describe them.
// Message thread.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/IBrowserSearchBar.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib
{
class ActiveFiltersComponent;
class PresetBrowserController;
class SearchResultDialog;
class SoundStoreController;
struct ActiveFilter;
namespace DeclarativeUI
{
struct WidgetRequest;
}

class SmartSearchBar : public TextBox, public juce::MultiTimer, public juce::KeyListener
{
public:
    static constexpr int32_t kSearchTimer = 0;
    static constexpr int32_t kValidateTimer = 1;
    static constexpr int32_t kDefaultRefreshDelayMs = 400;
    static constexpr int32_t kValidateAfterSearchMs = 5;
    static constexpr int32_t kMaxSearchLength = 32;
    static inline const std::string kAllowedCharacters{SharedNameConstants::kNameCharacters};

    SmartSearchBar(const std::string& inName, const TextBoxAttributes& inAttributes);
    ~SmartSearchBar() override;

    // "smartsearchbar".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // "refresh-delay" of the node (or its style), 0 to 2147483647; inDefault when absent.
    static int32_t ReadRefreshDelay(DeclarativeUI::WidgetRequest& ioRequest, int32_t inDefault);

    void SetRefreshDelay(int32_t inDelayMs) { mRefreshDelay = inDelayMs; }
    int32_t GetRefreshDelay() const { return mRefreshDelay; }
    // The "ClearSearchBar" slot.
    void ClearSearchBar();

    virtual void RunSearch() {}
    virtual void ValidateSearch() {}

    void NotifyTextChanged() override;
    void timerCallback(int inTimerId) override;
    void textEditorReturnKeyPressed(juce::TextEditor& inEditor) override;
    using TextBox::keyPressed;
    bool keyPressed(const juce::KeyPress& inKey, juce::Component* inOrigin) override;

protected:
    void EmitIsEmpty(bool inEmpty);
    void EmitSearchChanged();

private:
    int32_t mRefreshDelay = kDefaultRefreshDelayMs;
    DeclarativeUI::Signal<void()> mSearchChanged;
    DeclarativeUI::Signal<void(const std::string&)> mSearchChangedString;
    DeclarativeUI::Signal<void(int)> mIsEmpty;
};

class SmartSearchBarPresetBrowser : public SmartSearchBar, public DeclarativeUI::IBrowserSearchBar
{
public:
    SmartSearchBarPresetBrowser(const std::string& inName, const TextBoxAttributes& inAttributes,
                                juce::Component* inDialogHost, PresetBrowserController* inController);
    ~SmartSearchBarPresetBrowser() override;

    // "smartsearchbarpresetbrowser": throws std::runtime_error "The preset Browser Controller
    // hasn't been created yet" without the preset manager's controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The proposal at inIndex of the dialog applied; false for an index outside its results.
    bool ApplyResultAt(int32_t inIndex);
    // A filter toggled in its column; with the store's controller, a store bank opens its pack
    // page and a store preset its pack page with the preset selected.
    void ApplyResult(const ActiveFilter& inResult);
    // "Currently no active filters." or "Currently N Active filters : A, B, ".
    std::string ActiveFiltersText() const;
    virtual void UpdateAccessibilityTitle();
    // Stores a flag the box never reads; true hides the proposals.
    void SetStoredFlag(bool inFlag);
    bool GetStoredFlag() const { return mStoredFlag; }

    SearchResultDialog* GetResultDialog() const { return mResultDialog; }
    PresetBrowserController* GetController() const { return mController; }
    ActiveFiltersComponent* GetActiveFiltersView() const;

    void RunSearch() override;
    void ValidateSearch() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    using SmartSearchBar::keyPressed;
    void focusGained(FocusChangeType inCause) override;
    void focusLost(FocusChangeType inCause) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& inEditor) override;

protected:
    // A screen-reader announcement (tests record them).
    virtual void Announce(const std::string& inText);

private:
    // The result's store controller, else the browser controller when it is the store's.
    SoundStoreController* GetStoreController(const ActiveFilter& inResult) const;
    void ShowProposals();
    void EmitFilterValidated();
    void FocusResultList();
    // The active-filters view moves its keyboard focus, or "No active filter".
    void MoveToActiveFilters(bool inForward);

    SearchResultDialog* mResultDialog = nullptr;
    juce::Component* mDialogHost = nullptr;
    PresetBrowserController* mController = nullptr;
    bool mStoredFlag = false;
    DeclarativeUI::Signal<void()> mFilterValidatedVoid;
    DeclarativeUI::Signal<void(int)> mFilterValidated;
    DeclarativeUI::Signal<void()> mDeleteKeyPressed;
};

// Registers "smartsearchbar" and "smartsearchbarpresetbrowser" with the widget factory; false
// when one was refused (logged).
bool RegisterSmartSearchBarWidgets();
} // namespace Talvesk::JuceTalveskLib
