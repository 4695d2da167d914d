#pragma once
// "aboutpanel": the about popup. Its empty "_Version", "_Name", "_BuildArch" and "_BuildTime"
// fields get the product's identity; a click on its content or on the see-through panel around
// it hides it. The builder's "about box" opens it.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class AboutPanel : public ATopLevelComponent, public DeclarativeUI::IAboutPanel
{
public:
    explicit AboutPanel(const std::string& inName);
    ~AboutPanel() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void ShowAboutPanel() override { Show(); }

private:
    void Detach();

    DeclarativeUI::SmartComponent* mContent = nullptr;
    DeclarativeUI::SmartComponent* mScrollableContent = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
