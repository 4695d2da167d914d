#pragma once
// The base of an effect's GUI object: it keeps the instance's effect parameters and the view
// container the host gives, and turns the host's calls into the hooks a GUI overrides: contents
// created once at initialisation, a container created when the host hands one over and deleted
// when it takes it away.
#include "tandrel/src/aax/AAXHostInterfaces.h"
#include "tandrel/src/aax/AAXPlugInInterfaces.h"

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI();
    ~AAX_CEffectGUI() override;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    AAX_Result Initialize(AAX_IEffectParameters* inEffectParameters) override;
    AAX_Result Uninitialize() override;
    AAX_Result SetViewContainer(AAX_IViewContainer* inViewContainer) override;
    AAX_Result GetViewSize(AAX_Point*) const override { return AAX_SUCCESS; }
    AAX_Result TimerWakeup() override { return AAX_SUCCESS; }

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}

    AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }
    AAX_IEffectParameters* GetEffectParameters() const { return mEffectParameters; }

private:
    AAX_IEffectParameters* mEffectParameters = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
};
