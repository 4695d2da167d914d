// The host calls the neighbours serve: state, processing, buses, latency, parameter writes,
// interface queries and reference counting.
#include "wrapperlib/src/VST3/BaseController.h"

#include <memory>

#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"
#include "wrapperlib/src/VST3/IStandaloneLink.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

// --- Host calls served by the neighbours ---------------------------------------------------------

tresult PLUGIN_API BaseController::setState(IBStream* inState)
{
    // The real work runs through RunOnMessageThreadHook, and this thread waits for it up to
    // kLifecycleHopTimeoutMs, so a state load can hold the host's thread for that long.
    return GuardHostCall<tresult>("setState", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // Tested on the calling thread before the hop, so a refused
                                      // call returns kResultFalse without waiting for the message
                                      // thread.
                                      if (!AcceptsStateCalls())
                                          return kResultFalse;
                                      // Starts as kResultFalse, so a task that has not run by the
                                      // end of the wait reads as a failure. It is shared because
                                      // the task may outlast this stack frame, and a local
                                      // captured by reference would then be written after its
                                      // death.
                                      auto result = std::make_shared<tresult>(kResultFalse);
                                      // The host's stream is borrowed for the call only: no
                                      // reference outlives it.
                                      RunOnMessageThreadHook(
                                          [this, inState, result]
                                          { *result = mHosts->mState.setState(inState); },
                                          kLifecycleHopTimeoutMs);
                                      return *result;
                                  });
}

tresult PLUGIN_API BaseController::getState(IBStream* outState)
{
    // Mirrors setState: the same check, hop and timeout, with the state written to the host's
    // stream.
    return GuardHostCall<tresult>("getState", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      if (!AcceptsStateCalls())
                                          return kResultFalse;
                                      auto result = std::make_shared<tresult>(kResultFalse);
                                      // The task captures result by value and shares ownership of
                                      // it, while outState stays the host's own pointer.
                                      RunOnMessageThreadHook(
                                          [this, outState, result]
                                          { *result = mHosts->mState.getState(outState); },
                                          kLifecycleHopTimeoutMs);
                                      return *result;
                                  });
}

tresult PLUGIN_API BaseController::setComponentState(IBStream* inState)
{
    // Unlike setState and getState, this makes no hop: the state side is called on whichever
    // thread the host uses.
    return GuardHostCall<tresult>("setComponentState", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // Delivered ahead of the check, so host calls already queued
                                      // go out even when the state call itself is then refused.
                                      ControllerMessageThread::DeliverHostCalls();
                                      if (!AcceptsStateCalls())
                                          return kResultFalse;
                                      return mHosts->mState.setComponentState(inState);
                                  });
}

tresult PLUGIN_API BaseController::setupProcessing(Vst::ProcessSetup& inSetup)
{
    return GuardHostCall<tresult>("setupProcessing", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // Queued host calls go out before the audio side takes the
                                      // new setup, so they are not left waiting across the change.
                                      ControllerMessageThread::DeliverHostCalls();
                                      return mHosts->mAudio.SetupProcessing(inSetup);
                                  });
}

tresult PLUGIN_API BaseController::setActive(TBool inState)
{
    return GuardHostCall<tresult>("setActive", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // As in setupProcessing, the queue is emptied before the
                                      // activation state changes.
                                      ControllerMessageThread::DeliverHostCalls();
                                      // TBool is an integer type, so the comparison turns every
                                      // non-zero value, such as 2, into true.
                                      return mHosts->mAudio.SetActive(inState != 0);
                                  });
}

tresult PLUGIN_API BaseController::setProcessing(TBool inState)
{
    // VST3 lets a host make this call from its processing thread. Unlike setActive, it does not
    // deliver queued host calls; keep work for the message thread out of it.
    return GuardHostCall<tresult>("setProcessing", kResultFalse,
                                  [&]() -> tresult
                                  { return mHosts->mAudio.SetProcessing(inState != 0); });
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& ioData)
{
    // Nothing here may allocate or log: the audio side catches whatever its block throws itself
    // and reports it later from the message thread.
    mProcessStarted.store(true, std::memory_order_relaxed);
    return mHosts->mAudio.Process(ioData);
}

// Hands out a borrowed pointer into mHosts. It needs CreateHostAdapters to have run, and it
// dangles once DestroyHostAdapters resets mHosts.
ISteadyAudioCall* BaseController::GetAudioEntry()
{
    return &mHosts->mAudio;
}

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inInputs,
                                                      int32 inNumIns,
                                                      Vst::SpeakerArrangement* inOutputs,
                                                      int32 inNumOuts)
{
    // The answer goes straight back to the host, which reads kResultFalse as a refused
    // arrangement.
    return GuardHostCall<tresult>(
        "setBusArrangements", kResultFalse,
        [&]() -> tresult
        { return mHosts->mAudio.SetBusArrangements(inInputs, inNumIns, inOutputs, inNumOuts); });
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    // The fallback is 0, which a host reads as no delay to compensate.
    return GuardHostCall<uint32>("getLatencySamples", 0,
                                 [&]() -> uint32 { return mHosts->mAudio.GetLatencySamples(); });
}

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID inId, Vst::ParamValue inValue)
{
    return GuardHostCall<tresult>(
        "setParamNormalized", kResultFalse,
        [&]() -> tresult
        {
            // Non-finite values must be refused before the clamp: NaN compares false with both
            // bounds, so std::clamp would pass it through unchanged. Infinity is refused here too,
            // not clamped to 1. Internal ids and kNoParamId are not writable through this call.
            if (!std::isfinite(inValue) || inId == kNoParamId || IsInternalParamId(inId))
                return kResultFalse;
            // Finite values outside the range are accepted and limited: 1.3 becomes 1.0 and -0.2
            // becomes 0.0.
            const double value = std::clamp(inValue, 0.0, 1.0);
            auto result = std::make_shared<tresult>(kResultFalse);
            // The task carries its own GuardHostCall because an exception does not cross threads:
            // when it runs on the message thread, the outer guard on the caller's stack cannot see
            // what it throws.
            RunOnMessageThreadHook(
                [this, inId, value, result]
                {
                    *result = GuardHostCall<tresult>(
                        "setParamNormalized", kResultFalse,
                        [&] { return mHosts->mMidi.SetParamNormalized(inId, value); });
                },
                kHostCallHopTimeoutMs);
            // Still kResultFalse if the task did not run within kHostCallHopTimeoutMs, although
            // the write may yet happen afterwards.
            return *result;
        });
}

tresult PLUGIN_API BaseController::setComponentHandler(Vst::IComponentHandler* inHandler)
{
    return GuardHostCall<tresult>("setComponentHandler", kResultFalse,
                                  [&]() -> tresult
                                  {
                                      // Calls queued for the last handler go to it first; a
                                      // host that takes its handler back wants none.
                                      if (inHandler == nullptr)
                                          ControllerMessageThread::DropHostCalls(this);
                                      else
                                          ControllerMessageThread::DeliverHostCalls();
                                      // The base class swaps the handler last. Swapping first
                                      // would send calls queued for the previous handler to the
                                      // new one.
                                      return SingleComponentEffect::setComponentHandler(inHandler);
                                  });
}

tresult BaseController::beginEdit(Vst::ParamID inId)
{
    // The qualified name calls the base version directly; a plain beginEdit would come back to
    // this override and loop. Passing this ties the call to the controller, as DropHostCalls(this)
    // does when the handler is taken away.
    ControllerMessageThread::CallHost(this, [this, inId] { EditControllerEx1::beginEdit(inId); });
    return kResultOk;
}

tresult BaseController::performEdit(Vst::ParamID inId, Vst::ParamValue inValue)
{
    // Made at once, the host's answer is the result; queued, it comes later.
    auto answer = std::make_shared<tresult>(kResultOk);
    // The lambda shares ownership of answer, so a queued call can still write to it after this
    // method has returned. In that case the caller has already been given the initial kResultOk.
    ControllerMessageThread::CallHost(this, [this, inId, inValue, answer]
                                      { *answer = EditControllerEx1::performEdit(inId, inValue); });
    return *answer;
}

tresult BaseController::endEdit(Vst::ParamID inId)
{
    // Takes the same route as beginEdit and performEdit. The host's own answer is not passed on,
    // so kResultOk says nothing about whether it accepted the edit.
    ControllerMessageThread::CallHost(this, [this, inId] { EditControllerEx1::endEdit(inId); });
    return kResultOk;
}

void BaseController::DeliverQueuedHostCalls()
{
    ControllerMessageThread::DeliverHostCalls();
}

void BaseController::RestartComponent(int32 inFlags)
{
    // May be made at once or queued, so a return from this method does not mean the host has
    // already seen the flags.
    ControllerMessageThread::CallHost(this,
                                      [this, inFlags]
                                      {
                                          // Tested inside the lambda, when the call is made and
                                          // not when it is requested, because the handler or the
                                          // initialized state can change while it waits. If either
                                          // is missing by then, the restart request is dropped
                                          // silently.
                                          if (componentHandler && mInitialized.load())
                                              componentHandler->restartComponent(inFlags);
                                      });
}

tresult PLUGIN_API BaseController::setKnobMode(Vst::KnobMode /*inMode*/)
{
    // Accepts every mode but stores nothing, so the host's choice has no effect here.
    return kResultOk;
}

tresult PLUGIN_API BaseController::openHelp(TBool /*inOnlyCheck*/)
{
    // Tells the host that there is no help to open, whether it is checking or asking to open it.
    return kResultFalse;
}

tresult PLUGIN_API BaseController::openAboutBox(TBool /*inOnlyCheck*/)
{
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getProcessContextRequirements()
{
    using Requirements = Vst::IProcessContextRequirements;
    // A host may leave out ProcessContext fields that are not requested here. Audio code that
    // starts to read another one, such as the time signature, needs its flag added to this mask.
    return Requirements::kNeedTempo | Requirements::kNeedProjectTimeMusic |
           Requirements::kNeedTransportState;
}

tresult PLUGIN_API BaseController::queryInterface(const TUID inIid, void** outObj)
{
    const tresult result = GuardHostCall<tresult>(
        "queryInterface", kNoInterface,
        [&]() -> tresult
        {
            // BaseController has several base classes, and a void pointer loses its type, so each
            // branch casts to the exact interface asked for. Without the cast the caller could use
            // the wrong vtable.
            if (FUnknownPrivate::iidEqual(inIid, Vst::IMidiMapping::iid))
            {
                // Each pointer handed out carries one reference, which the caller gives back with
                // release.
                addRef();
                *outObj = static_cast<Vst::IMidiMapping*>(this);
                return kResultOk;
            }
            // The NKS objects live inside mHosts, so without it the query falls through to the
            // base class.
            if (FUnknownPrivate::iidEqual(inIid, nks::INKS1Plugin::iid) && mHosts)
            {
                // The reference is counted on the controller, not on the NKS object, which has no
                // part in the count here.
                addRef();
                *outObj = static_cast<nks::INKS1Plugin*>(&mHosts->mNksPlugin);
                return kResultOk;
            }
            // Offered only when GetStandaloneLinkInterface returns a link; on null the query goes
            // on to the checks below.
            if (FUnknownPrivate::iidEqual(inIid, IStandaloneLink::iid))
                if (IStandaloneLink* link = GetStandaloneLinkInterface())
                {
                    addRef();
                    *outObj = link;
                    return kResultOk;
                }
            if (FUnknownPrivate::iidEqual(inIid, nks::INKSMetadataPlugin::iid) && mHosts)
            {
                addRef();
                *outObj = static_cast<nks::INKSMetadataPlugin*>(&mHosts->mNksMetadata);
                return kResultOk;
            }
            // Everything not matched above, including the standard component and controller
            // interfaces, is left to the base class.
            return SingleComponentEffect::queryInterface(inIid, outObj);
        });
    // On failure the caller gets a null pointer and not whatever its variable held before,
    // including when the guard returns its fallback.
    if (result != kResultOk && outObj)
        *outObj = nullptr;
    return result;
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 inBusIndex, int16 inChannel,
                                                               Vst::CtrlNumber inController,
                                                               Vst::ParamID& outId)
{
    // outId means something to the host only when the result is a success; kResultFalse tells it
    // that this controller has no parameter.
    return GuardHostCall<tresult>("getMidiControllerAssignment", kResultFalse,
                                  [&]() -> tresult {
                                      return mHosts->mMidi.GetMidiControllerAssignment(
                                          inBusIndex, inChannel, inController, outId);
                                  });
}

uint32 PLUGIN_API BaseController::addRef()
{
    // Several inherited interfaces declare addRef and release. These overrides bring them all to
    // the one count in the base class, so it does not matter through which interface a reference
    // was taken.
    return SingleComponentEffect::addRef();
}

uint32 PLUGIN_API BaseController::release()
{
    // Dropping the last reference destroys the object, so nothing may touch a member after this
    // call.
    return SingleComponentEffect::release();
}
} // namespace Talvesk::WrapperLib
