#include "jucetalvesklib/src/MultiColumnBrowser/RegisterMultiColumnBrowser.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBSeparator.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
void RegisterMultiColumnBrowserCreators()
{
    DeclarativeUI::RegisterWidgetCreator("MCBSeparator", &MCBSeparator::Create);
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
