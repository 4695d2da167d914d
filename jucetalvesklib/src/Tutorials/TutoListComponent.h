#pragma once
// The panel that lists the tutorials under their categories ("tuto-list") and holds the
// navigation controls of a running tutorial (Next, Previous, Close, the step counter). Its
// child elements are style descriptions, not components. The runner fills it; a click on an
// entry or a control goes back to the runner.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoTextStyles.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
class TutorialAction;

class TutoListComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener
{
public:
    using SmartComponent = DeclarativeUI::SmartComponent;

    explicit TutoListComponent(const std::string& inName);
    ~TutoListComponent() override;

    static std::unique_ptr<SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(SmartComponent& inComponent) override;

    // Adds or refills one category.
    void AddTutorials(const std::string& inCategory, const std::vector<std::string>& inNames);
    void Rebuild();

    SmartComponent* GetTextBox() const { return mTextBox; }
    SmartComponent* GetNext() const { return mNext; }
    SmartComponent* GetPrevious() const { return mPrevious; }
    SmartComponent* GetClose() const { return mClose; }
    SmartComponent* GetSteps() const { return mSteps; }
    SmartComponent* GetTitleLabel() const { return mTitleLabel; }
    const std::string& GetNextText() const { return mNextText; }
    TutorialAction* GetRunner() const { return mRunner; }
    // For tests and the tutorial editor: the runner without a GUI registry.
    void SetRunner(TutorialAction* inRunner) { mRunner = inRunner; }
    TutoTextStyleTable& GetStyles() { return mStyles; }

    struct Category
    {
        SmartComponent* mLabel = nullptr;
        std::vector<SmartComponent*> mButtons;
    };
    const std::vector<Category>& GetCategories() const { return mCategories; }

private:
    void AddButton(Category& ioCategory, const std::string& inName);
    void DeleteButtons(Category& ioCategory);
    juce::Colour FillColour();

    std::vector<Category> mCategories;
    SmartComponent* mTextBox = nullptr;
    SmartComponent* mNext = nullptr;
    SmartComponent* mPrevious = nullptr;
    SmartComponent* mClose = nullptr;
    SmartComponent* mSteps = nullptr;
    SmartComponent* mTitleLabel = nullptr;
    std::string mNextText;
    TutorialAction* mRunner = nullptr;
    TutoTextStyleTable mStyles;
    bool mRebuilding = false;
};
} // namespace Talvesk::JuceTalveskLib::Tutorials
