// Every test process gets its own data root: tests never touch the user's real folders. The
// libraries under test run for the product's identity, as inside the product. Each suite starts
// from the process-wide state a fresh process has (SuiteResets.h), so that a program may run all
// its suites in one process, in any order.
#include "testsupport/src/SuiteResets.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/TestProductIdentity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class SuiteResetListener : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteStart(const ::testing::TestSuite&) override { Talvesk::Test::RunSuiteResets(); }
};
} // namespace

int main(int argc, char** argv)
{
    Talvesk::Test::TempDir dataRoot("kv-programdata");
    setenv("TALVESK_PROGRAMDATA", dataRoot.Path().c_str(), 1);
    Talvesk::Test::RegisterTestProduct();
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteResetListener);
    return RUN_ALL_TESTS();
}
