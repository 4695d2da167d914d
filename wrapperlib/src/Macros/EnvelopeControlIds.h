#pragma once
// The envelope parameters of one macro destination index: the envelope (last active point)
// parameter, then its point-X and point-Y parameters. Fixed capacity, so that copies made for
// the engine-side evaluation never allocate.
#include <array>
#include <cstdint>

namespace Talvesk::WrapperLib
{
struct EnvelopeControlIds
{
    static constexpr uint32_t kMaxPoints = 32;

    int32_t mEnvelopeId = -1;
    std::array<int32_t, kMaxPoints> mPointX{};
    uint32_t mPointXCount = 0;
    std::array<int32_t, kMaxPoints> mPointY{};
    uint32_t mPointYCount = 0;
    uint32_t mCollected = 0;
    uint32_t mPoints = 0;

    // Throws CException past 32 ids.
    void AddPointX(int32_t inId);
    void AddPointY(int32_t inId);
};
} // namespace Talvesk::WrapperLib
