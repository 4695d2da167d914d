#pragma once
// The product controller: the controller core running for this product's identity.
#include "wrapperlib/src/VST3/BaseController.h"

namespace Talvesk::Kelvane
{
class KelvaneController : public WrapperLib::BaseController
{
public:
    KelvaneController();
    ~KelvaneController() override;

    // What the product hands the controller core.
    static WrapperLib::ProductIdentity Identity();

protected:
    // The product's own widgets in every slot's editor.
    std::unique_ptr<WrapperLib::ZudadUIBuilder>
    MakeUIBuilder(JuceTalveskLib::IMidiAssignmentManager& inMidi,
                  JuceTalveskLib::DeclarativeUI::SmartComponent* inRoot, int32_t inSlot) override;
};
} // namespace Talvesk::Kelvane
