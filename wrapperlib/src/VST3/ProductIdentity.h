#pragma once
// Who the controller core is running for. The product fills it once and hands it to
// BaseController; nothing below the product carries a name or an instrument of its own.
#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib
{
struct ProductIdentity
{
    // The product's own instrument in the catalogue, played by slot 0.
    uint32_t mInstrumentId = 0;
    // The product's folder name in the preset library (default presets).
    std::string mPresetProductName;
    // The name the remote console is announced under.
    std::string mConsoleName;
    // The message thread the plug-in starts when the host offers no run loop.
    std::string mMessageThreadName;
    // The version this build was made as ("major.minor.revision.build"); the resources
    // installed beside it must carry the same text.
    std::string mVersion;
};
} // namespace Talvesk::WrapperLib
