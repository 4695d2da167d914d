#pragma once
// The controller's link to an NKS-aware host: the host's interface (when the host context
// offers it) receives key colours and note presses. Without such a host every call only keeps
// the state, so a host that attaches later can be brought up to date.
#include <array>
#include <cstddef>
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
        // One vendor-specific notification; true when the host took it. Hosts that only take
        // key colours refuse the rest.
        virtual bool VendorNotify(int32_t /*inIndex*/, int64_t /*inSize*/, void* /*inData*/)
        {
            return false;
        }
    };

    // Kinds of vendor-specific call: the upper 16 bits of the index.
    static constexpr int32_t kNotification = 0x4B490000;   // "KI", plug-in to host
    static constexpr int32_t kGetProperty = 0x4E490000;    // "NI"
    static constexpr int32_t kDescribeProperty = 0x4E690000; // "Ni"
    static constexpr int32_t kSetProperty = 0x6E690000;    // "ni"
    static constexpr int32_t kKeyColourCode = 20;
    static constexpr int32_t kPairCode = 19;
    static constexpr int32_t kByteCode = 22;

    NKSHostNotifier();

    // Null: the host is not NKS-aware. The host is not owned.
    void SetHost(IHost* inHost);
    bool IsNksHost() const { return mHost != nullptr; }

    // Notes above 127 are ignored.
    void SetNoteColour(uint32_t inNote, int32_t inColour);
    int32_t GetNoteColour(uint32_t inNote) const;
    void NotifyNote(uint32_t inNote, bool inPressed);
    bool IsNotePressed(uint32_t inNote) const;

    // Notifications to the host (code 20, 19, 22); false when no host takes them.
    bool NotifyKeyColor(uint8_t inKey, uint8_t inColour);
    bool NotifyPair(uint8_t inFirst, uint8_t inSecond);
    bool NotifyByte(uint8_t inValue);
    bool Notify(int32_t inCode, uint8_t* inData, uint32_t inSize);

    // Answers the host's property queries and settings: 1 when handled, 0 when not. A null
    // pointer is never written through.
    static int32_t HandleVendorSpecific(int32_t inIndex, intptr_t inValue, void* inPointer);

private:
    IHost* mHost = nullptr;
    std::array<int32_t, 128> mColours;
    std::array<bool, 128> mPressed;
};
} // namespace Talvesk::WrapperLib
