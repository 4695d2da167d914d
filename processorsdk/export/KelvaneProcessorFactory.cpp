/*
 * Fills the factory's version, vendor and name texts once at construction, and creates processors
 * of the type that ExportedEngine.h selects.
 */
#include "processorsdk/export/ExportedEngine.h"
#include "processorsdk/tools/processor/IProcessor.h"

#include <cstdio>

namespace Talvesk::Processor
{
namespace
{
constexpr const char* kLibraryVersion = "1.3.5.6366";
constexpr const char* kVendorName = "Talvesk";
constexpr const char* kProductName = "Kelvane V";
} // namespace

KelvaneProcessorFactory::KelvaneProcessorFactory()
{
    // Bounded by the buffer size, snprintf cuts a text that is too long and still terminates it.
    std::snprintf(mVersion, sizeof(mVersion), "%s", kLibraryVersion);
    std::snprintf(mVendor, sizeof(mVendor), "%s", kVendorName);
    std::snprintf(mName, sizeof(mName), "%s", kProductName);
}

KelvaneProcessorFactory::~KelvaneProcessorFactory() = default;

IProcessor* KelvaneProcessorFactory::CreateProcessor()
{
    return CreateProcessorObject<ExportedProcessor>();
}
} // namespace Talvesk::Processor
