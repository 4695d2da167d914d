#include "kelvane/src/controller/KelvaneController.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "kelvane/src/ui/KelvaneUIBuilder.h"

namespace Talvesk::Kelvane
{
KelvaneController::KelvaneController() : BaseController(Identity()) {}

KelvaneController::~KelvaneController() = default;

// The libraries that name this product by the catalogue (presets, the editor, the main engine's
// slot) and the controller core must agree on who it is.
static_assert(kInstrumentId == static_cast<std::uint32_t>(kProductInstrumentId));

WrapperLib::ProductIdentity KelvaneController::Identity()
{
    return {kInstrumentId, kProductName, kConsoleName, kMessageThreadName};
}

std::unique_ptr<WrapperLib::ZudadUIBuilder>
KelvaneController::MakeUIBuilder(JuceTalveskLib::IMidiAssignmentManager& inMidi,
                                 JuceTalveskLib::DeclarativeUI::SmartComponent* inRoot, int32_t inSlot)
{
    return std::make_unique<KelvaneUIBuilder>(*this, inMidi, inRoot, inSlot);
}
} // namespace Talvesk::Kelvane
