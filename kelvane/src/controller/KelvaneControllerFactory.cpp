#include "kelvane/src/controller/KelvaneControllerFactory.h"

#include "basictools/exception/CException.h"

namespace Talvesk::Kelvane
{
Steinberg::Vst::IEditController* NewKelvaneController()
{
    // The controller core is not part of this build yet.
    THROW_EXCEPTION("controller core not available");
}
} // namespace Talvesk::Kelvane
