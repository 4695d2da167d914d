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
};
} // namespace Talvesk::Kelvane
