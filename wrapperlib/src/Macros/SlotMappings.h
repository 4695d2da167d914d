#pragma once
// The mapping records of one slot: its mapping families (which parameter each mapping index
// drives, which mappable parameter owns it, and its companion parameters), its macros, its
// mappable parameters and the parameter selectors that show them. Plain copyable values: the
// macro panel works on copies.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "wrapperlib/src/Macros/EnvelopeControlIds.h"
#include "wrapperlib/src/Macros/MappingFamilyDefinition.h"

namespace Talvesk::WrapperLib
{
class IParamSelectorView;

// Kind of the two reserved families "__Mapped__" and "__HW_Mapped__".
inline constexpr int32_t kMappingKindReserved = 3;

struct MappingFamily
{
    std::vector<int32_t> mMappingParamIds;
    std::vector<int32_t> mTargets;
    std::vector<int32_t> mOwnerIds;
    std::vector<int32_t> mAmountIds;
    std::vector<int32_t> mBaseValueIds;
    std::vector<int32_t> mTotalValueIds;
    std::vector<int32_t> mMinValueIds;
    std::vector<int32_t> mMaxValueIds;
    std::vector<EnvelopeControlIds> mEnvelopes;
    uint64_t mPointsPerEnvelope = 0;
    std::set<std::string> mUnknownDestinations;
    int32_t mKind = kMappingTypeDest;
};

struct MappableParamInfo
{
    // One of the manager's family definitions (a deque: appending keeps this valid).
    const MappingFamilyDefinition* mDefinition = nullptr;
    std::string mParamName;
    std::string mMappingParam;
    uint64_t mNbMapping = 1;
    // -1: any slot.
    int32_t mSlot = -1;
};

struct MappingParamInfo
{
    std::string mFamilyName;
    uint32_t mIndex = 0;
    int32_t mSlot = 0;
    int32_t mTargetSlot = 0;
};

// Hash of the four bytes of an identifier (FNV-1a).
struct ParamIdHash
{
    size_t operator()(int32_t inId) const noexcept;
};

struct SlotMappings
{
    int32_t mSlot = 3;
    uint32_t mInstrument = 0;
    bool mSelectHeld = false;
    std::map<std::string, MappingFamily> mFamilies;
    std::vector<int32_t> mMacroIds;
    std::vector<int32_t> mMacroNameIds;
    std::vector<std::string> mMacroNames;
    std::unordered_map<int32_t, MappableParamInfo, ParamIdHash> mMappables;
    // The mappables in descriptor order: several entries may match one mapping parameter, and
    // the first in this order wins.
    std::vector<int32_t> mMappableOrder;
    std::map<int32_t, std::vector<IParamSelectorView*>> mSelectors;
    std::set<int32_t> mListenedIds;
    std::unordered_map<int32_t, MappingParamInfo, ParamIdHash> mMappingParams;
};
} // namespace Talvesk::WrapperLib
