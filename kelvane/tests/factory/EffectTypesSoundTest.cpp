// Each of the sixteen effect types, chosen in the first slot of the init preset with the effect
// section on and nothing else set, is heard at once: through the built bundle's VST3 entry, a
// note shows the property the type stands for (a reverb's tail, a delay's repeats at its time,
// a chorus's stereo image, a filter's response, ...), measured against the same note with the
// effect section off.
#include "kelvane/tests/factory/HostRenderRig.h"

#include <numeric>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kFxRate = 48000.0;

struct FxTake
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
    size_t mNoteOn = 0;
    size_t mNoteOff = 0;
};

// The init preset, effects on or off, type inType in the first slot; inNote held for inHold
// seconds and the render continued inTail seconds after its release.
FxTake FxPlay(int inType, bool inEffectsOn, uint8_t inNote, double inHold, double inTail)
{
    FxTake take;
    HostRenderRig rig(kFxRate);
    if (!rig.IsReady() || !rig.Load("Stereo/Init"))
        return take;
    rig.Set("FX_Enable", inEffectsOn ? 1.0 : 0.0);
    rig.Set("FX1_ModuleType", inType / 16.0);
    // The type's fade-in after the switch is over before the note.
    rig.Run(0.25);
    rig.Midi(0x90, inNote, 100);
    take.mNoteOn = rig.Frames();
    rig.Run(inHold);
    rig.Midi(0x80, inNote, 0);
    take.mNoteOff = rig.Frames();
    rig.Run(inTail);
    const auto left = rig.Left(0, rig.Frames());
    const auto right = rig.Right(0, rig.Frames());
    take.mLeft.assign(left.begin(), left.end());
    take.mRight.assign(right.begin(), right.end());
    return take;
}

size_t FxFrames(double inSeconds)
{
    return static_cast<size_t>(inSeconds * kFxRate);
}

std::span<const float> FxStretch(const std::vector<float>& inSignal, size_t inFrom,
                                 double inSeconds)
{
    return std::span<const float>(inSignal).subspan(inFrom, FxFrames(inSeconds));
}

double FxRmsDb(std::span<const float> inSignal)
{
    return KvTest::ToDb(KvTest::Rms(inSignal));
}

// Power of a band of the spectrum, in dB.
double FxBandDb(std::span<const float> inSignal, double inLowHz, double inHighHz)
{
    const KvTest::Spectrum s = KvTest::MagnitudeSpectrum(inSignal, kFxRate);
    double power = 0.0;
    for (size_t k = 0; k < s.mMagnitude.size(); ++k)
    {
        const double hz = static_cast<double>(k) * s.mBinHz;
        if (hz >= inLowHz && hz < inHighHz)
            power += s.mMagnitude[k] * s.mMagnitude[k];
    }
    return 10.0 * std::log10(power + 1e-30);
}

// Pearson correlation of the two channels.
double FxCorrelation(std::span<const float> inLeft, std::span<const float> inRight)
{
    double ml = 0.0, mr = 0.0;
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        ml += static_cast<double>(inLeft[i]);
        mr += static_cast<double>(inRight[i]);
    }
    ml /= static_cast<double>(inLeft.size());
    mr /= static_cast<double>(inLeft.size());
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        const double l = static_cast<double>(inLeft[i]) - ml;
        const double r = static_cast<double>(inRight[i]) - mr;
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 1.0;
}

// How far the two renders differ, relative to the first, in dB.
double FxDifferenceDb(const FxTake& inWith, const FxTake& inWithout)
{
    double difference = 0.0, level = 0.0;
    const size_t n = std::min(inWith.mLeft.size(), inWithout.mLeft.size());
    for (size_t i = inWith.mNoteOn; i < n; ++i)
        for (const auto* pair : {&inWith.mLeft, &inWith.mRight})
        {
            const auto& other = pair == &inWith.mLeft ? inWithout.mLeft : inWithout.mRight;
            const double d = static_cast<double>((*pair)[i] - other[i]);
            difference += d * d;
            level += static_cast<double>((*pair)[i] * (*pair)[i]);
        }
    return 10.0 * std::log10(difference / level);
}

// The start of the first repeat: the first 10 ms window after the dry note has died away whose
// level comes within 20 dB of the note's own, in seconds after the note-on.
double FxFirstRepeatSeconds(const FxTake& inTake, double inDryEnd)
{
    const size_t window = FxFrames(0.01);
    const double note = FxRmsDb(FxStretch(inTake.mLeft, inTake.mNoteOn, 0.04));
    for (size_t at = inTake.mNoteOn + FxFrames(inDryEnd); at + window <= inTake.mLeft.size();
         at += window / 2)
        if (FxRmsDb(std::span<const float>(inTake.mLeft).subspan(at, window)) > note - 20.0)
            return static_cast<double>(at - inTake.mNoteOn) / kFxRate;
    return 0.0;
}

enum class FxHeard
{
    kTail,         // a tail above -60 dBFS one second after the note-off
    kRepeat,       // repeats at the delay time the type starts with
    kOctaveRepeat, // repeats at its time, an octave above the note
    kStereoImage,  // a stereo image from a mono note, and a changed sound
    kAutoPan,      // the sound moves between the channels
    kCompressed,   // a loud chord comes out quieter
    kCrushed,      // content above 8 kHz that the note does not have
    kLowPassed,    // the note's upper partials cut
    kShelved,      // bass and treble raised
    kDriven,       // a changed sound, denser in its upper partials
};

struct TypeCase
{
    int mType;
    const char* mName;
    FxHeard mHeard;
    double mTime = 0.0; // the delay time the type starts with, for the repeats
    // How far the first repeat may lie from it, as a share of it.
    double mTolerance = 0.1;
};

std::string FxCaseName(const ::testing::TestParamInfo<TypeCase>& inInfo)
{
    std::string name;
    for (const char c : std::string(inInfo.param.mName))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return std::to_string(inInfo.param.mType) + "_" + name;
}

class EffectTypeOnTheInitPreset : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(EffectTypeOnTheInitPreset, IsHeardAtOnce)
{
    const TypeCase& c = GetParam();
    const bool repeats = c.mHeard == FxHeard::kRepeat || c.mHeard == FxHeard::kOctaveRepeat;
    // Repeats and tails are heard after a short note; the others while a note is held.
    const double hold = repeats ? 0.05 : (c.mHeard == FxHeard::kTail ? 0.5 : 2.0);
    const double tail = repeats ? 1.0 : (c.mHeard == FxHeard::kTail ? 1.2 : 0.2);
    const uint8_t note = c.mHeard == FxHeard::kShelved ? 36 : 48;
    const FxTake with = FxPlay(c.mType, true, note, hold, tail);
    const FxTake without = FxPlay(c.mType, false, note, hold, tail);
    ASSERT_FALSE(with.mLeft.empty());
    ASSERT_EQ(with.mLeft.size(), without.mLeft.size());
    std::vector<float> both(with.mLeft);
    both.insert(both.end(), with.mRight.begin(), with.mRight.end());
    EXPECT_TRUE(KvTest::AllFinite(both));
    EXPECT_LT(KvTest::ToDb(KvTest::Peak(both)), -0.5);
    // The sounding stretch of a held note, past its attack.
    const size_t held = with.mNoteOn + FxFrames(0.3);
    const double heldSeconds = hold - 0.3;

    switch (c.mHeard)
    {
    case FxHeard::kTail:
    {
        const size_t late = with.mNoteOff + FxFrames(1.0);
        EXPECT_GT(FxRmsDb(FxStretch(with.mLeft, late, 0.1)), -60.0) << "no tail";
        EXPECT_LT(FxRmsDb(FxStretch(without.mLeft, late, 0.1)), -80.0) << "the dry note rings on";
        break;
    }
    case FxHeard::kRepeat:
    case FxHeard::kOctaveRepeat:
    {
        EXPECT_EQ(FxFirstRepeatSeconds(without, 0.15), 0.0) << "the dry note repeats";
        const double repeat = FxFirstRepeatSeconds(with, 0.15);
        EXPECT_NEAR(repeat, c.mTime, c.mTolerance * c.mTime) << "the first repeat";
        if (c.mHeard == FxHeard::kOctaveRepeat && repeat > 0.0)
        {
            const size_t at = with.mNoteOn + FxFrames(repeat);
            const double dry =
                KvTest::SpectralCentroid(FxStretch(with.mLeft, with.mNoteOn, 0.04), kFxRate);
            const double shifted =
                KvTest::SpectralCentroid(FxStretch(with.mLeft, at, 0.04), kFxRate);
            EXPECT_GE(shifted / dry, 1.5) << dry << " Hz, repeat at " << shifted << " Hz";
        }
        break;
    }
    case FxHeard::kStereoImage:
    {
        EXPECT_GT(FxDifferenceDb(with, without), -20.0) << "the sound does not change";
        const double dry = FxCorrelation(FxStretch(without.mLeft, held, heldSeconds),
                                         FxStretch(without.mRight, held, heldSeconds));
        EXPECT_GT(dry, 0.999) << "the init note is mono";
        const double image = FxCorrelation(FxStretch(with.mLeft, held, heldSeconds),
                                           FxStretch(with.mRight, held, heldSeconds));
        EXPECT_LT(image, 0.95);
        break;
    }
    case FxHeard::kAutoPan:
    {
        // The level difference of the channels, window by window, swings by several dB.
        const size_t window = FxFrames(0.05);
        double lowest = 1e9, highest = -1e9;
        for (size_t at = held; at + window <= held + FxFrames(heldSeconds); at += window)
        {
            const double balance = FxRmsDb(std::span<const float>(with.mLeft).subspan(at, window)) -
                                   FxRmsDb(std::span<const float>(with.mRight).subspan(at, window));
            lowest = std::min(lowest, balance);
            highest = std::max(highest, balance);
        }
        EXPECT_GT(highest - lowest, 3.0) << "the image does not move";
        break;
    }
    case FxHeard::kCompressed:
        EXPECT_LT(FxRmsDb(FxStretch(with.mLeft, held, heldSeconds)),
                  FxRmsDb(FxStretch(without.mLeft, held, heldSeconds)) - 1.0);
        break;
    case FxHeard::kCrushed:
        EXPECT_GT(FxBandDb(FxStretch(with.mLeft, held, heldSeconds), 8000.0, 20000.0),
                  FxBandDb(FxStretch(without.mLeft, held, heldSeconds), 8000.0, 20000.0) + 10.0);
        break;
    case FxHeard::kLowPassed:
        EXPECT_LT(FxBandDb(FxStretch(with.mLeft, held, heldSeconds), 3000.0, 20000.0),
                  FxBandDb(FxStretch(without.mLeft, held, heldSeconds), 3000.0, 20000.0) - 4.0);
        break;
    case FxHeard::kShelved:
        for (const auto& [low, high] : {std::pair{30.0, 90.0}, std::pair{3000.0, 8000.0}})
            EXPECT_GT(FxBandDb(FxStretch(with.mLeft, held, heldSeconds), low, high),
                      FxBandDb(FxStretch(without.mLeft, held, heldSeconds), low, high) + 1.5)
                << low << " to " << high << " Hz";
        break;
    case FxHeard::kDriven:
        EXPECT_GT(FxDifferenceDb(with, without), -20.0) << "the sound does not change";
        EXPECT_GT(
            KvTest::SpectralCentroid(FxStretch(with.mLeft, held, heldSeconds), kFxRate),
            1.1 * KvTest::SpectralCentroid(FxStretch(without.mLeft, held, heldSeconds), kFxRate));
        break;
    }
}

// The sixteen types in the order of the slot's type parameter, each with what its module is
// for and, for the delays, the time it starts with.
INSTANTIATE_TEST_SUITE_P(
    Types, EffectTypeOnTheInitPreset,
    ::testing::Values(
        TypeCase{1, "Reverb", FxHeard::kTail}, TypeCase{2, "Delay", FxHeard::kRepeat, 0.375},
        TypeCase{3, "Tape Echo", FxHeard::kRepeat, 0.3},
        // The pitch shifter's window reads ahead of the delay time by up to its length.
        TypeCase{4, "Octaver Delay", FxHeard::kOctaveRepeat, 0.3, 0.2},
        TypeCase{5, "Chorus", FxHeard::kStereoImage},
        TypeCase{6, "Corvel Chorus", FxHeard::kStereoImage},
        TypeCase{7, "Flanger", FxHeard::kStereoImage}, TypeCase{8, "Phaser", FxHeard::kStereoImage},
        TypeCase{9, "Compressor", FxHeard::kCompressed},
        TypeCase{10, "Multiband Compressor", FxHeard::kCompressed},
        TypeCase{11, "Bit Crusher", FxHeard::kCrushed},
        TypeCase{12, "Multimode Filter", FxHeard::kLowPassed},
        TypeCase{13, "Parametric EQ", FxHeard::kShelved},
        TypeCase{14, "Stereo Pan", FxHeard::kAutoPan}, TypeCase{15, "Distortion", FxHeard::kDriven},
        TypeCase{16, "Flanger Bel Lite", FxHeard::kStereoImage}),
    FxCaseName);
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
