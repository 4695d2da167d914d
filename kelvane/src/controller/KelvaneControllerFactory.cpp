#include "kelvane/src/controller/KelvaneControllerFactory.h"

#include "kelvane/src/controller/KelvaneController.h"

namespace Talvesk::Kelvane
{
Steinberg::Vst::IEditController* NewKelvaneController()
{
    // The creation reference (1) is the one handed to the host.
    auto* controller = new KelvaneController();
    return static_cast<Steinberg::Vst::IEditController*>(controller);
}
} // namespace Talvesk::Kelvane
