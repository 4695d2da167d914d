#include "kelvane/src/controller/KelvaneController.h"

namespace Talvesk::Kelvane
{
KelvaneController::KelvaneController() = default;

KelvaneController::~KelvaneController() = default;
} // namespace Talvesk::Kelvane
