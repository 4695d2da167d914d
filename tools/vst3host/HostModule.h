#pragma once
// Loading a VST3 module the way a host does: open the binary of a bundle, call ModuleEntry,
// take the factory; on destruction release the factory, call ModuleExit and unload.
#include <pluginterfaces/base/ipluginbase.h>

#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Vst3Host
{
// The binary of a module: for a bundle folder "<name>.vst3",
// "<name>.vst3/Contents/x86_64-linux/<name>.so"; any other existing file is taken as it is.
// Returns an absolute path, or empty with outError set.
std::string ResolveModuleBinary(const std::string& inPath, std::string& outError);

class CHostModule
{
public:
    // Null with outError set when the module cannot be loaded, has no GetPluginFactory, refuses
    // ModuleEntry or returns no factory.
    static std::unique_ptr<CHostModule> Load(const std::string& inPath, std::string& outError);
    ~CHostModule();

    CHostModule(const CHostModule&) = delete;
    CHostModule& operator=(const CHostModule&) = delete;

    // The factory from the module's first GetPluginFactory call; the module holds its reference.
    Steinberg::IPluginFactory* Factory() const { return mFactory; }
    const std::string& BinaryPath() const { return mBinaryPath; }
    // An exported symbol of the module, or null.
    void* Symbol(const char* inName) const;

private:
    CHostModule() = default;

    void* mHandle = nullptr;
    bool mEntered = false;
    Steinberg::IPluginFactory* mFactory = nullptr;
    std::string mBinaryPath;
};

// Class information as the richest factory interface available gives it.
struct ClassDescription
{
    std::string mCid; // 32 hexadecimal digits, bytes in memory order
    int mCardinality = 0;
    std::string mCategory;
    std::string mName;
    bool mHasInfo2 = false; // fields below from IPluginFactory2 or 3
    unsigned mClassFlags = 0;
    std::string mSubCategories;
    std::string mVendor;
    std::string mVersion;
    std::string mSdkVersion;
    bool mHasInfoW = false; // name, vendor and versions came from IPluginFactory3 (UTF-16)
};

struct FactoryDescription
{
    std::string mVendor;
    std::string mUrl;
    std::string mEmail;
    int mFlags = 0;
    int mInterfaceVersion = 1; // 1, 2 or 3: the IPluginFactory version the module answers
    std::vector<ClassDescription> mClasses;
};

std::string CidToHex(const Steinberg::TUID inCid);
// The class id of CidToHex's text; false for any other text.
bool CidFromHex(const std::string& inHex, Steinberg::TUID outCid);

// Reads the factory and every class record. False with outError set on any failing call.
bool DescribeFactory(Steinberg::IPluginFactory* inFactory, FactoryDescription& outDescription,
                     std::string& outError);

// Text printed by the host tool.
std::string FormatDescription(const FactoryDescription& inDescription);
} // namespace Talvesk::Vst3Host
