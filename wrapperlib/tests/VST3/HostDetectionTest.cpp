#include "wrapperlib/src/VST3/HostDetection.h"

#include <gtest/gtest.h>

#include <string>

namespace Talvesk::WrapperLib
{
namespace
{
struct HostCase
{
    const char* mPath;
    int mKind;
    int mFamily;
};

// Windows paths of the known hosts and the executables Linux hosts ship under.
constexpr HostCase kHostCases[] = {
    {"C:\\Program Files\\Ableton\\Live 10 Suite\\Program\\Ableton Live 10 Suite.exe", 4, 1},
    {"C:\\Program Files\\Ableton\\Live 8.0.exe", 3, 1},
    {"C:\\Ableton\\Live 6.0.7.exe", 1, 1},
    {"C:\\Ableton\\Live 7.0.exe", 2, 1},
    // The whole-path test for "SONAR 8" comes before the file-name test for "SONAR".
    {"C:\\Program Files\\Cakewalk\\SONAR 8 Producer\\SONARPDR.exe", 11, 5},
    {"C:\\Program Files\\Cakewalk\\SONAR X3\\SONARPDR.exe", 12, 5},
    {"C:\\Program Files\\Cakewalk\\Cakewalk.exe", 12, 5},
    {"C:\\Program Files\\Image-Line\\FL Studio 20\\FL64.exe", 15, 3},
    {"C:\\Program Files\\Image-Line\\flstudio.exe", 15, 3},
    {"/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", 7, 2},
    {"C:\\Program Files\\Steinberg\\Cubase 9\\Cubase9.exe", 27, 4},
    {"C:\\Steinberg\\Cubase5.exe", 23, 4},
    {"C:\\Steinberg\\Cubase7.exe", 26, 4},
    {"C:\\Steinberg\\VSTBridgeApp.exe", 24, 4},
    {"C:\\Program Files\\Steinberg\\Nuendo 4\\Nuendo4.exe", 31, 0},
    {"C:\\Program Files\\Steinberg\\Wavelab 7\\WaveLab.exe", 34, 0},
    {"C:\\Program Files\\Steinberg\\WaveLab Pro\\WaveLab.exe", 36, 0},
    {"C:\\Program Files\\PreSonus\\Studio One 5\\Studio One.exe", 38, 6},
    {"C:\\Program Files\\Avid\\ProTools.exe", 13, 7},
    {"C:\\Program Files\\MOTU\\Digital Performer\\DP.exe", 14, 11},
    {"C:\\Program Files\\Tracktion 3\\Tracktion.exe", 39, 0},
    {"C:\\Program Files\\Merging Technologies\\Pyramix\\Pyramix.exe", 19, 0},
    {"C:\\Program Files\\Kelvane V\\Kelvane V.exe", 9, 0},
    // Linux executables.
    {"/opt/REAPER/reaper", 21, 10},
    {"/usr/bin/reaper", 21, 10},
    {"/opt/bitwig-studio/bitwig-studio", 10, 0},
    {"/opt/Harrison/Mixbus9/bin/Mixbus9", 43, 0},
    {"/opt/Waveform13/Waveform13", 47, 0},
    {"/usr/bin/tracktion-waveform", 40, 0},
    {"/opt/Steinberg/VST3PluginTestHost", 37, 0},
    {"/usr/lib/ardour8/ardour-8.4.0", 0, 0},
    {"/usr/bin/carla", 0, 0},
    {"/usr/local/bin/vst3host", 0, 0},
    {"", 0, 0},
};
} // namespace

TEST(HostDetection, KindAndFamilyFollowTheKeywordTable)
{
    for (const HostCase& hostCase : kHostCases)
    {
        SCOPED_TRACE(hostCase.mPath);
        const int kind = DetectHostType(hostCase.mPath);
        EXPECT_EQ(kind, hostCase.mKind);
        EXPECT_EQ(GetHostFamily(kind), hostCase.mFamily);
    }
}

TEST(HostDetection, FamiliesOfKindsTheKeywordsNeverGive)
{
    // Garage Band and Main Stage have families although no executable test yields them.
    EXPECT_EQ(GetHostFamily(16), 9);
    EXPECT_EQ(GetHostFamily(18), 8);
    for (int kind : {0, 8, 9, 10, 28, 29, 30, 41, 47})
        EXPECT_EQ(GetHostFamily(kind), 0) << kind;
}

TEST(HostDetection, NamesOfKinds)
{
    EXPECT_EQ(GetHostName(4, "/x/Live 10.exe"), "Ableton Live");
    EXPECT_EQ(GetHostName(24, ""), "Steinberg Cubase 5 Bridged");
    EXPECT_EQ(GetHostName(9, ""), "Standalone Talvesk");
    EXPECT_EQ(GetHostName(47, ""), "Waveform");
    // Kind 0 names the executable instead of "Unknown Host".
    EXPECT_EQ(GetHostName(0, "C:\\Hosts\\MyHost.exe"), "MyHost.exe");
    EXPECT_EQ(GetHostName(0, "/usr/bin/carla"), "carla");
}

TEST(HostDetection, RunningExecutableIsDetectedFromItsPath)
{
    // The test binary matches no known host.
    EXPECT_EQ(GetHostType(), 0);
    EXPECT_FALSE(GetHostName(0).empty());
}

TEST(HostDetection, WrapperTestsCompareTheWholeNameCaseIncluded)
{
    struct WrapperCase
    {
        const char* mName;
        bool mVst2, mAU, mStandalone, mAAX;
    };
    const WrapperCase cases[] = {
        {"VST2 Wrapper", true, false, false, false},
        {"VST3-AU Wrapper", false, true, false, false},
        {"Standalone Talvesk", false, false, true, false},
        {"Talvesk AAX Wrapper", false, false, false, true},
        {"VST2 Wrapper 2", false, false, false, false},
        {"vst2 wrapper", false, false, false, false},
        {" VST2 Wrapper", false, false, false, false},
        {"", false, false, false, false},
        {"REAPER", false, false, false, false},
    };
    for (const WrapperCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(IsVst2WrapperHostName(c.mName), c.mVst2);
        EXPECT_EQ(IsVst3AUWrapperHostName(c.mName), c.mAU);
        EXPECT_EQ(IsStandaloneHostName(c.mName), c.mStandalone);
        EXPECT_EQ(IsAAXHostName(c.mName), c.mAAX);
        EXPECT_EQ(IsPlainHostName(c.mName), !(c.mVst2 || c.mAU || c.mStandalone || c.mAAX));
    }
}
} // namespace Talvesk::WrapperLib

namespace Talvesk::WrapperLib
{
TEST(HostDetection, LiveFamilyIsKindsOneToFour)
{
    for (int kind = -1; kind < kHostKindCount; ++kind)
        EXPECT_EQ(IsAbletonLiveHost(kind), kind >= 1 && kind <= 4) << kind;
    EXPECT_TRUE(IsAbletonLiveHost(DetectHostType("/opt/Ableton/Live 11 Suite/Live 11.exe")));
    // The Cubase tests come before the path test for Nuendo.
    EXPECT_EQ(DetectHostType("C:\\Program Files\\Steinberg\\Nuendo\\Cubase7.exe"), 26);
    EXPECT_FALSE(IsAbletonLiveHost(DetectHostType("/usr/bin/reaper")));
}
} // namespace Talvesk::WrapperLib
