#pragma once
// The effect's GUI object: it draws nothing itself. It hands the AAX view container to the
// instance's fake host, which opens the hosted plug-in's own editor in it, and passes on the size
// request, the timer and the closing.
#include "tandrel/src/aax/AAX_CEffectGUI.h"

namespace Talvesk::Tandrel
{
class IFakeHost;

class CWrapperGUI final : public AAX_CEffectGUI
{
public:
    // The GUI factory the description registers.
    static AAX_IEffectGUI* Create();

    CWrapperGUI();
    ~CWrapperGUI() override;

    AAX_Result GetViewSize(AAX_Point* outSize) const override;
    AAX_Result TimerWakeup() override;

protected:
    void CreateViewContents() override;
    void CreateViewContainer() override;
    void DeleteViewContainer() override;

private:
    IFakeHost* mFakeHost = nullptr; // the instance's; taken at each CreateViewContainer
};
} // namespace Talvesk::Tandrel
