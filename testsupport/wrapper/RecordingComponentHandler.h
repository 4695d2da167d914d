#pragma once
// The host side of edits for controller tests: every component-handler call in order.
#include <base/source/fobject.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Test
{
// The host side of edits: every call in order.
class RecordingComponentHandler : public Steinberg::FObject, public Steinberg::Vst::IComponentHandler
{
public:
    struct Call
    {
        char mKind; // 'b' begin, 'p' perform, 'e' end, 'r' restart
        uint32_t mId;
        double mValue;
        std::thread::id mThread = std::this_thread::get_id(); // where the call came
    };
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID inId) override
    {
        mCalls.push_back({'b', inId, 0.0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID inId,
                                              Steinberg::Vst::ParamValue inValue) override
    {
        mCalls.push_back({'p', inId, inValue});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID inId) override
    {
        mCalls.push_back({'e', inId, 0.0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 inFlags) override
    {
        mCalls.push_back({'r', static_cast<uint32_t>(inFlags), 0.0});
        return Steinberg::kResultOk;
    }
    // The kinds in order, as a text ("bpe").
    std::string Kinds() const
    {
        std::string kinds;
        for (const Call& call : mCalls)
            kinds += call.mKind;
        return kinds;
    }
    OBJ_METHODS(RecordingComponentHandler, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IComponentHandler)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

    std::vector<Call> mCalls;
};
} // namespace Talvesk::Test
