#pragma once
// Every composed slider class: the feature sets over the views, each instantiated once.
//
// A view's compositions are explicitly instantiated in that view's own translation unit
// (ComposedSoftBar.cpp and its siblings), together with its CreateForView: nine units that
// build in parallel, none holding all classes. Everywhere else the extern declarations below
// keep the compiler from instantiating them again, so this header costs declarations only.
#include <memory>
#include <string>
#include <string_view>

#include "jucetalvesklib/src/widgets/sliders/compositions/SliderFeatureSets.h"
#include "jucetalvesklib/src/widgets/sliders/views/CurveSlopeSlider.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageTextSlider.h"
#include "jucetalvesklib/src/widgets/sliders/views/SlidingKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"

namespace Talvesk::JuceTalveskLib
{
class IMidiAssignmentManager;

// The slider of one view: the untyped set when inTyped is false, else the first typed set whose
// word equals inType (same length, same bytes); null when none does. Creation errors pass on.
template <class View>
std::unique_ptr<ISlider>
CreateForView(bool inTyped, std::string_view inType, const rapidxml::xml_node<char>* inNode,
              const std::string& inName, IMidiAssignmentManager* inMidiManager,
              DeclarativeUI::SShared& ioShared)
{
    if (!inTyped)
        return SliderComposer<View, NoFeature, WithNoFeature>::Create(inNode, inName, inMidiManager,
                                                                      ioShared);
#define KV_TRY_SLIDER_SET(inView, inTag, inConstant, inWord, ...)                                  \
    if (inType == SliderFeatureSetNames::inConstant)                                               \
        return SliderComposer<inView, SliderSets::inTag, __VA_ARGS__>::Create(                     \
            inNode, inName, inMidiManager, ioShared);
    KV_SLIDER_TYPED_SETS(KV_TRY_SLIDER_SET, View)
#undef KV_TRY_SLIDER_SET
    return nullptr;
}

// One view's instantiations: declarations with inPrefix extern, definitions with it empty.
#define KV_SLIDER_SET_INSTANCE(inContext, inTag, inConstant, inWord, ...)                          \
    KV_SLIDER_INSTANCE_OF inContext template class SliderComposer<KV_SLIDER_VIEW_OF inContext,     \
                                                                  SliderSets::inTag, __VA_ARGS__>;
#define KV_SLIDER_INSTANCE_OF(inPrefix, inView) inPrefix
#define KV_SLIDER_VIEW_OF(inPrefix, inView) inView
#define KV_SLIDER_VIEW_INSTANCES(inPrefix, inView)                                                 \
    inPrefix template class SliderComposer<inView, NoFeature, WithNoFeature>;                      \
    KV_SLIDER_TYPED_SETS(KV_SLIDER_SET_INSTANCE, (inPrefix, inView))                               \
    inPrefix template std::unique_ptr<ISlider> CreateForView<inView>(                              \
        bool, std::string_view, const rapidxml::xml_node<char>*, const std::string&,               \
        IMidiAssignmentManager*, DeclarativeUI::SShared&);

#define KV_SLIDER_EXTERN_VIEW(inContext, inView, inName) KV_SLIDER_VIEW_INSTANCES(extern, inView)
KV_SLIDER_VIEWS(KV_SLIDER_EXTERN_VIEW, ~)
#undef KV_SLIDER_EXTERN_VIEW
} // namespace Talvesk::JuceTalveskLib
