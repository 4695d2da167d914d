#pragma once
// What the widget fuzzers share: a byte reader that reads zeros past the end of its input, the
// toolkit kept up for the whole process, and a slot called by its name.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
// The test fakes' call records leave their trailing fields to their defaults.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#endif
#include "testsupport/widgets/FakeParameterController.h"
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace Talvesk::Test
{
class FuzzReader
{
public:
    FuzzReader(const uint8_t* inData, size_t inSize) : mData(inData), mSize(inSize) {}
    bool Empty() const { return mPos >= mSize; }
    uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
    int Int(int inRange) { return inRange <= 0 ? 0 : static_cast<int>(Byte()) % inRange; }
    // The next four bytes as they stand in memory: NaN and infinities too.
    float RawFloat()
    {
        float value = 0.0f;
        const uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// The toolkit stays up for the process: its shutdown among the static destructors would run
// after objects it still refers to are gone.
inline void KeepGuiUp()
{
    static const bool sGui = []
    {
        juce::initialiseJuce_GUI();
        return true;
    }();
    (void)sGui;
}

// Calls the slot inName of ioOwner, if it has one.
template <typename Sig, typename... A>
void CallSlotByName(JuceTalveskLib::DeclarativeUI::Slots& ioOwner, const char* inName, A... inArgs)
{
    JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
    if (ioOwner.GetSlot(inName, entry))
        boost::any_cast<JuceTalveskLib::DeclarativeUI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
}
} // namespace Talvesk::Test
