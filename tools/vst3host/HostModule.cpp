/*
 * Finds, loads and describes a VST3 module. Load resolves a path to a binary, opens it, runs its
 * entry function and takes the factory, recording each step in the object so that the destructor
 * can undo exactly what succeeded. DescribeFactory then copies the factory's records into plain
 * strings and numbers, which FormatDescription prints and which stay usable after the module is
 * unloaded. Class ids travel as hexadecimal text between CidToHex and CidFromHex.
 */
#include "tools/vst3host/HostModule.h"

#include "basictools/platform/Platform.h"

#include <pluginterfaces/base/funknown.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace Talvesk::Vst3Host
{
using namespace Steinberg;
namespace fs = std::filesystem;

namespace
{
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

// The bound N matters for a field filled to its last character, which has no terminating zero.
template <size_t N> std::string Text8(const char8 (&inText)[N])
{
    size_t length = 0;
    while (length < N && inText[length] != 0)
        ++length;
    return std::string(inText, length);
}

// Converts UTF-16 to UTF-8 by hand, stopping at the first zero or at N. The pair D83D DE00 becomes
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and is written as F0 9F 98 80.
template <size_t N> std::string Text16(const char16 (&inText)[N])
{
    std::string out;
    for (size_t i = 0; i < N && inText[i] != 0; ++i)
    {
        char32_t c = static_cast<char16_t>(inText[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < N)
        {
            const char32_t low = static_cast<char16_t>(inText[i + 1]);
            // The second unit is consumed just when it completes a pair. After a high surrogate
            // followed by an ordinary letter, the letter is read again by the next turn and kept.
            if (low >= 0xDC00 && low < 0xE000)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // lone surrogate
        // The number of bytes follows from the code point's size: 0xE9 falls in the two-byte case
        // and gives C3 A9, while the replacement 0xFFFD takes three bytes, EF BF BD.
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

std::string ResolveModuleBinary(const std::string& inPath, std::string& outError)
{
    std::error_code ec;
    // The error_code overloads report file system trouble through ec or a false result, so a bad
    // path ends in outError and not in an exception.
    const fs::path path = fs::absolute(fs::path(inPath), ec);
    if (inPath.empty() || ec)
    {
        outError = "invalid module path \"" + inPath + "\"";
        return {};
    }
    if (fs::is_directory(path, ec))
    {
        fs::path bundle = path;
        // "/p/Gain.vst3/" ends in an empty filename, whose extension would be empty too; its
        // parent_path is "/p/Gain.vst3". The stem "Gain" then names the binary
        // Contents/x86_64-linux/Gain.so.
        if (!bundle.has_filename())
            bundle = bundle.parent_path(); // trailing separator
        if (bundle.extension() != ".vst3")
        {
            outError = "\"" + inPath + "\" is a folder but not a .vst3 bundle";
            return {};
        }
        const fs::path binary =
            bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so");
        if (!fs::is_regular_file(binary, ec))
        {
            outError = "bundle \"" + inPath + "\" has no binary " + binary.string();
            return {};
        }
        return binary.string();
    }
    if (!fs::is_regular_file(path, ec))
    {
        outError = "module \"" + inPath + "\" not found";
        return {};
    }
    return path.string();
}

std::unique_ptr<CHostModule> CHostModule::Load(const std::string& inPath, std::string& outError)
{
    const std::string binary = ResolveModuleBinary(inPath, outError);
    if (binary.empty())
        return nullptr;

    // From here on a return of nullptr destroys the partly built module, and the destructor takes
    // back the steps done so far.
    std::unique_ptr<CHostModule> module(new CHostModule());
    module->mBinaryPath = binary;
    std::string loadError;
    module->mHandle = Platform::OpenLibrary(binary, loadError);
    if (!module->mHandle)
    {
        outError = "cannot load " + binary + ": " + loadError;
        return nullptr;
    }

    auto getFactory = reinterpret_cast<GetFactoryProc>(module->Symbol("GetPluginFactory"));
    if (!getFactory)
    {
        outError = binary + " does not export GetPluginFactory";
        return nullptr;
    }
    // ModuleEntry is optional: a binary without it goes straight on to its factory. Where it
    // exists it has to run before GetPluginFactory is called, as it is the module's chance to set
    // itself up.
    if (auto entry = reinterpret_cast<ModuleEntryProc>(module->Symbol("ModuleEntry")))
    {
        if (!entry(module->mHandle))
        {
            outError = "ModuleEntry of " + binary + " failed";
            return nullptr;
        }
        // Set after success only, so a module that refused its entry gets no ModuleExit call.
        module->mEntered = true;
    }
    module->mFactory = getFactory();
    if (!module->mFactory)
    {
        outError = "GetPluginFactory of " + binary + " returned no factory";
        return nullptr;
    }
    return module;
}

// The order is the reverse of Load. The factory's code and ModuleExit both live in the library, so
// the release and the exit call have to come before the unload.
CHostModule::~CHostModule()
{
    if (mFactory)
        mFactory->release();
    if (mEntered)
    {
        if (auto exitProc = reinterpret_cast<ModuleExitProc>(Symbol("ModuleExit")))
            exitProc();
    }
    Platform::CloseLibrary(mHandle);
}

// The lookup's error text is dropped; callers in Load word their own message from the null result.
void* CHostModule::Symbol(const char* inName) const
{
    std::string error;
    return Platform::FindSymbol(mHandle, inName, error);
}

// Sixteen bytes give 32 digits, and the last snprintf puts its terminator into text[32]. The cast
// to unsigned char prevents sign extension: byte 0xAB in a signed char would print as FFFFFFAB and
// be cut to "FF".
std::string CidToHex(const TUID inCid)
{
    char text[33] = {};
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(inCid[i])));
    return std::string(text, 32);
}

bool CidFromHex(const std::string& inHex, TUID outCid)
{
    // The length test keeps the reads at 2 * i inside the string, the last pair being characters
    // 30 and 31.
    if (inHex.size() != 32)
        return false;
    for (size_t i = 0; i < 16; ++i)
    {
        unsigned value = 0;
        if (std::sscanf(inHex.c_str() + 2 * i, "%2x", &value) != 1)
            return false;
        // Bytes are written as they are parsed, so outCid may be partly filled when a later pair
        // fails.
        outCid[i] = static_cast<char>(value);
    }
    return true;
}

// The result is reset first, so nothing from an earlier call survives. On failure it keeps the
// records read so far, and the caller should go by the return value. The caller's reference to
// inFactory is left alone; the newer interfaces are queried and released here.
bool DescribeFactory(IPluginFactory* inFactory, FactoryDescription& outDescription,
                     std::string& outError)
{
    outDescription = FactoryDescription();
    if (!inFactory)
    {
        outError = "no factory";
        return false;
    }
    PFactoryInfo factoryInfo;
    if (inFactory->getFactoryInfo(&factoryInfo) != kResultOk)
    {
        outError = "getFactoryInfo failed";
        return false;
    }
    outDescription.mVendor = Text8(factoryInfo.vendor);
    outDescription.mUrl = Text8(factoryInfo.url);
    outDescription.mEmail = Text8(factoryInfo.email);
    outDescription.mFlags = factoryInfo.flags;

    const FUnknownPtr<IPluginFactory2> factory2(inFactory);
    const FUnknownPtr<IPluginFactory3> factory3(inFactory);
    outDescription.mInterfaceVersion = factory3 ? 3 : factory2 ? 2 : 1;

    const int32 count = inFactory->countClasses();
    // A negative count is an error, while zero is valid and yields a description without classes.
    if (count < 0)
    {
        outError = "countClasses returned " + std::to_string(count);
        return false;
    }
    for (int32 index = 0; index < count; ++index)
    {
        ClassDescription cls;
        PClassInfo info;
        if (inFactory->getClassInfo(index, &info) != kResultOk)
        {
            outError = "getClassInfo(" + std::to_string(index) + ") failed";
            return false;
        }
        cls.mCid = CidToHex(info.cid);
        cls.mCardinality = info.cardinality;
        cls.mCategory = Text8(info.category);
        cls.mName = Text8(info.name);
        // Each richer interface overwrites what the plainer one gave, so the order 1, 2, 3
        // matters. A factory that offers an interface but fails its call fails the whole
        // description instead of falling back.
        if (factory2)
        {
            PClassInfo2 info2;
            if (factory2->getClassInfo2(index, &info2) != kResultOk)
            {
                outError = "getClassInfo2(" + std::to_string(index) + ") failed";
                return false;
            }
            cls.mHasInfo2 = true;
            cls.mClassFlags = info2.classFlags;
            cls.mSubCategories = Text8(info2.subCategories);
            cls.mVendor = Text8(info2.vendor);
            cls.mVersion = Text8(info2.version);
            cls.mSdkVersion = Text8(info2.sdkVersion);
        }
        if (factory3)
        {
            PClassInfoW infoW;
            if (factory3->getClassInfoUnicode(index, &infoW) != kResultOk)
            {
                outError = "getClassInfoUnicode(" + std::to_string(index) + ") failed";
                return false;
            }
            // Set again because a factory may answer version 3 without answering version 2, and
            // FormatDescription prints the extended fields by this flag alone.
            cls.mHasInfo2 = true;
            cls.mHasInfoW = true;
            cls.mName = Text16(infoW.name);
            cls.mClassFlags = infoW.classFlags;
            cls.mSubCategories = Text8(infoW.subCategories);
            cls.mVendor = Text16(infoW.vendor);
            cls.mVersion = Text16(infoW.version);
            cls.mSdkVersion = Text16(infoW.sdkVersion);
        }
        outDescription.mClasses.push_back(cls);
    }
    return true;
}

std::string FormatDescription(const FactoryDescription& inDescription)
{
    std::ostringstream out;
    // Version 1 prints as plain "IPluginFactory", version 3 as "IPluginFactory3".
    out << "Factory (IPluginFactory"
        << (inDescription.mInterfaceVersion > 1 ? std::to_string(inDescription.mInterfaceVersion)
                                                : std::string())
        << ")\n";
    out << "  vendor:  " << inDescription.mVendor << "\n";
    out << "  url:     " << inDescription.mUrl << "\n";
    out << "  email:   " << inDescription.mEmail << "\n";
    out << "  flags:   " << inDescription.mFlags << "\n";
    out << "  classes: " << inDescription.mClasses.size() << "\n";
    for (size_t i = 0; i < inDescription.mClasses.size(); ++i)
    {
        const ClassDescription& cls = inDescription.mClasses[i];
        out << "Class " << i << "\n";
        out << "  cid:           " << cls.mCid << "\n";
        out << "  cardinality:   " << cls.mCardinality << "\n";
        out << "  category:      " << cls.mCategory << "\n";
        out << "  name:          " << cls.mName << "\n";
        // Without the extended record these fields hold defaults, and printing them would pass off
        // "class flags: 0" as the module's answer.
        if (cls.mHasInfo2)
        {
            out << "  class flags:   " << cls.mClassFlags << "\n";
            out << "  subcategories: " << cls.mSubCategories << "\n";
            out << "  vendor:        " << cls.mVendor << "\n";
            out << "  version:       " << cls.mVersion << "\n";
            out << "  sdk version:   " << cls.mSdkVersion << "\n";
        }
    }
    return out.str();
}
} // namespace Talvesk::Vst3Host
