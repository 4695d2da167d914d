#pragma once
// A controller core initialised from a small description written for the test (fresh folders
// per rig: the description reader loads each file once per process), with a recording
// component handler as the host.
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/RecordingComponentHandler.h"
#include "testsupport/wrapper/TestProductIdentity.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/tests/VST3/BaseControllerTestHost.h"

#include <base/source/fobject.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib::Test
{
using ::Talvesk::Test::RecordingComponentHandler;

class BaseControllerTestRig
{
public:
    // The instrument's parameters: host-visible first, then internal ones.
    static constexpr const char* kDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.3.5" instrument_version_generated="1.3.5.6366">
	<processor instance="kelvane" libname="kelvaneProcessor" libpath="x86" libpath64="x64"/>
	<constants/>
	<vst>
		<param name="Cutoff" processor_paramname="Cutoff" defaultvalnorm="0.25"/>
		<param name="Resonance" processor_paramname="Resonance" defaultvalnorm="0"/>
		<param name="NoHistory" processor_paramname="NoHistory" defaultvalnorm="0" historyignorefromUI="true"/>
		<param name="Kept" processor_paramname="Kept" defaultvalnorm="0.5" savedinpreffile="true"/>
		<param name="VST3_CtrlAllNotesOff" midicc="1" processor_paramname="VST3_CtrlAllNotesOff" savedinstate="false" savedinpreset="false"/>
		<param name="VST3_CtrlAllSoundsOff" midicc="1" transmittedtoprocessor="false" savedinstate="false" savedinpreset="false"/>
	</vst>
	<internal>
		<param name="PresetLoading" processor_paramname="PresetLoading" defaultvalnorm="0" savedinstate="false" savedinpreset="false"/>
		<param name="Mode" processor_paramname="Mode" defaultvalnorm="0"/>
		<param name="Blob" processor_paramname="Blob" datasize="8"/>
	</internal>
</rootnode>
)";

    // inOffersRunLoop: the host offers its run loop, so this thread is the message thread;
    // otherwise the controller runs a message thread of its own.
    explicit BaseControllerTestRig(bool inOffersRunLoop = true,
                                   const char* inDescription = kDescription)
        : mHost(inOffersRunLoop), mData("kv-core-data"), mFiles("kv-core-res"),
          mEnvironment("TALVESK_PROGRAMDATA", mData.Path().string())
    {
        mFiles.WriteFile("Resources/coresynth.xml", inDescription);
        // Every description has the reserved mapping families: without preferences for them
        // initialize fails.
        mFiles.WriteFile("Resources/mapping.pref.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode/>\n");
        // The engine library as the maker's shared folder would hold it.
        const auto shared = mData.Path() / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(BuildPaths::kProcessorLibrary,
                                        shared / "libkelvaneProcessor.so");
        ResetProcessTables();
        Resources::GetInstance()->SetResourcesFolder((mFiles.Path() / "Resources").string());
        mHandler.addRef(); // members: never deleted by a release
        mHost.addRef();
    }
    ~BaseControllerTestRig()
    {
        if (mController)
        {
            mController->terminate();
            mController = nullptr;
        }
        ResetProcessTables();
    }
    BaseControllerTestRig(const BaseControllerTestRig&) = delete;
    BaseControllerTestRig& operator=(const BaseControllerTestRig&) = delete;

    // Before Initialize: a file of the resources folder.
    void WriteResource(const std::string& inRelative, const std::string& inText)
    {
        mFiles.WriteFile("Resources/" + inRelative, inText);
    }
    // Runs before initialize, after the description files were located.
    std::function<void(BaseController&)> mBeforeInitialize;
    // Makes the controller instead of a plain one (a subclass that watches what it does).
    std::function<BaseController*()> mMakeController;
    TestHostContext& Host() { return mHost; }

    BaseController& Initialize()
    {
        mController = Steinberg::owned(
            mMakeController ? mMakeController()
                            : new BaseController(::Talvesk::Test::TestProductIdentity()));
        mController->LocateDescriptionFiles("coresynth");
        if (mBeforeInitialize)
            mBeforeInitialize(*mController);
        if (mController->initialize(mHost.unknownCast()) != Steinberg::kResultOk)
        {
            std::string lines;
            for (const std::string& line : mLog.Lines())
                if (line.find("| error") != std::string::npos || line.find("ssert") != std::string::npos ||
                    line.find("rocess") != std::string::npos)
                    lines += line + "\n";
            ADD_FAILURE() << "initialize failed:\n" << lines;
        }
        mController->setComponentHandler(&mHandler);
        return *mController;
    }
    BaseController& Controller() { return *mController; }
    RecordingComponentHandler& Handler() { return mHandler; }
    ::Talvesk::Test::LogCapture& Log() { return mLog; }
    const std::filesystem::path& DataRoot() const { return mData.Path(); }

    // The global identifier of a parameter of slot 0 by name.
    uint32_t Id(const std::string& inName) const
    {
        const auto [id, found] =
            InstrumentParamDescArray::Get().GetInstrumentParamDesc(68).GetParamIdFromName(inName);
        EXPECT_TRUE(found) << inName;
        return id;
    }

private:
    static void ResetProcessTables()
    {
        Resources::Kill();
        InstrumentParamDescArray::Kill();
        ProcessorDescriptors::Kill();
    }

    TestHostContext mHost;
    ::Talvesk::Test::TempDir mData;
    ::Talvesk::Test::TempDir mFiles;
    Platform::ScopedEnvironmentVariable mEnvironment;
    ::Talvesk::Test::LogCapture mLog;
    RecordingComponentHandler mHandler;
    Steinberg::IPtr<BaseController> mController;
};

// A listener that records what it hears and may answer with edits of its own.
class ScriptedListener : public IParamListener
{
public:
    struct Heard
    {
        uint32_t mId;
        ParamValue mValue;
        uint32_t mSource;
    };
    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override
    {
        mHeard.push_back({inParamId, inValue, inChangeSource});
        if (mReaction)
            mReaction(inParamId, inValue, inChangeSource);
    }
    std::function<void(uint32_t, const ParamValue&, uint32_t)> mReaction;
    std::vector<Heard> mHeard;
};
} // namespace Talvesk::WrapperLib::Test
