/*
 * Builds the module's class factory on demand and registers two classes in it, each as a record
 * paired with a creation function. The records are handed over when the factory is built, while
 * the creation functions run only when an instance is asked for. The VST3 and VST2 ways in share
 * the one factory through gPluginFactory.
 */
#include "kelvane/src/controller/KelvaneFactory.h"

#include "basictools/log/CLog.h"
#include "kelvane/src/controller/KelvaneControllerFactory.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "kelvane/src/controller/PluginCompatibility.h"
#include "wrapperlib/src/VST3/sdkgap/CPluginFactory.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace Talvesk::Kelvane
{
using namespace Steinberg;

namespace
{
FUnknown* CreateController(void*)
{
    // Building the controller can throw, and an exception must not cross into the host, so a
    // failure becomes a log entry and null.
    try
    {
        return NewKelvaneController();
    }
    catch (...)
    {
        TLOG("internal", eLogError, "could not create instance of controller\n");
        return nullptr;
    }
}

FUnknown* CreateCompatibility(void*)
{
    return static_cast<IPluginCompatibility*>(new PluginCompatibility());
}
} // namespace

const PClassInfo2& InstrumentClassInfo()
{
    static const PClassInfo2 sInfo(kProcessorCid, PClassInfo::kManyInstances, kVstAudioEffectClass,
                                   kProductName, 0, kSubCategories, nullptr, kVersion, kSdkVersion);
    return sInfo;
}

const PClassInfo2& CompatibilityClassInfo()
{
    // Shares name and version with the instrument's record; the class id and category are what
    // tell the two apart.
    static const PClassInfo2 sInfo(INLINE_UID_OF(IPluginCompatibility), PClassInfo::kManyInstances,
                                   kPluginCompatibilityClass, kProductName, 0, kSubCategories,
                                   nullptr, kVersion, kSdkVersion);
    return sInfo;
}

IPluginFactory* GetFactory()
{
    if (gPluginFactory)
    {
        // Each caller owns one reference and must release it; CreateVst2Effect relies on this when
        // it adopts the pointer without adding its own.
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    static const PFactoryInfo sFactoryInfo(kVendor, kVendorUrl, kVendorEmail,
                                           PFactoryInfo::kUnicode);
    gPluginFactory = new CPluginFactory(sFactoryInfo);
    gPluginFactory->registerClass(&InstrumentClassInfo(), CreateController);
    gPluginFactory->registerClass(&CompatibilityClassInfo(), CreateCompatibility);
    return gPluginFactory;
}
} // namespace Talvesk::Kelvane
