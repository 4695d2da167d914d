/*
 * Supplies the type name of the featureless set as one lasting string, returned by reference.
 */
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

#include "constants/SliderFeatureSetNames.h"

namespace Talvesk::JuceTalveskLib
{
const std::string& NoFeature::TypeName()
{
    static const std::string name(SliderFeatureSetNames::kPlainFeatureSetName);
    return name;
}
} // namespace Talvesk::JuceTalveskLib
