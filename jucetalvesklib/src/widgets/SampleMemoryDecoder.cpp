/*
 * Adapts SndfileWrapper to the ISoundFileReader interface and gives callers a factory for it plus
 * a check that the library is bound.
 */
#include "jucetalvesklib/src/widgets/SampleMemoryDecoder.h"

#include "jucetalvesklib/src/Samples/SndfileWrapper.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The memories' reader over the one libsndfile binding.
class SndfileReader : public ISoundFileReader
{
public:
    // An empty path is refused here and never reaches the wrapper.
    bool Open(const std::string& inUtf8Path) override { return !inUtf8Path.empty() && mFile.Open(inUtf8Path); }
    // This getter and the next two answer 0 until a file is open, so the wrapper's info is read
    // only while it describes one.
    int64_t GetFrameCount() const override { return mFile.IsOpen() ? mFile.GetInfo().frames : 0; }
    double GetSampleRate() const override { return mFile.IsOpen() ? mFile.GetInfo().samplerate : 0.0; }
    int32_t GetChannelCount() const override { return mFile.IsOpen() ? mFile.GetInfo().channels : 0; }
    int64_t ReadFrames(float* outSamples, int64_t inFrames) override
    {
        return mFile.ReadFloatFrames(outSamples, inFrames);
    }
    void Close() override { mFile.Close(); }

private:
    SndfileWrapper mFile;
};
} // namespace

std::unique_ptr<ISoundFileReader> MakeSndfileReader()
{
    return std::make_unique<SndfileReader>();
}

bool IsSndfileAvailable()
{
    return SndfileBinding::Process().IsAvailable();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
