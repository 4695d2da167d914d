#pragma once
// The class factory a VST3 module hands to its host: a list of registered classes, each with
// its information record and a creation function. The SDK subset we build against has the
// factory interfaces but not this implementation, so this is ours; it keeps the SDK's shape
// (registerClass, gPluginFactory) so that module code reads as usual.
#include <pluginterfaces/base/ipluginbase.h>

#include <vector>

namespace Steinberg
{
class CPluginFactory : public IPluginFactory3
{
public:
    // Creates one instance; returns it with one reference held by the caller, or null.
    using CreateFunction = FUnknown* (*)(void* inContext);

    explicit CPluginFactory(const PFactoryInfo& inInfo);
    virtual ~CPluginFactory();

    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Registration keeps the richest record given; the other forms are derived from it.
    bool registerClass(const PClassInfo* inInfo, CreateFunction inCreate,
                       void* inContext = nullptr);
    bool registerClass(const PClassInfo2* inInfo, CreateFunction inCreate,
                       void* inContext = nullptr);
    bool registerClass(const PClassInfoW* inInfo, CreateFunction inCreate,
                       void* inContext = nullptr);
    bool isClassRegistered(const FUID& inCid) const;
    void removeAllClasses();

    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* outInfo) override;
    int32 PLUGIN_API countClasses() override;
    tresult PLUGIN_API getClassInfo(int32 inIndex, PClassInfo* outInfo) override;
    tresult PLUGIN_API createInstance(FIDString inCid, FIDString inIid, void** outObj) override;
    tresult PLUGIN_API getClassInfo2(int32 inIndex, PClassInfo2* outInfo) override;
    tresult PLUGIN_API getClassInfoUnicode(int32 inIndex, PClassInfoW* outInfo) override;
    tresult PLUGIN_API setHostContext(FUnknown* inContext) override;

private:
    struct ClassEntry
    {
        PClassInfo2 mInfo8;
        PClassInfoW mInfoW;
        CreateFunction mCreate = nullptr;
        void* mContext = nullptr;
    };

    const ClassEntry* FindClass(int32 inIndex) const;

    int32 mRefCount = 1;
    PFactoryInfo mFactoryInfo;
    std::vector<ClassEntry> mClasses;
};

// The module's factory while it is alive; cleared when that factory is deleted, so the next
// GetPluginFactory builds a fresh one.
extern CPluginFactory* gPluginFactory;
} // namespace Steinberg
