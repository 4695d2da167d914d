#include "kelvane/src/controller/KelvaneController.h"

#include "kelvane/src/controller/KelvaneIds.h"

namespace Talvesk::Kelvane
{
KelvaneController::KelvaneController() : BaseController(Identity()) {}

KelvaneController::~KelvaneController() = default;

WrapperLib::ProductIdentity KelvaneController::Identity()
{
    return {kInstrumentId, kProductName, kConsoleName, kMessageThreadName};
}
} // namespace Talvesk::Kelvane
