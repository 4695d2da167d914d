#pragma once
// The side of a component that is placed by a reference position: it holds the live placement
// record, which an owner (a popup, or the combo box that opens a window) may replace by a copy.
#include "jucetalvesklib/src/DeclarativeUI/ReferencePosition.h"

namespace Talvesk::JuceTalveskLib
{
class ReferencePositionHandler
{
public:
    ReferencePositionHandler() = default;
    virtual ~ReferencePositionHandler() = default;
    ReferencePositionHandler(const ReferencePositionHandler&) = delete;
    ReferencePositionHandler& operator=(const ReferencePositionHandler&) = delete;

    ReferencePosition& GetReferencePosition() { return mReferencePosition; }
    const ReferencePosition& GetReferencePosition() const { return mReferencePosition; }
    void SetReferencePosition(const ReferencePosition& inPosition) { mReferencePosition = inPosition; }

protected:
    ReferencePosition mReferencePosition;
};
} // namespace Talvesk::JuceTalveskLib
