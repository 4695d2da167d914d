#pragma once
// The debug tool's panel that sets one logger category's level while the plug-in runs: the
// typed category and level name go to the process logger on the button's press.
#include <memory>
#include <string>

#include "jucetalvesklib/src/debug/DebugComponentEditor.h"

namespace Talvesk::JuceTalveskLib::Debug
{
class LogLevelEditor : public SmartComponent, public ISmartComponentListener
{
public:
    explicit LogLevelEditor(const std::string& inName);
    ~LogLevelEditor() override;

    // A press on the update button (its release may land elsewhere).
    void OnMouseDown(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void LayoutChildren() override;

    // Sets the category to the named level; false (logger unchanged) when either text is empty.
    bool ApplyLevel();

    ComponentAttributeEditor& GetCategoryRow() { return *mCategory; }
    ComponentAttributeEditor& GetLevelRow() { return *mLevel; }
    Button& GetUpdateButton() { return *mUpdateButton; }
    SmartComponent& GetTitle() { return *mTitle; }

private:
    std::unique_ptr<SmartComponent> mTitle;
    std::unique_ptr<ComponentAttributeEditor> mCategory;
    std::unique_ptr<ComponentAttributeEditor> mLevel;
    std::unique_ptr<Button> mUpdateButton;
};
} // namespace Talvesk::JuceTalveskLib::Debug
