/*
 * Keeps a list of plug-in classes in registration order and serves it through the VST3 factory
 * interfaces. Each class is stored as a pair of records, one 8-bit and one UTF-16, both filled in
 * at registration, so the three class info queries answer whichever record the class was
 * registered with. A host counts the classes, reads their info by index and creates an instance by
 * class id. The list is read and changed without a lock, so registering and removing must not
 * overlap with other calls.
 */
#include "wrapperlib/src/VST3/sdkgap/CPluginFactory.h"

#include <base/source/updatehandler.h>

#include <cstring>
#include <mutex>

namespace Steinberg
{
CPluginFactory* gPluginFactory = nullptr;

namespace
{
// Narrows UTF-16 text of the unicode record for the 8-bit records; characters outside ASCII
// become '?' because PClassInfo2 carries no encoding.
template <size_t N, size_t M> void Narrow(char8 (&outText)[N], const char16 (&inText)[M])
{
    // Keeps the loop inside inText, which is read up to index N - 1 when no terminator comes
    // earlier.
    static_assert(N <= M);
    for (size_t i = 0; i < N; ++i)
    {
        const char16 c = inText[i];
        outText[i] = c < 0x80 ? static_cast<char8>(c) : '?';
        if (c == 0)
            break;
    }
    // Text of N or more characters fills the array before its terminator is reached: it is cut to
    // N - 1 characters here.
    outText[N - 1] = 0;
}
} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& inInfo) : mFactoryInfo(inInfo) {}

CPluginFactory::~CPluginFactory()
{
    // Another factory may have taken the global since; only a pointer to this one would dangle.
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo* inInfo, CreateFunction inCreate,
                                   void* inContext)
{
    if (!inInfo || !inCreate)
        return false;
    // The short record has no flags, subcategories, vendor or versions, so those stay zero or
    // empty; the PClassInfo2 overload then fills in both stored records.
    PClassInfo2 info2(inInfo->cid, inInfo->cardinality, inInfo->category, inInfo->name, 0, nullptr,
                      nullptr, nullptr, nullptr);
    return registerClass(&info2, inCreate, inContext);
}

bool CPluginFactory::registerClass(const PClassInfo2* inInfo, CreateFunction inCreate,
                                   void* inContext)
{
    if (!inInfo || !inCreate)
        return false;
    ClassEntry entry;
    entry.mInfo8 = *inInfo;
    entry.mInfoW.fromAscii(*inInfo);
    entry.mCreate = inCreate;
    entry.mContext = inContext;
    mClasses.push_back(entry);
    return true;
}

bool CPluginFactory::registerClass(const PClassInfoW* inInfo, CreateFunction inCreate,
                                   void* inContext)
{
    if (!inInfo || !inCreate)
        return false;
    ClassEntry entry;
    entry.mInfoW = *inInfo;
    // The class id, category and subcategories are 8-bit in the unicode record too and are copied
    // as they are; only the UTF-16 texts need narrowing.
    std::memcpy(entry.mInfo8.cid, inInfo->cid, sizeof(TUID));
    entry.mInfo8.cardinality = inInfo->cardinality;
    std::memcpy(entry.mInfo8.category, inInfo->category, sizeof(entry.mInfo8.category));
    Narrow(entry.mInfo8.name, inInfo->name);
    entry.mInfo8.classFlags = inInfo->classFlags;
    std::memcpy(entry.mInfo8.subCategories, inInfo->subCategories,
                sizeof(entry.mInfo8.subCategories));
    Narrow(entry.mInfo8.vendor, inInfo->vendor);
    Narrow(entry.mInfo8.version, inInfo->version);
    Narrow(entry.mInfo8.sdkVersion, inInfo->sdkVersion);
    entry.mCreate = inCreate;
    entry.mContext = inContext;
    // Duplicates are not looked for: a class id registered twice is counted twice, and
    // createInstance uses the earlier entry.
    mClasses.push_back(entry);
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& inCid) const
{
    for (const ClassEntry& entry : mClasses)
    {
        if (FUnknownPrivate::iidEqual(inCid, entry.mInfo8.cid))
            return true;
    }
    return false;
}

void CPluginFactory::removeAllClasses()
{
    mClasses.clear();
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inIid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(inIid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(inIid, IPluginFactory2::iid) ||
        FUnknownPrivate::iidEqual(inIid, IPluginFactory3::iid))
    {
        // This reference belongs to the caller. One pointer serves all four ids because the
        // factory interfaces derive from each other in a single line.
        addRef();
        *outObj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *outObj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return FUnknownPrivate::atomicAdd(mRefCount, 1);
}

uint32 PLUGIN_API CPluginFactory::release()
{
    // Decides on the value atomicAdd returned: once the count has dropped, another thread may
    // delete the object, so mRefCount must not be read again.
    const int32 count = FUnknownPrivate::atomicAdd(mRefCount, -1);
    if (count == 0)
    {
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* outInfo)
{
    if (!outInfo)
        return kInvalidArgument;
    *outInfo = mFactoryInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(mClasses.size());
}

// Null for an index outside the list: with two classes, 0 and 1 are found, -1 and 2 are not. The
// pointer leads into mClasses, so callers copy from it at once.
const CPluginFactory::ClassEntry* CPluginFactory::FindClass(int32 inIndex) const
{
    if (inIndex < 0 || inIndex >= static_cast<int32>(mClasses.size()))
        return nullptr;
    return &mClasses[static_cast<size_t>(inIndex)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 inIndex, PClassInfo* outInfo)
{
    const ClassEntry* entry = FindClass(inIndex);
    if (!outInfo || !entry)
        return kInvalidArgument;
    *outInfo = PClassInfo(entry->mInfo8.cid, entry->mInfo8.cardinality, entry->mInfo8.category,
                          entry->mInfo8.name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 inIndex, PClassInfo2* outInfo)
{
    const ClassEntry* entry = FindClass(inIndex);
    if (!outInfo || !entry)
        return kInvalidArgument;
    *outInfo = entry->mInfo8;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 inIndex, PClassInfoW* outInfo)
{
    const ClassEntry* entry = FindClass(inIndex);
    if (!outInfo || !entry)
        return kInvalidArgument;
    *outInfo = entry->mInfoW;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString inCid, FIDString inIid, void** outObj)
{
    // inCid and inIid are typed as strings but hold the raw bytes of an id, compared as such and
    // not as text.
    if (!outObj)
        return kInvalidArgument;
    *outObj = nullptr;
    if (!inCid || !inIid)
        return kInvalidArgument;
    for (const ClassEntry& entry : mClasses)
    {
        if (!FUnknownPrivate::iidEqual(inCid, entry.mInfo8.cid))
            continue;
        // The SDK makes its singletons' lock lazily, assuming one thread: the first instance is
        // made once here, before hosts create instances on several threads at once.
        static std::once_flag sSingletons;
        std::call_once(sSingletons, [] { UpdateHandler::instance(); });
        FUnknown* instance = entry.mCreate(entry.mContext);
        if (!instance)
            return kNoInterface;
        // The caller's reference comes from queryInterface; the creation reference goes.
        const tresult result = instance->queryInterface(inIid, outObj);
        // On success the count goes from 1 to 2 in queryInterface and back to 1 here; on failure
        // this drops the only reference and the instance goes.
        instance->release();
        if (result != kResultOk)
            *outObj = nullptr;
        // The host sees kNoInterface for whatever error the instance gave.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
    // The context is not kept, so created classes get nothing from it.
    return kNotImplemented;
}
} // namespace Steinberg
