#pragma once
// Follows one or more components: their clicks, mouse, focus and key events, size, position,
// visibility (with a veto), showing and destruction. Registration is kept on both sides, so
// destroying either side leaves no dangling pointer on the other.
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <unordered_set>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;

class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string inName) : mName(std::move(inName)) {}
    virtual ~ISmartComponentListener();
    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;

    virtual void onSmartComponentClicked(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnDoubleClick(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnMouseEnter(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnMouseExit(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnMouseDown(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnMouseUp(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnMouseDrag(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnMouseMove(SmartComponent&, const juce::MouseEvent&) {}
    virtual void OnFocusGained(SmartComponent&) {}
    virtual void OnFocusLost(SmartComponent&) {}
    // Buttons call it after their toggle state changed.
    virtual void OnToggleStateChanged(SmartComponent&) {}
    // Text boxes call it after the text they show changed.
    virtual void OnTextChanged(SmartComponent&) {}
    // Text boxes call it after an edit.
    virtual void OnTextEdited(SmartComponent&, bool) {}
    virtual void OnReturnKeyPressed(SmartComponent&) {}
    virtual bool OnEscapeKeyPressed(SmartComponent&) { return false; }
    virtual bool OnUpDownKeyPressed(SmartComponent&, bool /*inUp*/) { return false; }
    virtual void OnResized(SmartComponent&) {}
    virtual void OnPositioned() {}
    virtual void OnMoved(SmartComponent&) {}
    virtual bool CanChangeVisibility(SmartComponent&, bool /*inVisible*/) { return true; }
    virtual void OnShowingChanged(SmartComponent&, bool /*inShowing*/) {}
    virtual void OnDeleted(SmartComponent&) {}
    // The UI builder calls it once the whole editor is built.
    virtual void onAllGUILoaded() {}

    const std::string& GetListenerName() const { return mName; }
    // Drops the component from this listener's set, unless null or this listener is dying.
    void ForgetComponent(SmartComponent* inComponent);
    void RememberComponent(SmartComponent* inComponent) { mComponents.insert(inComponent); }
    const std::unordered_set<SmartComponent*>& GetFollowedComponents() const
    {
        return mComponents;
    }

private:
    std::string mName;
    bool mDying = false;
    std::unordered_set<SmartComponent*> mComponents;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
