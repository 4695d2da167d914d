#pragma once
// Paints over a group of controls with one gesture: press on one of them and drag across the
// others. Over buttons the pressed button's state is copied to every button passed; over sliders
// each slider reached takes the drag as a press at the pointer, so a row of sliders is drawn
// like a curve, and every slider touched gets the release at the end.
//
// Controls must trigger on mouse down, so that the press reaches the selector. The sliders it
// reaches by hit testing need not be its own children: they are held weakly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
class ISlider;
namespace Widgets
{
class Slider;
}

class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Throws CException.
    static std::unique_ptr<ClickAndDragSelector> Create(const Node& inNode, const std::string& inTitle,
                                                        DeclarativeUI::SShared& ioShared);

    ClickAndDragSelector(const std::string& inTitle, SmartComponent* inParent);
    ~ClickAndDragSelector() override;

    // One "children" element. Throws CException.
    void AddChild(const Node& inNode, DeclarativeUI::SShared& ioShared);
    void AddChild(SmartComponent& ioControl);

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseUp(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(SmartComponent& inComponent) override;

    float GetDragValue() const { return mDragValue; }
    const std::vector<SmartComponent*>& GetChildren() const { return mChildren; }

private:
    template <class T> using Weak = juce::Component::SafePointer<T>;

    void DragButtons(SmartComponent& inOrigin, SmartComponent* inUnder);
    void DragSlider(Widgets::Slider& ioOrigin, SmartComponent* inUnder, const juce::MouseEvent& inEvent);
    void DragParamSlider(ISlider& ioOrigin, SmartComponent* inUnder, const juce::MouseEvent& inEvent);
    // The control at the pointer moved onto the row or the column of the press (inAxis).
    SmartComponent* AxisSearch(const juce::MouseEvent& inEvent, int32_t inAxis) const;
    template <class T> static void Touch(std::vector<Weak<T>>& ioList, T* inSlider);

    Weak<SmartComponent> mParent;
    std::vector<SmartComponent*> mChildren;
    float mDragValue = -1.0f;
    bool mReleasing = false;
    bool mMoved = false;
    bool mForgotten = false;
    Weak<Widgets::Slider> mCurrentSlider;
    std::vector<Weak<Widgets::Slider>> mTouchedSliders;
    Weak<ISlider> mCurrentParamSlider;
    std::vector<Weak<ISlider>> mTouchedParamSliders;
};
} // namespace Talvesk::JuceTalveskLib
