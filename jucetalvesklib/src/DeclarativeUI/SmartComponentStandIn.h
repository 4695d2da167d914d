#pragma once
// A small stand-in for the declarative UI's widget base until that core lands: a JUCE
// component with a text drawable, named one-integer signals, named slots and the layout and
// drawing hooks every XML-built widget overrides, plus the build context a widget factory
// receives. Only what the parameter selector uses is here; the real base replaces it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
// The editor's root view component type.
class ZudadViewComp : public juce::Component
{
};

// The build context of a widget factory: the root component of the GUI being built, the GUI
// constants and the predefined styles (by name).
struct SShared
{
    juce::Component* mRootComponent = nullptr;
    std::map<std::string, double> mConstants;
    std::map<std::string, const rapidxml::xml_node<char>*> mPredefinedStyles;
};

class SmartComponent : public juce::Component
{
public:
    using IntSignal = std::function<void(int32_t)>;

    explicit SmartComponent(const std::string& inName) : juce::Component(inName) {}
    ~SmartComponent() override = default;

    // The text drawable: its text and its bounds within the component.
    const std::string& GetText() const { return mText; }
    void SetText(const std::string& inText) { mText = inText; }
    juce::Rectangle<float> GetTextBounds() const { return mTextBounds; }
    void SetTextBounds(juce::Rectangle<float> inBounds) { mTextBounds = inBounds; }

    // A second registration of a name keeps the first (the real base logs a warning).
    void RegisterSignal(const std::string& inName)
    {
        if (mSignals.count(inName) == 0)
        {
            mSignals[inName];
            mSignalOrder.push_back(inName);
        }
    }
    void ConnectSignal(const std::string& inName, IntSignal inSlot)
    {
        mSignals[inName].push_back(std::move(inSlot));
    }
    void EmitSignal(const std::string& inName, int32_t inValue)
    {
        const auto it = mSignals.find(inName);
        if (it != mSignals.end())
            for (const IntSignal& slot : it->second)
                slot(inValue);
    }
    const std::vector<std::string>& GetSignalNames() const { return mSignalOrder; }
    void RegisterSlot(const std::string& inName, std::function<void()> inSlot)
    {
        mSlots.emplace(inName, std::move(inSlot));
    }
    // False for an unknown slot.
    bool InvokeSlot(const std::string& inName)
    {
        const auto it = mSlots.find(inName);
        if (it == mSlots.end())
            return false;
        it->second();
        return true;
    }

    virtual void UpdateAfterChildrenLoading() {}
    // Lays the text drawable over the whole component.
    virtual void LayoutChildren() { mTextBounds = getLocalBounds().toFloat(); }
    virtual void DrawOverChildren(juce::Graphics&) {}

    void resized() override { LayoutChildren(); }
    void paintOverChildren(juce::Graphics& inGraphics) override { DrawOverChildren(inGraphics); }

private:
    std::string mText;
    juce::Rectangle<float> mTextBounds;
    std::map<std::string, std::vector<IntSignal>> mSignals;
    std::vector<std::string> mSignalOrder;
    std::map<std::string, std::function<void()>> mSlots;
};
} // namespace Talvesk::JuceTalveskLib
