// Fuzz entry points run the libraries for the product's identity, as inside the product: the
// registration comes before the first input, whichever driver feeds them.
#include "testsupport/wrapper/TestProductIdentity.h"

namespace
{
[[maybe_unused]] const bool sProductRegistered = (Talvesk::Test::RegisterTestProduct(), true);
} // namespace
