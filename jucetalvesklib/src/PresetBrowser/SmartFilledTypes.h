#pragma once
// The types column: every type item carries a title and, below it, a scrolling panel with a
// subtype column of its own, bound to the browser's subtypes controller. Tab moves between the
// types, the arrow keys through the subtypes of the type that has the keyboard focus. Message
// thread.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"

namespace Talvesk::JuceTalveskLib
{
class SmartFilledTypes : public SmartFilledComponent
{
public:
    static constexpr int32_t kSubtypePanelWidth = 750;
    static constexpr const char* kTypeHint =
        ": type. Use Tab to navigate through types, arrow keys to navigate through subtypes, "
        "Enter to select a filter or Escape to end filter browsing.";
    static constexpr const char* kSubtypeHint =
        ": subtype. Use Tab to navigate through types, arrow keys to navigate through subtypes, "
        "Enter to select a filter or Escape to end filter browsing.";

    SmartFilledTypes(const std::string& inName, const SimpleFilledComponentAttributes& inAttributes);
    ~SmartFilledTypes() override;
    // "smartfilledtypes".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    std::string SubtypeColumnName(const std::string& inType) const;
    // The parts of the item of inType; null when missing.
    Widgets::ZoomableComponent* FindViewport(const std::string& inType);
    SmartFilledComponent* FindSubtypeColumn(const std::string& inType);

    int32_t GetKeyboardTypeIndex() const { return mKeyboardTypeIndex; }
    const SimpleFilledComponentAttributes& GetSubtypeAttributes() const
    {
        return mSubtypeAttributes;
    }

    bool keyPressed(const juce::KeyPress& inKey) override;
    void HighlightItem(size_t inIndex) override;
    void LayoutItem(size_t inIndex) override;
    void CustomiseItem(EditableButton& ioItem, const std::string& inName, bool inSelected,
                       bool inAvailable) override;
    void OnFocusGained(DeclarativeUI::SmartComponent& inSource) override;

private:
    EditableButton* ItemOfType(const std::string& inType) const;
    SmartFilledComponent* FindSubtypeColumnOf(EditableButton& ioItem, const std::string& inType);
    void ReleaseStaleChild(DeclarativeUI::SmartComponent& ioChild) override;
    void CreateSubtypePanel(EditableButton& ioItem, const std::string& inType);
    void SetTypeHovered(size_t inIndex, bool inHovered);

    int32_t mSubtypePanelWidth = kSubtypePanelWidth;
    int32_t mKeyboardTypeIndex = 0;
    int32_t mTypeHighlight = -1;
    SimpleFilledComponentAttributes mSubtypeAttributes;
};

// Registers "smartfilledtypes" with the widget factory; false when it was refused (logged).
bool RegisterSmartFilledTypesWidget();
} // namespace Talvesk::JuceTalveskLib
