#pragma once
// The key colours an NKS-aware host lights on its keyboard, worked out from the instrument's
// keyboard-layout parameters (playable range, per-note colours, split points, bass keys, MIDI
// mode). Each change of one of those parameters recolours the keys its rule covers; -1 asks for
// a refresh. Nothing is kept here: every call reads the current values.
#include <cstdint>
#include <optional>
#include <string>

namespace Talvesk::WrapperLib
{
class NKSHostNotifier;

// Colour codes the host understands.
enum NksKeyColour : int32_t
{
    kNksKeyLower = 1,
    kNksKeyUpper = 6,
    kNksKeyControl = 10,
    kNksKeyNoZone = 16,
    kNksKeyOutside = 17,
};

// What the rules read of the instrument.
class INksKeyLayout
{
public:
    virtual ~INksKeyLayout() = default;
    // Nothing when the instrument has no such parameter.
    virtual std::optional<uint32_t> FindParam(const std::string& inName) const = 0;
    // The parameter's stored value.
    virtual float GetValue(uint32_t inParamId) const = 0;
    // The index of the parameter's current item.
    virtual int32_t GetItemIndex(uint32_t inParamId) const = 0;
};

// inParamId: the parameter that changed, or -1 for a refresh.
void UpdateNKSKeyColours(int64_t inParamId, const INksKeyLayout& inLayout,
                         NKSHostNotifier& ioNotifier);
} // namespace Talvesk::WrapperLib
