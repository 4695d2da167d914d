#pragma once
// Device names the operating systems reserve, which no file name may be (kept on every
// platform so that names stay portable), and the product-information keys of the help pages.
#include <string_view>

#include "constants/FixedTable.h"

namespace Talvesk::ReservedDeviceNames
{
// Product-information keys of the help page addresses.
extern const std::string_view kResourcesUrlKey;
extern const std::string_view kFAQUrlKey;

// 22 upper-case names; a whole name must match one entry.
extern const Constants::FixedSet<std::string_view, 22> kReservedDeviceNames;

// Whether inName, converted to upper case, is a reserved device name. Only the whole name
// counts: "CON.txt", "COM10" and " CON" are not reserved by this set.
bool IsReservedDeviceName(std::string_view inName);
} // namespace Talvesk::ReservedDeviceNames
