#pragma once
// Creates the product controller: the one object that is component, processor and edit
// controller. The caller gets the creation reference. Throws when the controller cannot be built.
#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace Talvesk::Kelvane
{
Steinberg::Vst::IEditController* NewKelvaneController();
} // namespace Talvesk::Kelvane
