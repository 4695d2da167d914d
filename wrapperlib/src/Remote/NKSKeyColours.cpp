/*
 * Turns a change of one layout parameter into the key colours it implies. The entry point looks
 * parameters up by name, tries the rules in a fixed order and stops at the first one that claims
 * the changed id. The rules read current values through KeyPainter and hand colours to the
 * notifier, which passes on those that differ. Later paints overwrite earlier ones, so the order
 * of calls within a rule decides the result.
 */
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
        // An empty range, such as 0 to -1, paints nothing; the split rules count on this when a
        // zone has no keys.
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
    // Widened to 64 bits, an id cannot be negative, so the refresh value -1 matches no parameter,
    // not even id 0xFFFFFFFF.
    return inId && static_cast<int64_t>(*inId) == inParamId;
}

// round(value x scale) - 1, kept on the keyboard: a value of 0 gives note 0 rather than
// wrapping round to 255 and reading as a high split; a non-finite value gives 0.
int32_t SplitNote(float inValue, float inScale)
{
    if (!std::isfinite(inValue))
        return 0;
    // With a scale of 129, 0.5 gives 64.5, rounds to 65 and ends at note 64; 1.0 gives 128 and is
    // clamped to 127.
    const double note = std::round(static_cast<double>(inValue) * static_cast<double>(inScale)) - 1.0;
    return static_cast<int32_t>(std::clamp(note, 0.0, 127.0));
}

// A stored colour as the host takes it (0 to 255); nothing for a non-finite value.
std::optional<int32_t> ColourOf(float inValue)
{
    if (!std::isfinite(inValue))
        return std::nullopt;
    // Clamped before the cast, because converting an out-of-range floating value to an integer is
    // undefined. Fractions are cut off: 6.9 becomes 6.
    return static_cast<int32_t>(std::clamp(static_cast<double>(inValue), 0.0, 255.0));
}

void PaintSplit(KeyPainter& ioKeys, const std::optional<uint32_t>& inMode,
                const std::optional<uint32_t>& inPoint)
{
    if (inPoint && ioKeys.Value(inMode) != 0.0f)
    {
        const float point = ioKeys.Value(inPoint);
        // The split is the first upper key: 0.5 gives 64, so 0 to 63 are lower and 64 to 127
        // upper. A value of 0 leaves no lower keys, 1.0 no upper ones.
        const auto split = std::isfinite(point)
                               ? static_cast<int32_t>(std::clamp(point * 128.0f, 0.0f, 128.0f))
                               : 0;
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
        // The border is the first upper key, so the lower zone ends at 47 or 59.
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
        // For example, 0.3 gives note 38 and 0.5 gives 64: 36 and 37 become control keys, 38 to 63
        // lower and 64 to 84 upper.
        int32_t lower = SplitNote(ioKeys.Value(inLower), 129.0f);
        const int32_t upper = SplitNote(ioKeys.Value(inUpper), 129.0f);
        if (lower > 35)
            ioKeys.Paint(36, std::min(lower, 49) - 1, kNksKeyControl);
        else
            lower = 36;
        // The limit is 85, not 84, so that the upper zone can be empty: the last paint then runs
        // from 85 to 84.
        const int32_t end = std::clamp(upper, 36, 85);
        ioKeys.Paint(lower, end - 1, kNksKeyLower);
        ioKeys.Paint(end, 84, kNksKeyUpper);
        return;
    }
    // Outside mode 1 the split points have no effect, so a change of either leaves the colours
    // alone.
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
        // An item index of 21 marks notes 0 to 20; index 0 marks none.
        keys.Paint(0, keys.ItemIndex(*firstPlayable) - 1, kNksKeyOutside);
        return;
    }

    if (const auto first = keys.Find("NoteColor1");
        first && inParamId >= static_cast<int64_t>(*first) &&
        inParamId < static_cast<int64_t>(*first) + kNoteColourRun)
    {
        // The 128 ids from NoteColor1 on stand for notes 0 to 127: if it has id 500, id 507
        // colours note 7.
        const auto id = static_cast<uint32_t>(inParamId);
        if (const std::optional<int32_t> colour = ColourOf(inLayout.GetValue(id)))
            ioNotifier.SetNoteColour(id - *first, *colour);
        return;
    }

    const auto splitMode = keys.Find("Split Mode");
    const auto splitPoint = keys.Find("Split Point");
    // A refresh goes no further than this: either the first-playable rule has taken it or it is
    // taken here, where a missing or switched-off split gives every key the no-zone colour.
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
