#include "wrapperlib/src/VST3/sdkgap/SingleComponentEffect.h"

#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
class TestEffect : public SingleComponentEffect
{
public:
    tresult PLUGIN_API process(ProcessData&) override { return kResultOk; }
    int32 RefCount() { return getRefCount(); }
};

// A separate connection peer, as a host's own controller proxy would be.
class OtherPeer : public FObject, public IConnectionPoint
{
public:
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }
    OBJ_METHODS(OtherPeer, FObject)
    REFCOUNT_METHODS(FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(IConnectionPoint)
    END_DEFINE_INTERFACES(FObject)
    int32 RefCount() { return getRefCount(); }
};

template <typename I> I* Query(FUnknown* inObject)
{
    void* obj = nullptr;
    if (inObject->queryInterface(I::iid, &obj) != kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}
} // namespace

TEST(SingleComponentEffect, ConnectionToItselfIsAcceptedAndIgnored)
{
    auto* effect = new TestEffect();
    auto* self = Query<IConnectionPoint>(static_cast<IComponent*>(effect));
    ASSERT_NE(self, nullptr);
    self->release();
    const int32 before = effect->RefCount();

    // Hosts connect component and controller, which are both this object, and may do it twice.
    EXPECT_EQ(self->connect(self), kResultOk);
    EXPECT_EQ(self->connect(self), kResultOk);
    EXPECT_EQ(effect->RefCount(), before); // no reference to itself kept
    EXPECT_EQ(self->disconnect(self), kResultOk);

    // A real peer still connects, once.
    auto* peer = new OtherPeer();
    EXPECT_EQ(self->connect(peer), kResultOk);
    EXPECT_EQ(peer->RefCount(), 2);
    EXPECT_EQ(self->connect(peer), kResultFalse);
    EXPECT_EQ(self->connect(self), kResultOk);
    EXPECT_EQ(self->disconnect(peer), kResultOk);
    EXPECT_EQ(peer->RefCount(), 1);
    peer->release();

    EXPECT_EQ(effect->release(), 0u);
}

TEST(SingleComponentEffect, EveryInterfaceIsTheSameObject)
{
    auto* effect = new TestEffect();
    FUnknown* unknown = Query<FUnknown>(static_cast<IComponent*>(effect));
    ASSERT_NE(unknown, nullptr);
    auto* component = Query<IComponent>(unknown);
    auto* processor = Query<IAudioProcessor>(unknown);
    auto* controller = Query<IEditController>(unknown);
    auto* pluginBase = Query<IPluginBase>(unknown);
    auto* connection = Query<IConnectionPoint>(unknown);
    ASSERT_TRUE(component && processor && controller && pluginBase && connection);
    EXPECT_EQ(component, static_cast<IComponent*>(effect));
    EXPECT_EQ(processor, static_cast<IAudioProcessor*>(effect));
    EXPECT_EQ(controller, static_cast<IEditController*>(effect));
    // Asked back from any interface, FUnknown is the same identity.
    for (FUnknown* from : {static_cast<FUnknown*>(processor), static_cast<FUnknown*>(controller)})
    {
        FUnknown* again = Query<FUnknown>(from);
        EXPECT_EQ(again, unknown);
        again->release();
    }
    EXPECT_EQ(effect->RefCount(), 7);
    for (FUnknown* i : {unknown, static_cast<FUnknown*>(component),
                        static_cast<FUnknown*>(processor), static_cast<FUnknown*>(controller),
                        static_cast<FUnknown*>(pluginBase), static_cast<FUnknown*>(connection)})
        i->release();
    EXPECT_EQ(effect->release(), 0u);
}

TEST(SingleComponentEffect, BussesAndArrangements)
{
    auto* effect = new TestEffect();
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);
    effect->addEventInput(u"MIDI In", 16);
    IComponent* component = effect;
    IAudioProcessor* processor = effect;

    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    BusInfo info = {};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.direction, kOutput);
    ASSERT_EQ(component->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 16);
    for (int32 index : {-1, 1})
    {
        EXPECT_EQ(component->getBusInfo(kAudio, kOutput, index, info), kInvalidArgument);
        EXPECT_EQ(component->activateBus(kAudio, kOutput, index, true), kInvalidArgument);
    }

    SpeakerArrangement mono = SpeakerArr::kMono;
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &mono, 1), kResultTrue);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    // More busses than the plug-in has, or missing arrays, are refused.
    SpeakerArrangement two[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, two, 2), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, nullptr, 1), kInvalidArgument);
    EXPECT_EQ(processor->setBusArrangements(nullptr, -1, &mono, 1), kInvalidArgument);
    EXPECT_EQ(processor->getBusArrangement(kInput, 0, arrangement), kInvalidArgument);

    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup setup = {kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);

    // terminate drops the busses.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 0);
    effect->release();
}
