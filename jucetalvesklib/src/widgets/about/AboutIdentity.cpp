/*
 * Holds one process-wide identity record, which the setter replaces whole and the getter hands out
 * by reference, and builds the architecture and build-stamp texts that go with it.
 */
#include "jucetalvesklib/src/widgets/about/AboutIdentity.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
AboutIdentity& Stored()
{
    static AboutIdentity sIdentity;
    return sIdentity;
}
} // namespace

void SetAboutIdentity(const AboutIdentity& inIdentity)
{
    Stored() = inIdentity;
}

const AboutIdentity& GetAboutIdentity()
{
    return Stored();
}

std::string BuildArchitecture()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "x86";
#else
    return "unknown";
#endif
}

std::string BuildStamp(const AboutIdentity& inIdentity)
{
    const size_t dot = inIdentity.mVersion.rfind('.');
    const std::string build = dot == std::string::npos ? inIdentity.mVersion : inIdentity.mVersion.substr(dot + 1);
    return build + "_" + inIdentity.mBuildDate + "-" + inIdentity.mBuildTime;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
