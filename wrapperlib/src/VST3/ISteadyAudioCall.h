#pragma once
// The straight way into the controller's audio side for a wrapper that drives process itself
// (the VST2 entry): once a call ended steady, a next block the wrapper knows to repeat it goes
// to ProcessSteady, which skips the checks of what the wrapper vouches for. Declared apart so
// that a wrapper needs the audio side's interface only, not its code.
#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace Talvesk::WrapperLib
{
class ISteadyAudioCall
{
public:
    // Audio thread, between two blocks: the last call ended with nothing changing (sounding or
    // silent), so the next may be a steady one.
    virtual bool IsSteady() const = 0;
    // Audio thread: process for a block, made while IsSteady held, that repeats the last call
    // but for the host's channel pointers and the transport's sample positions (the same
    // process data record, length, channels and transport shape; no event, parameter change or
    // other input). Answers as process would, or kNotImplemented, with nothing touched, when the
    // block is not a steady one after all (the caller then calls process).
    virtual Steinberg::tresult ProcessSteady(Steinberg::Vst::ProcessData& ioData) noexcept = 0;

protected:
    ~ISteadyAudioCall() = default;
};
} // namespace Talvesk::WrapperLib
