#pragma once
// The controller's link to an NKS-aware host: the host's interface (when the host context
// offers it) receives key colours and note presses. Without such a host every call only keeps
// the state, so a host that attaches later can be brought up to date.
#include <array>
#include <cstdint>

namespace Talvesk::WrapperLib
{
class NKSHostNotifier
{
public:
    // Identifier of the host interface asked from the host context.
    static constexpr const char* kHostInterfaceId = "66CE0222-EF12-4867-A29B-88E1F6565E61";
    static constexpr int32_t kNoColour = -1;

    // The host side: what an NKS-aware host offers.
    class IHost
    {
    public:
        virtual ~IHost() = default;
        virtual void SetKeyColour(uint8_t inNote, int32_t inColour) = 0;
        virtual void NoteEvent(uint8_t inNote, bool inPressed) = 0;
    };

    NKSHostNotifier();

    // Null: the host is not NKS-aware. The host is not owned.
    void SetHost(IHost* inHost);
    bool IsNksHost() const { return mHost != nullptr; }

    // Notes above 127 are ignored.
    void SetNoteColour(uint32_t inNote, int32_t inColour);
    int32_t GetNoteColour(uint32_t inNote) const;
    void NotifyNote(uint32_t inNote, bool inPressed);
    bool IsNotePressed(uint32_t inNote) const;

private:
    IHost* mHost = nullptr;
    std::array<int32_t, 128> mColours;
    std::array<bool, 128> mPressed;
};
} // namespace Talvesk::WrapperLib
