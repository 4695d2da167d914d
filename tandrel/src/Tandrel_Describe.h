#pragma once
// The effect description the module gives AAX hosts.
#include "tandrel/src/aax/AAXHostInterfaces.h"

namespace Talvesk::Tandrel
{
// Describes the one effect into the host's collection. AAX_ERROR_NULL_OBJECT when the host gives
// no effect or no component descriptor, else what AddEffect returned; the manufacturer, package
// name and package version are set in every case.
AAX_Result GetEffectDescriptions(AAX_ICollection& ioCollection);
// The effect descriptor's part of it.
AAX_Result Tandrel_GetPlugInDescription(AAX_IEffectDescriptor& ioDescriptor);
// The algorithm component: its eleven context fields, properties and render callback.
void Tandrel_DescribeAlgorithmComponent(AAX_IComponentDescriptor& ioComponent);
} // namespace Talvesk::Tandrel
