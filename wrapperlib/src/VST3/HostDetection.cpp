/*
 * Turns the host executable's path into a host kind by scanning a keyword table, and the kind into
 * a family code or a display name. The kind number ties the parts together: it is the index into
 * the name table, the result stored with each keyword and the case label in the family switch, so
 * a change to the numbering has to be made in all of them. The tests on the name a host reports
 * about itself are a separate route that uses neither table nor kind.
 */
#include "wrapperlib/src/VST3/HostDetection.h"

#include "basictools/modules/ModulePath.h"
#include "basictools/strings/PathUtils.h"

#include <array>
#include <locale>

namespace Talvesk::WrapperLib
{
namespace
{
// The position is the kind, so a new name goes at the end, together with a higher kHostKindCount.
// Too few names would still compile and leave null pointers at the end, from which GetHostName
// must not build a string.
constexpr std::array<const char*, kHostKindCount> kHostNames = {
    "Unknown Host",
    "Ableton Live 6",
    "Ableton Live 7",
    "Ableton Live 8",
    "Ableton Live",
    "Adobe Audition",
    "Adobe Premiere",
    "Apple Logic",
    "Ardour",
    "Standalone Talvesk",
    "Bitwig Studio",
    "Cakewalk Sonar 8",
    "Cakewalk Sonar",
    "ProTools",
    "DigitalPerformer",
    "FruityLoops",
    "Garage Band",
    "Magix Samplitude",
    "Main Stage",
    "Pyramix",
    "Muse Receptor",
    "Reaper",
    "Steinberg Cubase 4",
    "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged",
    "Steinberg Cubase 6",
    "Steinberg Cubase 7",
    "Steinberg Cubase",
    "Steinberg Nuendo 3",
    "Steinberg Nuendo 4",
    "Steinberg Nuendo 5",
    "Steinberg Nuendo",
    "Steinberg Wavelab 5",
    "Steinberg Wavelab 6",
    "Steinberg Wavelab 7",
    "Steinberg Wavelab 8",
    "Steinberg Wavelab",
    "Steinberg TestHost",
    "Studio One",
    "Tracktion 3",
    "Tracktion",
    "WaveBurner",
    "VBVSTScanner",
    "Mixbus",
    "Reason",
    "Komplete Kontrol",
    "Maschine",
    "Waveform",
};

// WholePath also finds a product or version that appears only in a folder name; FileName keeps
// folder names from causing a match.
enum class Tested
{
    FileName,
    WholePath
};

// One rule: when mKeyword occurs anywhere in the chosen text, ignoring case, the host is of kind
// mKind.
struct HostKeyword
{
    const char* mKeyword;
    Tested mTested;
    int mKind;
};

// Order matters: the first keyword contained in the tested text wins.
constexpr HostKeyword kKeywords[] = {
    {"Live 6.", Tested::FileName, 1},
    {"Live 7.", Tested::FileName, 2},
    {"Live 8.", Tested::FileName, 3},
    {"Live ", Tested::FileName, 4},
    {"Audition", Tested::FileName, 5},
    {"Adobe Premiere", Tested::FileName, 6},
    {"ProTools", Tested::FileName, 13},
    {"SONAR 8", Tested::WholePath, 11},
    {"SONAR", Tested::FileName, 12},
    {"Cakewalk", Tested::FileName, 12},
    {"Logic", Tested::FileName, 7},
    {"Tracktion 3", Tested::WholePath, 39},
    {"Tracktion", Tested::FileName, 40},
    {"reaper", Tested::FileName, 21},
    {"Cubase4", Tested::FileName, 22},
    {"Cubase5", Tested::FileName, 23},
    {"Cubase6", Tested::FileName, 25},
    {"Cubase7", Tested::FileName, 26},
    {"Cubase", Tested::FileName, 27},
    {"VSTBridgeApp", Tested::FileName, 24},
    {"Wavelab 5", Tested::WholePath, 32},
    {"Wavelab 6", Tested::WholePath, 33},
    {"Wavelab 7", Tested::WholePath, 34},
    {"Wavelab 8", Tested::WholePath, 35},
    {"Nuendo", Tested::WholePath, 31},
    {"Wavelab", Tested::FileName, 36},
    {"TestHost", Tested::FileName, 37},
    {"rm-host", Tested::FileName, 20},
    {"FL", Tested::FileName, 15},
    {"Studio One", Tested::WholePath, 38},
    {"Digital Performer", Tested::WholePath, 14},
    {"VST_Scanner", Tested::FileName, 42},
    {"Merging Technologies", Tested::WholePath, 19},
    {"Sam", Tested::FileName, 17},
    {"Bitwig", Tested::FileName, 10},
    {"Mixbus", Tested::FileName, 43},
    {"Reason", Tested::FileName, 44},
    {"Komplete Kontrol", Tested::FileName, 45},
    {"Maschine", Tested::FileName, 46},
    {"Waveform", Tested::FileName, 47},
    {"Kelvane V", Tested::FileName, 9},
};

// Works byte by byte in the global C++ locale. Path and keywords both pass through here, so the
// case in which a keyword is written does not matter.
std::string ToUpper(std::string_view inText)
{
    const std::locale locale;
    std::string upper(inText);
    for (char& c : upper)
        c = std::toupper(c, locale);
    return upper;
}
} // namespace

int DetectHostType(std::string_view inHostPath)
{
    const std::string path = ToUpper(inHostPath);
    const std::string fileName = ToUpper(GetFileName(inHostPath));
    // Specific keywords have to stand before general ones. A path with the folder "SONAR 8" gives
    // kind 11, and without the 8 a file name containing "Sonar" falls through to 12. Likewise the
    // file name "Ableton Live 10 Suite" misses "Live 6.", "Live 7." and "Live 8." and ends at
    // "Live " with kind 4. Short keywords such as "FL" match inside longer words, so their place
    // in the table matters most.
    for (const HostKeyword& keyword : kKeywords)
    {
        const std::string& tested = keyword.mTested == Tested::FileName ? fileName : path;
        if (tested.find(ToUpper(keyword.mKeyword)) != std::string::npos)
            return keyword.mKind;
    }
    return kHostKindUnknown;
}

// The executable never changes under a process, so later instances take the first one's answer.
int GetHostType()
{
    // The initialisation of a local static is thread-safe, so instances created at the same time
    // still run the detection once.
    static const int kind = DetectHostType(GetHostFullPath());
    return kind;
}

// A kind without a case gives 0, and so does a number outside the table, so callers need no range
// check. Kind 24, the bridged Cubase, shares family 4 with the other Cubase kinds, while the
// Nuendo and Wavelab kinds (28 to 36) get 0. The cases for family 1 have to agree with
// IsAbletonLiveHost.
int GetHostFamily(int inHostKind)
{
    switch (inHostKind)
    {
    case 1:
    case 2:
    case 3:
    case 4:
        return 1;
    case 7:
        return 2;
    case 15:
        return 3;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
        return 4;
    case 11:
    case 12:
        return 5;
    case 38:
        return 6;
    case 13:
        return 7;
    case 18:
        return 8;
    case 16:
        return 9;
    case 21:
        return 10;
    case 14:
        return 11;
    default:
        return 0;
    }
}

std::string GetHostName(int inHostKind, std::string_view inHostPath)
{
    // Both ends are checked because the kind becomes an unsigned index below, where -1 would turn
    // into a huge one. Kind 21 gives "Reaper"; kind 0 never shows the table's "Unknown Host".
    if (inHostKind <= kHostKindUnknown || inHostKind >= kHostKindCount)
        return GetFileName(inHostPath);
    return kHostNames[static_cast<size_t>(inHostKind)];
}

// The path is fetched on every call, though it affects the result only for kinds without a table
// name.
std::string GetHostName(int inHostKind) { return GetHostName(inHostKind, GetHostFullPath()); }

bool IsVst2WrapperHostName(std::string_view inHostName) { return inHostName == "VST2 Wrapper"; }

bool IsVst3AUWrapperHostName(std::string_view inHostName)
{
    return inHostName == "VST3-AU Wrapper";
}

bool IsStandaloneHostName(std::string_view inHostName)
{
    // The same text stands in kHostNames for kind 9, but the two are independent: this one must
    // equal what the host reports, the other is only displayed.
    return inHostName == "Standalone Talvesk";
}

bool IsAAXHostName(std::string_view inHostName) { return inHostName == "Talvesk AAX Wrapper"; }

// An empty name counts as plain, since it equals none of the four. A test for a further wrapper
// has to be added here as well, or that wrapper would pass as a plain host.
bool IsPlainHostName(std::string_view inHostName)
{
    return !IsVst2WrapperHostName(inHostName) && !IsVst3AUWrapperHostName(inHostName) &&
           !IsStandaloneHostName(inHostName) && !IsAAXHostName(inHostName);
}
} // namespace Talvesk::WrapperLib
