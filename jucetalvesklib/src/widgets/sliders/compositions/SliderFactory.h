#pragma once
// The slider factory: a slider element of the GUI description to its composed slider.
//
// The element's tag is the view ("slider" may name another through its "view" attribute) and
// its "type" the feature set. Names match exactly (same length, same bytes); there is no table
// at run time, the lookups are expanded from the lists of SliderFeatureSets.h.
#include <memory>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class SShared;
}
class IMidiAssignmentManager;
class ISlider;

// Whether inName is one of the view names (the tags the builder hands to CreateSlider).
bool IsSliderViewName(std::string_view inName);

// The typed lookup: the view, then the first typed set whose word is inType; null when either
// matches nothing. Creation errors pass on.
std::unique_ptr<ISlider> CreateComposedSlider(std::string_view inViewName,
                                              std::string_view inTypeName,
                                              const rapidxml::xml_node<char>* inNode,
                                              const std::string& inName,
                                              IMidiAssignmentManager* inMidiManager,
                                              DeclarativeUI::SShared& ioShared);
// The untyped lookup: the view's slider without features; null for an unknown view.
std::unique_ptr<ISlider> CreateNoFeatureSlider(std::string_view inViewName,
                                               const rapidxml::xml_node<char>* inNode,
                                               const std::string& inName,
                                               IMidiAssignmentManager* inMidiManager,
                                               DeclarativeUI::SShared& ioShared);

// The slider of one element; never null. An unknown view throws CException "ISlider: view
// unknown:'V'", an unknown type "ISlider: slider unknown. view:'V', type='T'"; creation errors
// pass on. With the build recording used kinds, records "ISlider" and the kind (type_view, or
// the view alone without a type).
std::unique_ptr<ISlider> CreateSlider(const rapidxml::xml_node<char>* inNode,
                                      const std::string& inName,
                                      IMidiAssignmentManager* inMidiManager,
                                      DeclarativeUI::SShared& ioShared);
} // namespace Talvesk::JuceTalveskLib
