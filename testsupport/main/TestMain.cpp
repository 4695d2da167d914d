// Every test process gets its own data root: tests never touch the user's real folders.
#include "testsupport/src/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    Talvesk::Test::TempDir dataRoot("kv-programdata");
    setenv("TALVESK_PROGRAMDATA", dataRoot.Path().c_str(), 1);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
