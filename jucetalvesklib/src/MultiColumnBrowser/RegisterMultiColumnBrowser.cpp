#include "jucetalvesklib/src/MultiColumnBrowser/RegisterMultiColumnBrowser.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDispatcher.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBFileBrowser.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBToolbarBrowser.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
void RegisterMultiColumnBrowserCreators()
{
    DeclarativeUI::RegisterWidgetCreator("MCBSeparator", &MCBSeparator::Create);
    DeclarativeUI::RegisterWidgetCreator("MCBBrowsertextitem", &MCBBrowserItem::Create);
    DeclarativeUI::RegisterWidgetCreator("MCBBrowserListContainer",
                                         &MCBBrowserListContainer::Create);
    DeclarativeUI::RegisterWidgetCreator("MCBFileBrowser", &MCBFileBrowser::Create);
    DeclarativeUI::RegisterWidgetCreator("MCBDispatcher", &MCBDispatcher::Create);
    DeclarativeUI::RegisterWidgetCreator("MCBToolbarBrowser", &MCBToolbarBrowser::Create);
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
