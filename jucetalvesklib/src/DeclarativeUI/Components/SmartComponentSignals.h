#pragma once
// The built-in signal objects of a component (private to its sources).
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// One pointer per built-in signal, null until the name is first asked for; each is created
// once, so the registry's pointer stays the signal's for the component's whole life.
struct SmartComponent::BuiltInSignals
{
    std::unique_ptr<Signal<void(const std::string&)>> mComponentChanged;
    std::unique_ptr<Signal<void(const std::string&)>> mMouseDown;
    std::unique_ptr<Signal<void()>> mMouseDownVoid;
    std::unique_ptr<Signal<void()>> mMouseUpVoid;
    std::unique_ptr<Signal<void(int)>> mMouseClick;
    std::unique_ptr<Signal<void()>> mMouseDoubleClickVoid;
    std::unique_ptr<Signal<void(int)>> mMouseHover;
    std::unique_ptr<Signal<void()>> mIsVisible;
    std::unique_ptr<Signal<void()>> mIsNotVisible;
    std::unique_ptr<Signal<void()>> mSwitchToVisible;
    std::unique_ptr<Signal<void()>> mSwitchToNotVisible;
    std::unique_ptr<Signal<void(int)>> mHeightChanged;
    std::unique_ptr<Signal<void(int)>> mWidthChanged;
    std::unique_ptr<Signal<void(int)>> mComponentDraggedY;
    std::unique_ptr<Signal<void(const std::string&)>> mTextChanged;
    std::unique_ptr<Signal<void()>> mTextChangedVoid;
    std::unique_ptr<Signal<void(int)>> mVisibilityChanged;
    std::unique_ptr<Signal<void(int)>> mIsShown;
    std::unique_ptr<Signal<void(int)>> mEnablementChanged;
    std::unique_ptr<Signal<void(const std::string&)>> mNewTooltipMessage;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
