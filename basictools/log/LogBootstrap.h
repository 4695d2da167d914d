#pragma once
// Logger set-up tied to the plug-in instances of the process: the first live instance reads
// "log.conf", the last one to go returns the logger to its fresh state (logging off), so the
// next first instance reads the file again.
#include <cstdint>

namespace Talvesk
{
class Resources;

// Called by each controller's constructor. Under the instance mutex: when no instance is live,
// looks "log.conf" up with the resources finder (a missing file is logged as a warning) and,
// when found, configures the logger from it under the logger's lock. Always counts the new
// instance, and answers the count with it.
int32_t ConfigureLogOnFirstInstance();
// The same with a given resources finder instead of the process one.
int32_t ConfigureLogOnFirstInstance(Resources& inResources);

// Lifecycle hooks of a controller: created runs ConfigureLogOnFirstInstance; destroyed drops
// the count and, for the last live instance, resets the logger (CSingleton<CLog>::Kill).
// Created answers the count with the new instance.
int32_t OnInstanceCreated();
void OnInstanceDestroyed();

// Number of live instances counted so far.
int32_t GetLiveInstanceCount();
} // namespace Talvesk
