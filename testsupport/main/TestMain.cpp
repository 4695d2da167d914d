// Every test process gets its own data root: tests never touch the user's real folders. The
// libraries under test run for the product's identity, as inside the product.
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/TestProductIdentity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    Talvesk::Test::TempDir dataRoot("kv-programdata");
    setenv("TALVESK_PROGRAMDATA", dataRoot.Path().c_str(), 1);
    Talvesk::Test::RegisterTestProduct();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
