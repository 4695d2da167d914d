#pragma once
// The jacks of a cable manager: an input bound to one routing parameter, an output standing
// for one item of those parameters. They only carry what the manager reads of them; the
// manager finds them by name below itself.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

class CableInput : public DeclarativeUI::SmartComponent
{
public:
    CableInput(const std::string& inName, int32_t inParamId, int32_t inNoneIndex, int32_t inBypassIndex)
        : SmartComponent(inName), mParamId(inParamId), mNoneIndex(inNoneIndex), mBypassIndex(inBypassIndex)
    {
    }
    // The factory's creator for "cableinput": "param", "none-index" and "bypass-index" (-1
    // when absent).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    int32_t GetParamId() const { return mParamId; }
    int32_t GetNoneIndex() const { return mNoneIndex; }
    int32_t GetBypassIndex() const { return mBypassIndex; }

private:
    int32_t mParamId;
    int32_t mNoneIndex;
    int32_t mBypassIndex;
};

class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    CableOutput(const std::string& inName, std::string inTarget, juce::Colour inCableColour)
        : SmartComponent(inName), mTarget(std::move(inTarget)), mCableColour(inCableColour)
    {
    }
    // The factory's creator for "cableoutput": "out-target" and "cable-color".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    const std::string& GetTarget() const { return mTarget; }
    juce::Colour GetCableColour() const { return mCableColour; }

private:
    std::string mTarget;
    juce::Colour mCableColour;
};

bool RegisterCableJackWidgets();
} // namespace Talvesk::JuceTalveskLib
