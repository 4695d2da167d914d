#pragma once
// A root view that counts the frames its context draws (on the render thread).
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include <atomic>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class FrameCountingView : public ViewComp
{
public:
    FrameCountingView() : ViewComp("ZUDAD_VIEW_COMP") {}
    void renderOpenGL() override
    {
        ViewComp::renderOpenGL();
        ++mFrames;
    }
    std::atomic<int> mFrames{0};
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
