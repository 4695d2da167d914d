/*
 * Enumerates the bindings of a built editor and sorts them by dynamic type, so a test can ask who
 * binds a parameter and how. The walk hands each binding to a callback with its owner's name and a
 * component flag, components first and actions last. It does not call the two predicates itself;
 * the caller applies them inside the callback, as GuiBindingWalkTest does, where a component
 * matching neither counts as a plain view. Nothing is kept between calls.
 */
#pragma once
// The built editor's bindings as the checks see them: which widgets are editing controls and
// editor widgets (the musician edits their parameters with them) and a walk over every binding of the tree, the
// builder's named components and its actions.
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/actions/TabbedGroup.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/PartialSelector.h"
#include "jucetalvesklib/src/widgets/Ribbon.h"
#include "jucetalvesklib/src/widgets/TextBoxControlled.h"
#include "jucetalvesklib/src/widgets/XYPad.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/curves/EnvelopeEditor.h"
#include "jucetalvesklib/src/widgets/curves/ModulationCurve.h"
#include "jucetalvesklib/src/widgets/curves/VelocityCurveEditor.h"
#include "jucetalvesklib/src/widgets/dispersion/DispersionPanel.h"
#include "jucetalvesklib/src/widgets/editors/TranceGateSequencerEditor.h"
#include "jucetalvesklib/src/widgets/filterScreen/IFilterScreen.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"
#include "jucetalvesklib/src/widgets/keyboards/RangeSelector.h"
#include "jucetalvesklib/src/widgets/modulation/MatrixLine.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "orvcommon/src/gui/effects/IFXScreen.h"
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::Test
{
namespace W = JuceTalveskLib::Widgets;

// The controls the musician sets a parameter with: knobs and sliders, switches and buttons,
// combo boxes, text fields and pads.
inline bool IsEditingControl(JuceTalveskLib::DeclarativeUI::IViewControlled& inBinding)
{
    // The pointer form of dynamic_cast gives null on a mismatch, where a reference cast would
    // throw. It looks at the complete object, so the classes below need not derive from
    // IViewControlled.
    auto* p = &inBinding;
    // One match is enough, and a class derived from a listed one matches too. A new kind of
    // control outside these classes would be taken for a view by the binding test, which then
    // reports its in-scope setting as lacking a control.
    return dynamic_cast<W::Slider*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::ISlider*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::ButtonControlled*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::IButton*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::CircularButton*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::Combobox*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::TextBoxControlled*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::TabbedGroupControlled*>(p) != nullptr ||
           dynamic_cast<W::Joystick*>(p) != nullptr || dynamic_cast<W::JoystickPath*>(p) != nullptr ||
           dynamic_cast<W::XYPad*>(p) != nullptr || dynamic_cast<W::Ribbon*>(p) != nullptr;
}

// The editor widgets: displays that also edit what they show by dragging on it (envelopes,
// curves, the matrix, sequencers, the dispersion panel, filter and effect screens).
inline bool IsEditorWidget(JuceTalveskLib::DeclarativeUI::IViewControlled& inBinding)
{
    // Independent of IsEditingControl: a widget matching both lists gets true from both, so the
    // order in which a caller asks decides. The split matters to CheckBindings, which accepts an
    // editor widget beside one editing control but reports two editing controls of one setting.
    auto* p = &inBinding;
    return dynamic_cast<W::ADSREnvelope*>(p) != nullptr ||
           dynamic_cast<W::EnvelopeEditor*>(p) != nullptr ||
           dynamic_cast<W::BasicMultiPointEnvelopEditor*>(p) != nullptr ||
           dynamic_cast<W::VelocityCurveEditor*>(p) != nullptr ||
           dynamic_cast<W::ModulationCurve*>(p) != nullptr ||
           dynamic_cast<W::TranceGateSequencerEditor*>(p) != nullptr ||
           dynamic_cast<W::PianoRoll*>(p) != nullptr ||
           dynamic_cast<W::PartialSelector*>(p) != nullptr || dynamic_cast<W::Band*>(p) != nullptr ||
           dynamic_cast<W::IFilterScreen*>(p) != nullptr ||
           dynamic_cast<W::LfoShapeScreen*>(p) != nullptr ||
           dynamic_cast<W::EnvelopeShapeScreen*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::SourceEditorWithMatrix*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::MatrixLine*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::Widgets::RangeSelector*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::Widgets::DispersionPanel*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::OrvCommon::IFXScreen*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::OrvCommon::MultiBandCompScreen*>(p) != nullptr ||
           dynamic_cast<JuceTalveskLib::ParamEQ*>(p) != nullptr;
}

// Calls inVisit once per binding: its owner's name and whether the owner is a component (else an
// action of the description).
inline void ForEachBinding(
    juce::Component& inRoot, const JuceTalveskLib::DeclarativeUI::SShared& inShared,
    const std::function<void(JuceTalveskLib::DeclarativeUI::IViewControlled&, const std::string&,
                             bool)>& inVisit)
{
    namespace DUI = JuceTalveskLib::DeclarativeUI;
    // Shared by both loops, so an object reachable as a component and as an action is visited
    // once, as a component. A repeated visit would make one knob look like two controls of its
    // setting.
    std::set<const DUI::IViewControlled*> seen;
    // A stack of raw pointers: the callback must not delete components during the walk. The last
    // one pushed is taken first, so for a root with children A and B, B is visited before A.
    std::vector<juce::Component*> pending{&inRoot};
    // Named components outside the root's tree are reached only from here. Null entries must be
    // dropped now, because the loop below dereferences what it pops.
    for (const auto& [name, component] : inShared.mComponents)
        if (component != nullptr)
            pending.push_back(component);
    // Holds plain containers too, unlike the set of bindings. A named component inside the tree is
    // pushed twice, from the table and by its parent, and its subtree should be expanded once.
    std::set<juce::Component*> walked;
    while (!pending.empty())
    {
        juce::Component* component = pending.back();
        pending.pop_back();
        if (!walked.insert(component).second)
            continue;
        auto* binding = dynamic_cast<DUI::IViewControlled*>(component);
        // The name passed on is the component's own, not its key in the table, since a component
        // reached through its parent has no key here.
        if (binding != nullptr && seen.insert(binding).second)
            inVisit(*binding, component->getName().toStdString(), true);
        // Children are pushed even when the parent binds nothing, and whether or not they are
        // visible, so hidden panels are walked as well.
        for (juce::Component* child : component->getChildren())
            pending.push_back(child);
    }
    for (const auto& [name, action] : inShared.mActions)
    {
        // A null action needs no check of its own: dynamic_cast of a null pointer is null. The
        // owner's name is the action's key in the table.
        auto* binding = dynamic_cast<DUI::IViewControlled*>(action);
        if (binding != nullptr && seen.insert(binding).second)
            inVisit(*binding, name, false);
    }
}
} // namespace Talvesk::Test
