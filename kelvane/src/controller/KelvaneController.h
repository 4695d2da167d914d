#pragma once
// The product controller: the controller core with the product's own UI builder.
#include "wrapperlib/src/VST3/BaseController.h"

namespace Talvesk::Kelvane
{
class KelvaneController : public WrapperLib::BaseController
{
public:
    KelvaneController();
    ~KelvaneController() override;
};
} // namespace Talvesk::Kelvane
