#pragma once
// "aboutpanel": the about popup. Its empty "_Version", "_Name", "_BuildArch" and "_BuildTime"
// fields get the product's identity; a click on its content hides it.
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class AboutPanel : public ATopLevelComponent
{
public:
    explicit AboutPanel(const std::string& inName);
    ~AboutPanel() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

private:
    void Detach();

    DeclarativeUI::SmartComponent* mContent = nullptr;
    DeclarativeUI::SmartComponent* mScrollableContent = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
