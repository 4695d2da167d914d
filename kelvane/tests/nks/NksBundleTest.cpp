// NKS through the built bundle: a host whose context offers the NKS callback interface receives
// the key colours as notification 20 once the editor exists, and reads the parameter metadata
// (decoded here with msgpack) through the plug-in's metadata interface.
#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/WindowlessDisplay.h"
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

#include <base/source/fobject.h>
#include <public.sdk/source/common/memorystream.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
using namespace Steinberg;

// The host context given to the component's initialize: one reference-counted object that answers
// both as a host application and as an NKS host. Calls arriving at vendorSpecific are stored under
// a lock, and the test polls copies of them through Calls().
class NksHostContext : public FObject, public Vst::IHostApplication, public nks::INKSHost
{
public:
    tresult PLUGIN_API getName(Vst::String128 outName) override
    {
        // The array counts its terminator, so sizeof gives 14 characters of 2 bytes, 28 in all,
        // well inside the 128 characters of a String128.
        const char16_t name[] = u"NKS Test Host";
        std::memcpy(outName, name, sizeof(name));
        return kResultOk;
    }
    // This host creates no objects for the plug-in. The out pointer is cleared before the refusal,
    // so a caller that looks only at the pointer finds nothing either.
    tresult PLUGIN_API createInstance(TUID, TUID, void** outObj) override
    {
        *outObj = nullptr;
        return kNotImplemented;
    }
    int64 PLUGIN_API vendorSpecific(int32 inIndex, int64 inValue, void* inPtr, float) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Call call{inIndex, {}};
        // The value is taken as the byte count of the data behind the pointer. Only 1 to 4095
        // bytes are copied; with a null pointer or another count the call is still recorded, but
        // with an empty payload, which the test's check for two bytes would then reject.
        if (inPtr != nullptr && inValue > 0 && inValue < 4096)
        {
            const auto* bytes = static_cast<const uint8_t*>(inPtr);
            call.mPayload.assign(bytes, bytes + inValue);
        }
        mCalls.push_back(std::move(call));
        return 1;
    }
    struct Call
    {
        int32 mIndex;
        std::vector<uint8_t> mPayload;
    };
    // Returns a copy, so the caller can walk the list without holding the lock while further calls
    // are appended.
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    // These macros build queryInterface from the two listed interfaces, with FObject as the
    // fallback, and forward reference counting to FObject. An interface missing from the list
    // would not be found by a query, even though the class inherits it.
    OBJ_METHODS(NksHostContext, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Vst::IHostApplication)
    DEF_INTERFACE(nks::INKSHost)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

private:
    // Guards mCalls, which is written by the plug-in's calls and read by the test.
    std::mutex mMutex;
    std::vector<Call> mCalls;
};

// The product's own user MIDI configuration of the NKS performance page: CC 74 on the cutoff.
void WritePerformanceConfig(const std::filesystem::path& inDataRoot, int32_t inParamId)
{
    // The product folder is named after the bundle's binary: the stem of a file that begins with
    // "kelvane" and ends in ".so". A file kelvane_x.so would give kelvane_x; if several match, the
    // last one listed counts.
    std::string product;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BuildPaths::kKelvaneBundle) /
                                             "Contents" / "x86_64-linux"))
        if (entry.path().filename().string().rfind("kelvane", 0) == 0 &&
            entry.path().extension() == ".so")
            product = entry.path().stem().string();
    // A failed ASSERT leaves only this function, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_FALSE(product.empty());
    const std::filesystem::path folder = inDataRoot / "Talvesk" / product / "tmp";
    // An output stream does not create missing folders, so they must exist before the file is
    // opened.
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "plugin.prefmidi.xml");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode version=\"2\">\n"
        << "  <midiconfig name=\"Brisklet 3\" factory=\"0\">\n"
        << "    <assignment controller=\"74\" paramid=\"" << inParamId << "\" channel=\"0\"/>\n"
        << "  </midiconfig>\n</rootnode>\n";
}

TEST(NksBundleTest, AnNksHostGetsKeyColoursAndTheMetadata)
{
    ::Talvesk::Test::TempDir data("kv-nks-data");
    // Set before the module is loaded and declared ahead of it, so the variable stays in place
    // until the plug-in has been destroyed.
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    const ::Talvesk::Test::ScopedWindowlessDisplay display;
    const auto ids = ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    // Checked first because at() below throws for a missing name.
    ASSERT_NE(ids.find("KelvaneVCF_Freq"), ids.end());
    ASSERT_NO_FATAL_FAILURE(
        WritePerformanceConfig(data.Path(), static_cast<int32_t>(ids.at("KelvaneVCF_Freq"))));

    std::string error;
    // Declared before the component and the context, so it is destroyed after them: the
    // component's code lives in this module.
    auto module = Vst3Host::CHostModule::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(module) << error;
    Vst3Host::FactoryDescription description;
    std::string cidHex, name;
    ASSERT_TRUE(Vst3Host::DescribeFactory(module->Factory(), description, error)) << error;
    ASSERT_TRUE(Vst3Host::FindAudioModuleClass(description, cidHex, name));
    TUID cid{};
    ASSERT_TRUE(Vst3Host::CidFromHex(cidHex, cid)) << cidHex;
    Vst::IComponent* rawComponent = nullptr;
    ASSERT_EQ(module->Factory()->createInstance(cid, Vst::IComponent::iid,
                                                reinterpret_cast<void**>(&rawComponent)),
              kResultOk);
    // createInstance hands over one reference; owned() adopts it without adding another.
    IPtr<Vst::IComponent> component = owned(rawComponent);
    IPtr<NksHostContext> context = owned(new NksHostContext());
    // The context inherits FUnknown along several paths, so a plain conversion would be ambiguous;
    // unknownCast picks one.
    ASSERT_EQ(component->initialize(context->unknownCast()), kResultOk);
    // The controller is queried from the component itself, so the test requires both to be one
    // object and creates no separate controller.
    FUnknownPtr<Vst::IEditController> controller(component);
    ASSERT_TRUE(controller);

    // The metadata interface: nothing without a stream, the record with one.
    nks::INKSMetadataPlugin* metadata = nullptr;
    ASSERT_EQ(component->queryInterface(nks::INKSMetadataPlugin::iid,
                                        reinterpret_cast<void**>(&metadata)),
              kResultOk);
    // In this interface 0 means written and 1 means refused.
    EXPECT_EQ(metadata->writeMetadata(nullptr), 1);
    MemoryStream stream;
    EXPECT_EQ(metadata->writeMetadata(&stream), 0);
    metadata->release();
    ASSERT_GT(stream.getSize(), 0);
    // The handle owns the memory that the decoded objects refer to, so it must outlive the maps
    // below.
    const msgpack::object_handle handle =
        msgpack::unpack(stream.getData(), static_cast<size_t>(stream.getSize()));
    const msgpack::object& top = handle.get();
    ASSERT_EQ(top.type, msgpack::type::MAP);
    using Map = std::map<std::string, msgpack::object>;
    // Only this level is converted; nested values stay msgpack objects until their own as() call,
    // which throws if the type does not fit.
    const Map record = top.as<Map>();
    ASSERT_EQ(record.count("parameter_navigation"), 1u);
    const Map navigation = record.at("parameter_navigation").as<Map>();
    const auto performance = navigation.at("performance_mode").as<std::vector<Map>>();
    // One page with one parameter is expected, matching the single assignment written to the
    // configuration file.
    ASSERT_EQ(performance.size(), 1u);
    EXPECT_EQ(performance[0].at("name").as<std::string>(), "Main");
    EXPECT_EQ(performance[0].at("parameters").as<std::vector<Map>>().size(), 1u);
    EXPECT_FALSE(navigation.at("groups").as<std::vector<Map>>().empty());

    // The editor starts the colour timer; its first tick sends every key's colour.
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    const int32 colourIndex = nks::kNotificationIndex + nks::kKeyColourCode;
    std::vector<NksHostContext::Call> colours;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Calls() returns the whole history, so the list is rebuilt each round to avoid counting a
        // call twice.
        colours.clear();
        for (const auto& call : context->Calls())
            if (call.mIndex == colourIndex)
                colours.push_back(call);
        if (!colours.empty())
            break;
        // This thread only polls and sleeps, so a colour that arrives during the loop is recorded
        // from another thread. The 60 seconds are an upper limit; the first colour ends the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(colours.empty());
    for (const auto& call : colours)
    {
        // The size is asserted before the bytes are indexed. The first byte must lie in the MIDI
        // key range of 0 to 127.
        ASSERT_EQ(call.mPayload.size(), 2u);
        EXPECT_LE(call.mPayload[0], 127);
    }
    // The view goes before the component is terminated, since it was created by that same object.
    view->release();
    EXPECT_EQ(component->terminate(), kResultOk);
}
// The VST2 entry of the same bundle, driven by kv-vst2host's library: it announces the NKS
// callbacks and answers the host's property queries through its vendor-specific dispatcher.
TEST(NksBundleTest, TheVst2EntryAnswersTheNksHostsPropertyCalls)
{
    ::Talvesk::Test::TempDir data("kv-nks-vst2-data");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    std::string error;
    auto plugin = Vst2Host::CVst2Plugin::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(plugin) << error;
    char canDo[] = "NKSCallbacks";
    EXPECT_EQ(plugin->Dispatch(Vst2::effCanDo, 0, 0, canDo), 1);

    // The upper 16 bits carry two letters and the lower 16 the property number: property 12 is
    // asked for as 0x4E49000C.
    constexpr int32_t kGetProperty = 0x4E490000;      // "NI"
    constexpr int32_t kDescribeProperty = 0x4E690000; // "Ni"
    int32_t value = -1;
    EXPECT_EQ(plugin->Dispatch(Vst2::effVendorSpecific, kGetProperty + 12, 0, &value), 1);
    EXPECT_EQ(value, 3);
    uint8_t described[9] = {};
    EXPECT_EQ(plugin->Dispatch(Vst2::effVendorSpecific, kDescribeProperty + 13, 0, described), 1);
    int64_t size = 0;
    // The description is nine bytes, a 64-bit size followed by one more byte. The size is copied
    // out because a byte array need not be aligned for an int64.
    std::memcpy(&size, described, sizeof(size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(described[8], 1);
    // An unknown property, and a null pointer, are not handled.
    EXPECT_EQ(plugin->Dispatch(Vst2::effVendorSpecific, kGetProperty + 99, 0, &value), 0);
    EXPECT_EQ(plugin->Dispatch(Vst2::effVendorSpecific, kGetProperty + 12, 0, nullptr), 0);
    // The SDK wrapper's own calls are left alone.
    EXPECT_EQ(plugin->Dispatch(Vst2::effVendorSpecific, 0x73744341, 0, &value), 0);
}

// Under VST2 the key colours go through the host callback's vendor-specific opcode, and only to
// a host that says it takes the NKS callbacks.
TEST(NksBundleTest, AVst2HostThatTakesTheCallbacksGetsKeyColoursThroughItsCallback)
{
    ::Talvesk::Test::TempDir data("kv-nks-vst2-colours");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    const ::Talvesk::Test::ScopedWindowlessDisplay display;
    constexpr int32_t kVendorSpecific = 35;
    // The sum is 0x4B490014, the full index of notification 20.
    constexpr int32_t kColourIndex = 0x4B490000 + 20;
    // What one host callback saw. Vendor-specific calls that are not a colour of exactly two bytes
    // go to mOtherIndices, so a colour call of the wrong size shows up there.
    struct Run
    {
        std::mutex mMutex;
        std::vector<std::vector<uint8_t>> mColours;
        std::vector<int32_t> mOtherIndices;
    };
    // Runs one plug-in from loading to destruction. The callback writes to outRun by reference, so
    // the caller's Run has to outlive the plug-in.
    const auto play = [](bool inTakesCallbacks, Run& outRun)
    {
        std::string error;
        auto answer = [inTakesCallbacks, &outRun](int32_t inOpcode, int32_t inIndex,
                                                   Vst2::VstIntPtr inValue, void* inPtr, float,
                                                   Vst2::VstIntPtr& outResult)
        {
            if (inOpcode == Vst2::audioMasterCanDo && inPtr != nullptr &&
                std::strcmp(static_cast<const char*>(inPtr), "NIMKPIVendorSpecificCallbacks") == 0)
            {
                outResult = inTakesCallbacks ? 1 : 0;
                return true;
            }
            if (inOpcode != kVendorSpecific)
                return false;
            std::lock_guard<std::mutex> lock(outRun.mMutex);
            if (inIndex == kColourIndex && inPtr != nullptr && inValue == 2)
            {
                const auto* bytes = static_cast<const uint8_t*>(inPtr);
                outRun.mColours.push_back({bytes[0], bytes[1]});
            }
            else
                outRun.mOtherIndices.push_back(inIndex);
            outResult = 1;
            return true;
        };
        auto plugin = Vst2Host::CVst2Plugin::Load(BuildPaths::kKelvaneBundle, error, answer);
        ASSERT_TRUE(plugin) << error;
        int width = 0, height = 0;
        ASSERT_TRUE(plugin->EditorSize(width, height)); // builds the editor, as hosts ask first
        // The colours go 500 ms after the editor exists; a host without the callbacks gets
        // nothing in three times that.
        const auto deadline = std::chrono::steady_clock::now() +
                              (inTakesCallbacks ? std::chrono::seconds(60)
                                                : std::chrono::milliseconds(1500));
        // The refusing run has no early exit unless a colour wrongly arrives, so it waits the full
        // 1500 ms.
        while (std::chrono::steady_clock::now() < deadline)
        {
            {
                // The inner block releases the lock before the sleep; otherwise the callback would
                // be held up while this thread waits.
                std::lock_guard<std::mutex> lock(outRun.mMutex);
                if (!outRun.mColours.empty())
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    Run taking;
    ASSERT_NO_FATAL_FAILURE(play(true, taking));
    {
        std::lock_guard<std::mutex> lock(taking.mMutex);
        ASSERT_FALSE(taking.mColours.empty());
        for (const auto& colour : taking.mColours)
            EXPECT_LE(colour[0], 127);
        EXPECT_TRUE(taking.mOtherIndices.empty());
    }
    // A fresh record, so nothing from the first run can count here.
    Run refusing;
    ASSERT_NO_FATAL_FAILURE(play(false, refusing));
    std::lock_guard<std::mutex> lock(refusing.mMutex);
    EXPECT_TRUE(refusing.mColours.empty());
    // A refusing host must receive no vendor-specific call at all, not merely no colours.
    EXPECT_TRUE(refusing.mOtherIndices.empty());
}
} // namespace
} // namespace Talvesk::Kelvane
