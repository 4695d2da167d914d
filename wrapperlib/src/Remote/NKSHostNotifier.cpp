/*
 * Keeps key colours and note presses in two 128-entry tables and forwards them to the host while
 * one is attached. The setters update the table first and then call the host, so the getters
 * answer the same with or without one. Vendor notifications bypass the tables and are lost when no
 * host is set. Property calls from the host go to a static handler that touches none of this
 * state.
 */
#include "wrapperlib/src/Remote/NKSHostNotifier.h"

#include <cstring>
#include <iostream>

namespace Talvesk::WrapperLib
{
NKSHostNotifier::NKSHostNotifier()
{
    mColours.fill(kNoColour);
    mPressed.fill(false);
}

void NKSHostNotifier::SetHost(IHost* inHost)
{
    // Later calls use this pointer after a null check alone, so a host must be detached with null
    // before it is destroyed.
    mHost = inHost;
    if (mHost == nullptr)
        return;
    // A host that attaches late gets the colours set before.
    for (uint32_t note = 0; note < mColours.size(); ++note)
        if (mColours[note] != kNoColour)
            mHost->SetKeyColour(static_cast<uint8_t>(note), mColours[note]);
}

void NKSHostNotifier::SetNoteColour(uint32_t inNote, int32_t inColour)
{
    // An unchanged colour is dropped here, so repainting the whole keyboard sends only the keys
    // that differ.
    if (inNote >= mColours.size() || mColours[inNote] == inColour)
        return;
    mColours[inNote] = inColour;
    if (mHost)
        mHost->SetKeyColour(static_cast<uint8_t>(inNote), inColour);
}

int32_t NKSHostNotifier::GetNoteColour(uint32_t inNote) const
{
    return inNote < mColours.size() ? mColours[inNote] : kNoColour;
}

void NKSHostNotifier::NotifyNote(uint32_t inNote, bool inPressed)
{
    if (inNote >= mPressed.size())
        return;
    // Repeated presses are forwarded too, and SetHost does not replay them as it does colours.
    mPressed[inNote] = inPressed;
    if (mHost)
        mHost->NoteEvent(static_cast<uint8_t>(inNote), inPressed);
}

bool NKSHostNotifier::NotifyKeyColor(uint8_t inKey, uint8_t inColour)
{
    uint8_t payload[2] = {inKey, inColour};
    return Notify(kKeyColourCode, payload, sizeof(payload));
}

bool NKSHostNotifier::NotifyPair(uint8_t inFirst, uint8_t inSecond)
{
    uint8_t payload[2] = {inFirst, inSecond};
    return Notify(kPairCode, payload, sizeof(payload));
}

bool NKSHostNotifier::NotifyByte(uint8_t inValue)
{
    return Notify(kByteCode, &inValue, 1);
}

bool NKSHostNotifier::Notify(int32_t inCode, uint8_t* inData, uint32_t inSize)
{
    // Code 20 becomes index 0x4B490014. The helpers above pass a payload from their own stack, so
    // it is valid only during this call.
    return mHost && mHost->VendorNotify(kNotification + inCode, inSize, inData);
}

int32_t NKSHostNotifier::HandleVendorSpecific(int32_t inIndex, intptr_t inValue, void* inPointer)
{
    // An index of 0x4E49000C splits into kGetProperty and property 12.
    const int32_t kind = static_cast<int32_t>(static_cast<uint32_t>(inIndex) & 0xFFFF0000u);
    const int32_t property = inIndex & 0xFFFF;
    // The type of the argument sets how many bytes are written, so the braced types in the cases
    // below fix the sizes the host receives.
    const auto write = [inPointer](const auto& inValueToWrite)
    {
        if (!inPointer)
            return 0;
        std::memcpy(inPointer, &inValueToWrite, sizeof(inValueToWrite));
        return 1;
    };
    if (kind == kGetProperty)
    {
        switch (property)
        {
        case 12: return write(int32_t{3});
        case 13: return write(int32_t{0});
        case 28: return write(uint8_t{1});
        case 32: return write(int64_t{2});
        default: return 0;
        }
    }
    if (kind == kDescribeProperty)
    {
        int64_t size = 0;
        uint8_t settable = 0;
        switch (property)
        {
        case 12: size = 4; break;
        case 13: size = 4; settable = 1; break;
        case 22:
        case 28: size = 1; break;
        case 32: size = 8; settable = 1; break;
        default: return 0;
        }
        // The record takes 9 bytes: the size in the first 8, the settable flag at offset 8. With a
        // null pointer the return value still tells whether the property is known.
        if (inPointer)
        {
            auto* record = static_cast<uint8_t*>(inPointer);
            std::memcpy(record, &size, sizeof(size));
            record[sizeof(size)] = settable;
        }
        return 1;
    }
    if (kind == kSetProperty && inPointer)
    {
        // inValue is the byte count here and must equal the described size, 4 or 8, before that
        // many bytes are copied.
        if (property == 13 && inValue == 4)
        {
            int32_t mode = 0;
            std::memcpy(&mode, inPointer, sizeof(mode));
            std::cout << "Set the plugin to "
                      << (mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded") << " view"
                      << std::endl;
            return 1;
        }
        if (property == 32 && inValue == 8)
        {
            int64_t version = 0;
            std::memcpy(&version, inPointer, sizeof(version));
            std::cout << "Current host version is: " << version << std::endl;
            return 1;
        }
    }
    return 0;
}

bool NKSHostNotifier::IsNotePressed(uint32_t inNote) const
{
    return inNote < mPressed.size() && mPressed[inNote];
}
} // namespace Talvesk::WrapperLib
