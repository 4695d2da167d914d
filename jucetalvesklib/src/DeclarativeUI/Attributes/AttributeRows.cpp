/*
 * Binds a row's reader to an element, the style found for it and the shared build state.
 */
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The name is copied by length, since rapidxml names need not be NUL-terminated.
RowSource::RowSource(const Node* inNode, SShared& ioShared, std::string inComponent)
    : DrawableXml::Reader(inNode, ioShared.GetStyleNode(inNode), ioShared), mShared(ioShared),
      mElement(inNode->name(), inNode->name_size()), mComponent(std::move(inComponent))
{
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
