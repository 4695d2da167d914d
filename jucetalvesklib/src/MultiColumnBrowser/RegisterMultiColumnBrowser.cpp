/*
 * Ties the element names used by the builder to the Create functions of the browser's widgets,
 * gathered in one batch whose acceptance is the return value.
 */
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
bool RegisterMultiColumnBrowserCreators()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"MCBSeparator", {}, 0, &MCBSeparator::Create});
    // The registered name is spelled differently from the class it creates, so a search for the
    // class name does not find descriptions that use it.
    batch.Widget({"MCBBrowsertextitem", {}, 0, &MCBBrowserItem::Create});
    batch.Widget({"MCBBrowserListContainer", {}, 0, &MCBBrowserListContainer::Create});
    batch.Widget({"MCBFileBrowser", {}, 0, &MCBFileBrowser::Create});
    batch.Widget({"MCBDispatcher", {}, 0, &MCBDispatcher::Create});
    batch.Widget({"MCBToolbarBrowser", {}, 0, &MCBToolbarBrowser::Create});
    // Asked after the last Widget call, so that the answer covers the whole batch.
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
