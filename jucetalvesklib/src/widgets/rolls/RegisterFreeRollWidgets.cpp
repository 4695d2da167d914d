#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRollRangeDisplay.h"
#include "jucetalvesklib/src/widgets/rolls/FreeVelocityRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
void RegisterFreeRollWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("freepianoroll", &FreePianoRoll<1024>::Create);
    DeclarativeUI::RegisterWidgetCreator("freevelocityroll", &FreeVelocityRoll<1024>::Create);
    DeclarativeUI::RegisterWidgetCreator("freepianoroll-range-display", &FreePianoRollRangeDisplay<1024>::Create);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
