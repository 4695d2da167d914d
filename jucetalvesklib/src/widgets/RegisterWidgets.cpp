#include "jucetalvesklib/src/widgets/RegisterWidgets.h"

#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/CustomCombobox.h"
#include "jucetalvesklib/src/widgets/CableManager.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/buttons/ModulableButton.h"
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"

namespace Talvesk::JuceTalveskLib
{
void RegisterWidgets()
{
    RegisterButtonWidgets();
    RegisterButtonControlledWidgets();
    RegisterCircularButtonWidgets();
    RegisterIButtonWidgets();
    RegisterModulableButtonWidgets();
    RegisterTextBoxWidgets();
    RegisterComboboxWidgets();
    RegisterComboboxCustomWidgets();
    RegisterCableManagerWidgets();
    Widgets::RegisterCurveWidgets();
    Widgets::RegisterMultiBandEQWidget();
    Widgets::RegisterShapeScreenWidgets();
}
} // namespace Talvesk::JuceTalveskLib
