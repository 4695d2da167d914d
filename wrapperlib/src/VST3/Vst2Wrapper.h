#pragma once
// Exposes a VST3 processor class of a factory to VST2 hosts as an AEffect.
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace Talvesk::WrapperLib
{
// Creates the VST2 effect for the class inProcessorCid of inFactory, with VST2 unique
// identifier inVst2Id, talking to inHost. On success the effect holds its own reference to the
// factory. Returns null when no effect can be created. inOnClosed, when given, runs after the
// effect is closed and deleted: a VST2 host has no module exit, so the module frees its
// process-wide state there once nothing uses it.
Vst2::AEffect* CreateVst2Wrapper(Steinberg::IPluginFactory* inFactory,
                                 const Steinberg::TUID inProcessorCid, std::int32_t inVst2Id,
                                 Vst2::audioMasterCallback inHost, void (*inOnClosed)() = nullptr);
} // namespace Talvesk::WrapperLib
