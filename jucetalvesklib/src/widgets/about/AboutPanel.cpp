/*
 * Shows a popup whose text fields are filled from the stored identity and which hides itself on a
 * click. Create builds the panel from its XML node; UpdateAfterChildrenLoading then fills the
 * fields and starts listening to two of the children. The identity is read at that moment, so it
 * has to be set before the panel is loaded.
 */
#include "jucetalvesklib/src/widgets/about/AboutPanel.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/about/AboutIdentity.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
AboutPanel::AboutPanel(const std::string& inName) : ATopLevelComponent(inName, kCenterOnOpening)
{
}

AboutPanel::~AboutPanel()
{
    // Done in this destructor body, before the base class part is torn down, so neither component
    // keeps a listener that is gone.
    Detach();
}

std::unique_ptr<DeclarativeUI::SmartComponent> AboutPanel::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto panel = std::make_unique<AboutPanel>(ioRequest.mTitle);
    panel->InitTopLevelFromXML(&ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return panel;
}

void AboutPanel::Detach()
{
    if (mContent != nullptr)
        mContent->RemoveListener(this);
    if (mScrollableContent != nullptr)
        mScrollableContent->RemoveListener(this);
    mContent = nullptr;
    mScrollableContent = nullptr;
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    const AboutIdentity& identity = GetAboutIdentity();
    const auto fill = [&](const char* inSuffix, const std::string& inText) {
        // A panel named "About" looks for "About_Version"; a field that is not there is skipped.
        DeclarativeUI::SmartComponent* field = GetChild(name + inSuffix, true);
        // A text the description gives wins.
        if (field != nullptr && field->GetTextDrawable().GetText().empty())
            field->SetText(inText);
    };
    fill("_Version", identity.mVersion);
    fill("_Name", identity.mName);
    fill("_BuildArch", "(" + BuildArchitecture() + ")");
    fill("_BuildTime", BuildStamp(identity));
    // A repeated load first drops the old registrations, so no component lists the panel twice.
    Detach();
    mContent = GetChild("AboutPanel_Content", false);
    mScrollableContent = GetChild("AboutPanel_ScrollableContent", true);
    if (mContent != nullptr)
        mContent->AddListener(this);
    // Both lookups can end at the same component, which must then be registered just once.
    if (mScrollableContent != nullptr && mScrollableContent != mContent)
        mScrollableContent->AddListener(this);
}

void AboutPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent&, const juce::MouseEvent&)
{
    // Any click it hears closes the box: its content's or the see-through panel's around it.
    if (isVisible())
        GuardUi("AboutPanel click", [&] { Hide(); });
}
} // namespace Talvesk::JuceTalveskLib::Widgets
