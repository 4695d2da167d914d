#pragma once
// A widget that shows one preset's name and, when pressed, opens the Pack menu to pick another.
// It loads nothing itself: after a choice it shows the chosen name and emits "ComponentChanged"
// with its own name, and its listener (the multi-part loader) loads the preset.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib
{
class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kOpenPopupSignal = "PresetLoader_OpenPopup";
    static constexpr const char* kHoveredSignal = "CurrentPresetNameHovered";
    // The tint while enabled.
    static constexpr juce::uint32 kEnabledTint = 0x00FFFFFFu;

    PresetLoaderComponent(const std::string& inName, IPresetManager& inPresetManager,
                          int32_t inListMode, bool inShowMultiChildren);
    ~PresetLoaderComponent() override;

    // "presetloader": reads "mode", "display-multi-child" and "display-preset-name".
    static std::unique_ptr<PresetLoaderComponent> Create(const rapidxml::xml_node<char>& inNode,
                                                         const std::string& inName,
                                                         IPresetManager& inPresetManager);
    // The widget factory's creator, over the builder's preset manager (throws CException
    // without one).
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateWidget(DeclarativeUI::WidgetRequest& ioRequest);
    // "single" 0, "multi" 1; anything else 2 ("all").
    static int32_t ListModeFromText(const std::string& inText);

    // Shows inId (the shown part is kept); with inNotify emits "ComponentChanged".
    void SelectPreset(const PresetDataId& inId, bool inNotify);
    // Appends the manager's modified mark once.
    void MarkPresetModified();
    // The name, and for a multi preset a blank and the shown part's display name.
    std::string HoverText() const;

    const PresetDataId& GetShownPreset() const { return mMenu.GetSelected().mId; }
    int32_t GetShownPart() const { return mMenu.GetSelected().mPart; }
    bool GetDisplayPresetName() const { return mDisplayPresetName; }
    void SetDisplayPresetName(bool inDisplay) { mDisplayPresetName = inDisplay; }
    PresetPopupMenu& GetMenu() { return mMenu; }
    // The last tint applied, none before the first enablement change.
    std::optional<juce::uint32> GetTint() const { return mTint; }
    int32_t GetTintApplications() const { return mTintApplications; }

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void enablementChanged() override;

private:
    IPresetManager& mPresetManager;
    bool mDisplayPresetName = true;
    PresetPopupMenu mMenu;
    DeclarativeUI::Signal<void(const std::string&)> mOpenPopup;
    DeclarativeUI::Signal<void(const std::string&)> mHovered;
    std::optional<juce::uint32> mTint;
    int32_t mTintApplications = 0;
    juce::Colour mForegroundBeforeTint;
};

// Registers "presetloader" with the widget factory; false when it was refused (logged).
bool RegisterPresetLoaderWidget();
} // namespace Talvesk::JuceTalveskLib
