#include "jucetalvesklib/src/widgets/RegisterWidgets.h"

#include "jucetalvesklib/src/widgets/CableManager.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterWidgets()
{
    RegisterButtonWidgets();
    RegisterButtonControlledWidgets();
    RegisterCircularButtonWidgets();
    RegisterTextBoxWidgets();
    RegisterCableManagerWidgets();
}
} // namespace Talvesk::JuceTalveskLib
