#pragma once
// The module's class factory: the instrument (class 1) and its compatibility class (class 2).
#include <pluginterfaces/base/ipluginbase.h>

namespace Talvesk::Kelvane
{
// The process-wide factory: built on the first call (one reference, the caller's), and on every
// later call the same factory with one more reference. Once every reference is released the
// factory is gone and the next call builds it afresh.
Steinberg::IPluginFactory* GetFactory();

// The registered class records, built once per process.
const Steinberg::PClassInfo2& InstrumentClassInfo();
const Steinberg::PClassInfo2& CompatibilityClassInfo();
} // namespace Talvesk::Kelvane
