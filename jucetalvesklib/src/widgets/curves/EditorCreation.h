#pragma once
// What the creators of the envelope editors of this folder read alike from their element and
// their builder.
#include <cstdint>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// The element's parameter list: its "multiple_params" ids, else its single "param"; empty
// without either.
inline std::vector<int32_t> ElementParamIds(const DeclarativeUI::ParametersAttributes& inParams)
{
    std::vector<int32_t> ids = inParams.mIds;
    if (ids.empty() && inParams.mId != -1)
        ids.push_back(inParams.mId);
    return ids;
}

// The editing history edits of the built editor join; null without a preset manager.
inline WrapperLib::IUndoSystem* BuilderUndoSystem(DeclarativeUI::UIBuilder& inBuilder)
{
    IPresetManager* presets = inBuilder.GetPresetManager();
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
