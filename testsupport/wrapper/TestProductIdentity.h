#pragma once
// The identity the product hands the controller core, for rigs that run the core without the
// product around it.
#include "wrapperlib/src/VST3/ProductIdentity.h"

namespace Talvesk::Test
{
inline WrapperLib::ProductIdentity TestProductIdentity()
{
    return {68, "Kelvane V", "Kelvane V.control", "Kelvane Messages"};
}
} // namespace Talvesk::Test
