#pragma once
// The product's identity as the about panel prints it. The product sets it once from its own
// identity (name, version, the moment it was built); the library carries no name of its own.
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets
{
struct AboutIdentity
{
    std::string mName;
    // "major.minor.patch.build".
    std::string mVersion;
    // The compiler's date and time of the product's build: "Oct  8 2025" and "20:38:34".
    std::string mBuildDate;
    std::string mBuildTime;
};

void SetAboutIdentity(const AboutIdentity& inIdentity);
const AboutIdentity& GetAboutIdentity();

// "x64" on x86-64, else the processor family this was compiled for.
std::string BuildArchitecture();
// The build number (the version's last component), "_", the date, "-", the time.
std::string BuildStamp(const AboutIdentity& inIdentity);
} // namespace Talvesk::JuceTalveskLib::Widgets
