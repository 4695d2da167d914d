#include "orvcommon/src/gui/effects/RegisterEffectWidgets.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "orvcommon/src/gui/effects/DistortionScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"
#include "orvcommon/src/gui/effects/ReverbRoomScreen.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
void RegisterEffectWidgets()
{
    DeclarativeUI::RegisterWidgetCreator("param-eq", &ParamEQ::Create);
    DeclarativeUI::RegisterWidgetCreator("distortion-screen", &DistortionScreen::Create);
    DeclarativeUI::RegisterWidgetCreator("reverb-screen", &ReverbScreen::Create);
}
} // namespace Talvesk::JuceTalveskLib::OrvCommon
