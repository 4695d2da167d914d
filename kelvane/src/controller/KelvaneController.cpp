#include "kelvane/src/controller/KelvaneController.h"

#include "jucetalvesklib/src/widgets/about/AboutIdentity.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "kelvane/src/ui/KelvaneUIBuilder.h"

#include <mutex>

namespace Talvesk::Kelvane
{
KelvaneController::KelvaneController() : BaseController(Identity())
{
    // What the about panel prints: this product's name and version and when it was built. Set
    // once per process: hosts create instances on several threads at once.
    static std::once_flag sAboutIdentitySet;
    std::call_once(sAboutIdentitySet, [] {
        JuceTalveskLib::Widgets::SetAboutIdentity({kProductName, kVersion, __DATE__, __TIME__});
    });
}

KelvaneController::~KelvaneController() = default;

WrapperLib::ProductIdentity KelvaneController::Identity()
{
    return {kInstrumentId, kProductName, kConsoleName, kMessageThreadName, kVersion};
}

std::unique_ptr<WrapperLib::ZudadUIBuilder>
KelvaneController::MakeUIBuilder(JuceTalveskLib::IMidiAssignmentManager& inMidi,
                                 JuceTalveskLib::DeclarativeUI::SmartComponent* inRoot, int32_t inSlot)
{
    auto builder = std::make_unique<KelvaneUIBuilder>(*this, inMidi, inRoot, inSlot);
    builder->SetMappingManager(GetParamMappingMgr());
    return builder;
}
} // namespace Talvesk::Kelvane
