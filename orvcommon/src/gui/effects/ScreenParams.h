#pragma once
// The parameters a screen element binds: its list of ids (its single id without a list) and the
// generator of their controllers (the builder's when the element names none).
#include <cstdint>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
struct ScreenParams
{
    DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
    std::vector<int32_t> mIds;
    // As read: the tooltip settings among them.
    DeclarativeUI::ParametersAttributes mAttributes;
};

inline ScreenParams ReadScreenParams(DeclarativeUI::WidgetRequest& ioRequest)
{
    ScreenParams out;
    out.mAttributes = DeclarativeUI::GetParametersAttributes(
        &ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared(), "param");
    const DeclarativeUI::ParametersAttributes& params = out.mAttributes;
    out.mIds = params.mIds;
    if (out.mIds.empty())
        out.mIds.push_back(params.mId);
    out.mGenerator = params.mGenerator != nullptr ? params.mGenerator : &ioRequest.mBuilder;
    return out;
}
} // namespace Talvesk::JuceTalveskLib
