#pragma once
// The identity the product hands the controller core, for rigs that run the core without the
// product around it.
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "wrapperlib/src/VST3/ProductIdentity.h"

namespace Talvesk::Test
{
inline WrapperLib::ProductIdentity TestProductIdentity()
{
    return {68, "Kelvane V", "Kelvane V.control", "Kelvane Messages", "1.3.5.6366"};
}

// Registers the identity's instrument as the running product, as the controller core does for
// the product it runs. Test programs do so before their first test; benchmarks and fuzz
// entry points that run the libraries without a controller do so themselves.
inline void RegisterTestProduct()
{
    SetProductInstrumentId(static_cast<int32_t>(TestProductIdentity().mInstrumentId));
}
} // namespace Talvesk::Test
