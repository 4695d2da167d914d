#pragma once
// A parameter that the host never sees: its value lives in the parameter object only.
#include "wrapperlib/src/Params/BaseParameter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Talvesk::WrapperLib
{
class InternalParam : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;
    // A copy is a parameter of its own, never in the original's block.
    InternalParam(const InternalParam& inOther) : BaseParameter(inOther) {}

    void ApplyValue(const ParamValue& inValue, uint32_t inChangeSource) override;

    // Room for the internal parameters of a slot, built together: an instrument declares
    // thousands, and one allocation for all is much cheaper than one each. The room is freed
    // once the last of its parameters is destroyed and the block itself is gone.
    class Block
    {
    public:
        explicit Block(size_t inCapacity);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        // Built in the next free place, or on its own once the room is used up.
        template <typename... Args>
        std::unique_ptr<InternalParam> Make(Args&&... inArgs);

    private:
        friend class InternalParam;
        struct Room;
        Room* mRoom = nullptr;
        size_t mCapacity = 0;
        size_t mUsed = 0;
        void* Place(uint32_t& outPlace);
    };

    // A parameter built in a block gives its place back to the block, any other its memory.
    void operator delete(InternalParam* inParam, std::destroying_delete_t);
    // For a construction that throws.
    static void operator delete(void* inMemory) { ::operator delete(inMemory); }

private:
    static void Leave(Block::Room* inRoom);
    Block::Room* RoomOf() const;

    static constexpr uint32_t kNoPlace = 0xFFFFFFFFu;
    uint32_t mPlace = kNoPlace;
};

template <typename... Args>
std::unique_ptr<InternalParam> InternalParam::Block::Make(Args&&... inArgs)
{
    uint32_t index = kNoPlace;
    void* place = Place(index);
    if (!place)
        return std::make_unique<InternalParam>(std::forward<Args>(inArgs)...);
    InternalParam* param = nullptr;
    try
    {
        param = ::new (place) InternalParam(std::forward<Args>(inArgs)...);
    }
    catch (...)
    {
        Leave(mRoom);
        throw;
    }
    param->mPlace = index;
    return std::unique_ptr<InternalParam>(param);
}
} // namespace Talvesk::WrapperLib
