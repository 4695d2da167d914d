#pragma once
// One curve held by value (no allocation), or a non-owning pointer to a curve kept elsewhere
// (the table curves). The kind numbers are stored by other code and must keep their meaning.
#include <cstdint>
#include <type_traits>
#include <variant>

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"
#include "basictools/math/mapping/PotardMappings.h"

namespace Talvesk::MappingTools
{
class PotardMappingVariant
{
    // Alternative index == kind number.
    using Store =
        std::variant<std::monostate, LinearPotardMapping, ReversePotardMapping,
                     PolynomialPotardMapping, InvPolynomialPotardMapping, ExponentialPotardMapping,
                     BipolarExpPotardMapping, BipolarPolynomialPotardMapping,
                     BipolarVariableCenterInvPowPotardMapping, EnveloppeTimeMapping,
                     MixerTimeMapping, VuMeterMapping, HarmonicMapping,
                     PiecewiseLinearPotardMapping, InversePotardMapping, SemiToneToFreqMapping,
                     const IPotardMapping*>;

    template <typename Curve>
    static constexpr bool IsHeldCurve = std::is_base_of_v<IPotardMapping, Curve>&&
        std::is_constructible_v<Store, std::in_place_type_t<Curve>, const Curve&>;

public:
    enum Kind : int32_t
    {
        eKindNone = 0,
        eKindLinear = 1,
        eKindReverse = 2,
        eKindPolynomial = 3,
        eKindInvPolynomial = 4,
        eKindExponential = 5,
        eKindBipolarExp = 6,
        eKindBipolarPolynomial = 7,
        eKindBipolarVariableCenterInvPow = 8,
        eKindEnveloppeTime = 9,
        eKindMixerTime = 10,
        eKindVuMeter = 11,
        eKindHarmonic = 12,
        eKindPiecewiseLinear = 13,
        eKindInverse = 14,
        eKindSemiToneToFreq = 15,
        eKindExternal = 16,
    };

    // Holds nothing (kind 0).
    PotardMappingVariant() = default;

    // Holds a copy of one of the fixed curves (kinds 1 to 15).
    template <typename Curve, typename = std::enable_if_t<IsHeldCurve<std::decay_t<Curve>>>>
    PotardMappingVariant(Curve&& inCurve) // NOLINT: implicit on purpose
        : mStore(std::in_place_type<std::decay_t<Curve>>, std::forward<Curve>(inCurve))
    {
    }

    // Refers to a curve kept elsewhere (kind 16); the caller keeps it alive.
    static PotardMappingVariant External(const IPotardMapping* inCurve)
    {
        PotardMappingVariant theVariant;
        theVariant.mStore.emplace<eKindExternal>(inCurve);
        return theVariant;
    }

    // Holds the linear curve from now on; answers it.
    const IPotardMapping* HoldLinear() { return &mStore.emplace<LinearPotardMapping>(); }

    Kind GetKind() const { return static_cast<Kind>(mStore.index()); }

    // The held or referenced curve; null for kind 0 and for a null outside curve.
    const IPotardMapping* Get() const
    {
        return std::visit(
            [](const auto& inHeld) -> const IPotardMapping*
            {
                using Held = std::decay_t<decltype(inHeld)>;
                if constexpr (std::is_same_v<Held, std::monostate>)
                    return nullptr;
                else if constexpr (std::is_same_v<Held, const IPotardMapping*>)
                    return inHeld;
                else
                    return &inHeld;
            },
            mStore);
    }

private:
    Store mStore;
};
} // namespace Talvesk::MappingTools
