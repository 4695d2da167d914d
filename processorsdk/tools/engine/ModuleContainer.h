#pragma once
// A module made of a fixed list of child modules held by value. All children's parameters plus
// the container's own form one flat identifier range: child k owns [offset_k, offset_k + count_k)
// with the offsets fixed at compile time from each child type's kParameterCount, and own
// parameter j has the identifier kChildParameterCount + j. Own parameters can forward their value
// to other identifiers (a list of up to four stays in place). The container carries the
// lifecycle calls down to its children; how they process audio is the derived class's business.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"

#include <algorithm>
#include <array>
#include <boost/container/small_vector.hpp>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
// Parameter count a module type presents to its container (0 for modules without parameters).
// Specialise for a type that cannot carry the static member.
template <typename T> inline constexpr uint32_t kModuleParameterCount = T::kParameterCount;

// A module whose records all come from constexpr parameter tables answers the tables' total from
// TableParameterCount(std::type_identity<itself>); the argument names the exact type, so a
// derived type with records of its own does not inherit the answer. Such a child's count is
// checked when the container is compiled; the others' when it is constructed.
template <typename T>
concept HasParamTableCount = requires
{
    {
        T::TableParameterCount(std::type_identity<T>{})
        } -> std::convertible_to<uint32_t>;
};

// Identifiers an own parameter forwards its value to.
using ForwardingList = boost::container::small_vector<uint32_t, 4>;

// The set-up children are initialised with.
struct ChildSetup
{
    uint32_t blockSize = 0;
    float sampleRate = 0.0f;
};

// Tag in front of the per-child constructor argument tuples.
struct ChildArgsTag
{
};
inline constexpr ChildArgsTag kChildArgs{};

namespace Detail
{
void LogChildParameterCountMismatch(const std::string& inContainer, uint32_t inChild,
                                    uint32_t inDeclared, uint32_t inActual);

// Children live in one recursive store: the tail is a base, so it is built before the head
// (last type first) and destroyed after it (first type first).
template <std::size_t I, typename... Ts> struct ChildStore
{
    ChildStore() = default;
    explicit ChildStore(ChildArgsTag) {}
};

template <std::size_t I, typename Head, typename... Tail>
struct ChildStore<I, Head, Tail...> : ChildStore<I + 1, Tail...>
{
    using TailStore = ChildStore<I + 1, Tail...>;

    ChildStore() = default;
    template <typename HeadArgs, typename... TailArgs>
    ChildStore(ChildArgsTag inTag, HeadArgs&& inHeadArgs, TailArgs&&... inTailArgs)
        : TailStore(inTag, std::forward<TailArgs>(inTailArgs)...),
          mChild(std::make_from_tuple<Head>(std::forward<HeadArgs>(inHeadArgs)))
    {
    }

    Head mChild;
};

template <std::size_t K, std::size_t I, typename Head, typename... Tail>
constexpr auto& GetChild(ChildStore<I, Head, Tail...>& inStore)
{
    if constexpr (K == I)
        return inStore.mChild;
    else
        return GetChild<K>(static_cast<ChildStore<I + 1, Tail...>&>(inStore));
}

template <std::size_t K, std::size_t I, typename Head, typename... Tail>
constexpr const auto& GetChild(const ChildStore<I, Head, Tail...>& inStore)
{
    if constexpr (K == I)
        return inStore.mChild;
    else
        return GetChild<K>(static_cast<const ChildStore<I + 1, Tail...>&>(inStore));
}

template <typename... Ts> constexpr std::array<uint32_t, sizeof...(Ts) + 1> ChildOffsets()
{
    std::array<uint32_t, sizeof...(Ts) + 1> offsets{};
    const std::array<uint32_t, sizeof...(Ts)> counts{kModuleParameterCount<Ts>...};
    for (std::size_t k = 0; k < sizeof...(Ts); ++k)
        offsets[k + 1] = offsets[k] + counts[k];
    return offsets;
}
} // namespace Detail

template <typename... Children> class ModuleContainer : public Module
{
public:
    static constexpr std::size_t kNumChildren = sizeof...(Children);
    static constexpr std::array<uint32_t, kNumChildren + 1> kChildOffsets =
        Detail::ChildOffsets<Children...>();
    // Identifier of the first own parameter (the sum of the children's counts).
    static constexpr uint32_t kChildParameterCount = kChildOffsets[kNumChildren];

    template <std::size_t K> using ChildType = std::tuple_element_t<K, std::tuple<Children...>>;

    // Children from their argument tuples (one per child, after kChildArgs; none: each child is
    // default-constructed), then the own parameter records.
    template <typename... ChildArgs>
    ModuleContainer(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                    std::vector<ModuleParam> inOwnParams, ChildArgsTag inTag,
                    ChildArgs&&... inChildArgs);
    ModuleContainer(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                    std::vector<ModuleParam> inOwnParams);
    // One default record per name.
    ModuleContainer(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                    const std::vector<std::string>& inOwnParamNames);
    // Room for inTotalParameterCount - kChildParameterCount own records that the derived class
    // appends with AddOwnParam.
    ModuleContainer(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                    uint32_t inTotalParameterCount);
    template <typename... ChildArgs>
    ModuleContainer(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
                    uint32_t inTotalParameterCount, ChildArgsTag inTag, ChildArgs&&... inChildArgs);

    ~ModuleContainer() override = default;

    void Initialize(float inSampleRate, uint32_t inBlockSize) override;
    void Flush() override;
    void Reconfigure(bool inHard) override;
    bool SetParamNormalized(uint32_t inId, float inValue) override;
    float GetParamNormalized(uint32_t inId) override;
    void GetParameterName(uint32_t inId, ParamNameBuffer& outBuffer) override;
    void MarkAllParamsChanged(bool inChanged) override;
    virtual bool SetParamValue(uint32_t inId, float inValue);
    virtual void OnFlush() {}
    virtual ChildSetup GetChildSetup(float inSampleRate, uint32_t inBlockSize)
    {
        return {inBlockSize, inSampleRate};
    }

    // Replaces the forwarding list of own parameter inId. Not while processing. An inId that is
    // not an own parameter, or a list that would let forwarding come back to inId (a cycle), is
    // refused with a logged error and the old list stays; answers whether the list was taken.
    bool SetForwardingList(uint32_t inId, ForwardingList inList);
    const ForwardingList* GetForwardingList(uint32_t inId) const;

    // Reshape a parameter by identifier (a child's, or an own one together with its forwarded
    // identifiers). Kinds 0 to 16; a bad kind throws from the curve factory. Not while processing.
    void ConfigureParam(uint32_t inId, int32_t inKind, float inMin, float inMax, float inShapeA,
                        float inShapeB, bool inInvert);
    void DefineDiscreteParam(uint32_t inId, uint32_t inCount, float inFirst, float inStep);

    uint32_t GetNumOwnParams() const { return static_cast<uint32_t>(mOwnParams.size()); }
    // Identifiers answered: the children's plus the own records.
    uint32_t GetNumParams() const { return kChildParameterCount + GetNumOwnParams(); }
    bool IsOwnParam(uint32_t inId) const
    {
        return inId >= kChildParameterCount && inId - kChildParameterCount < mOwnParams.size();
    }

    template <std::size_t K> ChildType<K>& GetChild() { return Detail::GetChild<K>(mChildren); }
    template <std::size_t K> const ChildType<K>& GetChild() const
    {
        return Detail::GetChild<K>(mChildren);
    }

    // Own parameter j (0-based, not an identifier).
    ModuleParam& GetOwnParam(uint32_t inIndex) { return mOwnParams[inIndex]; }
    const ModuleParam& GetOwnParam(uint32_t inIndex) const { return mOwnParams[inIndex]; }
    bool IsOwnParamChanged(uint32_t inIndex) const
    {
        return inIndex < mOwnChanged.size() && mOwnChanged[inIndex] != 0;
    }
    bool IsAnyOwnParamChanged() const { return mOwnAnyChanged; }

protected:
    // Appends an own record with an empty forwarding list (construction only).
    void AddOwnParam(ModuleParam inParam);
    // Appends the table's records as own records, each as MakeParam builds it (construction
    // only).
    void AddOwnParams(std::span<const ParamRecord> inTable);

    // Calls inFunction(child) for every child in list order.
    template <typename F> void ForEachChild(F&& inFunction)
    {
        ForEachChildImpl(inFunction, std::make_index_sequence<kNumChildren>{});
    }
    // Calls inFunction(child, local index) for the child whose range holds inId; answers whether
    // one did.
    template <typename F> [[gnu::always_inline]] bool VisitChildById(uint32_t inId, F&& inFunction)
    {
        return VisitChildImpl(inId, inFunction, std::make_index_sequence<kNumChildren>{});
    }

private:
    template <typename F, std::size_t... I>
    void ForEachChildImpl(F& inFunction, std::index_sequence<I...>)
    {
        (inFunction(GetChild<I>()), ...);
    }
    // Children [Lo, Hi) hold inId, which is below kChildParameterCount: the range is halved at
    // compile time, so a write to the last of many children takes a few tests instead of one
    // per child before it, and every child's call stays direct (inlined into the caller, as the
    // chain of tests was).
    template <std::size_t Lo, std::size_t Hi, typename F>
    [[gnu::always_inline]] bool FindChild(uint32_t inId, F& inFunction)
    {
        if constexpr (Hi - Lo == 1)
        {
            if constexpr (kChildOffsets[Lo + 1] == kChildOffsets[Lo])
                return false;
            else
            {
                inFunction(GetChild<Lo>(), inId - kChildOffsets[Lo]);
                return true;
            }
        }
        else
        {
            constexpr std::size_t kMid = (Lo + Hi) / 2;
            if (inId < kChildOffsets[kMid])
                return FindChild<Lo, kMid>(inId, inFunction);
            return FindChild<kMid, Hi>(inId, inFunction);
        }
    }
    template <typename F, std::size_t... I>
    [[gnu::always_inline]] bool VisitChildImpl(uint32_t inId, F& inFunction,
                                               std::index_sequence<I...>)
    {
        if constexpr (kNumChildren == 0)
            return false;
        else
        {
            if (inId >= kChildParameterCount)
                return false;
            return FindChild<0, kNumChildren>(inId, inFunction);
        }
    }

    // A child whose records do not match its declared count would shift every identifier after
    // it: refused at compile time for a child built from tables, otherwise logged once at
    // construction so the mismatch is found.
    template <std::size_t... I> void CheckChildParameterCounts(std::index_sequence<I...>)
    {
        (CheckChildParameterCount<I>(), ...);
    }
    template <std::size_t I> void CheckChildParameterCount()
    {
        using Child = ChildType<I>;
        if constexpr (HasParamTableCount<Child>)
        {
            static_assert(Child::TableParameterCount(std::type_identity<Child>{}) ==
                              kModuleParameterCount<Child>,
                          "a child's parameter tables differ from its declared count");
        }
        else if constexpr (requires(Child & inChild) { inChild.GetNumParams(); })
        {
            auto& child = GetChild<I>();
            const uint32_t declared = kModuleParameterCount<ChildType<I>>;
            if (child.GetNumParams() != declared)
                Detail::LogChildParameterCountMismatch(mName, static_cast<uint32_t>(I), declared,
                                                       child.GetNumParams());
        }
    }

    void MarkAllOwnChanged();
    void SetOwnChangedFlag(uint32_t inIndex);
    bool CanForward();
    bool ReachesOwnParam(uint32_t inFrom, uint32_t inTarget, const ForwardingList& inReplacement,
                         uint32_t inReplacedIndex) const;

    Detail::ChildStore<0, Children...> mChildren;
    std::vector<ModuleParam> mOwnParams;
    std::vector<ForwardingList> mForwarding;
    std::vector<uint8_t> mOwnChanged;
    bool mOwnAnyChanged = false;
    // Nesting of forwarded calls; lists are acyclic, this only bounds a misbehaving override.
    uint32_t mForwardDepth = 0;
};
} // namespace Talvesk::dsp

namespace Talvesk::dsp
{
namespace Detail
{
// Logged by GetParameterName for an identifier past the own records.
void LogParameterNameOutOfBounds(uint32_t inId, uint32_t inBase, uint32_t inNumOwn);
// Logged by SetForwardingList when a list is refused.
void LogForwardingListRefused(uint32_t inId, const char* inReason);
} // namespace Detail

template <typename... Children>
template <typename... ChildArgs>
ModuleContainer<Children...>::ModuleContainer(std::string inName, int32_t inNumInputs,
                                              int32_t inNumOutputs,
                                              std::vector<ModuleParam> inOwnParams,
                                              ChildArgsTag inTag, ChildArgs&&... inChildArgs)
    : Module(std::move(inName), inNumInputs, inNumOutputs),
      mChildren(inTag, std::forward<ChildArgs>(inChildArgs)...), mOwnParams(std::move(inOwnParams))
{
    static_assert(sizeof...(ChildArgs) == kNumChildren, "one argument tuple per child");
    mForwarding.resize(mOwnParams.size());
    mOwnChanged.assign(mOwnParams.size(), 0);
    CheckChildParameterCounts(std::make_index_sequence<kNumChildren>{});
}

template <typename... Children>
ModuleContainer<Children...>::ModuleContainer(std::string inName, int32_t inNumInputs,
                                              int32_t inNumOutputs,
                                              std::vector<ModuleParam> inOwnParams)
    : Module(std::move(inName), inNumInputs, inNumOutputs), mOwnParams(std::move(inOwnParams))
{
    mForwarding.resize(mOwnParams.size());
    mOwnChanged.assign(mOwnParams.size(), 0);
    CheckChildParameterCounts(std::make_index_sequence<kNumChildren>{});
}

template <typename... Children>
ModuleContainer<Children...>::ModuleContainer(std::string inName, int32_t inNumInputs,
                                              int32_t inNumOutputs,
                                              const std::vector<std::string>& inOwnParamNames)
    : Module(std::move(inName), inNumInputs, inNumOutputs)
{
    mOwnParams.reserve(inOwnParamNames.size());
    for (const std::string& name : inOwnParamNames)
        mOwnParams.emplace_back(name);
    mForwarding.resize(mOwnParams.size());
    mOwnChanged.assign(mOwnParams.size(), 0);
    CheckChildParameterCounts(std::make_index_sequence<kNumChildren>{});
}

template <typename... Children>
ModuleContainer<Children...>::ModuleContainer(std::string inName, int32_t inNumInputs,
                                              int32_t inNumOutputs, uint32_t inTotalParameterCount)
    : Module(std::move(inName), inNumInputs, inNumOutputs)
{
    const uint32_t own = inTotalParameterCount > kChildParameterCount
                             ? inTotalParameterCount - kChildParameterCount
                             : 0u;
    mOwnParams.reserve(own);
    mForwarding.reserve(own);
    mOwnChanged.assign(inTotalParameterCount, 0);
    CheckChildParameterCounts(std::make_index_sequence<kNumChildren>{});
}

template <typename... Children>
template <typename... ChildArgs>
ModuleContainer<Children...>::ModuleContainer(std::string inName, int32_t inNumInputs,
                                              int32_t inNumOutputs, uint32_t inTotalParameterCount,
                                              ChildArgsTag inTag, ChildArgs&&... inChildArgs)
    : Module(std::move(inName), inNumInputs, inNumOutputs),
      mChildren(inTag, std::forward<ChildArgs>(inChildArgs)...)
{
    static_assert(sizeof...(ChildArgs) == kNumChildren, "one argument tuple per child");
    const uint32_t own = inTotalParameterCount > kChildParameterCount
                             ? inTotalParameterCount - kChildParameterCount
                             : 0u;
    mOwnParams.reserve(own);
    mForwarding.reserve(own);
    mOwnChanged.assign(inTotalParameterCount, 0);
    CheckChildParameterCounts(std::make_index_sequence<kNumChildren>{});
}

template <typename... Children> void ModuleContainer<Children...>::AddOwnParam(ModuleParam inParam)
{
    mOwnParams.push_back(std::move(inParam));
    mForwarding.emplace_back();
    if (mOwnChanged.size() < mOwnParams.size())
        mOwnChanged.resize(mOwnParams.size(), 0);
}

template <typename... Children>
void ModuleContainer<Children...>::AddOwnParams(std::span<const ParamRecord> inTable)
{
    AppendParams(mOwnParams, inTable);
    mForwarding.resize(mOwnParams.size());
    if (mOwnChanged.size() < mOwnParams.size())
        mOwnChanged.resize(mOwnParams.size(), 0);
}

template <typename... Children> void ModuleContainer<Children...>::MarkAllOwnChanged()
{
    std::fill(mOwnChanged.begin(), mOwnChanged.end(), uint8_t{1});
    mOwnAnyChanged = true;
}

template <typename... Children>
void ModuleContainer<Children...>::SetOwnChangedFlag(uint32_t inIndex)
{
    mOwnChanged[inIndex] = 1;
    mOwnAnyChanged = true;
}

template <typename... Children> bool ModuleContainer<Children...>::CanForward()
{
    return mForwardDepth <= mOwnParams.size();
}

template <typename... Children>
void ModuleContainer<Children...>::Initialize(float inSampleRate, uint32_t inBlockSize)
{
    const ChildSetup setup = GetChildSetup(inSampleRate, inBlockSize);
    ForEachChild([&](auto& ioChild) { ioChild.Initialize(setup.sampleRate, setup.blockSize); });
    SetProcessingSetup(inSampleRate, inBlockSize);
    Reset(true);
    mSetupChanged = true;
    MarkAllOwnChanged();
}

template <typename... Children> void ModuleContainer<Children...>::Flush()
{
    ForEachChild([](auto& ioChild) { ioChild.Flush(); });
    OnFlush();
}

template <typename... Children> void ModuleContainer<Children...>::Reconfigure(bool inHard)
{
    ForEachChild([&](auto& ioChild) { ioChild.Reconfigure(inHard); });
    Reset(inHard);
    mSetupChanged = true;
    if (inHard)
        MarkAllOwnChanged();
}

template <typename... Children>
bool ModuleContainer<Children...>::SetParamNormalized(uint32_t inId, float inValue)
{
    if (IsOwnParam(inId))
    {
        const uint32_t index = inId - kChildParameterCount;
        ModuleParam& param = mOwnParams[index];
        if (mOwnChanged[index] != 0)
            mOwnAnyChanged = true;
        else if (param.DiffersFromNormalized(inValue))
            SetOwnChangedFlag(index);
        param.SetNormalized(inValue);
        if (CanForward())
        {
            ++mForwardDepth;
            for (const uint32_t target : mForwarding[index])
                SetParamNormalized(target, inValue);
            --mForwardDepth;
        }
        return true;
    }
    VisitChildById(inId, [&](auto& ioChild, uint32_t inLocal)
                   { ioChild.SetParamNormalized(inLocal, inValue); });
    return true;
}

template <typename... Children>
bool ModuleContainer<Children...>::SetParamValue(uint32_t inId, float inValue)
{
    if (IsOwnParam(inId))
    {
        const uint32_t index = inId - kChildParameterCount;
        ModuleParam& param = mOwnParams[index];
        if (mOwnChanged[index] != 0)
            mOwnAnyChanged = true;
        else if (param.DiffersFromPlain(inValue))
            SetOwnChangedFlag(index);
        param.SetPlain(inValue);
        const float normalized = param.GetNormalized();
        if (CanForward())
        {
            ++mForwardDepth;
            for (const uint32_t target : mForwarding[index])
                SetParamNormalized(target, normalized);
            --mForwardDepth;
        }
        return true;
    }
    VisitChildById(inId, [&](auto& ioChild, uint32_t inLocal)
                   { ioChild.SetParamValue(inLocal, inValue); });
    return true;
}

template <typename... Children>
float ModuleContainer<Children...>::GetParamNormalized(uint32_t inId)
{
    if (IsOwnParam(inId))
        return mOwnParams[inId - kChildParameterCount].GetNormalized();
    float value = 0.0f;
    VisitChildById(inId, [&](auto& ioChild, uint32_t inLocal)
                   { value = ioChild.GetParamNormalized(inLocal); });
    return value;
}

template <typename... Children>
void ModuleContainer<Children...>::GetParameterName(uint32_t inId, ParamNameBuffer& outBuffer)
{
    if (IsOwnParam(inId))
    {
        AppendPrefixedName(mName, mOwnParams[inId - kChildParameterCount].GetName(), outBuffer);
        return;
    }
    const bool found =
        VisitChildById(inId, [&](auto& ioChild, uint32_t inLocal)
                       { AppendPrefixedChildParamName(mName, ioChild, inLocal, outBuffer); });
    if (!found)
        Detail::LogParameterNameOutOfBounds(inId, kChildParameterCount, GetNumOwnParams());
}

template <typename... Children>
void ModuleContainer<Children...>::MarkAllParamsChanged(bool inChanged)
{
    if (mOwnAnyChanged || inChanged)
        std::fill(mOwnChanged.begin(), mOwnChanged.end(), static_cast<uint8_t>(inChanged));
    mOwnAnyChanged = inChanged;
}

template <typename... Children>
bool ModuleContainer<Children...>::ReachesOwnParam(uint32_t inFrom, uint32_t inTarget,
                                                   const ForwardingList& inReplacement,
                                                   uint32_t inReplacedIndex) const
{
    // Forwarding into a child ends there, so a child's identifier (most targets) needs no walk.
    if (!IsOwnParam(inFrom))
        return inFrom == inTarget;
    // Depth-first walk over own parameters only.
    std::vector<uint8_t> visited(mOwnParams.size(), 0);
    std::vector<uint32_t> pending{inFrom};
    while (!pending.empty())
    {
        const uint32_t id = pending.back();
        pending.pop_back();
        if (id == inTarget)
            return true;
        if (!IsOwnParam(id))
            continue;
        const uint32_t index = id - kChildParameterCount;
        if (visited[index] != 0)
            continue;
        visited[index] = 1;
        const ForwardingList& list = index == inReplacedIndex ? inReplacement : mForwarding[index];
        pending.insert(pending.end(), list.begin(), list.end());
    }
    return false;
}

template <typename... Children>
bool ModuleContainer<Children...>::SetForwardingList(uint32_t inId, ForwardingList inList)
{
    if (!IsOwnParam(inId))
    {
        Detail::LogForwardingListRefused(inId, "is not an own parameter");
        return false;
    }
    const uint32_t index = inId - kChildParameterCount;
    for (const uint32_t target : inList)
    {
        if (ReachesOwnParam(target, inId, inList, index))
        {
            Detail::LogForwardingListRefused(inId, "would forward back to itself");
            return false;
        }
    }
    mForwarding[index] = std::move(inList);
    return true;
}

template <typename... Children>
const ForwardingList* ModuleContainer<Children...>::GetForwardingList(uint32_t inId) const
{
    return IsOwnParam(inId) ? &mForwarding[inId - kChildParameterCount] : nullptr;
}

template <typename... Children>
void ModuleContainer<Children...>::ConfigureParam(uint32_t inId, int32_t inKind, float inMin,
                                                  float inMax, float inShapeA, float inShapeB,
                                                  bool inInvert)
{
    if (IsOwnParam(inId))
    {
        const uint32_t index = inId - kChildParameterCount;
        mOwnParams[index].Configure(inKind, inMin, inMax, inShapeA, inShapeB, inInvert);
        SetOwnChangedFlag(index);
        if (CanForward())
        {
            ++mForwardDepth;
            for (const uint32_t target : mForwarding[index])
                ConfigureParam(target, inKind, inMin, inMax, inShapeA, inShapeB, inInvert);
            --mForwardDepth;
        }
        return;
    }
    VisitChildById(inId,
                   [&](auto& ioChild, uint32_t inLocal)
                   {
                       if constexpr (requires {
                                         ioChild.ConfigureParam(inLocal, inKind, inMin, inMax,
                                                                inShapeA, inShapeB, inInvert);
                                     })
                           ioChild.ConfigureParam(inLocal, inKind, inMin, inMax, inShapeA, inShapeB,
                                                  inInvert);
                   });
}

template <typename... Children>
void ModuleContainer<Children...>::DefineDiscreteParam(uint32_t inId, uint32_t inCount,
                                                       float inFirst, float inStep)
{
    if (IsOwnParam(inId))
    {
        const uint32_t index = inId - kChildParameterCount;
        mOwnParams[index].DefineDiscrete(inCount, inFirst, inStep);
        SetOwnChangedFlag(index);
        if (CanForward())
        {
            ++mForwardDepth;
            for (const uint32_t target : mForwarding[index])
                DefineDiscreteParam(target, inCount, inFirst, inStep);
            --mForwardDepth;
        }
        return;
    }
    VisitChildById(inId,
                   [&](auto& ioChild, uint32_t inLocal)
                   {
                       if constexpr (requires {
                                         ioChild.DefineDiscreteParam(inLocal, inCount, inFirst,
                                                                     inStep);
                                     })
                           ioChild.DefineDiscreteParam(inLocal, inCount, inFirst, inStep);
                   });
}
} // namespace Talvesk::dsp
