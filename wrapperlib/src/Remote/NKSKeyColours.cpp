#include "wrapperlib/src/Remote/NKSKeyColours.h"

#include <algorithm>
#include <cmath>

#include "wrapperlib/src/Remote/NKSHostNotifier.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr int32_t kNoteCount = 128;
constexpr uint32_t kNoteColourRun = 128;

class KeyPainter
{
public:
    KeyPainter(const INksKeyLayout& inLayout, NKSHostNotifier& ioNotifier)
        : mLayout(inLayout), mNotifier(ioNotifier)
    {
    }

    // Notes inFirst to inLast, both included; notes outside the keyboard are left out.
    void Paint(int32_t inFirst, int32_t inLast, int32_t inColour)
    {
        for (int32_t note = std::max(inFirst, 0); note <= std::min(inLast, kNoteCount - 1); ++note)
            mNotifier.SetNoteColour(static_cast<uint32_t>(note), inColour);
    }
    void PaintAll(int32_t inColour) { Paint(0, kNoteCount - 1, inColour); }

    std::optional<uint32_t> Find(const char* inName) const { return mLayout.FindParam(inName); }
    // An absent parameter reads as 0.
    float Value(const std::optional<uint32_t>& inId) const
    {
        return inId ? mLayout.GetValue(*inId) : 0.0f;
    }
    int32_t ItemIndex(uint32_t inId) const { return mLayout.GetItemIndex(inId); }

private:
    const INksKeyLayout& mLayout;
    NKSHostNotifier& mNotifier;
};

bool Is(const std::optional<uint32_t>& inId, int64_t inParamId)
{
    return inId && static_cast<int64_t>(*inId) == inParamId;
}

// round(value x scale) - 1 as a byte: a value of 0 wraps to 255.
int32_t SplitNote(float inValue, float inScale)
{
    return static_cast<uint8_t>(std::lround(inValue * inScale) - 1);
}

void PaintSplit(KeyPainter& ioKeys, const std::optional<uint32_t>& inMode,
                const std::optional<uint32_t>& inPoint)
{
    if (inPoint && ioKeys.Value(inMode) != 0.0f)
    {
        const auto split = static_cast<int32_t>(ioKeys.Value(inPoint) * 128.0f);
        ioKeys.Paint(0, split - 1, kNksKeyLower);
        ioKeys.Paint(split, kNoteCount - 1, kNksKeyUpper);
    }
    else
        ioKeys.PaintAll(kNksKeyNoZone);
}

void PaintBass(KeyPainter& ioKeys, const std::optional<uint32_t>& inBass,
               const std::optional<uint32_t>& inGrey)
{
    ioKeys.Paint(0, 20, kNksKeyOutside);
    if (ioKeys.Value(inBass) != 0.0f)
    {
        const int32_t border = ioKeys.Value(inGrey) != 0.0f ? 60 : 48;
        ioKeys.Paint(21, border - 1, kNksKeyLower);
        ioKeys.Paint(border, 108, kNksKeyUpper);
    }
    else
        ioKeys.Paint(21, 108, kNksKeyNoZone);
    ioKeys.Paint(109, kNoteCount - 1, kNksKeyOutside);
}

void PaintMidiMode(KeyPainter& ioKeys, int64_t inParamId, const std::optional<uint32_t>& inMode,
                   const std::optional<uint32_t>& inLower, const std::optional<uint32_t>& inUpper)
{
    // Half away from zero.
    const long mode = std::lround(ioKeys.Value(inMode) * 4.0f);
    if (mode == 1)
    {
        ioKeys.PaintAll(kNksKeyOutside);
        int32_t lower = SplitNote(ioKeys.Value(inLower), 129.0f);
        const int32_t upper = SplitNote(ioKeys.Value(inUpper), 129.0f);
        if (lower > 35)
            ioKeys.Paint(36, std::min(lower, 49) - 1, kNksKeyControl);
        else
            lower = 36;
        const int32_t end = std::clamp(upper, 36, 85);
        ioKeys.Paint(lower, end - 1, kNksKeyLower);
        ioKeys.Paint(end, 84, kNksKeyUpper);
        return;
    }
    if (!Is(inMode, inParamId))
        return;
    ioKeys.PaintAll(kNksKeyOutside);
    switch (mode)
    {
    case 0:
    case 4:
        ioKeys.Paint(36, 84, kNksKeyUpper);
        break;
    case 2:
        ioKeys.Paint(36, 48, kNksKeyControl);
        break;
    case 3:
        ioKeys.Paint(36, 84, kNksKeyLower);
        break;
    default:
        ioKeys.PaintAll(kNksKeyNoZone);
        break;
    }
}
} // namespace

void UpdateNKSKeyColours(int64_t inParamId, const INksKeyLayout& inLayout,
                         NKSHostNotifier& ioNotifier)
{
    KeyPainter keys(inLayout, ioNotifier);
    const bool refresh = inParamId == -1;

    const auto firstPlayable = keys.Find("FirstPlayableNote");
    if (firstPlayable && (refresh || Is(firstPlayable, inParamId)))
    {
        keys.Paint(0, keys.ItemIndex(*firstPlayable) - 1, kNksKeyOutside);
        return;
    }

    if (const auto first = keys.Find("NoteColor1");
        first && inParamId >= static_cast<int64_t>(*first) &&
        inParamId < static_cast<int64_t>(*first) + kNoteColourRun)
    {
        const auto id = static_cast<uint32_t>(inParamId);
        ioNotifier.SetNoteColour(id - *first, static_cast<int32_t>(inLayout.GetValue(id)));
        return;
    }

    const auto splitMode = keys.Find("Split Mode");
    const auto splitPoint = keys.Find("Split Point");
    if (Is(splitMode, inParamId) || Is(splitPoint, inParamId) || (refresh && !firstPlayable))
    {
        PaintSplit(keys, splitMode, splitPoint);
        return;
    }

    const auto bass = keys.Find("Bass On/Off");
    const auto grey = keys.Find("Grey Keys");
    if (Is(bass, inParamId) || Is(grey, inParamId))
    {
        PaintBass(keys, bass, grey);
        return;
    }

    const auto midiMode = keys.Find("MIDI Mode");
    const auto lowerSplit = keys.Find("Lower Split");
    const auto upperSplit = keys.Find("Upper Split");
    if (Is(midiMode, inParamId) || Is(lowerSplit, inParamId) || Is(upperSplit, inParamId))
        PaintMidiMode(keys, inParamId, midiMode, lowerSplit, upperSplit);
}
} // namespace Talvesk::WrapperLib
