/*
 * Lets the user type a category and a level name and applies them to the running logger. The
 * update button reports its press to this panel, and ApplyLevel() then reads both text rows and
 * passes them on. The panel keeps no copy of the input outside the rows.
 */
#include "jucetalvesklib/src/debug/LogLevelEditor.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Debug
{
LogLevelEditor::LogLevelEditor(const std::string& inName)
    : SmartComponent(inName), ISmartComponentListener(inName),
      mTitle(std::make_unique<SmartComponent>(inName + "_inTitle")),
      mCategory(std::make_unique<ComponentAttributeEditor>("Category")),
      mLevel(std::make_unique<ComponentAttributeEditor>("Level"))
{
    mUpdateButton = MakeToolButton(*this, *this, "UpdateButton", "Update log level");
    addAndMakeVisible(*mLevel);
    addAndMakeVisible(*mCategory);
    SetupTitleLabel(*mTitle, *this, "Log Level Updater");
}

LogLevelEditor::~LogLevelEditor()
{
    // The listener comes off while the button still exists; the reset destroys it.
    mUpdateButton->RemoveListener(this);
    mUpdateButton.reset();
    mLevel.reset();
    mCategory.reset();
    mTitle.reset();
}

void LogLevelEditor::OnMouseDown(SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (&inComponent == mUpdateButton.get())
        ApplyLevel();
}

bool LogLevelEditor::ApplyLevel()
{
    const std::string category = mCategory->GetEditor().getText().toStdString();
    const std::string level = mLevel->GetEditor().getText().toStdString();
    // Both texts are used as typed, without trimming, so a lone space counts as filled in.
    // OnMouseDown() ignores the result, so a press with an empty row does nothing.
    if (category.empty() || level.empty())
        return false;
    CLog::Get().SetCategoryLevel(category, LogLevelFromName(level));
    return true;
}

void LogLevelEditor::LayoutChildren()
{
    const int32_t width = getWidth();
    mTitle->setBounds(25, 0, width, 50);
    mCategory->setBounds(50, 50, width, 40);
    mLevel->setBounds(50, 90, width, 40);
    mUpdateButton->setBounds(150, 130, 250, 40);
}
} // namespace Talvesk::JuceTalveskLib::Debug
